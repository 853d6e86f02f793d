#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Boot/DeviceIndependent/SystemCode.h"

#include "ObjectWorldFixture/SystemExceptions.h"

#include <algorithm>
#include <map>
#include <vector>
#include <memory>

#include "Hardware/Basics/ExceptionServerOstra.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/Kernel/ClosedShadowedHashTable.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HashTables.h"
#include "Underpinnings/Kernel/NumberAndDataLists.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListVariants.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/Kernel/TextHeap.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CliqueTable.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/Packages/PackageExportTable.h"
#include "Underpinnings/ObjectFramework/DispatchEpoch.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkRoutines.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/RoutineNameListener.h"
#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/MethodPatch.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"
#include "Input/InputLayerSetUp.h"
#include "Utilities/QualityAssurance/TestTools.h"

namespace {

// The dispatcher's direct list covers operation numbers up to this one.
constexpr uint32_t kHighestDirectOperation = 0xFFFF;

ObjectWorldFixture* gWorld = nullptr;
// The worlds whose late routines are bound as their names are entered, the
// latest made last: it binds them.
std::vector<ClassWorldFixture*> gLateBinders;
std::vector<RecordedCall> gCalls;

// The world's stand-in for resizing a block: a new block of the new length,
// the bytes kept, the locator re-pointed, the old block left without a handle.
// When the old block ends the blocks placed so far, all of it but its first
// 8 bytes (a smallest block without a handle) is taken back first, so the
// object still moves, but a class object grown a part at a time no longer
// leaves a whole copy of itself behind at every step (which filled the
// device build's smaller RAM).
bool ResizeByMoving(RAMReference object, uint32_t newLength) {
  if (gWorld == nullptr || !IsUsableReference(object)) return false;
  Locator locator = Locator::Of(object);
  if (locator.Kind() != Locator::kFastDispatchedRAM) return false;
  MovableBlock old = MovableBlock::FromData(locator.BlockPointer());
  uint32_t oldLength = old.LogicalLength();
  uint32_t flags = old.Header().Flags() & BlockHeaderBits::callerFlagsMask;
  std::vector<uint8_t> kept(std::min(oldLength, newLength));
  for (uint32_t i = 0; i < kept.size(); ++i) kept[i] = Board::Load8(old.Data() + i);
  old.Header().SetHandle(nilObject);
  if (gWorld->ReleaseLastBlock(old.CommonHeaderAddress() + 8 - old.HeaderLength(), old.PhysicalLength()))
    gWorld->NewMovableBlock(0);
  Address header = gWorld->NewMovableBlock(newLength, flags, object);
  Address data = AllocatableBlock(header).Data();
  for (uint32_t i = 0; i < kept.size(); ++i) Board::Store8(data + i, kept[i]);
  locator.SetData(data.Value());
  return true;
}

void FillSuperclasses(SuperclassList& list, const std::vector<uint32_t>& numbers) {
  list.numClasses = uint32_t(numbers.size());
  for (size_t i = 0; i < numbers.size() && i < maxSuperclasses; ++i) list.classes[i] = ClassNumber(numbers[i]);
}

void FillMethods(MethodList& list, const std::vector<MethodEntry>& entries) {
  list.numMethods = uint32_t(entries.size());
  std::copy_n(entries.begin(), std::min<size_t>(entries.size(), maxTransferMethods), list.methods);
}

// Where each mixin's fields start in instances of the class of that number
// (none when the class is not in the list). A subclass that mixes in nothing
// of its own adds its fields after all of its superclass's, so it keeps these.
std::vector<MixinFieldsOffset> MixinOffsetsOf(ClassNumber number) {
  if (number.IsZero() || number.Value() > ClassListCount()) return {};
  RAMReference classObject = ClassListEntry(number);
  if (classObject.IsNil()) return {};
  return MixinFieldsOffsetsOf(ClassObject::Of(classObject));
}

}  // namespace

namespace class_world_detail {
void Record(int method, ArgumentWord receiver, const ArgumentWords& arguments, uint32_t cachedRegister) {
  gCalls.push_back({method, receiver, arguments, cachedRegister, DispatcherRecord().operationSelector});
}
}  // namespace class_world_detail

ClassWorldFixture::ClassWorldFixture() {
  gWorld = &world_;
  SetResizeObjectBlockRoutine(&ResizeByMoving);
  InitializeDispatcher(world_.NewObject(kClassListClass, 4, BlockHeaderBits::extraIsListMask),
                       world_.NewObject(kDirectDispatchListClass, 12), kIntrinsicCount, kSystemGlobalPointer);
  InstallPatchedMethodSearch();
  gCalls.clear();
  InstallSystemExceptions(world_);
}

ClassWorldFixture::~ClassWorldFixture() {
  // An earlier world that binds its own late routines does so again.
  std::erase(gLateBinders, this);
  if (gLateBinders.empty()) SetRoutineNameListener(nullptr);
  SetResizeObjectBlockRoutine(nullptr);
  gWorld = nullptr;
  // The tables and lists lie in the world's heap, which goes with it.
  ForgetDispatcherTables();
}

