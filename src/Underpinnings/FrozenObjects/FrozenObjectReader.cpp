#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"

#include <algorithm>
#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/FrozenObjects/Flattener.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/FrozenObjects/FrozenDataReading.h"
#include "Underpinnings/FrozenObjects/FrozenAttributes.h"
#include "Underpinnings/FrozenObjects/FrozenFixUps.h"
#include "Underpinnings/FrozenObjects/FrozenFormat.h"
#include "Underpinnings/FrozenObjects/FrozenImports.h"
#include "Underpinnings/FrozenObjects/FrozenNames.h"
#include "Underpinnings/FrozenObjects/FrozenPackageSide.h"
#include "Underpinnings/FrozenObjects/ObjectRangeList.h"
#include "Underpinnings/FrozenObjects/StreamInput.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ForeignByteOrdering.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectMap.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"

namespace m = flattener_messages;
namespace F = flattener_fields;

namespace {

// A block made for a long object starts at kFirstBlockLimit bytes when the
// heap cannot give the whole length at once, and grows as the data arrives.
constexpr uint32_t kFirstBlockLimit = 1024;

class FlattenerDecoding final : public FrozenAttributeHandler {
 public:
  // The flattener (made for this read) receives the cluster, the out list
  // and the decoded objects' list in its fields.
  FlattenerDecoding(RAMReference flattener, RAMReference cluster, RAMReference outList, RAMReference objectsList,
                    FrozenPackageSide* package = nullptr)
      : flattener_(flattener),
        package_(package),
        persistent_(!cluster.IsNil() && Object_Implements(cluster, kPersistentClusterClass)),
        tables_{translation_, unresolved_,
                package != nullptr ? RAMVolumeRoster(package->ReceivingRoster()) : ReceivingRoster(cluster),
                package != nullptr} {
    SetCluster(cluster);
    WriteReferenceField(flattener_, F::kOutReferencesList, outList);
    WriteReferenceField(flattener_, F::kObjectsList, objectsList);
    WriteWordField(flattener_, F::kVolumeRoster, tables_.roster.GetAddress().Value());
    KeepSystemComponents();
  }

  void Attribute(FrozenInput& input, FrozenAttributeHeader header) override;
  void FinishObjectList();
  void FinishPackage();
  void RevertDecoding();
  RAMReference Cluster() const { return ReadReferenceField(flattener_, F::kCluster); }
  bool AllResolved() const { return unresolved_.empty(); }

 private:
  RAMHeap Heap() const { return BlockCluster_TargetHeap(Cluster()); }
  void SetCluster(RAMReference cluster) { WriteReferenceField(flattener_, F::kCluster, cluster); }
  RAMReference HeapTable() const { return ReadReferenceField(flattener_, F::kHeapTable); }
  uint32_t ProcessedCount() const { return ReadWordField(flattener_, F::kProcessedCount); }
  void SetProcessedCount(uint32_t count) { WriteWordField(flattener_, F::kProcessedCount, count); }
  RAMReference OutList() const { return ReadReferenceField(flattener_, F::kOutReferencesList); }
  RAMReference ObjectsList() const { return ReadReferenceField(flattener_, F::kObjectsList); }
  static RAMVolumeRoster ReceivingRoster(RAMReference cluster) {
    return cluster.IsNil() ? RAMVolumeRoster() : RAMVolumeRoster(BlockCluster_TargetHeap(cluster).VolumeRoster());
  }
  std::vector<RAMReference> HeapObjects() const;
  // A fresh object's generation: a persistent cluster takes a latest one
  // as new (uncommitted, in its committed table).
  void EnterGeneration(RAMReference reference, FrozenObjectHeader header);
  uint32_t HeapTableCount() const { return ObjectRangeList_Count(HeapTable()); }
  // Counted from 0.
  RAMReference HeapEntry(uint32_t index) const { return ObjectRangeList_At(HeapTable(), index + 1); }
  // A run that continues the last one joins it, unless the last is the
  // temporary, which leaves the table again on its own.
  void AppendToHeapTable(uint32_t first, uint32_t count, bool joinable = true);
  // Calls the function on every entry after the first `after`, in stream
  // order; a true answer ends the walk, and then the answer is true.
  template <class Function>
  bool EachHeapEntry(uint32_t after, Function function) const;

