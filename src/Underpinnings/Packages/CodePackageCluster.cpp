#include "Underpinnings/Packages/CodePackageCluster.h"

#include <algorithm>
#include <utility>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"  // TableAtomicWriteState
#include "Underpinnings/ObjectFramework/AtomicWrite.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"  // kGetDefinedComponentNumbersOperation
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/DispatchEpoch.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectExtraListFormat.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/Packages/PackagesCodeWords.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/Packages/CodeHandler.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/ForeignCode.h"
#include "Underpinnings/Packages/MethodPatch.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"

namespace {

// Operation numbers that reach run-time tables fit in 16 bits; a larger
// number in a damaged class must not make the list huge.
inline constexpr uint32_t kLargestDirectDispatchOperation = 0xFFFF;

// A list made long enough in advance (as the bring-up makes the class list
// and the direct dispatch list, before their cluster's class can be sent
// the resizing) is not resized.
void EnsureListLength(RAMReference list, uint32_t length) {
  Address data = Locator::Of(list).DereferenceIfIndirect();
  if (!data.IsNil() && MovableBlock::FromData(data).LogicalLength() >= length) return;
  Object_SetObjectSize(list, length);
}

bool Attached(Locator locator) { return Locator::KindOf(locator.FlagsAndClass()) != Locator::kUnattached; }

Locator ClassLocator(Address first, uint32_t i) { return Locator(first + Locator::size * i); }

// The operation list of a linked class object, nil when it has none.
Address OperationList(ClassObject classObject) { return classObject.MethodListAt(classObject.ObjectMethodOffset()); }

void GrowClassList(uint32_t last) {
  uint32_t count = ClassListCount();
  if (count >= last) return;
  SetLargestClassNumber(std::max(largestClassNumber, last));
  FlushObjectMethodCache();
  EnsureListLength(classList, 4 * last + 4);
  SetupClassListPointer();
  for (uint32_t n = count + 1; n <= last; ++n) Board::Store32(classListPtr + 4 * n, 0);
  Board::Store32(classListPtr, (Board::Load32(classListPtr) & ~ObjectExtraListFormat::numElementsMask) | last);
}

void GrowDirectDispatchList(uint32_t entries) {
  uint32_t count = directDispatchEntryCount;
  if (count >= entries) return;
  EnsureListLength(directDispatchObjectList, 8 * entries + 4);
  SetupDirectDispatchObjectListPointer();
  for (uint32_t n = count; n < entries; ++n) {
    Address entry = directDispatchObjectListPtr + 4 + 8 * n;
    Board::Store32(entry, DispatcherCode::kMethodNotFound);
    Board::Store32(entry + 4, gSystemGlobalPointer);
  }
  SetDirectDispatchEntryCount(entries);
}

void AddToDirectDispatchList(ClassObject classObject, MethodData list) {
  AdvanceDispatchEpoch();
  uint32_t entries = directDispatchEntryCount;
  for (uint32_t i = 0; i < list.NumMethods(); ++i) {
    MethodEntry method = MethodEntry::Load(list.Entry(i));
    uint32_t k = method.Number();
    if (k == 0 || k >= entries) continue;
    Address record = directDispatchObjectListPtr + 4 + 8 * k;
    if (Board::Load32(record) == DispatcherCode::kMethodNotFound) {
      uint32_t cachedRegister = 0;
      CodeWord code = ResolveMethodEntry(classObject, method, cachedRegister);
      Board::Store32(record, code);
      Board::Store32(record + 4, cachedRegister);
    } else {
      Board::Store32(record, 0);
    }
  }
}

}  // namespace

void AddLinkedClassesToClassList(ClassNumber first, Address firstLinkedClassLocator, uint32_t count) {
  if (count == 0 || first.IsZero()) return;
  // Class-list entries and direct-list entries change below.
  AdvanceDispatchEpoch();
  uint32_t highestOperation = 0;
  for (uint32_t i = 0; i < count; ++i) {
    Locator locator = ClassLocator(firstLinkedClassLocator, i);
    if (!Attached(locator)) continue;
    Address list = OperationList(ClassObject::Of(locator.Reference()));
    if (list.IsNil() || MethodData(list).NumMethods() == 0) continue;
    MethodData methods(list);
    highestOperation = std::max(highestOperation, MethodEntry::Load(methods.Entry(methods.NumMethods() - 1)).Number());
  }
  GrowClassList(first.Value() + count - 1);
  GrowDirectDispatchList(std::min(highestOperation, kLargestDirectDispatchOperation) + 1);
  bool replaced = false;
  for (uint32_t i = 0; i < count; ++i) {
    Locator locator = ClassLocator(firstLinkedClassLocator, i);
    if (!Attached(locator)) continue;
    Address entry = classListPtr + 4 * (first.Value() + i);
    uint32_t previous = Board::Load32(entry);
    // The caches are keyed by class number: a class linked anew under a
    // number that already had one must not be answered with the old one's
    // methods.
    replaced |= previous != 0 && previous != locator.Reference().Value();
    Board::Store32(entry, locator.Reference().Value());
    ClassObject classObject = ClassObject::Of(locator.Reference());
    Address list = OperationList(classObject);
    if (!list.IsNil()) AddToDirectDispatchList(classObject, MethodData(list));
  }
  if (replaced) {
    FlushObjectMethodCache();
    FlushClassMethodCache();
  }
}