RAMReference ClassWorldFixture::NewClassObject(const ClassParts& parts) {
  RAMReference classObject = world_.NewObject(parts.classOfClass, kClassObjectFixedSize);
  auto implementation = std::make_unique<SuperclassList>();
  auto extra = std::make_unique<SuperclassList>();
  auto operations = std::make_unique<MethodList>();
  auto classOperations = std::make_unique<MethodList>();
  auto scripts = std::make_unique<ScriptList>();
  auto mixins = std::make_unique<MixinFieldOffsetsList>();
  FillSuperclasses(*implementation, parts.precedence);
  FillSuperclasses(*extra, parts.extraInterfaces);
  FillMethods(*operations, parts.operations);
  FillMethods(*classOperations, parts.classOperations);
  scripts->numScripts = uint32_t(parts.scripts.size());
  std::copy(parts.scripts.begin(), parts.scripts.end(), scripts->scripts);
  // A class given no offsets of its own inherits its superclass's, as
  // linking gives them (a test's subclass of a linked class with mixins).
  std::vector<MixinFieldsOffset> mixinOffsets = parts.mixinOffsets;
  if (mixinOffsets.empty() && !parts.precedence.empty()) mixinOffsets = MixinOffsetsOf(ClassNumber(parts.precedence[0]));
  mixins->numOffsets = uint32_t(std::min<size_t>(mixinOffsets.size(), maxMixinOffsets));
  std::copy_n(mixinOffsets.begin(), mixins->numOffsets, mixins->offsets);
  NewClassWithInstancesParameters parameters{implementation.get(), extra.get(),      operations.get(),
                                             scripts.get(),        classOperations.get(), mixins.get()};
  ClassWithInstances_Init(classObject, parameters);
  return classObject;
}

RAMReference ClassWorldFixture::DefineClass(ClassNumber number, const ClassParts& parts) {
  // A test enters its routines, then defines its classes: the system
  // classes take the routines entered since.
  BindLateRoutines();
  RAMReference classObject = NewClassObject(parts);
  AddLinkedClassesToClassList(number, LocatorAddressOf(classObject), 1);
  return classObject;
}

void ClassWorldFixture::RestartDispatcher(RAMReference classListObject, RAMReference directDispatchListObject) {
  RAMHeap heap = MainRAMHeapHolder();
  SetMainRAMHeap(heap);
  heap.DeleteAllNonrelocatableBlocks();
  InitializeDispatcher(classListObject, directDispatchListObject, kIntrinsicCount, kSystemGlobalPointer);
}

const std::vector<RecordedCall>& ClassWorldFixture::Calls() { return gCalls; }
void ClassWorldFixture::ClearCalls() { gCalls.clear(); }

void ClassWorldFixture::InstallSystemRoutines() {
  // The core enters the input layer's and the test tools' routines with its own.
  InstallInputLayer();
  InstallTestToolLayer();
  InstallSystemCode();
  // As the boot's hardware initialisation: the sources are taken through
  // the dispatcher from now on.
  ExceptionServer::InstallHardwareExceptionVectors();
}

ClassParts ClassWorldFixture::LinkedClassParts(const LinkedSystemClass& linked) {
  return {.precedence = linked.implementation,
          .extraInterfaces = linked.interfaces,
          .operations = linked.operations,
          .classOperations = linked.classOperations,
          .mixinOffsets = linked.mixinOffsets,
          .classOfClass = linked.classOfClassObject};
}

void ClassWorldFixture::EnterLinkedSystemClasses() {
  InstallSystemRoutines();
  // From the highest number down, so that the class list grows once.
  const LinkedSystemClasses& linked = TheLinkedSystemClasses();
  lateClasses_.clear();
  lateIntrinsics_.clear();
  boundWithRoutines_ = NativeCodeTable::RoutineNames().size();
  // The direct dispatch list made long enough for every class at once:
  // grown class by class, each growth would leave the list's old block
  // behind in this world, which never frees one.
  uint32_t highestOperation = 0;
  for (const LinkedSystemClass& linkedClass : linked.classes)
    for (const MethodEntry& entry : linkedClass.operations)
      highestOperation = std::max(highestOperation, std::min(entry.Number(), kHighestDirectOperation));
  Object_SetObjectSize(directDispatchObjectList, 8 * (highestOperation + 1) + 4);
  for (auto each = linked.classes.rbegin(); each != linked.classes.rend(); ++each) {
    const LinkedSystemClass& linkedClass = *each;
    RAMReference classObject = DefineClass(linkedClass.number, LinkedClassParts(linkedClass));
    if (!linkedClass.lateOperations.empty() || !linkedClass.lateClassOperations.empty())
      lateClasses_.push_back({linkedClass.number, classObject, linkedClass.lateOperations, linkedClass.lateClassOperations});
  }
  IntrinsicTable table = IntrinsicList();
  // An intrinsic whose routine is not entered yet stays "method not found".
  for (const LinkedIntrinsic& intrinsic : linked.intrinsics) {
    if (intrinsic.number > table.Count() || intrinsic.code == kLinkedRoutineAbsent) continue;
    table.SetEntry(intrinsic.number, TransitionVector{intrinsic.code, CachedRegisterForCodeMethod(intrinsic.code)});
  }
  lateIntrinsics_ = linked.lateIntrinsics;
  // A routine the test enters from now on is bound as its name is entered.
  lateNames_.clear();
  for (const LateClass& late : lateClasses_) {
    for (const LinkedLateRoutine& routine : late.operations) lateNames_.insert(routine.name);
    for (const LinkedLateRoutine& routine : late.classOperations) lateNames_.insert(routine.name);
  }
  for (const LinkedLateRoutine& routine : lateIntrinsics_) lateNames_.insert(routine.name);
  std::erase(gLateBinders, this);
  gLateBinders.push_back(this);
  SetRoutineNameListener(&BindLateRoutineNamed);
}