  // Maps a class number; a class the stream's tables do not name but that
  // the receiver has (the system's own classes are numbered alike
  // everywhere) stands for itself.
  uint32_t MapClass(uint32_t senderClass);
  // The system's own classes, operations, class operations and intrinsics
  // (1 to the system cluster's count of each kind) are numbered alike in
  // every world, so a stream names them as they are, without an import:
  // they map to themselves. The stream's defined components and imports,
  // entered later, take the place of any of them they cover.
  void KeepSystemComponents();
  bool IsSystemComponent(DynamicInterchangeKind kind, uint32_t component) const {
    return component != 0 && component <= systemCounts_[kind - dkClass];
  }

  void ReadOutAddressingTable(FrozenInput& input);
  void ReadImportTable(FrozenInput& input);
  void ReadDefinedComponentTable(FrozenInput& input);
  void ReadAbbreviatedClasses(FrozenInput& input);
  void ReadObjectAddressingTable(FrozenInput& input, FrozenAttributeHeader header);
  void ReadHeap(FrozenInput& input, FrozenAttributeHeader header);
  void SkipByLength(FrozenInput& input, FrozenAttributeHeader header);
  // The package heap's table begins with the package cluster itself.
  void BeginPackageHeap(FrozenInput& input, FrozenAttributeHeader header);
  // A package's later addressing tables announce again locators it
  // already has: their later generations.
  void AnnounceRange(uint32_t sender, uint32_t count, FrozenHeapKinds heapKind);
  void RemoveFirstHeapEntry();
  void ProtectWriteProtectedObjects();

  // One frozen object into the locator; false at a zero header word.
  bool ReadFrozenObject(FrozenInput& input, RAMReference locator, bool endianSwap);
  void ReadObjectData(FrozenInput& input, RAMReference object, uint32_t length);
  void SkipObject(FrozenInput& input, FrozenObjectHeader header, uint32_t length, RAMReference locator);

  RAMReference flattener_;
  FrozenPackageSide* package_;
  // The package cluster's frozen object is still to come into this entry.
  RAMReference temporary_ = nilObject;
  // Whether the heap table's last run may grow (it is not the temporary).
  bool lastRunJoinable_ = false;
  ComponentRangeMap translation_{true};
  uint32_t systemCounts_[nNonObjectComponentKinds] = {};
  ComponentRangeSet unresolved_;
  bool persistent_;
  FrozenComponentTables tables_;
  // References of the objects sent as shared, in stream order.
  std::vector<RAMReference> sharedTable_;
  std::vector<ClassNumber> installedClasses_;
  // Objects given the name they carried, and what sharing changed: both
  // are taken back when the read fails.
  std::vector<RAMReference> named_;
  FrozenSharingUndo sharingUndo_;
  // Objects sent write-protected: they are protected once the reader's own
  // fix-ups (missing references, renumbering, sharing) have written them.
  std::vector<RAMReference> writeProtected_;
  bool shadowEntriesAdded_ = false;
};

template <class Function>
bool FlattenerDecoding::EachHeapEntry(uint32_t after, Function function) const {
  return ObjectRangeList_EachAfter(
             HeapTable(), after,
             [](RAMReference entry, void* parameter) -> uint32_t {
               return (*static_cast<Function*>(parameter))(entry) ? 1 : 0;
             },
             &function) != 0;
}

std::vector<RAMReference> FlattenerDecoding::HeapObjects() const {
  std::vector<RAMReference> objects;
  EachHeapEntry(0, [&](RAMReference entry) {
    objects.push_back(entry);
    return false;
  });
  return objects;
}

void FlattenerDecoding::EnterGeneration(RAMReference reference, FrozenObjectHeader header) {
  Locator locator = Locator::Of(reference);
  if (header.Generation() == kFrozenPackagePristineGeneration) {
    locator.SetPristine();
    return;
  }
  if (header.Generation() != kFrozenLatestGeneration || !persistent_) return;
  RAMReference table = PersistentCluster_CommittedTable(Cluster());
  if (table.IsNil()) return;
  ShadowTable_MakeRoomForEntry(table);
  locator.SetUncommitted();
  ShadowTable_ShadowEntryAddNewObject(table, reference);
  shadowEntriesAdded_ = true;
}


void FlattenerDecoding::AppendToHeapTable(uint32_t first, uint32_t count, bool joinable) {
  if (!(lastRunJoinable_ && joinable && ObjectRangeList_JoinLastRange(HeapTable(), RAMReference(first), count)))
    ObjectRangeList_AddRangeLast(HeapTable(), RAMReference(first), count);
  lastRunJoinable_ = joinable;
}

void FlattenerDecoding::KeepSystemComponents() {
  if (systemCluster.IsNil()) return;
  for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k) {
    systemCounts_[k] = ReadWordField(systemCluster, CodePackageClusterFields::CountOffset(CodeComponentKind(k)));
    if (systemCounts_[k] != 0) translation_.AddRange(DynamicInterchangeKind(dkClass + k), 1, systemCounts_[k], 1);
  }
}

