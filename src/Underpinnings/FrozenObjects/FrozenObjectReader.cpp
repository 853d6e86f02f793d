#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"

#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/FrozenObjects/FrozenDataReading.h"
#include "Underpinnings/FrozenObjects/FrozenAttributes.h"
#include "Underpinnings/FrozenObjects/FrozenFixUps.h"
#include "Underpinnings/FrozenObjects/FrozenFormat.h"
#include "Underpinnings/FrozenObjects/FrozenImports.h"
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

namespace m = flattener_messages;

namespace {

// Takes back an object the reader made for its own use: its block and its
// locator, so that a read leaves no trace of its tables in the world.
void DestroyFlattenerTransient(RAMReference object) {
  if (object.IsNil()) return;
  RAMHeap heap = BlockCluster_TargetHeap(Object_Cluster(object));
  DestroyClusterObject(object);
  if (!heap.IsNil() && !LocatorPage::IsFreeLocator(Locator::Of(object)))
    DirectoryOf(heap).ReleaseLocator(Locator::Of(object));
}

// Where the reader's own tables live: the transient cluster, or in a
// world that has none, the current one.
RAMReference FlattenerHome() { return transientCluster.IsNil() ? gCurrentCluster : transientCluster; }

// A block made for a long object starts at kFirstBlockLimit bytes when the
// heap cannot give the whole length at once, and grows as the data arrives.
constexpr uint32_t kFirstBlockLimit = 1024;

class FlattenerDecoding final : public FrozenAttributeHandler {
 public:
  FlattenerDecoding(RAMReference cluster, RAMReference outList, RAMReference objectsList,
                    FrozenPackageSide* package = nullptr)
      : cluster_(cluster),
        outList_(outList),
        objectsList_(objectsList),
        package_(package),
        persistent_(!cluster.IsNil() && Object_Implements(cluster, kPersistentClusterClass)),
        tables_{translation_, unresolved_,
                package != nullptr ? RAMVolumeRoster(package->ReceivingRoster()) : ReceivingRoster(cluster),
                package != nullptr} {}

  // The heap table is made at the start of the decoding and destroyed
  // with it, either way.
  void MakeHeapTable(RAMReference home);
  void DestroyHeapTable();
  void Attribute(FrozenInput& input, FrozenAttributeHeader header) override;
  void FinishObjectList();
  void FinishPackage();
  void RevertDecoding();
  RAMReference Cluster() const { return cluster_; }
  bool AllResolved() const { return unresolved_.empty(); }

 private:
  RAMHeap Heap() const { return BlockCluster_TargetHeap(cluster_); }
  static RAMVolumeRoster ReceivingRoster(RAMReference cluster) {
    return cluster.IsNil() ? RAMVolumeRoster() : RAMVolumeRoster(BlockCluster_TargetHeap(cluster).VolumeRoster());
  }
  std::vector<RAMReference> HeapObjects() const;
  // A fresh object's generation: a persistent cluster takes a latest one
  // as new (uncommitted, in its committed table).
  void EnterGeneration(RAMReference reference, FrozenObjectHeader header);
  uint32_t HeapTableCount() const { return heapTable_.IsNil() ? 0 : ObjectRangeList_Count(heapTable_); }
  // Counted from 0.
  RAMReference HeapEntry(uint32_t index) const { return ObjectRangeList_At(heapTable_, index + 1); }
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

  // One frozen object into the locator; false at a zero header word.
  bool ReadFrozenObject(FrozenInput& input, RAMReference locator, bool endianSwap);
  void ReadObjectData(FrozenInput& input, RAMReference object, uint32_t length);
  void SkipObject(FrozenInput& input, FrozenObjectHeader header, uint32_t length, RAMReference locator);

