// The plain functions that read and rehash a class-number table in a
// volume's memory before anything may be dispatched, over a table written
// out by hand word by word.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ClassNumberKeyObjectValueHashTable.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/Locator.h"

namespace {

constexpr Address kImage = Board::kROMImage.base;

// A volume at rest where it was written: its references are usable as stored.
class PlainVolumeProxy : public EarlyVolumeProxy {
 public:
  using EarlyVolumeProxy::EarlyVolumeProxy;
  RAMReference EarlyMakeSlowUsableReference(EarlyGeneralReference reference) override {
    return RAMReference(reference.Value());
  }
  RAMReference EarlyMakeFastUsableReference(EarlyGeneralReference reference) override {
    return RAMReference(reference.Value());
  }
  void EarlyMakeDomesticReference(RAMReference, EarlyGeneralReference&, EarlyGeneralReference&) override {}
};

Address FieldsOf(RAMReference object) { return Locator::Of(object).BlockPointer(); }

class EarlyHashTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSystemExceptions(world);
    // Entry size 12: the class number and the object stored apart, so each
    // entry is its header and one more word. Classes 0x25 and 0x11 share
    // slot 2 of four; entry 3 is deleted; 0x1E lies in slot 3. The headers
    // and heads hold stale links that the rehash must replace.
    entries = Object(133, {0x00000008}, 0, {0x7FFFFFFF, 0xA1, 0x7FFFFFFF, 0xA2, 0x80000000, 0xA3, 0x00000003, 0xA4},
                     4);
    classNumbers = Object(696, {}, 9, {0x25, 0x11, 0, 0x1E}, 4);
    objects = Object(20, {}, 14, {0x1004, 0x2004, 0, 0x3004}, 4);
    table = Object(577, {entries.Value(), 12, 2, 3, 0, 0x001900C8, classNumbers.Value(), objects.Value()}, 4,
                   {9, 9, 9, 9}, 4);
  }

  // An object of the fields, then a list of the words in `format`.
  RAMReference Object(uint32_t classNumber, std::vector<uint32_t> fields, uint32_t format,
                      std::vector<uint32_t> words, uint32_t count) {
    uint32_t fixed = 4 * uint32_t(fields.size());
    RAMReference object = world.NewObject(ClassNumber(classNumber), fixed + 4 + 4 * uint32_t(words.size()));
    Address data = FieldsOf(object);
    CommonHeader::OfData(data).SetExtraIsListBlock(true);
    for (uint32_t i = 0; i < fields.size(); ++i) Board::Store32(data + 4 * i, fields[i]);
    Board::Store32(data + fixed, (format << 24) | count);
    for (uint32_t i = 0; i < words.size(); ++i) Board::Store32(data + fixed + 4 + 4 * i, words[i]);
    return object;
  }
  std::vector<uint32_t> Words(RAMReference object, uint32_t from, uint32_t n) {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < n; ++i) words.push_back(Board::Load32(FieldsOf(object) + from + 4 * i));
    return words;
  }
  ObjectWorldFixture world;
  // The header is read only here; the ROM objects made later overwrite it.
  PlainVolumeProxy proxy{WriteTestRelocationHeader(kImage, 0x00C00000, 0x10000)};
  RAMReference entries, classNumbers, objects, table;
};

TEST_F(EarlyHashTablesTest, RehashRelinksLiveEntriesNewestFirstAndKeepsTheSize) {
  EarlyRehashClassNumberKeyObjectValueHashTable(proxy, nilObject, table);
  EXPECT_EQ(Words(table, 32, 5), (std::vector<uint32_t>{0x04000004, 0, 2, 4, 0}));
  // Headers: entry 2 leads to entry 1; the deleted entry is left alone.
  EXPECT_EQ(Words(entries, 8, 8), (std::vector<uint32_t>{0, 0xA1, 1, 0xA2, 0x80000000, 0xA3, 0, 0xA4}));
  EXPECT_EQ(Words(table, 8, 1), (std::vector<uint32_t>{2}));
}

