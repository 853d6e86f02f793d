// Card data in a card's extra data, through form items of a test class whose
// contents the test sets (the world has no shared-object tables, so stored
// objects are plain copies near the card): the bytes a store writes against hand-written
// bytes, extraction back into the items (objects as the stored shared
// copies, items without data emptied), the leading entries of the extra list
// kept, old objects destroyed, the suppressed store, forms past 255 items,
// and hand-written card data that is truncated or claims too much.
#include "ViewSystem/Cards/CardData.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "SystemNumbers.h"

#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectFlags.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

using Bytes = std::vector<uint8_t>;
using native_routine_table::A;

constexpr ClassNumber kFormItemClass{1993};  // a form item holding what the test gives it
constexpr ClassNumber kTextItemClass{1994};  // the same, counted as a text item
// These codes tie each native routine to its method entry: the fixture registers a routine under a
// code and names the same code in the class's methods.
constexpr CodeWord kFormDataCode = SystemCode(21480);
constexpr CodeWord kSetFormDataCode = SystemCode(21481);
constexpr CodeWord kFormDataInfoCode = SystemCode(21482);

// An item's contents, and what SetFormData last gave it.
struct Contents {
  // What FormData hands out and what SetFormData replaces, so one record serves as source for a
  // store and as result of an extraction.
  Bytes data;
  std::vector<RAMReference> objects;
  bool set = false;      // SetFormData reached it
  bool emptied = false;  // with (nil, nil, 0)
};
// Lookups use operator[], so an item that was given nothing gets an empty record and reports no
// objects and no data.
std::map<uint32_t, Contents> gContents;  // by direct ID

// Turns the receiver word of a native routine into the key that Of uses, so the routines and the
// tests reach the same record.
uint32_t Id(ArgumentWord object) { return Object_DirectID(RAMReference(uint32_t(object))).Value(); }

// Words 0 and 1 are host addresses for the object count and the data size. Either may be 0 when
// the caller does not want that answer.
ArgumentWord FormDataInfo(ArgumentWord s, A a, uint32_t) {
  const Contents& c = gContents[Id(s)];
  if (a.words[0] != 0) *reinterpret_cast<uint32_t*>(a.words[0]) = uint32_t(c.objects.size());
  if (a.words[1] != 0) *reinterpret_cast<uint32_t*>(a.words[1]) = uint32_t(c.data.size());
  return 0;
}
// Adds the objects to the list in word 0, unless it is nil, and copies the data to the address in
// word 1. No size is passed, so the buffer must have room for the size FormDataInfo reports.
ArgumentWord FormData(ArgumentWord s, A a, uint32_t) {
  const Contents& c = gContents[Id(s)];
  const RAMReference list(uint32_t(a.words[0]));
  for (const RAMReference object : c.objects)
    if (!list.IsNil()) ObjectMethod(list.Value(), kAddLastOperation, Arguments(object.Value()));
  std::copy(c.data.begin(), c.data.end(), reinterpret_cast<uint8_t*>(a.words[1]));
  return 0;
}
ArgumentWord SetFormData(ArgumentWord s, A a, uint32_t) {
  Contents& c = gContents[Id(s)];
  const RAMReference list(uint32_t(a.words[0]));
  const auto* data = reinterpret_cast<const uint8_t*>(a.words[1]);
  const uint32_t size = uint32_t(a.words[2]);
  // The old record goes first, flags included, so nothing from an earlier call remains; set has to
  // be raised after this.
  c = {};
  c.set = true;
  // All three must be absent. An empty list that is not nil, or a data pointer with size 0, does
  // not count as emptied.
  c.emptied = list.IsNil() && data == nullptr && size == 0;
  if (data != nullptr) c.data.assign(data, data + size);
  if (!list.IsNil())
    for (uint32_t i = 1; i <= list_support::CountOf(list); ++i) c.objects.push_back(list_support::AtOf(list, i));
  return 0;
}

class CardDataTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  // Both classes get the same three native methods, so a store or extraction that calls the form
  // operations on an item ends up in gContents.
  CardDataTest() {
    // The map is global and outlives a test, while the direct IDs belong to one world, so old
    // records must not be found under the IDs of a new one.
    gContents.clear();
    NativeCodeTable::RegisterSystemRoutine(kFormDataCode, FormData);
    NativeCodeTable::RegisterSystemRoutine(kSetFormDataCode, SetFormData);
    NativeCodeTable::RegisterSystemRoutine(kFormDataInfoCode, FormDataInfo);
    // In number order: FormData, SetFormData, FormDataInfo.
    const std::vector<MethodEntry> methods = {NativeEntry(operation_FormData.Value(), kFormDataCode),
                                              NativeEntry(operation_SetFormData.Value(), kSetFormDataCode),
                                              NativeEntry(operation_FormDataInfo.Value(), kFormDataInfoCode)};
    world.classes.DefineClass(kFormItemClass, {.precedence = {1}, .operations = methods});
    // HasText_ in the precedence is the only difference from the plain form item, and it is what
    // makes a store count the item as text.
    world.classes.DefineClass(kTextItemClass, {.precedence = {HasText_.Value(), 1}, .operations = methods});
    world.SetFixedWords(kFormItemClass, 0);
    world.SetFixedWords(kTextItemClass, 0);
    cluster = world.NewCluster();
    // The card belongs to neither form item class; the tests look only at its extra data.
    card = world.AddObject(cluster, 0, ClassNumber(1));
  }

  RAMReference NewObject(uint32_t size = 4) { return world.AddObject(cluster, size, ClassNumber(1)); }
  // A form of `count` items (text items where `text` says), in a list.
  RAMReference NewItems(uint32_t count, bool text = false) {
    RAMReference list = ObjectList_NewNonOwningList();
    for (uint32_t i = 0; i < count; ++i) {
      const RAMReference item = world.AddObject(cluster, 0, text ? kTextItemClass : kFormItemClass);
      ObjectMethod(list.Value(), kAddLastOperation, Arguments(item.Value()));
    }
    return list;
  }
  // The index counts from 1, as the item indexes in the card data do.
  static RAMReference Item(RAMReference items, uint32_t index) { return list_support::AtOf(items, index); }
  static Contents& Of(RAMReference item) { return gContents[Object_DirectID(item).Value()]; }
  // Replaces data and objects but leaves set and emptied as they were; call ForgetAll first when a
  // test checks those flags afterwards.
  static void Give(RAMReference item, Bytes data, std::vector<RAMReference> objects = {}) {
    Contents& c = Of(item);
    c.data = std::move(data);
    c.objects = std::move(objects);
  }
  // Called between a store and an extraction, so that whatever the items hold afterwards was put
  // there by the extraction or given since.
  static void ForgetAll() {
    for (auto& [id, c] : gContents) c = {};
  }
  uint32_t ListEntries() const {
    ObjectExtraListFormat format;
    Object_ExtraListFormat(card, format);
    return format.numElements;
  }
  // Here k counts from 0. The list is at the front of the extra data with four bytes per
  // reference, so entry 2 is at offset 8.
  RAMReference Entry(uint32_t k) const { return RAMReference(Board::Load32(Object_PeekExtra(card) + 4 * k)); }
  // Card data written by hand behind `entries` list entries.
  void WriteCardData(const std::vector<RAMReference>& entries, const Bytes& bytes) {
    // The steps depend on each other: the extra becomes a list, is resized for both parts, is told
    // how many entries it has, and is filled last. Two entries and 14 bytes of card data take 22
    // bytes, with the card data starting at offset 8.
    if (!entries.empty() && !Object_InternalExtraIsList(card)) Object_InternalSetExtraIsList(card, true);
    ObjectMethod(card.Value(), kSetExtraSizeOperation, Arguments(uint32_t(4 * entries.size() + bytes.size())));
    if (!entries.empty()) Object_SetExtraListFormat(card, {uint32_t(entries.size()), 13, 0});
    // The address is fetched only after the resize and is used only up to the matching end call.
    const Address extra = Object_BeginModifyExtra(card);
    for (uint32_t k = 0; k < entries.size(); ++k) Board::Store32(extra + 4 * k, entries[k].Value());
    Board::WriteBytes(extra + uint32_t(4 * entries.size()), bytes.data(), uint32_t(bytes.size()));
    Object_EndModifyExtra(card);
  }

  RAMReference cluster, card;
};