void AddIntrinsicsToIntrinsicList(Address firstUnlinkedClassLocator, uint32_t count) {
  IntrinsicTable intrinsics = IntrinsicList();
  uint32_t intrinsicCount = intrinsics.Count();
  for (uint32_t i = 0; i < count; ++i) {
    Locator locator = ClassLocator(firstUnlinkedClassLocator, i);
    Locator::ObjectKind kind = locator.Kind();
    if (kind != Locator::kFastDispatchedRAM && kind != Locator::kFastDispatchedROM) continue;
    RAMReference unlinked = locator.Reference();
    if (Object_ClassNumberOfObject(unlinked) == kUnlinkedClassWithMethodsClass) continue;
    Address data = locator.BlockPointer();
    uint32_t size = Object_ObjectSize(unlinked);
    if (size < kUnlinkedIntrinsicListOffsetField + 2) continue;
    uint32_t offset = Board::Load16(data + kUnlinkedIntrinsicListOffsetField);
    MethodData list(data + offset);
    if (offset == 0 || !MethodListIsSound(offset, size, list)) continue;
    for (uint32_t e = 0; e < list.NumMethods(); ++e) {
      MethodEntry entry = MethodEntry::Load(list.Entry(e));
      uint32_t n = entry.Number();
      if (n > intrinsicCount) break;
      if (n == 0) continue;
      intrinsics.SetEntry(n, TransitionVector{entry.codeAddress, CachedRegisterForCodeMethod(entry.codeAddress)});
    }
  }
}

namespace {

uint32_t EachCodeAddressInClass(RAMReference unlinked, CodeAddressFunction function, void* parameters, bool modify,
                                bool modifyWithoutShadowing) {
  return uint32_t(ObjectMethod(unlinked.Value(), kEachCodeAddressInClassOperation,
                               Arguments(reinterpret_cast<ArgumentWord>(function),
                                         reinterpret_cast<ArgumentWord>(parameters), modify ? 1 : 0,
                                         modifyWithoutShadowing ? 1 : 0)));
}

// The saved generations of a changed class hold code addresses as well: a
// commit or an abort may bring one of them back, so moving the code must
// move their addresses too. An uncommitted class may have a committed one
// and a pristine one, a committed class a pristine one.
uint32_t EachCodeAddressInOldGenerations(RAMReference cluster, Locator locator, CodeAddressFunction function,
                                         void* parameters) {
  RAMReference tables[2] = {nilObject, nilObject};
  switch (locator.Generation()) {
    case Locator::kGenerationUncommitted:
      tables[0] = PersistentCluster_CommittedTable(cluster);
      tables[1] = PersistentCluster_PristineTable(cluster);
      break;
    case Locator::kGenerationCommitted:
      tables[0] = PersistentCluster_PristineTable(cluster);
      break;
    default:
      return 0;
  }
  for (RAMReference table : tables) {
    if (table.IsNil()) continue;
    RAMReference old = ShadowTable_FindOldGeneration(table, locator.Reference());
    if (old.IsNil() || !Attached(Locator::Of(old))) continue;
    if (uint32_t answer = EachCodeAddressInClass(old, function, parameters, true, true)) return answer;
  }
  return 0;
}

}  // namespace

uint32_t CodePackageCluster_EachCodeAddressInPackage(RAMReference cluster, CodeAddressFunction function,
                                                     void* parameters, bool modify, bool modifyWithoutShadowing) {
  using F = CodePackageClusterFields;
  // A patch package's patches hold code addresses of its code too.
  if (Object_Implements(cluster, kPatchPackageClusterClass))
    if (uint32_t answer = PatchPackageCluster_EachCodeAddressInPatches(cluster, function, parameters, modify,
                                                                       modifyWithoutShadowing))
      return answer;
  uint32_t count = ReadWordField(cluster, F::CountOffset(CodeComponentKind::kClass));
  RAMReference first(ReadWordField(cluster, PackageClusterFields::firstCompiledLocatorOffset));
  if (count != 0 && !first.IsNil()) {
    Address firstLocator = LocatorAddressOf(first);
    for (uint32_t i = 0; i < count; ++i) {
      Locator locator = ClassLocator(firstLocator, i);
      if (!Attached(locator)) continue;
      if (modifyWithoutShadowing)
        if (uint32_t answer = EachCodeAddressInOldGenerations(cluster, locator, function, parameters)) return answer;
      if (uint32_t answer = EachCodeAddressInClass(locator.Reference(), function, parameters, modify,
                                                   modifyWithoutShadowing))
        return answer;
    }
  }
  for (uint32_t offset : {F::constructorListOffset.offset, F::destructorListOffset.offset}) {
    uint32_t slot = ReadWordField(cluster, offset);
    uint32_t answer = function(&slot, parameters);
    if (modify) WriteWordField(cluster, offset, slot);
    if (answer != 0) return answer;
  }
  return 0;
}