uint32_t FlattenerDecoding::MapClass(uint32_t senderClass) {
  if (senderClass == 0) return 0;
  // A system number the stream did not take over still needs the class.
  const uint32_t mapped = translation_.Map(dkClass, senderClass);
  if (mapped != 0 && !(mapped == senderClass && IsSystemComponent(dkClass, senderClass))) return mapped;
  if (unresolved_.TestRange(dkClass, senderClass, 1)) return 0;
  if (Object_AbbreviatedClassFromNumber(ClassNumber(senderClass)).IsNil()) return 0;
  translation_.AddRange(dkClass, senderClass, 1, senderClass);
  return senderClass;
}

void FlattenerDecoding::Attribute(FrozenInput& input, FrozenAttributeHeader header) {
  switch (header.Tag()) {
    case kAbbreviatedClassesAttribute: ReadAbbreviatedClasses(input); break;
    case kImportTableAttribute: ReadImportTable(input); break;
    case kDefinedComponentTableAttribute: ReadDefinedComponentTable(input); break;
    case kOutAddressingTableAttribute: ReadOutAddressingTable(input); break;
    case kObjectAddressingTableAttribute: ReadObjectAddressingTable(input, header); break;
    case kHeapAttribute: ReadHeap(input, header); break;
    case kCodeAttribute:
    case kExternalFunctionNamesAttribute:
    case kGlobalDataInitializationAttribute:
    case kFunctionOffsetsAttribute:
      if (package_ == nullptr) SkipByLength(input, header);
      else package_->CodeAttribute(input, header, Cluster());
      break;
    default: SkipByLength(input, header); break;
  }
}

void FlattenerDecoding::SkipByLength(FrozenInput& input, FrozenAttributeHeader header) {
  // Code and its companions belong to packages; in an object list they
  // are passed over by their length.
  input.SkipBytes(header.Length());
}

void FlattenerDecoding::ReadOutAddressingTable(FrozenInput& input) {
  while (uint32_t sender = input.ReadWord()) {
    uint32_t position = ReadWordField(flattener_, F::kFirstUnresolvedOutReference);
    WriteWordField(flattener_, F::kFirstUnresolvedOutReference, position + 1);
    RAMReference outList = OutList();
    RAMReference element = nilObject;
    if (!outList.IsNil() && position <= uint32_t(ObjectMethod(outList.Value(), kCountOperation)))
      element = RAMReference(uint32_t(ObjectMethod(outList.Value(), kAtOperation, Arguments(position))));
    if (element.IsNil())
      unresolved_.AddRange(dkLocator, sender, 1);
    else
      translation_.AddRange(dkLocator, sender, 1, element.Value());
  }
}

void FlattenerDecoding::ReadImportTable(FrozenInput& input) {
  FrozenImportEntry entry;
  while (ReadFrozenImportEntry(input, entry)) ResolveFrozenImport(entry, tables_);
}

void FlattenerDecoding::ReadDefinedComponentTable(FrozenInput& input) {
  FrozenDefinedEntry entry;
  while (ReadFrozenDefinedEntry(input, entry)) AllocateFrozenDefinedComponents(entry, tables_);
}

void FlattenerDecoding::ReadAbbreviatedClasses(FrozenInput& input) {
  while (uint32_t senderClass = input.ReadWord()) {
    std::vector<uint8_t> stored = ReadFrozenAbbreviation(input, senderClass);
    uint32_t mapped = MapClass(senderClass);
    if (mapped == 0) FlattenerDecodingAbort(m::kInvalidAbbreviatedClassNumber);
    AddFrozenAbbreviatedClass(senderClass, ClassNumber(mapped), stored, tables_.roster);
  }
}