TEST_F(CardDataTest, AThreeItemFormWithDataOnlyInItemThreeStoresItAfterASkipOfTwoAndReadsItBack) {
  const RAMReference items = NewItems(3);
  Give(Item(items, 3), {'h', 'e', 'l', 'l', 'o'});
  // The third argument is the suppress flag, here off, so the store goes through without any text.
  // The last is the routine that copies stored objects.
  const card_data::StoreOutcome outcome = card_data::Store(card, items, false, Object_CopyNear);
  EXPECT_TRUE(outcome.stored);
  // The item holds letters, but its class is not a text item, so they do not count as entered
  // text.
  EXPECT_FALSE(outcome.textEntered);
  EXPECT_EQ(card_data::Bytes(card), (Bytes{0x80, 0x00, 0x02, 0x00, 0x05, 'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(ListEntries(), 0u);
  // Items 1 and 2 held something else before the extraction: they are emptied.
  ForgetAll();
  Give(Item(items, 1), {1});
  Give(Item(items, 2), {2});
  card_data::Extract(card, items);
  EXPECT_EQ(Of(Item(items, 3)).data, (Bytes{'h', 'e', 'l', 'l', 'o'}));
  EXPECT_FALSE(Of(Item(items, 3)).emptied);
  for (uint32_t i : {1u, 2u}) {
    EXPECT_TRUE(Of(Item(items, i)).emptied) << i;
    EXPECT_TRUE(Of(Item(items, i)).data.empty()) << i;
  }
}

TEST_F(CardDataTest, ObjectsAreStoredAsSharedCopiesBehindTheLeadingEntriesAndComeBackInItemOrder) {
  const RAMReference leading1 = NewObject(), leading2 = NewObject();
  // Two list entries and no card data, so a store has leading entries to keep.
  WriteCardData({leading1, leading2}, {});
  const RAMReference items = NewItems(3);
  const RAMReference a = NewObject(), b = NewObject(), c = NewObject();
  Give(Item(items, 1), {7}, {a, b});
  Give(Item(items, 3), {}, {c});
  ASSERT_TRUE(card_data::Store(card, items, false, Object_CopyNear).stored);
  // A total of 3, then item 1 with two objects and the byte 7, then item 3 with one object and no
  // data after a skip of 1.
  EXPECT_EQ(card_data::Bytes(card),
            (Bytes{0x00, 0x00, 0x00, 0x03, 0x80, 0x02, 0x00, 0x00, 0x01, 0x07, 0x80, 0x01, 0x01, 0x00, 0x00}));
  EXPECT_EQ(card_data::ObjectCount(card), 3u);
  // Two leading entries plus three stored objects. The stored ones are always the last in the
  // list, so ObjectCount tells where they begin.
  ASSERT_EQ(ListEntries(), 5u);
  EXPECT_EQ(Entry(0), leading1);
  EXPECT_EQ(Entry(1), leading2);
  // Kept for two later checks: the extraction must hand out these very references, and the next
  // store must destroy these objects.
  std::vector<RAMReference> copies = {Entry(2), Entry(3), Entry(4)};
  for (const RAMReference copy : copies) {
    EXPECT_TRUE(Object_HasObject(copy.Value()));
    // Differing IDs show that the card holds copies and not the objects the items gave it.
    EXPECT_NE(Object_DirectID(copy), Object_DirectID(a));
    EXPECT_NE(Object_DirectID(copy), Object_DirectID(c));
  }
  ForgetAll();
  card_data::Extract(card, items);
  // Item 1 takes the first two stored objects and item 3 the next one, following the counts in
  // their headers.
  EXPECT_EQ(Of(Item(items, 1)).objects, (std::vector<RAMReference>{copies[0], copies[1]}));
  EXPECT_EQ(Of(Item(items, 1)).data, Bytes{7});
  EXPECT_TRUE(Of(Item(items, 2)).emptied);
  EXPECT_EQ(Of(Item(items, 3)).objects, (std::vector<RAMReference>{copies[2]}));

  // Storing again without objects destroys the old copies and keeps the
  // leading entries.
  ForgetAll();
  Give(Item(items, 2), {9});
  ASSERT_TRUE(card_data::Store(card, items, false, Object_CopyNear).stored);
  // The short form again: 0x81 is a skip of 1 and a size of 1. With no objects left, the four-byte
  // total is gone too.
  EXPECT_EQ(card_data::Bytes(card), (Bytes{0x81, 0x09}));
  EXPECT_EQ(ListEntries(), 2u);
  EXPECT_EQ(Entry(0), leading1);
  EXPECT_EQ(Entry(1), leading2);
  for (const RAMReference copy : copies) EXPECT_FALSE(Object_HasObject(copy.Value()));
  // Only the card's copies were destroyed; the object the item gave for the first store still
  // exists.
  EXPECT_TRUE(Object_HasObject(a.Value()));
}

TEST_F(CardDataTest, ASuppressedStoreWithEmptyTextItemsChangesNothing) {
  const RAMReference items = NewItems(2, true);
  Give(Item(items, 1), {'o', 'l', 'd'});
  ASSERT_TRUE(card_data::Store(card, items, false, Object_CopyNear).stored);
  // Taken after a store that went through, so an unchanged card differs from one that was emptied.
  const Bytes before = card_data::Bytes(card);
  // Only a non-text item has anything: nothing is stored.
  const RAMReference mixed = ObjectList_NewNonOwningList();
  // Items 1 and 2 are text items and item 3 is a plain one, which lets the test fill the plain
  // item while both text items stay empty.
  for (const RAMReference item : {Item(items, 1), Item(items, 2), Item(NewItems(1), 1)})
    ObjectMethod(mixed.Value(), kAddLastOperation, Arguments(item.Value()));
  ForgetAll();
  Give(Item(mixed, 3), {5});
  const card_data::StoreOutcome suppressed = card_data::Store(card, mixed, true, Object_CopyNear);
  EXPECT_FALSE(suppressed.stored);
  EXPECT_FALSE(suppressed.textEntered);
  EXPECT_EQ(card_data::Bytes(card), before);
  // Once a text item holds text, the store goes through and says so.
  Give(Item(mixed, 2), {'n', 'e', 'w'});
  const card_data::StoreOutcome typed = card_data::Store(card, mixed, true, Object_CopyNear);
  EXPECT_TRUE(typed.stored);
  EXPECT_TRUE(typed.textEntered);
  // Item 1 is empty, so 0x83 is a skip of 1 with three bytes of text; 0x01 and 5 are item 3 right
  // behind it. Once the store goes through, items that are not text are written as well.
  EXPECT_EQ(card_data::Bytes(card), (Bytes{0x83, 'n', 'e', 'w', 0x01, 5}));
}

TEST_F(CardDataTest, AnItemThatIsGoneIsNilInTheListAndTheNextItemsKeepTheirIndex) {
  const RAMReference items = NewItems(3);
  Give(Item(items, 1), {1});
  Give(Item(items, 3), {3});
  // The contents are given before this, because Of needs the object's ID. The list keeps a nil
  // entry in its place.
  Object_Destroy(Item(items, 1));
  ASSERT_TRUE(card_data::Store(card, items, false, Object_CopyNear).stored);
  EXPECT_TRUE(Item(items, 1).IsNil());
  // The skip of 2 covers the nil entry and the empty item 2. Had the gone item been left out of
  // the count, the byte 3 would come back in the wrong item.
  EXPECT_EQ(card_data::Bytes(card), (Bytes{0x80, 0x00, 0x02, 0x00, 0x01, 3}));
}

TEST_F(CardDataTest, AFormPast255ItemsFillsAndEmptiesEveryItem) {
  const RAMReference items = NewItems(300);
  Give(Item(items, 2), {2});
  // Between items 2 and 300 lie 297 empty items, more than the 255 that one skip byte can express.
  Give(Item(items, 300), {0x30, 0x30});
  ASSERT_TRUE(card_data::Store(card, items, false, Object_CopyNear).stored);
  ForgetAll();
  card_data::Extract(card, items);
  EXPECT_EQ(Of(Item(items, 2)).data, Bytes{2});
  EXPECT_EQ(Of(Item(items, 300)).data, (Bytes{0x30, 0x30}));
  // Item 257 is reached by the placeholder that bridges the long skip: it
  // gets no data, as the others between.
  uint32_t empty = 0;
  for (uint32_t i = 1; i <= 300; ++i) {
    EXPECT_TRUE(Of(Item(items, i)).set) << i;
    // Counts by contents and not by the emptied flag, so an item that was set with an empty list
    // or zero bytes is counted as well.
    empty += Of(Item(items, i)).data.empty() && Of(Item(items, i)).objects.empty() ? 1 : 0;
  }
  // All 300 items less the two that were filled.
  EXPECT_EQ(empty, 298u);
}

struct DamagedCase {
  const char* name;
  // The number of new objects put in the card's extra list in front of the card data.
  uint32_t entries;
  Bytes bytes;
  std::vector<uint32_t> filled;  // items given stored data
};

TEST_F(CardDataTest, HandWrittenCardDataThatDoesNotFitIsReadOnlyAsFarAsItFits) {
  // In the first row item 1 fits, but the next header claims five bytes with one left. In the
  // third, a total of 5 against one entry rejects everything. In the fourth, item 1 takes one of
  // the two objects, so item 2 cannot have two. In the last, a skip of 9 leads to item 10 of a
  // form of three, so neither stored item has a place to go.
  const DamagedCase cases[] = {
      {"truncated data", 0, {0x01, 'a', 0x05, 'b'}, {1}},
      {"an inflated long size", 0, {0x81, 'x', 0x80, 0xFF, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF}, {2}},
      {"more objects than entries", 1, {0x00, 0x00, 0x00, 0x05, 0x80, 0x05, 0x00, 0x00, 0x00}, {}},
      {"an item with more objects than are left",
       2,
       {0x00, 0x00, 0x00, 0x02, 0x80, 0x01, 0x00, 0x00, 0x00, 0x80, 0x02, 0x00, 0x00, 0x00},
       {1}},
      {"an item beyond the form", 0, {0x80, 0x00, 0x09, 0x00, 0x01, 'z', 0x01, 'y'}, {}},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RAMReference> entries;
    for (uint32_t k = 0; k < c.entries; ++k) entries.push_back(NewObject());
    // The same card is used for every case, with its extra data written anew each time.
    WriteCardData(entries, c.bytes);
    // New items start without flags, so set and emptied can only come from this case's extraction.
    const RAMReference items = NewItems(3);
    card_data::Extract(card, items);
    std::vector<uint32_t> filled;
    for (uint32_t i = 1; i <= 3; ++i) {
      // Damage does not cut the extraction short for the form: items without usable data are still
      // reached and emptied, so none keeps old contents.
      EXPECT_TRUE(Of(Item(items, i)).set) << i;
      if (!Of(Item(items, i)).emptied) filled.push_back(i);
    }
    EXPECT_EQ(filled, c.filled);
  }
}

}  // namespace