void CodePackageCluster_UpdateCodeBaseAddresses(RAMReference cluster, uint32_t first, uint32_t second) {
  using F = CodePackageClusterFields;
  AtomicWriteState state = TableAtomicWriteState(cluster);
  Address fields = BeginModifyFlavor(cluster);
  if (state.IsNil()) {
    // Not on a volume with a journal (a transient package): nothing to
    // survive a reset for.
    Board::Store32(fields + F::codeBaseAddress1Offset, first);
    Board::Store32(fields + F::codeBaseAddress2Offset, second);
  } else {
    AtomicTwoWordWrite::AtomicWrite(state, fields + F::codeBaseAddress1Offset, first,
                                    fields + F::codeBaseAddress2Offset, second);
  }
  Object_EndModifyFields(cluster);
}

namespace {

// The compiled classes' locators: count of them from the first.
struct CompiledClasses {
  Address first;
  uint32_t count = 0;
  uint32_t base = 0;
};

CompiledClasses CompiledClassesOf(RAMReference cluster) {
  using F = CodePackageClusterFields;
  RAMReference first(ReadWordField(cluster, PackageClusterFields::firstCompiledLocatorOffset));
  if (first.IsNil()) return {};
  return {LocatorAddressOf(first), ReadWordField(cluster, F::CountOffset(CodeComponentKind::kClass)),
          ReadWordField(cluster, F::Base1Offset(CodeComponentKind::kClass))};
}

}  // namespace

uint32_t CodePackageCluster_EachNonScriptClass(RAMReference cluster, ClassFunction function, void* parameters) {
  CompiledClasses classes = CompiledClassesOf(cluster);
  for (uint32_t i = 0; i < classes.count; ++i) {
    if (!Attached(ClassLocator(classes.first, i))) continue;
    if (uint32_t answer = function(ClassNumber(classes.base + i), parameters)) return answer;
  }
  return 0;
}

RAMReference CodePackageCluster_UnlinkedClassInClusterByNumber(RAMReference cluster, ClassNumber classNumber) {
  CompiledClasses classes = CompiledClassesOf(cluster);
  uint32_t i = classNumber.Value() - classes.base;
  if (classNumber.Value() >= classes.base && i < classes.count) return ClassLocator(classes.first, i).Reference();
  return RAMReference(uint32_t(InheritedObjectMethod(kCodePackageClusterClass, cluster.Value(),
                                                     kUnlinkedClassInClusterByNumberOperation,
                                                     Arguments(classNumber.Value()))));
}

void CodePackageCluster_UnsatisfiedImportCliqueNames(RAMReference cluster, RAMReference codeImports) {
  const RAMReference names = FindUnresolvedCodeImports(cluster);
  if (names.IsNil()) return;
  if (TextHasCharacters(codeImports))
    ObjectMethod(codeImports.Value(), kAppendCharacterOperation, Arguments(uint32_t(u'\n')));
  ObjectMethod(codeImports.Value(), kAppendTextOperation, Arguments(names.Value()));
}

void CodePackageCluster_StartInitializingClasses(RAMReference cluster) {
  using F = CodePackageClusterFields;
  const RAMReference handler = CreateCodeHandler(cluster);
  if (!handler.IsNil()) {
    // Before the first placement the lists' words are function indexes.
    if (ReadWordField(cluster, F::codeBaseAddress1Offset) == 0) {
      WriteWordField(cluster, F::constructorListOffset, 1);
      WriteWordField(cluster, F::destructorListOffset, 2);
    }
    ObjectMethod(handler.Value(), kLockCodeOperation);
  }
  const CompiledClasses classes = CompiledClassesOf(cluster);
  if (classes.count > 0 && !Object_Implements(cluster, kSystemPackageClusterClass)) {
    if (CodePackageClusterRecord(Locator::Of(cluster).BlockPointer()).HasLinkedClasses())
      AddLinkedClassesToClassList(ClassNumber(classes.base), classes.first + Locator::size * classes.count,
                                  classes.count);
    AddIntrinsicsToIntrinsicList(classes.first, classes.count);
  }
  PackageCluster_StartInitializingClasses(cluster);
  if (!handler.IsNil()) ObjectMethod(handler.Value(), kInitializeCodeGlobalsOperation);
}

