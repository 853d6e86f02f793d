/*
 * Moves a form's contents between its items and the bytes and object references in a card's extra
 * data. Reading copies the bytes, has ReadLayout find the items in them, and hands each to a
 * visitor; Extract is such a visitor plus a pass over the items left out. Store works in a fixed
 * order: ask the items, encode, destroy the old objects, resize, copy the new objects, write. The
 * bytes begin where the extra list ends, so entry count and bytes must change together.
 */
#include "ViewSystem/Cards/CardData.h"

#include <algorithm>

#include "SystemNumbers.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectFlags.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "ViewSystem/Cards/CardDataFormat.h"

namespace card_data {

namespace {

// The element kind of the card's extra list: object references.
constexpr uint32_t kReferenceListFormat = 13;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

uint32_t ListEntries(RAMReference card) {
  ObjectExtraListFormat format;
  Object_ExtraListFormat(card, format);
  return format.numElements;
}

// The card's extra data as the walk and the store see it: how many entries
// the list has, and the card-data bytes after them.
struct Extra {
  uint32_t entries = 0;
  std::vector<uint8_t> bytes;
};
Extra ReadExtra(RAMReference card) {
  Extra extra;
  if (!Exists(card)) return extra;
  extra.entries = ListEntries(card);
  // Entries take 4 bytes each: with 3 entries and 20 bytes of extra data, the card data is the 8
  // bytes from offset 12. The 64-bit product keeps a large entry count from wrapping.
  const uint64_t start = uint64_t(extra.entries) * 4, size = Object_ExtraSize(card);
  if (start >= size) return extra;
  extra.bytes.resize(size_t(size - start));
  Board::ReadBytes(Object_PeekExtra(card) + uint32_t(start), extra.bytes.data(), uint32_t(extra.bytes.size()));
  return extra;
}

// The reference of the list entry (from 0), made usable when it is stored
// relative to the ROM.
RAMReference EntryAt(RAMReference card, uint32_t entry) {
  // The extra data's address is fetched for each entry and not kept, since the card may move
  // between calls.
  const uint32_t stored = Board::Load32(Object_PeekExtra(card) + 4 * entry);
  const ROMReference reference(stored);
  if (reference.IsROMRelative()) return Object_InternalMakeROMReferenceUsable(card, reference);
  return RAMReference(stored);
}

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

void Clear(RAMReference list) {
  // Removing from the last position down leaves the lower positions unchanged, so the count is
  // read just once.
  for (uint32_t n = list_support::CountOf(list); n > 0; --n) Send(list, kRemoveAtOperation, Arguments(n));
}

struct Info {
  uint32_t objects = 0, size = 0;
};
Info InfoOf(RAMReference item) {
  Info info;
  // The item answers through the two pointers. A nil or vanished item leaves both at zero, which
  // Store takes as nothing to store.
  if (Exists(item)) Send(item, operation_FormDataInfo, Arguments(HostWord(&info.objects), HostWord(&info.size)));
  return info;
}

uint32_t ItemCount(RAMReference items) { return Exists(items) ? list_support::CountOf(items) : 0; }

}  // namespace

uint32_t EachItem(RAMReference card, RAMReference items, const ItemVisitor& visitor) {
  if (!Exists(items)) return 0;
  const Extra extra = ReadExtra(card);
  if (extra.bytes.empty()) return 0;
  const Layout layout = ReadLayout(extra.bytes, extra.entries);
  // ReadLayout never answers more objects than there are entries, so this cannot go below zero.
  // With 5 entries and 2 objects it is 3, and an item whose firstObject is 1 starts at entry 4.
  const uint32_t firstObjectEntry = extra.entries - layout.totalObjects;
  RAMReference objects = layout.totalObjects != 0 ? ObjectList_NewNonOwningList() : nilObject;
  uint32_t answer = 0;
  for (const StoredItem& stored : layout.items) {
    // Counted again for each stored item, as the visitor may have changed the list. An index past
    // the end finds no item and is passed over.
    const uint32_t count = ItemCount(items);
    const RAMReference item = stored.index <= count ? list_support::AtOf(items, stored.index) : nilObject;
    if (!Exists(item)) continue;
    if (stored.objectCount != 0) {
      // One list is refilled for each item and destroyed after the walk, so a visitor may use it
      // only during its call.
      Clear(objects);
      for (uint32_t k = 0; k < stored.objectCount; ++k)
        Send(objects, kAddLastOperation, Arguments(EntryAt(card, firstObjectEntry + stored.firstObject + k).Value()));
    }
    // The data lies in the local copy: it stays put if the visitor's calls move the card, but is
    // gone once the walk returns.
    answer = visitor(item, stored.index, stored.objectCount != 0 ? objects : nilObject,
                     extra.bytes.data() + stored.dataOffset, stored.dataSize);
    if (answer != 0) break;
  }
  if (!objects.IsNil()) Object_Destroy(objects);
  return answer;
}

std::vector<uint8_t> Bytes(RAMReference card) { return ReadExtra(card).bytes; }

uint32_t ObjectCount(RAMReference card) {
  const Extra extra = ReadExtra(card);
  return ReadLayout(extra.bytes, extra.entries).totalObjects;
}

RAMReference SharedCopyNear(RAMReference object, RAMReference near) {
  return Object_MakeShared(Object_CopyNear(object, near));
}

StoreOutcome Store(RAMReference card, RAMReference items, bool suppressCardData, ObjectCopier copier) {
  StoreOutcome outcome;
  if (!Exists(card) || !Exists(items)) return outcome;
  // First pass: what each item needs.
  const uint32_t count = ItemCount(items);
  uint64_t total = 0;
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference item = list_support::AtOf(items, i);
    // A vanished item becomes nil but keeps its place, because contents are stored by index.
    if (!item.IsNil() && !Exists(item)) {
      Send(items, kReplaceAtOperation, Arguments(i, nilObject.Value()));
      continue;
    }
    const Info info = InfoOf(item);
    // This comes before the text test, so an empty text item does not count as text entered.
    if (info.objects == 0 && info.size == 0) continue;
    total += info.objects;
    if (Object_Implements(item, HasText_)) outcome.textEntered = true;
  }
  // Both refusals come before the old card data is touched. After the second, textEntered may be
  // true although stored is false.
  if (suppressCardData && !outcome.textEntered) return outcome;
  if (total > kMaxTotalObjects) return outcome;

