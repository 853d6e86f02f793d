// The plain readers and writers of typed lists in a volume's memory, which
// run before anything may be dispatched.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/Locator.h"

namespace {

constexpr Address kImage = Board::kROMImage.base;

// A proxy that needs no conversions: the tests' objects are reached
// through fast locators.
class PlainVolumeProxy : public EarlyVolumeProxy {
 public:
  using EarlyVolumeProxy::EarlyVolumeProxy;
  RAMReference EarlyMakeSlowUsableReference(EarlyGeneralReference) override { return nilObject; }
  RAMReference EarlyMakeFastUsableReference(EarlyGeneralReference) override { return nilObject; }
  void EarlyMakeDomesticReference(RAMReference, EarlyGeneralReference&, EarlyGeneralReference&) override {}
};

Address FieldsOf(RAMReference object) { return Locator::Of(object).BlockPointer(); }

class EarlyTypedListsTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallSystemExceptions(world); }

  // An object of `fixedSize` bytes of fields (filled with 0xEE) and a list
  // of the words; `count` is what the header claims.
  RAMReference ListObject(uint32_t fixedSize, std::vector<uint32_t> words, uint32_t count) {
    RAMReference object = world.NewObject(ClassNumber(800), fixedSize + 4 + 4 * uint32_t(words.size()));
    Address data = FieldsOf(object);
    CommonHeader::OfData(data).SetExtraIsListBlock(true);
    for (uint32_t i = 0; i < fixedSize; ++i) Board::Store8(data + i, 0xEE);
    Board::Store32(data + fixedSize, (4u << 24) | count);
    for (uint32_t i = 0; i < words.size(); ++i) Board::Store32(data + fixedSize + 4 + 4 * i, words[i]);
    return object;
  }
  std::vector<uint32_t> StoredWords(RAMReference object, uint32_t fixedSize, uint32_t n) {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < n; ++i) words.push_back(Board::Load32(FieldsOf(object) + fixedSize + 4 + 4 * i));
    return words;
  }

  ObjectWorldFixture world;
  // The header is read only here; the ROM objects made later overwrite it.
  PlainVolumeProxy proxy{WriteTestRelocationHeader(kImage, 0x00C00000, 0x10000)};
};

TEST_F(EarlyTypedListsTest, ReadersAnswerTheStoredWordWithinTheCountOnly) {
  RAMReference list = ListObject(8, {0x11, 0x80000004, 0x33}, 3);
  struct Case {
    uint32_t index, word;
  };
  for (Case c : {Case{0, 0}, {1, 0x11}, {2, 0x80000004}, {3, 0x33}, {4, 0}, {0xFFFFFFFF, 0}}) {
    EXPECT_EQ(EarlyIntegerAt(proxy, list, 8, c.index), c.word) << c.index;
    EXPECT_EQ(EarlyRawClassNumberAt(proxy, list, 8, c.index), c.word) << c.index;
  }
  EXPECT_EQ(EarlyFixedListCount(proxy, list, 8), 3u);

  // An object without the list mark has no list, whatever its words say.
  RAMReference plain = world.NewObject(ClassNumber(800), 16);
  Board::Store32(FieldsOf(plain), 2);
  EXPECT_EQ(EarlyIntegerAt(proxy, plain, 0, 1), 0u);
  EXPECT_EQ(EarlyFixedListCount(proxy, plain, 0), 0u);
}

TEST_F(EarlyTypedListsTest, ReplacementsStoreOnlyWithinTheCountAndNeverGrowTheList) {
  using Replace = void (*)(EarlyVolumeProxy&, RAMReference, uint32_t, uint32_t, uint32_t);
  for (Replace replace : {Replace(&EarlyReplaceExistingIntegerAt), Replace(&EarlyReplaceExistingRawClassNumberAt)}) {
    // Room for four words, but only two counted.
    RAMReference list = ListObject(4, {1, 2, 3, 4}, 2);
    replace(proxy, list, 4, 2, 0x80000008);
    replace(proxy, list, 4, 3, 99);
    replace(proxy, list, 4, 0, 99);
    EXPECT_EQ(StoredWords(list, 4, 4), (std::vector<uint32_t>{1, 0x80000008, 3, 4}));
    EXPECT_EQ(Board::Load32(FieldsOf(list) + 4), 0x04000002u);
    EXPECT_EQ(Board::Load32(FieldsOf(list)), 0xEEEEEEEEu);
  }
}

TEST_F(EarlyTypedListsTest, ADamagedCountDoesNotLeadPastTheObject) {
  // The header claims 1000 words; the object holds two.
  RAMReference list = ListObject(0, {5, 6}, 1000);
  RAMReference after = world.NewObject(ClassNumber(800), 16);
  Board::Store32(FieldsOf(after), 0xA5A5A5A5);
  EXPECT_EQ(EarlyIntegerAt(proxy, list, 0, 2), 6u);
  for (uint32_t index : {3u, 8u, 1000u}) {
    EXPECT_EQ(EarlyIntegerAt(proxy, list, 0, index), 0u) << index;
    EarlyReplaceExistingIntegerAt(proxy, list, 0, index, 0);
  }
  EXPECT_EQ(Board::Load32(FieldsOf(after)), 0xA5A5A5A5u);
}

TEST_F(EarlyTypedListsTest, ADataListsCountIsReadBehindItsStrideField) {
  // Hand-written: stride 12, then the header of a list of 2, then 24 bytes.
  RAMReference list = world.NewObject(kDataListClass, 4 + 4 + 24);
  Address data = FieldsOf(list);
  CommonHeader::OfData(data).SetExtraIsListBlock(true);
  const uint8_t bytes[] = {0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x02};
  for (uint32_t i = 0; i < sizeof bytes; ++i) Board::Store8(data + i, bytes[i]);
  EXPECT_EQ(EarlyDataListCount(proxy, list), 2u);
}

}  // namespace