  RAMReference cluster_;
  RAMReference outList_;
  RAMReference objectsList_;
  FrozenPackageSide* package_;
  // The package cluster's frozen object is still to come into this entry.
  RAMReference temporary_ = nilObject;
  uint32_t firstUnresolvedOutReference_ = 1;
  // Every locator the stream announced, in stream order: an
  // ObjectRangeList in the world's memory, so that the references it holds
  // stay good across a compaction.
  RAMReference heapTable_ = nilObject;
  bool lastRunJoinable_ = false;
  uint32_t processedCount_ = 0;
  ComponentRangeMap translation_{true};
  ComponentRangeSet unresolved_;
  bool persistent_;
  FrozenComponentTables tables_;
  // References of the objects sent as shared, in stream order.
  std::vector<RAMReference> sharedTable_;
  RAMReference scriptClassNumbersList_ = nilObject;
  RAMReference scriptClassesList_ = nilObject;
  bool shadowEntriesAdded_ = false;
};

template <class Function>
bool FlattenerDecoding::EachHeapEntry(uint32_t after, Function function) const {
  if (heapTable_.IsNil()) return false;
  return ObjectRangeList_EachAfter(
             heapTable_, after,
             [](RAMReference entry, void* parameter) -> uint32_t {
               return (*static_cast<Function*>(parameter))(entry) ? 1 : 0;
             },
             &function) != 0;
}

void FlattenerDecoding::MakeHeapTable(RAMReference home) {
  heapTable_ = Object_NewNear(kObjectRangeListClass, home, 0);
}

void FlattenerDecoding::DestroyHeapTable() {
  if (heapTable_.IsNil()) return;
  RAMReference table = heapTable_;
  heapTable_ = nilObject;
  DestroyFlattenerTransient(ReadReferenceField(table, object_range_list_fields::kObjectList));
  DestroyFlattenerTransient(ReadReferenceField(table, object_range_list_fields::kRangeList));
  DestroyFlattenerTransient(table);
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
  RAMReference table = PersistentCluster_CommittedTable(cluster_);
  if (table.IsNil()) return;
  ShadowTable_MakeRoomForEntry(table);
  locator.SetUncommitted();
  ShadowTable_ShadowEntryAddNewObject(table, reference);
  shadowEntriesAdded_ = true;
}


void FlattenerDecoding::AppendToHeapTable(uint32_t first, uint32_t count, bool joinable) {
  if (!(lastRunJoinable_ && joinable && ObjectRangeList_JoinLastRange(heapTable_, RAMReference(first), count)))
    ObjectRangeList_AddRangeLast(heapTable_, RAMReference(first), count);
  lastRunJoinable_ = joinable;
}

uint32_t FlattenerDecoding::MapClass(uint32_t senderClass) {
  if (senderClass == 0) return 0;
  if (uint32_t mapped = translation_.Map(dkClass, senderClass)) return mapped;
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
      else package_->CodeAttribute(input, header, cluster_);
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
    uint32_t position = firstUnresolvedOutReference_++;
    RAMReference element = nilObject;
    if (!outList_.IsNil() && position <= uint32_t(ObjectMethod(outList_.Value(), kCountOperation)))
      element = RAMReference(uint32_t(ObjectMethod(outList_.Value(), kAtOperation, Arguments(position))));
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
  if (cluster_.IsNil()) FlattenerDecodingAbort(m::kNoClusterYet);
  LocatorPageDirectory directory = DirectoryOf(Heap());
  uint32_t countBefore = HeapTableCount();
  auto announce = [&](uint32_t sender, uint32_t first, uint32_t count) {
    translation_.AddRange(dkLocator, sender, count, first);
    AppendToHeapTable(first, count);
    if (heapKind == kOutputFrozenHeap)
      for (uint32_t i = 0; i < count; ++i) ObjectMethod(objectsList_.Value(), kAddLastOperation, Arguments(first + 8 * i));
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
      int32_t page = directory.FindUncrowdedPage(cluster_);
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
          Heap().AllocateLocatorRange(cluster_, range.count, Locator::kReserved, Locator::kGenerationUncommitted);
      if (first.IsNil()) FlattenerDecodingAbort(m::kLocatorsNotAllocated);
      announce(range.first, first.Value(), range.count);
    }
  }
  // A classes heap starts with the class-number list and the classes list.
  if (heapKind == kClassesFrozenHeap && HeapTableCount() >= countBefore + 2) {
    scriptClassNumbersList_ = HeapEntry(countBefore);
    scriptClassesList_ = HeapEntry(countBefore + 1);
  }
}