  // The items' contents, in index order.
  std::vector<ItemContents> contents(count);
  // All items' objects in one row, in item order, matching the counts Encode writes. Items with
  // nothing keep an empty entry in contents, from which Encode works out the skips.
  std::vector<RAMReference> objects;
  RAMReference objectList = nilObject;
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference item = list_support::AtOf(items, i);
    const Info info = InfoOf(item);
    if (info.objects == 0 && info.size == 0) continue;
    contents[i - 1].data.resize(info.size);
    if (info.objects != 0) {
      if (objectList.IsNil())
        objectList = ObjectList_NewNonOwningList();
      else
        Clear(objectList);
    }
    // A few bytes beyond what the item said, so that an item that writes
    // more than it announced cannot write past the buffer.
    std::vector<uint8_t> buffer(size_t(info.size) + 16);
    Send(item, operation_FormData,
         Arguments(info.objects != 0 ? objectList.Value() : nilObject.Value(), HostWord(buffer.data())));
    std::copy_n(buffer.begin(), info.size, contents[i - 1].data.begin());
    const uint32_t appended = info.objects != 0 ? list_support::CountOf(objectList) : 0;
    // Exactly the announced objects are stored, so that the total holds.
    for (uint32_t k = 1; k <= info.objects; ++k)
      objects.push_back(k <= appended ? list_support::AtOf(objectList, k) : nilObject);
    contents[i - 1].objectCount = info.objects;
  }
  const std::vector<uint8_t> bytes = Encode(contents);
  if (!objectList.IsNil()) Object_Destroy(objectList);

  // The old card data's objects go; the list keeps its leading entries.
  const uint32_t entries = ListEntries(card);
  const uint32_t oldTotal = std::min(ObjectCount(card), entries);
  // The card data's objects are the tail of the list: 5 entries with 2 objects leave 3 leading
  // ones, which are neither destroyed nor rewritten below.
  const uint32_t leading = entries - oldTotal;
  for (uint32_t k = 0; k < oldTotal; ++k) {
    const RAMReference old = EntryAt(card, leading + k);
    if (Exists(old)) Object_Destroy(old);
  }
  const uint32_t newEntries = leading + uint32_t(total);
  const bool isList = Object_InternalExtraIsList(card);
  // A list that holds the card's subviews keeps its element kind and bits.
  ObjectExtraListFormat format;
  Object_ExtraListFormat(card, format);
  if (!isList || format.numElements == 0) format = {0, kReferenceListFormat, 0};
  format.numElements = newEntries;
  // The first resize drops the old bytes and leaves just the list, so that size and list format
  // agree while the copies are made. With 3 leading entries and 1 new object that is 16 bytes.
  Send(card, kSetExtraSizeOperation, Arguments(4 * newEntries));
  if (newEntries == 0) {
    if (isList) Object_InternalSetExtraIsList(card, false);
  } else {
    if (!isList) Object_InternalSetExtraIsList(card, true);
    Object_SetExtraListFormat(card, format);
  }
  // The shared copies first: copying allocates, which may move the card.
  std::vector<RAMReference> copies;
  copies.reserve(objects.size());
  // A vanished object still takes an entry, as nil; leaving it out would shift later items'
  // objects against the encoded counts.
  for (const RAMReference object : objects)
    copies.push_back(Exists(object) ? copier(object, card) : nilObject);
  // The second resize makes room for the bytes behind the list: 4 entries and 10 bytes give 26.
  // The address is taken only afterwards, and nothing but the writes happens until the
  // modification ends.
  Send(card, kSetExtraSizeOperation, Arguments(4 * newEntries + uint32_t(bytes.size())));
  const Address extra = Object_BeginModifyExtra(card);
  for (uint32_t k = 0; k < copies.size(); ++k) Board::Store32(extra + 4 * (leading + k), copies[k].Value());
  Board::WriteBytes(extra + 4 * newEntries, bytes.data(), uint32_t(bytes.size()));
  Object_EndModifyExtra(card);
  outcome.stored = true;
  return outcome;
}

void Extract(RAMReference card, RAMReference items, bool skipText) {
  const uint32_t count = ItemCount(items);
  if (count == 0) return;
  // One mark per item of the list, however long it is.
  std::vector<bool> filled(count + 1, false);
  EachItem(card, items, [&](RAMReference item, uint32_t index, RAMReference objects, const uint8_t* data, uint32_t size) {
    if (skipText && Object_Implements(item, HasText_))
      Send(item, operation_SetFormData, Arguments(nilObject.Value(), HostWord<const uint8_t>(nullptr), 0));
    else
      Send(item, operation_SetFormData, Arguments(objects.Value(), HostWord(data), size));
    // Marked even when skipText emptied the item, so that the pass below does not empty it again.
    filled[index] = true;
    return 0u;
  });
  // With 4 items and stored ones at 1 and 3, this empties 2 and 4, which would otherwise keep what
  // they held before.
  for (uint32_t i = 1; i <= count; ++i) {
    if (filled[i]) continue;
    const RAMReference item = list_support::AtOf(items, i);
    if (Exists(item)) Send(item, operation_SetFormData, Arguments(nilObject.Value(), HostWord<const uint8_t>(nullptr), 0));
  }
}

}  // namespace card_data