void FlattenerDecoding::ReadObjectAddressingTable(FrozenInput& input, FrozenAttributeHeader header) {
  FrozenHeapKinds heapKind = header.HeapKind();
  if (heapKind == kPackageFrozenHeap) BeginPackageHeap(input, header);
  if (Cluster().IsNil()) FlattenerDecodingAbort(m::kNoClusterYet);
  LocatorPageDirectory directory = DirectoryOf(Heap());
  uint32_t countBefore = HeapTableCount();
  auto announce = [&](uint32_t sender, uint32_t first, uint32_t count) {
    translation_.AddRange(dkLocator, sender, count, first);
    AppendToHeapTable(first, count);
    if (heapKind == kOutputFrozenHeap)
      for (uint32_t i = 0; i < count; ++i) ObjectMethod(ObjectsList().Value(), kAddLastOperation, Arguments(first + 8 * i));
  };
  auto checkUnmapped = [&](uint32_t sender, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t value = sender + 8 * i;
      if (uint32_t mapped = translation_.Map(dkLocator, value)) FlattenerDecodingAbort(m::kSameReferenceTwice, value, mapped);
      if (unresolved_.TestRange(dkLocator, value, 1)) FlattenerDecodingAbort(m::kSameReferenceTwice, value, 0u);
    }
  };
  if (header.AddressingStructure() == kAddressingListKind) {
    while (uint32_t sender = input.ReadWord()) {
      checkUnmapped(sender, 1);
      int32_t page = directory.FindUncrowdedPage(Cluster());
      Locator locator = page == nullPageIndex
                            ? Locator(kNilAddress)
                            : directory.AllocateReservedLocator(page, Locator::kGenerationUncommitted);
      if (locator.GetAddress().IsNil()) FlattenerDecodingAbort(m::kLocatorsNotAllocated);
      announce(sender, locator.Reference().Value(), 1);
    }
  } else {
    FrozenReferenceRange range;
    while (ReadFrozenReferenceRange(input, range)) {
      if (range.count == 0) continue;
      if (package_ != nullptr) {
        AnnounceRange(range.first, range.count, heapKind);
        continue;
      }
      checkUnmapped(range.first, range.count);
      RAMReference first =
          Heap().AllocateLocatorRange(Cluster(), range.count, Locator::kReserved, Locator::kGenerationUncommitted);
      if (first.IsNil()) FlattenerDecodingAbort(m::kLocatorsNotAllocated);
      announce(range.first, first.Value(), range.count);
    }
  }
  // A classes heap starts with the class-number list and the classes list.
  if (heapKind == kClassesFrozenHeap && HeapTableCount() >= countBefore + 2) {
    WriteReferenceField(flattener_, F::kScriptClassNumbersList, HeapEntry(countBefore));
    WriteReferenceField(flattener_, F::kScriptClassesList, HeapEntry(countBefore + 1));
  }
}

void FlattenerDecoding::BeginPackageHeap(FrozenInput& input, FrozenAttributeHeader header) {
  if (package_ == nullptr) FlattenerDecodingAbort(m::kUnexpectedCluster);
  uint32_t sender = input.ReadWord();
  // A package has one cluster: a second package heap has none to give.
  if (sender == 0 || !Cluster().IsNil()) FlattenerDecodingAbort(m::kNoClusterInPackage);
  if (header.AddressingStructure() == kAddressingRangeKind) input.ReadWord();
  if (uint32_t mapped = translation_.Map(dkLocator, sender)) FlattenerDecodingAbort(m::kSameReferenceTwice, sender, mapped);
  SetCluster(package_->NewCluster());
  translation_.AddRange(dkLocator, sender, 1, Cluster().Value());
  temporary_ = package_->NewTemporary(Cluster());
  AppendToHeapTable(temporary_.Value(), 1, false);
}

void FlattenerDecoding::AnnounceRange(uint32_t sender, uint32_t count, FrozenHeapKinds heapKind) {
  // Runs of references already mapped (onto consecutive locators) go to
  // the heap table again; runs not mapped get fresh reserved locators.
  for (uint32_t done = 0, run; done < count; done += run) {
    uint32_t first = sender + 8 * done;
    uint32_t mapped = translation_.Map(dkLocator, first);
    if (mapped == Cluster().Value() || unresolved_.TestRange(dkLocator, first, 1))
      FlattenerDecodingAbort(m::kSameReferenceTwice, first, mapped);
    run = 1;
    if (mapped != 0) {
      while (done + run < count && translation_.Map(dkLocator, first + 8 * run) == mapped + 8 * run) ++run;
      AppendToHeapTable(mapped, run);
      continue;
    }
    while (done + run < count && translation_.Map(dkLocator, first + 8 * run) == 0 &&
           !unresolved_.TestRange(dkLocator, first + 8 * run, 1))
      ++run;
    RAMReference fresh = Heap().AllocateLocatorRange(Cluster(), run, Locator::kReserved, Locator::kGenerationUncommitted);
    if (fresh.IsNil()) FlattenerDecodingAbort(m::kLocatorsNotAllocated);
    translation_.AddRange(dkLocator, first, run, fresh.Value());
    AppendToHeapTable(fresh.Value(), run);
    if (heapKind == kOutputFrozenHeap)
      for (uint32_t i = 0; i < run; ++i) ObjectMethod(ObjectsList().Value(), kAddLastOperation, Arguments(fresh.Value() + 8 * i));
  }
}

