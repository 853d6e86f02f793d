#include "Underpinnings/Volumes/SimpleVolumeProxy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/VolumeHeaders.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"
#include "Underpinnings/Volumes/VolumeROMLinkage.h"
#include "Underpinnings/Volumes/VolumeRoots.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

namespace {

constexpr Address kImage = Board::kMainRAM.base + 0x20000;

class SimpleVolumeProxyTest : public ::testing::Test {
 protected:
  void SetUp() override { Board::AddressSpace::Clear(Board::kMainRAM); }

  static void StoreBytes(Address at, const std::vector<uint8_t>& bytes) {
    for (uint8_t byte : bytes) {
      Board::Store8(at, byte);
      at += 1;
    }
  }
  static std::vector<uint8_t> LoadBytes(Address at, uint32_t count) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < count; ++i) bytes.push_back(Board::Load8(at + i));
    return bytes;
  }
};

// Tags 1, 16, 17 and 18, written out byte by byte: the offsets start at byte
// 12, after two padding bytes; records at 0x40, 0x44, 0x80 and 0xC0.
TEST_F(SimpleVolumeProxyTest, AttributesAreFoundByTagInAHandWrittenTable) {
  StoreBytes(kImage, {0x00, 0x04, 0x00, 0x01, 0x00, 0x10, 0x00, 0x11, 0x00, 0x12, 0x00, 0x00,  //
                      0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x44, 0x00, 0x00, 0x00, 0x80,  //
                      0x00, 0x00, 0x00, 0xC0});
  StoreBytes(kImage + 0x40, {0x01, 0x74, 0x01, 0x74});
  SimpleVolumeProxy proxy(kImage, true);
  EXPECT_TRUE(proxy.InitOK());
  EXPECT_FALSE(proxy.IntegrationFailed());
  EXPECT_EQ(proxy.NAttributes(), 4u);
  EXPECT_EQ(proxy.GetAttribute(vaVolumeRoots), kImage + 0x80);
  EXPECT_EQ(proxy.GetAttribute(vaROMLinkage), kImage + 0xC0);
  EXPECT_EQ(proxy.GetAttribute(vaVolumeShutdownState), kNilAddress);  // past the last tag
  EXPECT_EQ(proxy.GetAttribute(0), kNilAddress);                      // below the first
  EXPECT_EQ(proxy.GetAttribute(2), kNilAddress);                      // between two
  const uint16_t tags[] = {1, 16, 17, 18};
  const uint32_t offsets[] = {0x40, 0x44, 0x80, 0xC0};
  for (uint32_t i = 0; i < 4; ++i) {
    uint16_t tag = 0;
    EXPECT_EQ(proxy.GetNthAttribute(i, &tag), kImage + offsets[i]) << i;
    EXPECT_EQ(tag, tags[i]) << i;
  }
  VolumeVersion version;
  ASSERT_TRUE(proxy.GetVersion(&version));
  EXPECT_EQ(version.required, 372);
  EXPECT_EQ(version.offered, 372);
  proxy.SetIntegrationFailed();
  EXPECT_FALSE(proxy.InitOK());
  EXPECT_TRUE(proxy.IntegrationFailed());
}

TEST_F(SimpleVolumeProxyTest, TheOffsetsFollowTheTagsOnTheNextWordBoundary) {
  struct Case {
    uint16_t n;
    uint32_t offsetsAt;
  };
  for (Case c : {Case{5, 12}, Case{4, 12}, Case{3, 8}, Case{1, 4}, Case{0, 4}}) {
    SCOPED_TRACE(c.n);
    Board::AddressSpace::Clear(Board::kMainRAM);
    Board::Store16(kImage, c.n);
    for (uint32_t i = 0; i < c.n; ++i) {
      Board::Store16(kImage + 2 + 2 * i, uint16_t(20 + i));
      Board::Store32(kImage + c.offsetsAt + 4 * i, 0x100 + 8 * i);
    }
    SimpleVolumeProxy proxy(kImage, true);
    EXPECT_TRUE(proxy.InitOK());
    for (uint32_t i = 0; i < c.n; ++i) {
      uint16_t tag = 0;
      EXPECT_EQ(proxy.GetNthAttribute(i, &tag), kImage + (0x100 + 8 * i));
      EXPECT_EQ(tag, 20 + i);
      EXPECT_EQ(proxy.GetAttribute(uint16_t(20 + i)), kImage + (0x100 + 8 * i));
    }
    EXPECT_EQ(VolumeAttributeTable::OffsetsOffset(c.n), c.offsetsAt);
  }
}