// A committed table (its write hitch set, as after a commit) is rehashed in
// place all the same: its keys are renumbered in place, and chains that
// still hashed the old keys would hide every renumbered entry.
TEST_F(EarlyHashTablesTest, ACommittedTableIsRehashedInPlace) {
  for (RAMReference object : {table, entries}) Locator::Of(object).SetCommitted();
  EarlyRehashClassNumberKeyObjectValueHashTable(proxy, nilObject, table);
  EXPECT_EQ(Words(table, 32, 5), (std::vector<uint32_t>{0x04000004, 0, 2, 4, 0}));
  EXPECT_EQ(Words(entries, 8, 8), (std::vector<uint32_t>{0, 0xA1, 1, 0xA2, 0x80000000, 0xA3, 0, 0xA4}));
  std::vector<uint8_t> out(12, 0xEE);
  EXPECT_TRUE(EarlyClassNumberKeyObjectValueHashTableFindMatchingHashEntry(proxy, nilObject, table, 0x11, out.data()));
}

TEST_F(EarlyHashTablesTest, FindFollowsTheChainAndFillsTheEntryFromItsThreeLists) {
  EarlyRehashClassNumberKeyObjectValueHashTable(proxy, nilObject, table);
  struct Case {
    uint32_t classNumber;
    bool found;
    std::vector<uint8_t> out;
  };
  const std::vector<uint8_t> untouched(12, 0xEE);
  for (const Case& c : {Case{0x25, true, {0, 0, 0, 0x25, 0, 0, 0x10, 0x04, 0, 0, 0, 0xA1}},
                        Case{0x11, true, {0, 0, 0, 0x11, 0, 0, 0x20, 0x04, 0, 0, 0, 0xA2}},
                        Case{0x1E, true, {0, 0, 0, 0x1E, 0, 0, 0x30, 0x04, 0, 0, 0, 0xA4}},
                        Case{0x15, false, untouched},  // slot 2, not there
                        Case{0x00, false, untouched}}) {  // the deleted entry's class
    std::vector<uint8_t> out(12, 0xEE);
    EXPECT_EQ(EarlyClassNumberKeyObjectValueHashTableFindMatchingHashEntry(proxy, nilObject, table, c.classNumber,
                                                                          out.data()),
              c.found)
        << c.classNumber;
    EXPECT_EQ(out, c.out) << c.classNumber;
  }
}

TEST_F(EarlyHashTablesTest, ADamagedChainThatLoopsEndsTheSearch) {
  // Slot 2 leads to entry 2, which leads to itself.
  Board::Store32(FieldsOf(table) + 32 + 8, 2);
  Board::Store32(FieldsOf(entries) + 8 + 8, 2);
  std::vector<uint8_t> out(12, 0xEE);
  EXPECT_FALSE(EarlyClassNumberKeyObjectValueHashTableFindMatchingHashEntry(proxy, nilObject, table, 0x25, out.data()));
}

TEST_F(EarlyHashTablesTest, ADamagedEntryCountDoesNotLeadPastTheEntriesList) {
  RAMReference after = world.NewObject(ClassNumber(800), 16);
  Board::Store32(FieldsOf(after), 0xA5A5A5A5);
  Board::Store32(FieldsOf(entries) + 4, 1000);  // the list claims 1000 entries
  EarlyRehashClassNumberKeyObjectValueHashTable(proxy, nilObject, table);
  EXPECT_EQ(Board::Load32(FieldsOf(after)), 0xA5A5A5A5u);
  EXPECT_FALSE(EarlyHashEntryDeleted(proxy, entries, 4, 8, 1000, 999));
}

TEST_F(EarlyHashTablesTest, TheDeletedFlagIsBitThirtyOneOfAnEntrysHeader) {
  for (uint32_t index : {1u, 2u, 4u}) EXPECT_FALSE(EarlyHashEntryDeleted(proxy, entries, 4, 8, 4, index)) << index;
  EXPECT_TRUE(EarlyHashEntryDeleted(proxy, entries, 4, 8, 4, 3));
  // Outside the count nothing is read.
  EXPECT_FALSE(EarlyHashEntryDeleted(proxy, entries, 4, 8, 2, 3));
  EXPECT_FALSE(EarlyHashEntryDeleted(proxy, entries, 4, 8, 4, 0));
}

}  // namespace