void FlattenerDecoding::RemoveFirstHeapEntry() {
  // The temporary is a run of its own (AppendToHeapTable never joins it).
  ObjectRangeList_RemoveObjectRange(HeapTable(), temporary_);
}

void FlattenerDecoding::ReadHeap(FrozenInput& input, FrozenAttributeHeader header) {
  bool endianSwap = header.HeapIsLittleEndian();
  if (!temporary_.IsNil()) {
    if (!ReadFrozenObject(input, temporary_, endianSwap)) return;
    package_->FinishFromTemporary(Cluster(), temporary_);
    persistent_ = Object_Implements(Cluster(), kPersistentClusterClass);
    RemoveFirstHeapEntry();
    temporary_ = nilObject;
  }
  uint32_t read = 0;
  bool endedEarly = EachHeapEntry(ProcessedCount(), [&](RAMReference entry) {
    if (!ReadFrozenObject(input, entry, endianSwap)) return true;
    ++read;
    return false;
  });
  SetProcessedCount(ProcessedCount() + read);
  if (!endedEarly && input.ReadWord() != 0) FlattenerDecodingAbort(m::kMoreObjectsThanExpected);
}

bool FlattenerDecoding::ReadFrozenObject(FrozenInput& input, RAMReference reference, bool endianSwap) {
  FrozenObjectHeader header(input.ReadWord());
  if (header.Word() == 0) return false;
  Locator locator = Locator::Of(reference);
  // A locator that already holds an object receives a later generation of
  // it: only a package's own objects may be overwritten.
  bool existing = locator.Kind() != Locator::kUnattached;
  if (existing && (package_ == nullptr || Object_Cluster(reference) != Cluster()))
    FlattenerDecodingAbort(m::kOverrideOtherClass, "of another cluster");
  // The reservation's generation goes; the object's own comes with it.
  if (locator.Kind() == Locator::kUnattached)
    locator.SetFlagsAndClass(locator.FlagsAndClass() & ~Locator::generationMask);
  switch (header.Kind()) {
    case kFrozenUnused0Kind: FlattenerDecodingAbort(m::kUnexpectedHeaderKind, header.Kind());
    case kFrozenUnattachedKind:
      if (header.UnattachedKind() != kFrozenDeletedUnattachedKind)
        FlattenerDecodingAbort(m::kUnexpectedUnattachedKind, int(header.UnattachedKind()));
      if (existing && locator.Kind() == Locator::kFastDispatchedRAM) Heap().DestroyRelocatableBlock(reference);
      locator.MakeDeleted();
      return true;
    case kFrozenIndirectKind: {
      if (existing && locator.Kind() != Locator::kIndirect)
        FlattenerDecodingAbort(m::kConvertToIndexical, "from an object");
      uint32_t target = input.ReadWord();
      uint32_t mapped = target == 0 ? 0 : translation_.Map(dkLocator, target);
      locator.SetFlagsAndClass(Locator::hitchesMask | Locator::kIndirect << Locator::kindPos);
      locator.SetData(mapped);
      if (!existing) EnterGeneration(reference, header);
      return true;
    }
    default: break;
  }
  uint32_t length = input.ReadWord();
  uint32_t classNumber = MapClass(header.ClassNumber());
  if (classNumber == 0 && header.ClassNumber() != 0) {
    if (!unresolved_.TestRange(dkClass, header.ClassNumber(), 1))
      FlattenerDecodingAbort(m::kUnmappedClass, int(header.ClassNumber()));
    SkipObject(input, header, length, reference);
    return true;
  }
  if (length > kMaxFrozenObjectLength) FlattenerDecodingAbort(m::kObjectTooLarge, int(header.ClassNumber()));
  uint32_t fixedSize = Object_FixedSizeByClassNumber(ClassNumber(classNumber));
  if (Object_AbbreviatedClassFromNumber(ClassNumber(classNumber)).IsNil() || length < fixedSize)
    FlattenerDecodingAbort(m::kObjectTooSmall, int(header.ClassNumber()), int(length));

  // The block is never asked for more than the stream can still deliver:
  // a lying length costs no more than the bytes sent.
  uint32_t pending = input.CountReadPending();
  uint32_t firstLength = length <= pending ? length : (pending > fixedSize ? pending : fixedSize);
  if (firstLength > kFirstBlockLimit && firstLength < length) firstLength = kFirstBlockLimit < fixedSize ? fixedSize : kFirstBlockLimit;
  uint32_t flags = BlockHeaderBits::hasReferencesMask | BlockHeaderBits::incompleteMask;
  if (header.ExtraIsList()) flags |= BlockHeaderBits::extraIsListMask;
  RAMHeap heap = Heap();
  RAMReference object = nilObject;
  if (existing) {
    if (locator.Kind() != Locator::kFastDispatchedRAM || Object_ClassNumberOfObject(reference) != ClassNumber(classNumber))
      FlattenerDecodingAbort(m::kOverrideOtherClass, "of another class");
    if (!heap.SetRelocatableBlockLength(reference, firstLength)) FailCannotAllocateMemoryIn(heap);
    auto block = MovableBlock::FromData(locator.BlockPointer()).Header();
    block.SetIncomplete(true);
    block.SetExtraIsListBlock(header.ExtraIsList());
    object = reference;
  } else {
    object = heap.NewRelocatableBlock(locator, firstLength, flags, ClassNumber(classNumber));
    if (object.IsNil() && firstLength > kFirstBlockLimit)
      object = heap.NewRelocatableBlock(locator, kFirstBlockLimit, flags, ClassNumber(classNumber));
  }
  if (object.IsNil()) FailCannotAllocateMemoryIn(heap);
  std::u16string name;
  if (header.CarriesName()) name = ReadCountedUnicode(input);
  if (header.Generation() != kFrozenPackagePristineGeneration && header.Sharing() == objectIsShared)
    sharedTable_.push_back(object);
  ReadObjectData(input, object, length);
  SkipFrozenPadding(input, length);

  RAMReference badFormat = CatchException(iBadObjectFormat, [&] {
    if (endianSwap) Object_SwapFromForeignByteOrdering(object);
    Object_ObjectMap(object, translation_);
  });
  if (!badFormat.IsNil()) FlattenerDecodingAbort(m::kUnexpectedDataFormat);
  MovableBlock::FromData(Locator::Of(object).BlockPointer()).Header().SetIncomplete(false);
  // Named while writes are still allowed: the name changes the header.
  if (NameFrozenObject(object, name)) named_.push_back(object);
  Address data = Locator::Of(object).BlockPointer();
  MovableBlock::FromData(data).Header().SetProhibitWrites(false);
  if (header.ProhibitWrites()) writeProtected_.push_back(object);
  if (header.Generation() == kFrozenPackagePristineGeneration) {
    // A package's pristine objects keep their name and sharing as sent.
    CommonHeader::OfData(data).SetNamedBlock(header.Named());
    CommonHeader::OfData(data).SetSharingState(SharedStateType(header.Sharing()));
  }
  Locator::Of(object).SynchronizeWriteHitch();
  // A later generation of an object the package already has is not new.
  if (!existing) EnterGeneration(object, header);
  return true;
}