TEST_F(SimpleVolumeProxyTest, TheVersionCheckAcceptsRangesThatHoldThisFormat) {
  struct Case {
    uint16_t required, offered;
    bool accepted;
  } cases[] = {{372, 372, true}, {100, 400, true}, {373, 400, false}, {300, 371, false}, {0, 0xFFFF, true}};
  for (Case c : cases) {
    SCOPED_TRACE(testing::Message() << c.required << "/" << c.offered);
    WriteTestVolumeHeader(kImage, {TestVersion(c.required, c.offered), TestHeapInfo(0, {})});
    EXPECT_EQ(SimpleVolumeProxy(kImage, true).InitOK(), c.accepted);
    SimpleVolumeProxy unchecked(kImage, false);
    EXPECT_TRUE(unchecked.InitOK());
    VolumeVersion version;
    ASSERT_TRUE(unchecked.GetVersion(&version));
    EXPECT_EQ(version.required, c.required);
    EXPECT_EQ(version.offered, c.offered);
  }
  WriteTestVolumeHeader(kImage, {TestHeapInfo(0, {})});
  SimpleVolumeProxy noVersion(kImage, true);
  EXPECT_TRUE(noVersion.InitOK());
  VolumeVersion version{1, 2};
  EXPECT_FALSE(noVersion.GetVersion(&version));
  EXPECT_EQ(version.required, 1);
}

TEST_F(SimpleVolumeProxyTest, LimitedArrayWordsBeyondTheCountReadAsZero) {
  Address array = kImage + 0x40;
  for (uint32_t i = 0; i <= 5; ++i) Board::Store32(array + 4 * i, i == 0 ? 3 : 0xA0 + i);
  struct Case {
    Address array;
    uint32_t index;
    uint32_t word;
    Address address;
  } cases[] = {
      {array, 0, 3, array},
      {array, 1, 0xA1, array + 4},
      {array, 3, 0xA3, array + 12},
      {array, 4, 0, kNilAddress},
      {array, 0xFFFFFFFF, 0, kNilAddress},
      {kNilAddress, 0, 0, kNilAddress},
      {kNilAddress, 1, 0, kNilAddress},
      {Address(0x0C000000), 0, 0, kNilAddress},  // a guard gap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.array.Value() << " " << c.index);
    EXPECT_EQ(SimpleVolumeProxy::GetLimitedArrayWord(c.array, c.index), c.word);
    EXPECT_EQ(SimpleVolumeProxy::GetLimitedArrayWordAddress(c.array, c.index), c.address);
  }
}

TEST_F(SimpleVolumeProxyTest, ATableOutsideCommittedMemoryIsRefusedWithoutBeingRead) {
  // The count says 0xFFFF attributes 16 bytes before the end of main RAM.
  Address nearEnd = Board::kMainRAM.base + (Board::AddressSpace::MainRAMSize() - 16);
  Board::Store16(nearEnd, 0xFFFF);
  struct Case {
    const char* name;
    Address image;
  } cases[] = {{"guard gap", Address(0x0C000000)}, {"table runs past the window", nearEnd}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimpleVolumeProxy proxy(c.image, false);
    EXPECT_FALSE(proxy.InitOK());
    EXPECT_EQ(proxy.NAttributes(), 0u);
    EXPECT_EQ(proxy.GetAttribute(vaHeapInfo), kNilAddress);
    VolumeVersion version;
    EXPECT_FALSE(proxy.GetVersion(&version));
  }
}

