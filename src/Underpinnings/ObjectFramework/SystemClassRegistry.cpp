#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

#include <algorithm>
#include <memory>

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"

namespace {

using namespace SystemRoutineCode;

constexpr uint8_t N = kNativeMethodKind;
constexpr uint8_t kHalfwordsWord = 1;
constexpr uint8_t kHalfwordTwoBytesWord = 2;

// Object (1) ---------------------------------------------------------------------------------
constexpr SystemMethod kObjectOperations[] = {
    {0x10de, N, kObject_DoNothing},  // Init
};
constexpr SystemMethod kObjectIntrinsics[] = {
    {0x11, N, kObject_DirectID},
    {0x14, N, kObject_ClassNumberOfObject},
    {0x20, N, kObject_Implements},
    {0x36, N, kObject_Class},
    {0x66, N, kObject_ClassImplements},
    {0x8b, N, kObject_ObjectAttribute},
    {0x8c, N, kObject_SetObjectAttribute},
    {0x8d, N, kObject_CommonAncestor},
    {0xb5, N, kObject_OperationByNumber},
    {0x10c, N, kObject_ImplementsAndClassInstalled},
    {0x16f, N, kObject_ClassFromNumber},
    {0x178, N, kObject_IntegerAttribute},
    {0x179, N, kObject_SetIntegerAttribute},
    {0x1cb, N, kObject_OperationByNumberPassBoolean},
    {0x1cc, N, kObject_OperationByNumberPassInteger},
    {0x1cd, N, kObject_OperationByNumberPassObject},
    {0x1ce, N, kObject_OperationByNumberReturnBoolean},
    {0x1cf, N, kObject_OperationByNumberReturnInteger},
    {0x1d0, N, kObject_OperationByNumberReturnObject},
    {0x1d1, N, kObject_BooleanAttribute},
    {0x1d2, N, kObject_SetBooleanAttribute},
    {0x1d3, N, kObject_ShortAttribute},
    {0x1d4, N, kObject_SetShortAttribute},
    {0x1d5, N, kObject_OperationByNumberPassShort},
    {0x1d6, N, kObject_OperationByNumberReturnShort},
    {0x22b, N, kObject_ClassNumberOfObjectIgnoreScript},
    {0x251, N, kObject_ObjectSize},
};

// Semaphore (6) ------------------------------------------------------------------------------
constexpr uint16_t kSemaphorePrecedence[] = {1};
constexpr SystemMethod kSemaphoreIntrinsics[] = {
    {0x49, N, kSemaphore_RunSoon},
    {0x4a, N, kSemaphore_CheckPendingRun},
    {0x2c1, N, kSemaphore_RunningSoon},
};

// The classes of class objects and the class tables -----------------------------------------
constexpr uint16_t kScriptClassPrecedence[] = {1300, 1302, 1301, 1};
constexpr uint16_t kListPrecedence[] = {1310, 1};
constexpr SystemMethod kClassListOperations[] = {
    {0x11c4, N, kClassList_ResetEachClass},
    {0x11d3, N, kClassList_ResetEachSystemClass},
    {0x11d4, N, kClassList_ReinitializeEachSystemClass},
    {0x1272, N, kClassList_MoveMemoryBlock},
};
constexpr SystemMethod kDirectDispatchListOperations[] = {
    {0x1272, N, kDirectDispatchList_MoveMemoryBlock},
};
constexpr uint16_t kClassWithInstancesPrecedence[] = {1302, 1301, 1};
constexpr uint8_t kClassWithInstancesFields[] = {kHalfwordsWord};
constexpr SystemMethod kClassWithInstancesOperations[] = {
    {0x10de, N, kClassWithInstances_Init},
};
constexpr SystemMethod kClassWithInstancesIntrinsics[] = {
    {0x2c8, N, kClassWithInstances_IsInterfaceSuperclass},
};
constexpr uint16_t kClassWithMethodsPrecedence[] = {1};
constexpr uint8_t kClassWithMethodsFields[] = {kHalfwordsWord};
constexpr SystemMethod kClassWithMethodsOperations[] = {
    {0x1198, N, kClassWithMethods_HasClassMethod},
    {0x11c5, N, kClassWithMethods_IsImplementationSuperclass},
};
constexpr SystemMethod kClassWithMethodsIntrinsics[] = {
    {0x41d, N, kClassWithMethods_ClosestCommonAncestor},
};
constexpr uint16_t kClassWithFieldsPrecedence[] = {1301, 1};
constexpr uint8_t kClassWithFieldsFields[] = {kHalfwordTwoBytesWord};
constexpr SystemMethod kClassWithFieldsOperations[] = {
    {0x1198, N, kClassWithFields_HasClassMethod},
};
constexpr uint16_t kTracksMovesPrecedence[] = {1};

constexpr ClassNumber kCWI{1300};

const SystemClass kSystemClasses[] = {
    {ClassNumber(1), "Object", {}, {}, {}, kObjectOperations, {}, kObjectIntrinsics, kCWI},
    {ClassNumber(6), "Semaphore", kSemaphorePrecedence, {}, {}, {}, {}, kSemaphoreIntrinsics, kCWI},
    {ClassNumber(350), "ScriptClass", kScriptClassPrecedence, {}, {}, {}, {}, {}, kCWI},
    {ClassNumber(1101), "ClassList", kListPrecedence, {}, {}, kClassListOperations, {}, {}, kCWI},
    {ClassNumber(1108), "DirectDispatchList", kListPrecedence, {}, {}, kDirectDispatchListOperations, {}, {}, kCWI},
    {ClassNumber(1300), "ClassWithInstances", kClassWithInstancesPrecedence, {}, kClassWithInstancesFields,
     kClassWithInstancesOperations, {}, kClassWithInstancesIntrinsics, kCWI},
    {ClassNumber(1301), "ClassWithMethods", kClassWithMethodsPrecedence, {}, kClassWithMethodsFields,
     kClassWithMethodsOperations, {}, kClassWithMethodsIntrinsics, kCWI},
    {ClassNumber(1302), "ClassWithFields", kClassWithFieldsPrecedence, {}, kClassWithFieldsFields,
     kClassWithFieldsOperations, {}, {}, kCWI},
    {ClassNumber(1310), "TracksMemoryManagerMoves", kTracksMovesPrecedence, {}, {}, {}, {}, {}, kCWI},
};

void FillSuperclasses(SuperclassList& list, std::span<const uint16_t> numbers) {
  list.numClasses = uint32_t(std::min<size_t>(numbers.size(), maxSuperclasses));
  for (uint32_t i = 0; i < list.numClasses; ++i) list.classes[i] = ClassNumber(numbers[i]);
}

void FillMethods(MethodList& list, std::span<const SystemMethod> methods) {
  list.numMethods = uint32_t(std::min<size_t>(methods.size(), maxTransferMethods));
  for (uint32_t i = 0; i < list.numMethods; ++i) list.methods[i] = methods[i].Entry();
}

}  // namespace

