/*
 * Supplies what the shared decoding asks for while it works through a frozen package, and wraps
 * one such read in entry points for a plain input or a stream object. The decoding drives the
 * order: a cluster, a temporary for the cluster's own object, the takeover of that temporary, the
 * code attributes, then the fix-up, or a revert on failure. Code buffers read along the way wait
 * in the reading's members until the fix-up stores them in the cluster's fields. The entry points
 * differ in where the heap comes from, whether a header is expected, and whether failures are
 * raised or announced.
 */
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/FrozenObjects/FrozenDataReading.h"
#include "Underpinnings/FrozenObjects/FrozenPackageSide.h"
#include "Underpinnings/FrozenObjects/StreamInput.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"

namespace m = flattener_messages;

namespace {

using C = CodePackageClusterFields;

// One instance serves one read. Nothing in it is reset for a second package except the three
// buffer references, which FixUp clears.
class PackageReading final : public FrozenPackageSide {
 public:
  PackageReading(RAMHeap heap, const FrozenPackageRead& read) : heap_(heap), read_(read) {}

  Address ReceivingRoster() const override { return heap_.VolumeRoster(); }
  RAMReference NewCluster() override;
  RAMReference NewTemporary(RAMReference cluster) override;
  void FinishFromTemporary(RAMReference cluster, RAMReference temporary) override;
  void CodeAttribute(FrozenInput& input, FrozenAttributeHeader header, RAMReference cluster) override;
  void FixUp(RAMReference cluster) override;
  void Revert(RAMReference cluster) override;

 private:
  // A pristine Buffer of the cluster holding the attribute's content.
  RAMReference ReadPayload(FrozenInput& input, uint32_t length, RAMReference cluster, bool writeProtected);
  void Forget(RAMReference& buffer);