void FlattenerDecoding::ReadObjectData(FrozenInput& input, RAMReference object, uint32_t length) {
  ReadFrozenBytesGrowing(input, Heap(), object, 0, length);
}

void FlattenerDecoding::SkipObject(FrozenInput& input, FrozenObjectHeader header, uint32_t length,
                                   RAMReference reference) {
  if (header.CarriesName()) ReadCountedUnicode(input);
  input.SkipBytes(length);
  SkipFrozenPadding(input, length);
  unresolved_.AddRange(dkLocator, reference.Value(), 1);
  Locator::Of(reference).MakeDeleted();
}

void FlattenerDecoding::FinishObjectList() {
  if (ProcessedCount() != HeapTableCount())
    FlattenerDecodingAbort(m::kObjectCountMismatch, int(HeapTableCount()), int(ProcessedCount()));
  // References to objects that did not come (deleted, withheld or skipped)
  // read nil: a second pass maps each such locator to 0.
  ComponentRangeMap missing(false);
  bool anyMissing = false;
  EachHeapEntry(0, [&](RAMReference entry) {
    if (Locator::Of(entry).Kind() == Locator::kUnattached) {
      missing.AddRange(dkLocator, entry.Value(), 1, 0);
      anyMissing = true;
    }
    return false;
  });
  if (anyMissing)
    EachHeapEntry(0, [&](RAMReference entry) {
      Locator locator = Locator::Of(entry);
      if (locator.Kind() == Locator::kIndirect && missing.Map(dkLocator, locator.Data()) == 0 && locator.Data() != 0)
        locator.SetData(0);
      if (locator.Kind() == Locator::kFastDispatchedRAM) Object_ObjectMap(entry, missing);
      return false;
    });
  std::vector<RAMReference> objects = HeapObjects();
  InstallFrozenScriptClasses(ReadReferenceField(flattener_, F::kScriptClassNumbersList),
                             ReadReferenceField(flattener_, F::kScriptClassesList), installedClasses_);
  FinishFrozenRenumbering(objects);
  FixUpFrozenSharedObjects(sharedTable_, objects, ObjectsList(), false, sharingUndo_);
  ProtectWriteProtectedObjects();
  // Decoded elements mend what they refer to as packages' objects do when
  // their holes are fixed: MakeValid is meant for both.
  FixingPackageHoles fixing;
  uint32_t count = uint32_t(ObjectMethod(ObjectsList().Value(), kCountOperation));
  // List positions count from 1.
  for (uint32_t i = 1; i <= count; ++i) {
    RAMReference element(uint32_t(ObjectMethod(ObjectsList().Value(), kAtOperation, Arguments(i))));
    if (element.IsNil()) continue;
    if (Locator::Of(element).Kind() == Locator::kUnattached)
      ObjectMethod(ObjectsList().Value(), kReplaceAtOperation, Arguments(i, nilObject.Value()));
    else if (ClassReadyForDispatching(Object_ClassNumberOfObject(element)))
      // An instance of a class no one has installed (a script class the
      // list did not carry) has no operations to be sent.
      ObjectMethod(element.Value(), kMakeValidOperation);
  }
}