void FlattenerDecoding::BeginPackageHeap(FrozenInput& input, FrozenAttributeHeader header) {
  if (package_ == nullptr) FlattenerDecodingAbort(m::kUnexpectedCluster);
  uint32_t sender = input.ReadWord();
  // A package has one cluster: a second package heap has none to give.
  if (sender == 0 || !cluster_.IsNil()) FlattenerDecodingAbort(m::kNoClusterInPackage);
  if (header.AddressingStructure() == kAddressingRangeKind) input.ReadWord();
  if (uint32_t mapped = translation_.Map(dkLocator, sender)) FlattenerDecodingAbort(m::kSameReferenceTwice, sender, mapped);
  cluster_ = package_->NewCluster();
  translation_.AddRange(dkLocator, sender, 1, cluster_.Value());
  temporary_ = package_->NewTemporary(cluster_);
  AppendToHeapTable(temporary_.Value(), 1, false);
}

void FlattenerDecoding::AnnounceRange(uint32_t sender, uint32_t count, FrozenHeapKinds heapKind) {
  // Runs of references already mapped (onto consecutive locators) go to
  // the heap table again; runs not mapped get fresh reserved locators.
  for (uint32_t done = 0, run; done < count; done += run) {
    uint32_t first = sender + 8 * done;
    uint32_t mapped = translation_.Map(dkLocator, first);
    if (mapped == cluster_.Value() || unresolved_.TestRange(dkLocator, first, 1))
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
    RAMReference fresh = Heap().AllocateLocatorRange(cluster_, run, Locator::kReserved, Locator::kGenerationUncommitted);
    if (fresh.IsNil()) FlattenerDecodingAbort(m::kLocatorsNotAllocated);
    translation_.AddRange(dkLocator, first, run, fresh.Value());
    AppendToHeapTable(fresh.Value(), run);
    if (heapKind == kOutputFrozenHeap)
      for (uint32_t i = 0; i < run; ++i) ObjectMethod(objectsList_.Value(), kAddLastOperation, Arguments(fresh.Value() + 8 * i));
  }
}

void FlattenerDecoding::RemoveFirstHeapEntry() {
  // The temporary is a run of its own (AppendToHeapTable never joins it).
  ObjectRangeList_RemoveObjectRange(heapTable_, temporary_);
}

void FlattenerDecoding::ReadHeap(FrozenInput& input, FrozenAttributeHeader header) {
  bool endianSwap = header.HeapIsLittleEndian();
  if (!temporary_.IsNil()) {
    if (!ReadFrozenObject(input, temporary_, endianSwap)) return;
    package_->FinishFromTemporary(cluster_, temporary_);
    persistent_ = Object_Implements(cluster_, kPersistentClusterClass);
    RemoveFirstHeapEntry();
    temporary_ = nilObject;
  }
  uint32_t read = 0;
  bool endedEarly = EachHeapEntry(processedCount_, [&](RAMReference entry) {
    if (!ReadFrozenObject(input, entry, endianSwap)) return true;
    ++read;
    return false;
  });
  processedCount_ += read;
  if (!endedEarly && input.ReadWord() != 0) FlattenerDecodingAbort(m::kMoreObjectsThanExpected);
}