std::span<const SystemClass> SystemClasses() { return kSystemClasses; }

const SystemClass* FindSystemClass(ClassNumber number) {
  for (const SystemClass& row : kSystemClasses)
    if (row.number == number) return &row;
  return nullptr;
}

uint32_t HighestSystemIntrinsic() {
  uint32_t highest = 0;
  for (const SystemClass& row : kSystemClasses)
    for (const SystemMethod& method : row.intrinsics) highest = std::max(highest, method.number);
  return highest;
}

void InitSystemClassObject(RAMReference classObject, const SystemClass& row) {
  auto implementation = std::make_unique<SuperclassList>();
  auto extra = std::make_unique<SuperclassList>();
  auto operations = std::make_unique<MethodList>();
  auto classOperations = std::make_unique<MethodList>();
  FillSuperclasses(*implementation, row.precedence);
  FillSuperclasses(*extra, row.extraInterfaces);
  FillMethods(*operations, row.operations);
  FillMethods(*classOperations, row.classOperations);
  NewClassWithInstancesParameters parameters{implementation.get(), extra.get(), operations.get(), nullptr,
                                             classOperations.get(), nullptr};
  ClassWithInstances_Init(classObject, parameters);
}

void EnterSystemIntrinsics() {
  IntrinsicList& list = *intrinsicListPtr;
  for (const SystemClass& row : kSystemClasses) {
    for (const SystemMethod& method : row.intrinsics) {
      if (method.number == 0 || method.number > list.count) continue;
      list.entries[method.number] = TransitionVector{method.code, CachedRegisterForCodeMethod(method.code)};
    }
  }
}