void FlattenerDecoding::FinishPackage() {
  if (Cluster().IsNil() || !temporary_.IsNil()) FlattenerDecodingAbort(m::kNoClusterInPackage);
  if (ProcessedCount() != HeapTableCount())
    FlattenerDecodingAbort(m::kObjectCountMismatch, int(HeapTableCount()), int(ProcessedCount()));
  package_->FixUp(Cluster());
  FixUpFrozenSharedObjects(sharedTable_, HeapObjects(), nilObject, true, sharingUndo_);
  ProtectWriteProtectedObjects();
}

void FlattenerDecoding::ProtectWriteProtectedObjects() {
  // One that an equal shared object replaced is gone.
  std::vector<uint32_t> gone;
  for (RAMReference object : sharingUndo_.replaced) gone.push_back(object.Value());
  std::sort(gone.begin(), gone.end());
  for (RAMReference object : writeProtected_) {
    if (std::binary_search(gone.begin(), gone.end(), object.Value())) continue;
    Locator locator = Locator::Of(object);
    if (locator.Kind() != Locator::kFastDispatchedRAM) continue;
    MovableBlock::FromData(locator.BlockPointer()).Header().SetProhibitWrites(true);
    locator.SynchronizeWriteHitch();
  }
}

void FlattenerDecoding::RevertDecoding() {
  // A package stream may fail before its cluster exists.
  if (Cluster().IsNil()) return;
  // What the fix-ups entered beyond the decoded objects goes first, while
  // those objects are still there to be looked up.
  UndoFrozenSharing(Cluster(), sharingUndo_);
  if (!installedClasses_.empty())
    UninstallFrozenScriptClasses(Object_Cluster(ReadReferenceField(flattener_, F::kScriptClassesList)),
                                 installedClasses_);
  // By reference: a named object that an equal shared one replaced is
  // gone already, its name perhaps not.
  for (RAMReference object : named_) ForgetFrozenObjectName(Cluster(), object);
  RAMHeap heap = Heap();
  EachHeapEntry(0, [&](RAMReference entry) {
    Locator locator = Locator::Of(entry);
    if (locator.Kind() == Locator::kFastDispatchedRAM) heap.DestroyRelocatableBlock(locator.Reference());
    // Every announced locator was new for this stream: it goes back to
    // its page, so that the cluster keeps no trace of the stream.
    if (!LocatorPage::IsFreeLocator(locator)) {
      locator.MakeDeleted();
      DirectoryOf(heap).ReleaseLocator(locator);
    }
    return false;
  });
  // The committed table forgets the new objects it was told of.
  if (shadowEntriesAdded_) ShadowTable_RemoveFreeEntries(PersistentCluster_CommittedTable(Cluster()));
}

}  // namespace