  RAMHeap heap_;
  FrozenPackageRead read_;
  // Nil means that no such attribute has arrived. From CodeAttribute until FixUp these members are
  // what names the buffers, though the blocks already belong to the cluster.
  RAMReference codeAttributeBuffer_ = nilObject;
  RAMReference globalDataInitAttributeBuffer_ = nilObject;
  RAMReference methodInformationBuffer_ = nilObject;
  uint16_t codeType_ = 0;
  bool codeIsForDebugSystem_ = false;
};

RAMReference PackageReading::NewCluster() {
  NewBlockClusterParameters parameters{.sourceRoster = heap_.VolumeRoster(), .isPackageCluster = 1};
  RAMReference cluster(uint32_t(ClassMethod(kBlockClusterClass, kNewClusterClassOperation,
                                            Arguments(heap_.GetAddress().Value(), &parameters))));
  // The class operation reports exhaustion by answering nil, which becomes a failure here because
  // the decoding relies on getting a cluster.
  if (cluster.IsNil()) FailCannotAllocateMemoryIn(heap_);
  return cluster;
}

RAMReference PackageReading::NewTemporary(RAMReference cluster) {
  // Only a locator is reserved, with no block behind it. Its kind stays kReserved until the stream
  // supplies the object, which is what FinishFromTemporary tests.
  RAMReference temporary =
      heap_.AllocateLocatorRange(cluster, 1, Locator::kReserved, Locator::kGenerationUncommitted);
  if (temporary.IsNil()) FlattenerDecodingAbort(m::kLocatorsNotAllocated);
  return temporary;
}

void PackageReading::FinishFromTemporary(RAMReference cluster, RAMReference temporary) {
  // The kind is tested first, so the class test runs only on a locator that has an object. A
  // stream that never delivered the cluster's object, or delivered one of another class, ends here
  // before the cluster is touched.
  if (Locator::Of(temporary).Kind() != Locator::kFastDispatchedRAM ||
      !Object_Implements(temporary, kPackageClusterClass))
    FlattenerDecodingAbort(m::kNoClusterInPackage);
  // The cluster grows to the package cluster's record, the new part zeroed,
  // and becomes of its class before it takes the fields over.
  uint32_t oldSize = Object_ObjectSize(cluster);
  uint32_t size = Object_ObjectSize(temporary);
  // The cluster never shrinks: a temporary of equal or smaller size leaves the block as it is.
  // With an old size of 60 and a new one of 100, bytes 60 to 99 are zeroed. The data address is
  // fetched after the resize because the block may have moved.
  if (size > oldSize) {
    if (!heap_.SetRelocatableBlockLength(cluster, size)) FailCannotAllocateMemoryIn(heap_);
    Address data = Locator::Of(cluster).BlockPointer();
    for (uint32_t i = oldSize; i < size; ++i) Board::Store8(data + i, 0);
  }
  Object_SetClassNumber(cluster, Object_ClassNumberOfObject(temporary));
  // The call is dispatched on the cluster, so the class number set just before decides which
  // class's method takes the fields over.
  ObjectMethod(cluster.Value(), kExtractDataFromTemporaryClusterOperation, Arguments(temporary.Value()));
  // The temporary goes before the cluster's Init, which may walk the
  // cluster's objects.
  heap_.DestroyRelocatableBlock(temporary);
  // The block is destroyed while the locator still leads to it; only then is the locator marked
  // deleted and handed back to the directory. Forget keeps the same order.
  Locator::Of(temporary).MakeDeleted();
  DirectoryOf(heap_).ReleaseLocator(Locator::Of(temporary));
  NewPersistentClusterParameters parameters;
  parameters.object.block = {.sourceRoster = heap_.VolumeRoster(), .isPackageCluster = 1};
  parameters.object.createNameDictionary = read_.createNameDictionary;
  parameters.object.createSharingTables = read_.createSharingTables;
  parameters.shadowRoster = heap_.VolumeRoster();
  // Init runs on a cluster that already has its final class, size and extracted fields. Source and
  // shadow rosters are both the receiving volume's.
  ObjectMethod(cluster.Value(), kInitClusterOperation, Arguments(&parameters));
}

// Takes the reference itself so that it can be set to nil, which makes a repeated call harmless.
void PackageReading::Forget(RAMReference& buffer) {
  if (buffer.IsNil()) return;
  heap_.DestroyRelocatableBlock(buffer);
  Locator::Of(buffer).MakeDeleted();
  DirectoryOf(heap_).ReleaseLocator(Locator::Of(buffer));
  buffer = nilObject;
}

RAMReference PackageReading::ReadPayload(FrozenInput& input, uint32_t length, RAMReference cluster,
                                         bool writeProtected) {
  uint32_t fixed = Object_FixedSizeByClassNumber(kBufferClass);
  uint32_t first = fixed + FrozenFirstBlockLength(input, 0, length);
  // The block is marked incomplete until its bytes are in, and starts with the fixed part plus a
  // first portion of the content; the read below may lengthen it.
  RAMReference buffer = heap_.NewRelocatableBlock(first, BlockHeaderBits::incompleteMask, cluster, kBufferClass);
  if (buffer.IsNil()) FailCannotAllocateMemoryIn(heap_);
  {
    Address data = Locator::Of(buffer).BlockPointer();
    // The payload fills the block from offset `fixed` onward, so the fixed part has to be cleared
    // separately.
    for (uint32_t i = 0; i < fixed; ++i) Board::Store8(data + i, 0);
  }
  // The failure is caught only to give the buffer back, since no member names it yet, and is then
  // raised again unchanged.
  RAMReference failed = Try([&] { ReadFrozenBytesGrowing(input, heap_, buffer, fixed, length); });
  if (!failed.IsNil()) {
    Forget(buffer);
    Fail(failed);
  }
  // The block is looked up afresh because growing it may have moved it. Write protection comes
  // only now, after the last byte is stored.
  auto block = MovableBlock::FromData(Locator::Of(buffer).BlockPointer()).Header();
  block.SetProhibitWrites(writeProtected);
  block.SetIncomplete(false);
  Locator::Of(buffer).SetPristine();
  Locator::Of(buffer).SynchronizeWriteHitch();
  return buffer;
}

void PackageReading::CodeAttribute(FrozenInput& input, FrozenAttributeHeader header, RAMReference cluster) {
  // Buffers are allocated in the cluster, so a code attribute that precedes the package heap's
  // table cannot be accepted.
  if (cluster.IsNil()) FlattenerDecodingAbort(m::kNoClusterYet);
  // Tags without a case of their own use this destination and stay write-protected. External
  // function names share the destination but remain writable.
  RAMReference* into = &methodInformationBuffer_;
  bool writeProtected = true;
  switch (header.Tag()) {
    case kCodeAttribute:
      codeIsForDebugSystem_ = header.CodeForDebugSystem();
      codeType_ = uint16_t(header.CodeType());
      into = &codeAttributeBuffer_;
      break;
    case kGlobalDataInitializationAttribute: into = &globalDataInitAttributeBuffer_; break;
    case kExternalFunctionNamesAttribute: writeProtected = false; break;
    default: break;
  }
  // A second attribute of a kind replaces the first, which would otherwise
  // stay in the cluster with nothing naming it.
  Forget(*into);
  *into = ReadPayload(input, header.Length(), cluster, writeProtected);
  // The volume keeps the abbreviation of every class it holds objects of.
  VolumeRoster roster(heap_.VolumeRoster());
  // A heap without a roster, or a roster without a volume cluster, has nowhere to keep the
  // abbreviation, and the step is skipped.
  RAMReference volumeCluster = roster.IsNil() ? nilObject : roster.VolumeCluster();
  if (!volumeCluster.IsNil())
    ObjectMethod(volumeCluster.Value(), kStoreAbbreviatedClassOnVolumeOperation, Arguments(kBufferClass.Value()));
}

void PackageReading::FixUp(RAMReference cluster) {
  // The class tested is the one taken from the temporary, so this must follow FinishFromTemporary.
  // A package without a code attribute keeps its fields as they were extracted.
  if (codeAttributeBuffer_.IsNil() || !Object_Implements(cluster, kCodePackageClusterClass)) return;
  // The debug bit is cleared before it is set, so the attribute's header decides it and not the
  // value that came with the cluster's fields; the other flags survive.
  uint32_t flags = ReadByteField(cluster, C::flagsOffset) & ~uint32_t(C::kCodeIsForDebugSystem);
  if (codeIsForDebugSystem_) flags |= C::kCodeIsForDebugSystem;
  WriteByteField(cluster, C::flagsOffset, flags);
  WriteHalfwordField(cluster, C::codeTypeOffset, codeType_);
  WriteReferenceField(cluster, C::codeBufferOffset, codeAttributeBuffer_);
  // This buffer and the next may be nil when the stream had no such attribute, and the field then
  // becomes nil.
  WriteReferenceField(cluster, C::dataInitializationScriptOffset, globalDataInitAttributeBuffer_);
  WriteReferenceField(cluster, C::methodInformationOffset, methodInformationBuffer_);
  // The cluster's fields name the buffers from here on; clearing the members keeps a later Forget
  // from destroying them.
  codeAttributeBuffer_ = globalDataInitAttributeBuffer_ = methodInformationBuffer_ = nilObject;
}

void PackageReading::Revert(RAMReference cluster) {
  // The decoding gave back the locators it announced; the cluster itself,
  // its code buffers and its pages are left, and go here.
  if (!cluster.IsNil()) PackageCluster_FailCreatePackage(cluster);
}

// The device answers the address of its volume's roster, and the heap is reached through that
// roster.
RAMHeap HeapOfDevice(RAMReference memoryDevice) {
  VolumeRoster roster(Address(uint32_t(ObjectMethod(memoryDevice.Value(), kVolumeRosterAddressOperation))));
  // A device without a volume has no heap to receive the package.
  if (roster.IsNil()) Fail(iCannotUseParameters);
  return RAMHeap(roster.GetHeap().GetAddress());
}

}  // namespace