namespace {

// Writes the code word into the entry of that number in the class object's
// list at the offset; false when the list has no such entry.
bool BindEntry(RAMReference classObject, uint32_t listOffset, uint32_t number, CodeWord code) {
  const ClassObject view = ClassObject::Of(classObject);
  const Address list = view.MethodListAt(listOffset);
  if (list.IsNil()) return false;
  MethodData data(list);
  for (uint32_t i = 0; i < data.NumMethods(); ++i) {
    if (MethodEntry::Load(data.Entry(i)).Number() != number) continue;
    Board::Store32(data.Entry(i) + 4, code);
    return true;
  }
  return false;
}

// Takes out of the list every routine that `code` finds entered (it answers
// the code word of a name, or 0), handing each to bind.
template <class Code, class Bind>
void TakeEntered(std::vector<LinkedLateRoutine>& late, Code code, Bind bind) {
  std::erase_if(late, [&](const LinkedLateRoutine& routine) {
    const CodeWord word = code(routine.name);
    if (word == 0) return false;
    bind(routine.number, word);
    return true;
  });
}

}  // namespace

void ClassWorldFixture::ForgetClass(ClassNumber number) {
  if (number.IsZero() || number.Value() > ClassListCount()) return;
  Board::Store32(classListPtr + 4 * number.Value(), 0);
  AdvanceDispatchEpoch();
}

void ClassWorldFixture::BindLateRoutines() {
  if (NativeCodeTable::RoutineNames().size() == boundWithRoutines_) return;
  boundWithRoutines_ = NativeCodeTable::RoutineNames().size();
  const std::map<std::string, CodeWord>& entered = NativeCodeTable::RoutineNames();
  BindLate([&](const std::string& name) -> CodeWord {
    auto found = entered.find(name);
    return found == entered.end() ? 0 : found->second;
  });
}

void ClassWorldFixture::BindLateRoutineNamed(const std::string& name, CodeWord code) {
  if (gLateBinders.empty()) return;
  ClassWorldFixture& world = *gLateBinders.back();
  // Most names entered are no late routine's.
  if (world.lateNames_.erase(name) == 0) return;
  world.BindLate([&](const std::string& late) -> CodeWord { return late == name ? code : 0; });
}

template <class Code>
void ClassWorldFixture::BindLate(Code code) {
  bool changedAny = false;
  for (LateClass& late : lateClasses_) {
    const ClassObject view = ClassObject::Of(late.classObject);
    bool changed = false;
    TakeEntered(late.operations, code, [&](uint32_t number, CodeWord word) {
      changed |= BindEntry(late.classObject, view.ObjectMethodOffset(), number, word);
    });
    TakeEntered(late.classOperations, code, [&](uint32_t number, CodeWord word) {
      changed |= BindEntry(late.classObject, view.ClassMethodOffset(), number, word);
    });
    // Entered again, so that the direct dispatch list and the caches take
    // the words; not when the test has put a class of its own in its place.
    const bool current = late.number.Value() <= ClassListCount() && ClassListEntry(late.number) == late.classObject;
    if (changed && current) AddLinkedClassesToClassList(late.number, LocatorAddressOf(late.classObject), 1);
    changedAny |= changed;
  }
  IntrinsicTable table = IntrinsicList();
  TakeEntered(lateIntrinsics_, code, [&](uint32_t number, CodeWord word) {
    if (number > table.Count()) return;
    table.SetEntry(number, TransitionVector{word, CachedRegisterForCodeMethod(word)});
    changedAny = true;
  });
  if (!changedAny) return;
  // A method looked up before its routine was bound (and cached as the
  // absent routine's word) is looked up again.
  FlushObjectMethodCache();
  FlushClassMethodCache();
  AdvanceDispatchEpoch();
}
