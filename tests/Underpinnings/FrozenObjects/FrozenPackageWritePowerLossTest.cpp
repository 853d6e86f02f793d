// Writing a package into a memory stream whose buffer lies in a persistent
// cluster of main RAM, then committing that cluster, cut off at every store
// and followed by the next boot's part for the cluster: the package written
// from is as it was, and the buffer holds its old committed bytes or the
// whole stream, never a part of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/StreamRoutines.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/FrozenObjects/Flattener.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/FrozenObjects/ObjectRangeList.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"
#include "Underpinnings/ObjectFramework/PersistentClusterWorld.h"

namespace {

using namespace persistent_test;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kObjects = 6;

class FrozenPackageWritePowerLossTest : public ::testing::Test, public PersistentClusterWorld {
 protected:
  FrozenPackageWritePowerLossTest() {
    SetFixedFormat(kThingClass, {strongObjectWord, integerWord, integerWord, weakObjectWord});
    // The writer's flattener, its tables and lists, its exception and the
    // walks it sends for; the system's memory stream over a buffer.
    world.SetFixedWords(kFlattenerClass, flattener_fields::kFixedWords);
    world.SetFixedWords(kObjectRangeListClass, object_range_list_fields::kFixedWords);
    world.SetFixedWords(kObjectRangeListWithFlagsClass, object_range_list_fields::kFlaggedFixedWords);
    world.SetFixedWords(kObjectListClass, 0);
    world.SetFixedWords(kIntegerListClass, 0);
    iModifiedWhileEncodingError = world.classes.World().NewObject(ClassNumber(600), 8);
    InstallObjectEnumerationRoutines();
    IntrinsicList().SetEntry(kEachComponentIntrinsic.Value(), {SystemRoutineCode::kObject_EachComponent, 0});
    IntrinsicList().SetEntry(kEachObjectChunkByDemandIntrinsic.Value(),
                             {SystemRoutineCode::kObject_EachObjectChunkByDemand, 0});
    InstallStreamRoutines();
    world.SetFixedWords(kBufferClass, 0);
    world.SetFixedWords(kMemoryStreamClass, memory_stream_fields::kFixedWords);
    // The package written from: a second persistent cluster, committed,
    // its objects in a chain with a weak reference back to the first.
    source = NewPersistentCluster();
    for (uint32_t i = 0; i < kObjects; ++i) sourceObjects.push_back(world.AddObject(source, 16, kThingClass));
    for (uint32_t i = 0; i < kObjects; ++i) {
      Address data = Locator::Of(sourceObjects[i]).BlockPointer();
      Board::Store32(data, i + 1 < kObjects ? sourceObjects[i + 1].Value() : 0);
      Board::Store32(data + 4, 1000 + i);
      Board::Store32(data + 8, 2000 + i);
      Board::Store32(data + 12, sourceObjects[0].Value());
    }
    Send(source, kCommitChangesOperation, 0);
    // The buffer the stream writes into, committed with old bytes.
    buffer = Buffer_NewBufferNear(kBufferClass, NewObject(1), 8);
    for (uint32_t i = 0; i < 8; ++i) Board::Store8(Object_PeekExtra(buffer) + i, uint8_t(0xB0 + i));
    Commit();
    oldBytes = BufferBytes();
    sourceBytes = SourceBytes();
  }
  ~FrozenPackageWritePowerLossTest() override { iModifiedWhileEncodingError = nilObject; }

  Bytes BufferBytes() const {
    Bytes bytes;
    Address extra = Object_PeekExtra(buffer);
    for (uint32_t i = 0, n = Object_ExtraSize(buffer); i < n; ++i) bytes.push_back(Board::Load8(extra + i));
    return bytes;
  }
  // The words of every source object and the cluster's commit count.
  std::vector<uint32_t> SourceBytes() const {
    std::vector<uint32_t> words{ReadWordField(source, PersistentClusterFields::commitCountOffset)};
    for (RAMReference o : sourceObjects) {
      words.push_back(Object_HasObject(o.Value()));
      Address data = Locator::Of(o).BlockPointer();
      for (uint32_t i = 0; i < 4; ++i) words.push_back(Board::Load32(data + 4 * i));
    }
    return words;
  }
  // The caller's work: a memory stream over the buffer (the stream itself
  // transient), the package written into it, the buffer's cluster committed
  // as the system commits, the volume marked while the commit runs.
  void WriteAndCommit() {
    gCurrentCluster = plain;
    RAMReference stream(uint32_t(ClassMethod(kMemoryStreamClass, kNewClassOperation)));
    ObjectMethod(stream.Value(), kStreamSetTargetOperation, Arguments(buffer.Value()));
    ObjectMethod(stream.Value(), kStreamOpenOperation, Arguments(0, 0));
    Flattener_WriteFrozenPackage(stream, source, false);
    PersistentCluster_CommitChangesMarkingVolume(cluster);
  }

  RAMReference source;
  std::vector<RAMReference> sourceObjects;
  RAMReference buffer;
  Bytes oldBytes;
  std::vector<uint32_t> sourceBytes;
};

TEST_F(FrozenPackageWritePowerLossTest, ACutWriteLeavesTheOldBytesOrTheWholeStream) {
  std::vector<std::byte> image = Snapshot();
  // The stream an uncut run leaves, for comparison.
  WriteAndCommit();
  const Bytes whole = BufferBytes();
  ASSERT_GT(whole.size(), oldBytes.size());
  ASSERT_EQ(Bytes(whole.begin(), whole.begin() + 8), Bytes({0x00, 0x53, 0x41, 0x4C, 0x54, 0x43, 0x4F, 0x44}));
  uint32_t kept = 0, written = 0;
  SweepPowerLosses([&] { Restore(image); }, [&] { WriteAndCommit(); },
                   [&](uint64_t n, bool finished) {
                     SCOPED_TRACE(n);
                     Reboot();
                     EXPECT_EQ(SourceBytes(), sourceBytes);
                     Bytes now = BufferBytes();
                     EXPECT_TRUE(now == oldBytes || now == whole) << now.size() << " bytes";
                     if (finished) {
                       EXPECT_EQ(now, whole);
                     }
                     (now == whole ? written : kept) += 1;
                     ExpectTablesSound();
                     EXPECT_EQ(world.heap.CheckConsistency(3), 0u);
                   });
  // Both outcomes happen: cuts before the commit took hold, and after.
  EXPECT_GT(kept, 10u);
  EXPECT_GT(written, 0u);
}

}  // namespace
