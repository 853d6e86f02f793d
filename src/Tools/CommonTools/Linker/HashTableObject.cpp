/*
 * Keeps a chained hash table whose slots hold only indexes, while the entries themselves go to a
 * separate list. The slot count, the slot array and the header are given out only after a build,
 * so that a subclass can first insert what it has waiting. emitElements does not build and relies
 * on an earlier call that did.
 */
#include "Tools/CommonTools/Linker/HashTableObject.h"

#include <utility>

#include "Tools/CommonTools/Shared/BitsAndBytes.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

HashTableObject::HashTableObject(LinkedPackage* owner, RequiredClass tableClass, uint32_t entrySize,
                                 DataListObject* entries, SpecialObject* namesOrObjects)
    : SpecialList(owner, tableClass, nullptr), entrySize(entrySize), entries(entries), namesOrObjects(namesOrObjects) {}

void HashTableObject::fixSlotCount(uint32_t entryCount) {
  if (slots) return;
  slots = entryCount == 0 ? 1 : 1u << ceilLog2(entryCount);
  slotArray.assign(slots, 0);
}

void HashTableObject::build() { fixSlotCount(0); }

uint32_t HashTableObject::slotCount() const {
  self()->build();
  return slots;
}

const std::vector<uint32_t>& HashTableObject::getSlots() const {
  self()->build();
  return slotArray;
}

void HashTableObject::insert(std::unique_ptr<DataListEntry> entry) {
  // Without an earlier count this settles on one slot, so the modulo below cannot divide by zero.
  fixSlotCount(0);
  uint32_t slot = entry->hash % slots;
  uint32_t index = entries->append(std::move(entry));
  // With 4 slots, hashes 6 and 10 both fall in slot 2: if they are entries 5 and 6, the slot holds
  // 5 and entry 5's next becomes 6.
  if (slotArray[slot] == 0) {
    slotArray[slot] = index;
    return;
  }
  uint32_t last = slotArray[slot];
  while (entries->entry(last).next) last = entries->entry(last).next;
  entries->entry(last).next = index;
}

void HashTableObject::emitContents(LinkerSegment&, ByteWeb& web) {
  build();
  if (slots == 0 || slots != 1u << ceilLog2(slots)) fatalError("numSlots != 0 && numSlots == (uint) 1<<lg2(numSlots)");
  emitReferenceSlot(web, entries);
  web.emitWord(entrySize);
  web.emitWord(static_cast<uint32_t>(ceilLog2(slots)));
  web.emitWord(entries->count());
  web.emitWord(0);
  web.emitHalfword(0);
  web.emitHalfword(0);
  emitReferenceSlot(web, namesOrObjects);
}

void HashTableObject::emitElements(LinkerSegment&, ByteWeb& web) {
  for (uint32_t slot : slotArray) web.emitWord(slot);
}