bool PackageCluster_PackageHasCode(RAMReference) { return false; }

bool CodePackageCluster_PackageHasCode(RAMReference cluster) {
  auto firstSlot = [](uint32_t*, void* parameters) -> uint32_t { return parameters != nullptr ? 1 : 0; };
  uint32_t found = 1;
  return CodePackageCluster_EachCodeAddressInPackage(cluster, firstSlot, &found, false, false) != 0;
}

void CodePackageCluster_GetDefinedComponentNumbers(RAMReference cluster, ComponentRangeSet& set, bool includeLocators,
                                                   bool omitClasses) {
  using F = CodePackageClusterFields;
  InheritedObjectMethod(kCodePackageClusterClass, cluster.Value(), kGetDefinedComponentNumbersOperation,
                        Arguments(&set, includeLocators ? 1 : 0, omitClasses ? 1 : 0));
  constexpr std::pair<CodeComponentKind, DynamicInterchangeKind> kRanges[] = {
      {CodeComponentKind::kClass, dkClass},
      {CodeComponentKind::kOperation, dkOperation},
      {CodeComponentKind::kClassOperation, dkClassOperation},
      {CodeComponentKind::kIntrinsic, dkIntrinsic},
  };
  for (auto [component, kind] : kRanges) {
    uint32_t count = ReadWordField(cluster, F::CountOffset(component));
    if (count != 0) set.AddRange(kind, ReadWordField(cluster, F::Base1Offset(component)), count);
  }
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kCodePackageCluster_EachNonScriptClass,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return CodePackageCluster_EachNonScriptClass(RAMReference(uint32_t(self)),
                                                    reinterpret_cast<ClassFunction>(a.words[0]),
                                                    reinterpret_cast<void*>(a.words[1]));
     }},
    {kCodePackageCluster_UnlinkedClassInClusterByNumber,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return CodePackageCluster_UnlinkedClassInClusterByNumber(RAMReference(uint32_t(self)),
                                                                ClassNumber(uint32_t(a.words[0])))
           .Value();
     }},
    {kPackageCluster_PackageHasCode,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       return PackageCluster_PackageHasCode(RAMReference(uint32_t(self)));
     }},
    {kCodePackageCluster_PackageHasCode,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       return CodePackageCluster_PackageHasCode(RAMReference(uint32_t(self)));
     }},
    {kPackageCluster_StartInitializingClasses,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       PackageCluster_StartInitializingClasses(RAMReference(uint32_t(self)));
       return 0;
     }},
    {kCodePackageCluster_StartInitializingClasses,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       CodePackageCluster_StartInitializingClasses(RAMReference(uint32_t(self)));
       return 0;
     }},
    {kCodePackageCluster_ActivatePackage,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       CodePackageCluster_ActivatePackage(RAMReference(uint32_t(self)));
       return 0;
     }},
    {kCodePackageCluster_PreflightPackage,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return CodePackageCluster_PreflightPackage(RAMReference(uint32_t(self)), uint32_t(a.words[0]) != 0);
     }},
    {kCodePackageCluster_GetDefinedComponentNumbers,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       CodePackageCluster_GetDefinedComponentNumbers(RAMReference(uint32_t(self)),
                                                     *reinterpret_cast<ComponentRangeSet*>(a.words[0]),
                                                     uint32_t(a.words[1]) != 0, uint32_t(a.words[2]) != 0);
       return 0;
     }},
};

const RoutineName kRoutineNames[] = {
    {"PackageCluster_PackageHasCode", kPackageCluster_PackageHasCode},
    {"CodePackageCluster_PackageHasCode", kCodePackageCluster_PackageHasCode},
    {"CodePackageCluster_GetDefinedComponentNumbers", kCodePackageCluster_GetDefinedComponentNumbers},
    {"CodePackageCluster_EachNonScriptClass", kCodePackageCluster_EachNonScriptClass},
    {"PackageCluster_StartInitializingClasses", kPackageCluster_StartInitializingClasses},
    {"CodePackageCluster_StartInitializingClasses", kCodePackageCluster_StartInitializingClasses},
    {"CodePackageCluster_UnlinkedClassInClusterByNumber", kCodePackageCluster_UnlinkedClassInClusterByNumber},
    {"CodePackageCluster_ActivatePackage", kCodePackageCluster_ActivatePackage},
    {"CodePackageCluster_PreflightPackage", kCodePackageCluster_PreflightPackage},
};

}  // namespace

void InstallCodePackageClusterRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