RAMReference Flattener_ReadFrozenObjectList(FrozenInput& input, RAMReference near, const FrozenObjectListRead& read,
                                            bool* allResolved) {
  RAMReference objectsList = ObjectList_NewNonOwningList();
  RAMReference flattener = nilObject;
  RAMReference notMade = Try([&] { flattener = Flattener_New({.isPackage = 0, .decoding = 1}); });
  if (!notMade.IsNil()) {
    DestroyFlattenerTransient(objectsList);
    Fail(notMade);
  }
  FlattenerDecoding decoding(flattener, Object_Cluster(near), read.outList, objectsList);
  DisableGarbageCollection();
  RAMReference failed = Try([&] {
    ReadFrozenStreamHeader(input, FrozenStreamKind::objectList, read.withHeader);
    ReadFrozenAttributes(input, decoding);
    decoding.FinishObjectList();
  });
  if (!failed.IsNil()) {
    decoding.RevertDecoding();
    Flattener_Destroy(flattener);
    // The list was never handed out: its locator goes back with it.
    DestroyFlattenerTransient(objectsList);
    EnableGarbageCollection();
    Fail(failed);
  }
  Flattener_Destroy(flattener);
  EnableGarbageCollection();
  if (allResolved != nullptr) *allResolved = decoding.AllResolved();
  RAMReference result = ObjectList_CopyList(objectsList);
  DestroyFlattenerTransient(objectsList);
  return result;
}

RAMReference Flattener_DecodeFrozenPackage(FrozenInput& input, bool withHeader, FrozenPackageSide& package) {
  RAMReference flattener = Flattener_New({.isPackage = 1, .decoding = 1});
  FlattenerDecoding decoding(flattener, nilObject, nilObject, nilObject, &package);
  DisableGarbageCollection();
  RAMReference failed = Try([&] {
    ReadFrozenStreamHeader(input, FrozenStreamKind::package, withHeader);
    ReadFrozenAttributes(input, decoding);
    decoding.FinishPackage();
  });
  RAMReference cluster = decoding.Cluster();
  if (!failed.IsNil()) {
    decoding.RevertDecoding();
    Flattener_Destroy(flattener);
    package.Revert(cluster);
    EnableGarbageCollection();
    Fail(failed);
  }
  Flattener_Destroy(flattener);
  EnableGarbageCollection();
  return cluster;
}

RAMReference Flattener_ReadFrozenObjectList(RAMReference stream, RAMReference near, const FrozenObjectListRead& read,
                                            bool* allResolved) {
  StreamInput input(stream);
  return Flattener_ReadFrozenObjectList(input, near, read, allResolved);
}

void Flattener_AnswerFailure(RAMReference failed, const FrozenFailAnnouncements& announcements) {
  RAMReference announcement = nilObject;
  if (failed == iFlattenerDecodingError)
    announcement = announcements.decodingError;
  else if (Object_Implements(failed, kOutOfMemoryExceptionClass))
    announcement = announcements.otherFailure;
  else
    Fail(failed);
  if (!announcement.IsNil()) ObjectMethod(announcement.Value(), kAnnounceOperation);
  if (announcements.raiseAgain || announcement.IsNil()) Fail(failed);
}

RAMReference Flattener_ReadFrozenObjectListWithFailAnnouncements(FrozenInput& input, RAMReference near,
                                                                 const FrozenObjectListRead& read, bool* allResolved,
                                                                 const FrozenFailAnnouncements& announcements) {
  RAMReference result = nilObject;
  RAMReference failed = Try([&] { result = Flattener_ReadFrozenObjectList(input, near, read, allResolved); });
  if (failed.IsNil()) return result;
  Flattener_AnswerFailure(failed, announcements);
  if (allResolved != nullptr) *allResolved = false;
  return nilObject;
}