bool FlattenerDecoding::ReadFrozenObject(FrozenInput& input, RAMReference reference, bool endianSwap) {
  FrozenObjectHeader header(input.ReadWord());
  if (header.Word() == 0) return false;
  Locator locator = Locator::Of(reference);
  // A locator that already holds an object receives a later generation of
  // it: only a package's own objects may be overwritten.
  bool existing = locator.Kind() != Locator::kUnattached;
  if (existing && (package_ == nullptr || Object_Cluster(reference) != cluster_))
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
  // A carried name is read past: the receiving clusters keep no names yet.
  if (header.CarriesName()) ReadCountedUnicode(input);
  if (header.Generation() != kFrozenPackagePristineGeneration && header.Sharing() == objectIsShared)
    sharedTable_.push_back(object);
  ReadObjectData(input, object, length);
  SkipFrozenPadding(input, length);

  RAMReference badFormat = CatchException(iBadObjectFormat, [&] {
    if (endianSwap) Object_SwapFromForeignByteOrdering(object);
    Object_ObjectMap(object, translation_);
  });
  if (!badFormat.IsNil()) FlattenerDecodingAbort(m::kUnexpectedDataFormat);
  Address data = Locator::Of(object).BlockPointer();
  MovableBlock::FromData(data).Header().SetProhibitWrites(header.ProhibitWrites());
  MovableBlock::FromData(data).Header().SetIncomplete(false);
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
  if (processedCount_ != HeapTableCount())
    FlattenerDecodingAbort(m::kObjectCountMismatch, int(HeapTableCount()), int(processedCount_));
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
  InstallFrozenScriptClasses(scriptClassNumbersList_, scriptClassesList_);
  FinishFrozenRenumbering(objects);
  FixUpFrozenSharedObjects(sharedTable_, objects, objectsList_);
  // Decoded elements mend what they refer to as packages' objects do when
  // their holes are fixed: MakeValid is meant for both.
  struct FixingHoles {
    bool saved = gFixingPackageHoles;
    FixingHoles() { gFixingPackageHoles = true; }
    ~FixingHoles() { gFixingPackageHoles = saved; }
  } fixing;
  uint32_t count = uint32_t(ObjectMethod(objectsList_.Value(), kCountOperation));
  // List positions count from 1.
  for (uint32_t i = 1; i <= count; ++i) {
    RAMReference element(uint32_t(ObjectMethod(objectsList_.Value(), kAtOperation, Arguments(i))));
    if (element.IsNil()) continue;
    if (Locator::Of(element).Kind() == Locator::kUnattached)
      ObjectMethod(objectsList_.Value(), kReplaceAtOperation, Arguments(i, nilObject.Value()));
    else if (ClassReadyForDispatching(Object_ClassNumberOfObject(element)))
      // An instance of a class no one has installed (a script class the
      // list did not carry) has no operations to be sent.
      ObjectMethod(element.Value(), kMakeValidOperation);
  }
}

void FlattenerDecoding::FinishPackage() {
  if (cluster_.IsNil() || !temporary_.IsNil()) FlattenerDecodingAbort(m::kNoClusterInPackage);
  if (processedCount_ != HeapTableCount())
    FlattenerDecodingAbort(m::kObjectCountMismatch, int(HeapTableCount()), int(processedCount_));
  package_->FixUp(cluster_);
}

void FlattenerDecoding::RevertDecoding() {
  // A package stream may fail before its cluster exists.
  if (cluster_.IsNil()) {
    DestroyHeapTable();
    return;
  }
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
  if (shadowEntriesAdded_) ShadowTable_RemoveFreeEntries(PersistentCluster_CommittedTable(cluster_));
  DestroyHeapTable();
}

}  // namespace

RAMReference Flattener_ReadFrozenObjectList(FrozenInput& input, RAMReference near, const FrozenObjectListRead& read,
                                            bool* allResolved) {
  RAMReference objectsList = ObjectList_NewNonOwningList();
  FlattenerDecoding decoding(Object_Cluster(near), read.outList, objectsList);
  DisableGarbageCollection();
  RAMReference failed = Try([&] {
    decoding.MakeHeapTable(FlattenerHome());
    ReadFrozenStreamHeader(input, FrozenStreamKind::objectList, read.withHeader);
    ReadFrozenAttributes(input, decoding);
    decoding.FinishObjectList();
  });
  if (!failed.IsNil()) {
    decoding.RevertDecoding();
    // The list was never handed out: its locator goes back with it.
    DestroyFlattenerTransient(objectsList);
    EnableGarbageCollection();
    Fail(failed);
  }
  decoding.DestroyHeapTable();
  EnableGarbageCollection();
  if (allResolved != nullptr) *allResolved = decoding.AllResolved();
  RAMReference result = ObjectList_CopyList(objectsList);
  DestroyClusterObject(objectsList);
  return result;
}

RAMReference Flattener_DecodeFrozenPackage(FrozenInput& input, bool withHeader, FrozenPackageSide& package) {
  FlattenerDecoding decoding(nilObject, nilObject, nilObject, &package);
  DisableGarbageCollection();
  RAMReference failed = Try([&] {
    decoding.MakeHeapTable(FlattenerHome());
    ReadFrozenStreamHeader(input, FrozenStreamKind::package, withHeader);
    ReadFrozenAttributes(input, decoding);
    decoding.FinishPackage();
  });
  if (!failed.IsNil()) {
    decoding.RevertDecoding();
    package.Revert(decoding.Cluster());
    EnableGarbageCollection();
    Fail(failed);
  }
  decoding.DestroyHeapTable();
  EnableGarbageCollection();
  return decoding.Cluster();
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