// The writer's side of the table: the count places the offsets and clears
// the padding, and the bytes are those a reader expects.
TEST_F(SimpleVolumeProxyTest, TheTableViewWritesTheBytesAndClearsThePadding) {
  Board::Store32(kImage + 8, 0xFFFFFFFF);
  VolumeAttributeTable table(kImage);
  table.SetAttributeCount(3);
  for (uint32_t i = 0; i < 3; ++i) {
    table.SetTag(i, uint16_t(16 + i));
    table.SetRecordOffset(i, 0x20 + 0x10 * i);
  }
  EXPECT_EQ(LoadBytes(kImage, VolumeAttributeTable::Size(3)),
            (std::vector<uint8_t>{0x00, 0x03, 0x00, 0x10, 0x00, 0x11, 0x00, 0x12, 0x00, 0x00, 0x00, 0x20,  //
                                  0x00, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00, 0x40}));
  Board::Store32(kImage + 8, 0xFFFFFFFF);
  table.SetAttributeCount(4);
  // Four tags end at byte 10: the fourth is the caller's, the padding is 0.
  EXPECT_EQ(LoadBytes(kImage + 8, 4), (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0x00}));
  EXPECT_EQ(VolumeAttributeTable::Size(4), 28u);
}

// Each counted record's fields sit at their word index.
TEST_F(SimpleVolumeProxyTest, RecordViewsPlaceEachFieldAtItsWord) {
  Address at = kImage + 0x100;
  VolumeHeapInfo info(at);
  info.SetCount(VolumeHeapInfo::kCurrentCount);
  info.SetFormat(0x11);
  info.SetKind(kROMVolume);
  info.SetInternalBase1(Address(0x33));
  info.SetInternalBase2(Address(0x44));
  info.SetReferenceBase1(Address(0x55));
  info.SetReferenceBase2(Address(0x66));
  info.SetVolumeSize(0x77);
  info.SetHeapStart(0x88);
  info.SetLocatorsSize(0x99);
  info.SetBlocksOffset(0x2323);
  info.SetHeapSize(0x2424);
  const std::vector<std::pair<uint32_t, uint32_t>> heapWords = {
      {0, 24}, {1, 0x11}, {2, 1}, {3, 0x33}, {4, 0x44}, {5, 0x55}, {6, 0x66},
      {7, 0x77}, {8, 0x88}, {9, 0x99}, {23, 0x2323}, {24, 0x2424}};
  for (auto [word, value] : heapWords) EXPECT_EQ(Board::Load32(at + 4 * word), value) << word;
  EXPECT_EQ(info.LocatorCompactionInfo(), at + 40);
  EXPECT_EQ(info.VolumeSize(), 0x77u);
  EXPECT_EQ(info.InternalBase2(), Address(0x44));

  VolumeRoots roots(at);
  roots.SetCount(3);
  roots.SetPageDirectory(0x1004);
  roots.SetStorageVolumeCluster(0x200C);
  roots.SetClusterList(0x3014);
  EXPECT_EQ(LoadBytes(at, VolumeRoots::size),
            (std::vector<uint8_t>{0, 0, 0, 3, 0, 0, 0x10, 0x04, 0, 0, 0x20, 0x0C, 0, 0, 0x30, 0x14}));

  VolumeROMLinkage linkage(at);
  linkage.SetCount(VolumeROMLinkage::kCurrentCount);
  linkage.SetNForeignReferences(1);
  linkage.SetNClassIDs(2);
  linkage.SetNDomesticOperationIDs(3);
  linkage.SetNForeignOperationIDs(4);
  linkage.SetNDomesticClassOperationIDs(5);
  linkage.SetNForeignClassOperationIDs(6);
  linkage.SetNDomesticIntrinsicIDs(7);
  linkage.SetNForeignIntrinsicIDs(8);
  linkage.SetOptimizedDomesticComponents(0x90);
  const uint32_t linkageWords[] = {9, 1, 2, 3, 4, 5, 6, 7, 8, 0x90};
  for (uint32_t word = 0; word <= 9; ++word) EXPECT_EQ(Board::Load32(at + 4 * word), linkageWords[word]) << word;
  EXPECT_EQ(linkage.NForeignIntrinsicIDs(), 8u);

  VolumeShutdownState state(at);
  state.SetCount(VolumeShutdownState::kCurrentCount);
  state.SetShutdownState(kScheduledShutdown);
  state.SetTrackingRecordsLittleEndian(1);
  EXPECT_EQ(LoadBytes(at, 12), (std::vector<uint8_t>{0, 0, 0, 22, 0, 0, 0, 3, 0, 0, 0, 1}));
  EXPECT_EQ(state.TrackingRecord(), at + 12);
  EXPECT_EQ(state.AtomicWriteStateRecord(), at + 52);
}

}  // namespace