// Only `withHeader` goes to the decoding itself; the other options are used when the cluster is
// initialized. Ending the creation waits until the decoding has returned a finished cluster.
RAMReference Flattener_ReadFrozenPackage(FrozenInput& input, RAMHeap heap, const FrozenPackageRead& read) {
  PackageReading package(heap, read);
  RAMReference cluster = Flattener_DecodeFrozenPackage(input, read.withHeader, package);
  ObjectMethod(cluster.Value(), kEndCreatePackageOperation);
  return cluster;
}

// When Flattener_AnswerFailure returns instead of raising, the answer is nil, so callers must test
// the result before using it.
RAMReference Flattener_ReadFrozenPackageWithFailAnnouncements(FrozenInput& input, RAMHeap heap,
                                                              const FrozenPackageRead& read,
                                                              const FrozenFailAnnouncements& announcements) {
  RAMReference result = nilObject;
  RAMReference failed = Try([&] { result = Flattener_ReadFrozenPackage(input, heap, read); });
  if (failed.IsNil()) return result;
  Flattener_AnswerFailure(failed, announcements);
  return nilObject;
}

RAMReference Flattener_ReadFrozenPackage(RAMReference stream, RAMReference memoryDevice) {
  StreamInput input(stream);
  return Flattener_ReadFrozenPackage(input, HeapOfDevice(memoryDevice));
}

RAMReference Flattener_ReadFrozenPackageWithoutHeader(RAMReference stream, RAMReference memoryDevice) {
  StreamInput input(stream);
  // The two options not named here keep their defaults, so the name dictionary and sharing tables
  // are still made.
  return Flattener_ReadFrozenPackage(input, HeapOfDevice(memoryDevice), {.withHeader = false});
}

RAMReference Flattener_ReadFrozenPackageWithFailAnnouncements(RAMReference stream, RAMReference memoryDevice,
                                                              const FrozenFailAnnouncements& announcements) {
  StreamInput input(stream);
  // The heap is found before the guarded read begins, so a device without a volume raises
  // iCannotUseParameters directly and no announcement is made.
  return Flattener_ReadFrozenPackageWithFailAnnouncements(input, HeapOfDevice(memoryDevice), {}, announcements);
}

RAMReference Flattener_ReadFrozenPackageWithoutHeaderWithFailAnnouncements(
    RAMReference stream, RAMReference memoryDevice, const FrozenFailAnnouncements& announcements) {
  StreamInput input(stream);
  return Flattener_ReadFrozenPackageWithFailAnnouncements(input, HeapOfDevice(memoryDevice), {.withHeader = false},
                                                         announcements);
}
