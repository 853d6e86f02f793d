/*
 * Reads clusters out of the target's memory: it walks the locators on their heap pages and finds
 * the names of clusters and their objects. EachLocator picks the heaps, the source roster's and
 * then a persistent cluster's shadow, and EachLocatorOfHeap follows the chain of pages in each.
 * Name tries the text in a package cluster's extra data, then NameOf, which searches two
 * dictionaries through NameInDictionary and TextAt, and ends with a fixed label.
 */
#include "Tools/CommonTools/Debugger/PeerglassCluster.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "Tools/CommonTools/Debugger/PeerglassDereference.h"
#include "Tools/CommonTools/Debugger/PeerglassField.h"
#include "Tools/CommonTools/Debugger/PeerglassLocator.h"
#include "Tools/CommonTools/Debugger/PeerglassReference.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Shared/StringLiterals.h"
#include "Underpinnings/DataStructures/Assertion.h"

namespace {

constexpr PeerglassUint32 kPageBytes = 256;
// A locator is two words of 4 bytes, so 32 of them fill the 256 bytes of a page.
constexpr int kLocatorsPerPage = 32;
constexpr PeerglassUint32 kLargestPageIndex = 0xFFFF;
constexpr PeerglassUint32 kHeapPageDirectory = 12;
constexpr PeerglassUint32 kRosterHeap = 4;
// A text heap name: a 16-bit count (its low 14 bits) of 16-bit characters.
constexpr PeerglassUint32 kNameLengthMask = 0x3FFF;

// The object a reference leads to, owned by the caller; null for none.
std::unique_ptr<PeerglassInstance> ReferentOf(PeerglassTarget* target, PeerglassUint32 reference) {
  // The dereference owns its referent and takes it along when this function ends, so the caller
  // gets a clone.
  PeerglassDereference dereference(target, reference);
  return std::unique_ptr<PeerglassInstance>(dereference.Referent() ? dereference.Referent()->Clone() : nullptr);
}

// Copies the text cut to the buffer's length less one; its length.
int CopyCut(char* buffer, std::size_t length, const char* text) {
  // Without this test length - 1 would wrap to a huge value, and there is no room even for the
  // terminator.
  if (length == 0) return 0;
  std::size_t count = std::strlen(text);
  if (count > length - 1) count = length - 1;
  std::memcpy(buffer, text, count);
  buffer[count] = 0;
  return static_cast<int>(count);
}

}  // namespace

PeerglassCluster::PeerglassCluster(PeerglassTarget* target, PeerglassUint32 classNumber, PeerglassAddress address)
    : PeerglassInstance(target, classNumber, address) {}

PeerglassInstance* PeerglassCluster::Clone() const {
  auto* copy = new (std::nothrow) PeerglassCluster(getTarget(), const_cast<PeerglassCluster*>(this)->classRecord().number(), address());
  if (copy) CopyHeaderTo(*copy);
  return copy;
}

// Reads the roster's address from the field named after the heap ("source" gives "sourceRoster"),
// then the heap's address from the roster. False means that the roster is 0 or a read failed; true
// can still come with a heap of 0, which callers must test for.
bool PeerglassCluster::HeapOfRoster(const char* heapName, PeerglassAddress* heap) {
  DATA_STRUCTURE_CHECK(!std::strcmp(heapName, "source") || !std::strcmp(heapName, "shadow"),
                       "!strcmp(heapName, \"source\") || !strcmp(heapName, \"shadow\")");
  PeerglassUint32 roster = 0;
  std::string field = std::string(heapName) + "Roster";
  return ReadFieldUnsigned(field.c_str(), &roster) == 0 && roster != 0 &&
         getTarget()->ReadUnsigned(roster + kRosterHeap, 4, heap) == 0;
}

void PeerglassCluster::ReadFilterTables() {
  if (tablesRead) return;
  // Set before reading, so a failed read is not repeated for each page. The tables then stay empty
  // or short, and the filter lets more locators through.
  tablesRead = true;
  auto read = [&](const char* field, std::vector<PeerglassUint32>& table) {
    PeerglassUint32 reference = 0, count = 0;
    if (ReadFieldUnsigned(field, &reference) != 0 || reference == 0) return;
    std::unique_ptr<PeerglassInstance> object = ReferentOf(getTarget(), reference);
    if (!object || object->ReadFieldUnsigned("numEntries", &count) != 0) return;
    PeerglassInt32 extra = object->ExtraDataLength();
    // Entries of 8 bytes after a header word, as many as the count says
    // and the extra data holds.
    PeerglassUint32 room = extra > 4 ? (static_cast<PeerglassUint32>(extra) - 4) / 8 : 0;
    // With 20 bytes of extra data there is room for (20 - 4) / 8 = 2 entries, so a count of 5
    // becomes 2 and the loop stays inside the object.
    if (count > room) count = room;
    for (PeerglassUint32 i = 0; i < count; ++i) {
      PeerglassUint32 word = 0;
      if (getTarget()->ReadUnsigned(object->ExtraDataAddress() + 4 + 8 * i, 4, &word) != 0) return;
      // Only the first word of each 8-byte entry is kept, as the reference that Holds compares.
      table.push_back(word);
    }
  };
  read("committedTable", committedTable);
  read("pristineTable", pristineTable);
  // Sorted, so that each locator of a walk is looked up, not sought.
  std::sort(committedTable.begin(), committedTable.end());
  std::sort(pristineTable.begin(), pristineTable.end());
}

// A page's locators come in ascending order: each table is sought once
// for the page's first reference, and its cursor then only moves on.
bool PeerglassCluster::TableCursor::Holds(PeerglassUint32 reference) {
  while (at != end && *at < reference) ++at;
  // In a table of 0x104 and 0x11C, asking for 0x10C moves the cursor to 0x11C and answers false.
  // Asking for 0x104 after that would miss it, so references must never go down.
  return at != end && *at == reference;
}

// The cursor holds iterators into the table, so the table must be filled and sorted before this
// call and stay unchanged while the cursor is used.
PeerglassCluster::TableCursor PeerglassCluster::CursorFrom(const std::vector<PeerglassUint32>& table,
                                                           PeerglassUint32 reference) const {
  return {std::lower_bound(table.begin(), table.end(), reference), table.end()};
}

int PeerglassCluster::EachLocatorOfHeap(PeerglassAddress heap, bool generationFilter,
                                         PeerglassEachLocatorMethod callback, void* userData) {
  PeerglassTarget* target = getTarget();
  PeerglassUint32 directory = 0, entriesHandle = 0, entries = 0, page0 = 0, entrySize = 0, index = 0;
  PeerglassInt32 nextOffset = target->FieldOffset("PageDirectoryEntry::nextClusterPageIndex");
  PeerglassField* first = FieldNamed("firstPageIndex");
  // These reads all come before the first callback, so a failure here means that no locator of
  // this heap has been handed out.
  if (nextOffset < 0 || !first || first->ReadUnsigned(&index) != 0 ||
      target->ReadUnsigned(heap + kHeapPageDirectory, 4, &directory) != 0 ||
      target->ReadLayoutField(directory, "LocatorPageDirectory::pageDirectoryArray", 4, &entriesHandle) != 0 ||
      target->ReadUnsigned(entriesHandle, 4, &entries) != 0 ||
      target->ReadLayoutField(directory, "LocatorPageDirectory::locatorPageArray", 4, &page0) != 0 ||
      target->TypeSize("PageDirectoryEntry", &entrySize) != 0)
    return -1;
  // The end mark is all ones in the field's own width: 2 bytes give (1 << 16) - 1 = 0xFFFF. Four
  // bytes are treated apart because shifting a 32-bit value by 32 is undefined.
  PeerglassUint32 none = first->byteCount() >= 4 ? 0xFFFFFFFF : (1u << (8 * first->byteCount())) - 1;
  // Remembers the pages visited, so a chain that leads back to an earlier page ends the walk
  // instead of repeating forever. The result is then still 0.
  std::vector<bool> seen(kLargestPageIndex + 1);
  while (index != none && index <= kLargestPageIndex && !seen[index]) {
    seen[index] = true;
    unsigned char page[kPageBytes];
    PeerglassAddress pageAddress = page0 + index * kPageBytes;
    if (target->ReadMemory(pageAddress, page, kPageBytes) != 0) return -1;
    if (generationFilter) ReadFilterTables();
    TableCursor committed = CursorFrom(committedTable, pageAddress + 4);
    TableCursor pristine = CursorFrom(pristineTable, pageAddress + 4);
    for (int i = 0; i < kLocatorsPerPage; ++i) {
      PeerglassLocator locator(target, pageAddress + 8 * i, target->ConvertUnsigned(page + 8 * i, 4),
                               target->ConvertUnsigned(page + 8 * i + 4, 4));
      if (locator.IsUnattached() || locator.IsIndirect() || locator.ClassNumber() == 0) continue;
      if (generationFilter) {
        // A locator is left out only when the table for its own generation lists it: committed for
        // 2, pristine for 3. Other generations pass the filter.
        if (locator.Generation() == 2 && committed.Holds(locator.AsReference())) continue;
        if (locator.Generation() == 3 && pristine.Holds(locator.AsReference())) continue;
      }
      if (callback(&locator, userData) == 0) break;
    }
    PeerglassInt32 next = 0;
    if (target->ReadSigned(entries + index * entrySize + static_cast<PeerglassUint32>(nextOffset), 2, &next) != 0)
      return -1;
    // The link is a signed 16-bit value, so 0xFFFF arrives as -1 and ends the chain; the highest
    // page a link can lead to is 0x7FFF.
    index = next < 0 ? none : static_cast<PeerglassUint32>(next);
  }
  return 0;
}

int PeerglassCluster::EachLocator(bool generationFilter, PeerglassEachLocatorMethod callback, void* userData) {
  DATA_STRUCTURE_CHECK(classRecord().Implements("ObjectCluster"), "Implements(\"ObjectCluster\")");
  if (!callback) return -1;
  PeerglassAddress source = 0, shadow = 0;
  if (!HeapOfRoster("source", &source)) return -1;
  // A roster without a RAM heap (a ROM volume's, the source of a cluster
  // kept in ROM with its shadow in RAM) has no locator pages: address 0
  // would read low memory as a page directory.
  if (source != 0 && EachLocatorOfHeap(source, generationFilter, callback, userData) != 0) return -1;
  // The shadow heap is optional: if it cannot be read, the call still succeeds. When it is the
  // same heap as the source it is skipped, or its locators would be handed out twice.
  if (classRecord().Implements("PersistentCluster") && HeapOfRoster("shadow", &shadow) && shadow != source &&
      shadow != 0)
    return EachLocatorOfHeap(shadow, generationFilter, callback, userData);
  return 0;
}

// ---- names

namespace {

// The name at the byte offset of a text heap object's extra data, in the
// foundation's escaped form, cut to the buffer's length.
int TextAt(PeerglassTarget* target, PeerglassUint32 textHeap, PeerglassUint32 offset, char* buffer,
           std::size_t length) {
  std::unique_ptr<PeerglassInstance> heap = ReferentOf(target, textHeap);
  if (!heap) return 0;
  PeerglassInt32 extra = heap->ExtraDataLength();
  PeerglassUint32 count = 0;
  // Comparing the offset with extra - 2 avoids the wrap that offset + 2 could suffer, and testing
  // extra < 2 first keeps the subtraction from going below zero.
  if (extra < 2 || offset > static_cast<PeerglassUint32>(extra) - 2 ||
      target->ReadUnsigned(heap->ExtraDataAddress() + offset, 2, &count) != 0)
    return 0;
  count &= kNameLengthMask;
  // With 20 bytes of extra data and offset 6, (20 - 2 - 6) / 2 = 6 characters fit; a count of 7
  // gives no name at all, not a shortened one.
  if (count > (static_cast<PeerglassUint32>(extra) - 2 - offset) / 2) return 0;
  std::string text;
  for (PeerglassUint32 i = 0; i < count; ++i) {
    PeerglassUint32 character = 0;
    if (target->ReadUnsigned(heap->ExtraDataAddress() + offset + 2 + 2 * i, 2, &character) != 0) return 0;
    char escaped[16];
    escapeCharacter(static_cast<UnicodeChar>(character), escaped);
    text += escaped;
  }
  // The cut falls on the escaped text, so a short buffer can end in the middle of an escape.
  return CopyCut(buffer, length, text.c_str());
}

}  // namespace

// Finds where the object's text lies and has TextAt copy it. A dynamic dictionary is a hash table
// keyed by the locator's offset, a static one an array indexed by the locator's position. Failed
// reads, missing entries and other kinds of dictionary give 0, upon which NameOf goes on to its
// next dictionary.
int PeerglassCluster::NameInDictionary(PeerglassUint32 dictionaryReference, PeerglassUint32 reference, char* buffer,
                                       std::size_t length) {
  PeerglassTarget* target = getTarget();
  std::unique_ptr<PeerglassInstance> dictionary = ReferentOf(target, dictionaryReference);
  PeerglassUint32 tableReference = 0, textHeap = 0;
  if (!dictionary || dictionary->ReadFieldUnsigned("hashTable", &tableReference) != 0 ||
      dictionary->ReadFieldUnsigned("textHeap", &textHeap) != 0)
    return 0;
  std::unique_ptr<PeerglassInstance> table = ReferentOf(target, tableReference);
  if (!table || table->ExtraDataLength() < 4) return 0;
  PeerglassAddress extra = table->ExtraDataAddress();
  PeerglassUint32 extraLength = static_cast<PeerglassUint32>(table->ExtraDataLength());
  if (dictionary->classRecord().Implements("DynamicShadowedDictionary")) {
    PeerglassUint32 entrySize = 0, used = 0, locators = 0;
    PeerglassAddress heap = target->RAMHeapOf(reference);
    if (target->TypeSize("HashTableEntry", &entrySize) != 0 || entrySize < 8 ||
        table->ReadFieldUnsigned("numEntries", &used) != 0 || heap == 0 ||
        target->ReadLayoutField(heap, "RAMHeap::locatorArray", 4, &locators) != 0)
      return 0;
    // The slots after the header word, as many as the extra data holds.
    PeerglassUint32 size = (extraLength - 4) / entrySize;
    // An empty table would make key % size divide by zero; one whose count leaves no free slot is
    // refused as well.
    if (size == 0 || used >= size) return 0;
    // The key is the locator's byte offset in the heap's array, without the low three bits of the
    // reference: array 0x1000 and reference 0x102C give 0x28.
    PeerglassUint32 key = (reference - locators) & ~7u;
    PeerglassUint32 index = key % size;
    // Double hashing: in 7 slots key 40 starts at 40 % 7 = 5 and steps by 40 % 5 + 1 = 1, trying
    // 5, 6, 0 and so on. With one or two slots size - 2 would wrap or be zero, hence the fixed
    // step.
    PeerglassUint32 step = size > 2 ? key % (size - 2) + 1 : 1;
    for (PeerglassUint32 probe = 0; probe <= size; ++probe) {
      PeerglassAddress entry = extra + 4 + index * entrySize;
      PeerglassUint32 word = 0, offset = 0;
      if (target->ReadLayoutField(entry, "HashTableEntry::entryBitsAndKey", 4, &word) != 0) return 0;
      // Bits 1 and 2 are ignored and bit 0 must be set, so key 0x28 matches the words 0x29, 0x2B,
      // 0x2D and 0x2F.
      if ((word & ~6u) == key + 1) {
        if (target->ReadUnsigned(entry + 4, 4, &offset) != 0) return 0;
        return TextAt(target, textHeap, offset & 0x0FFFFFFF, buffer, length);
      }
      // An empty slot ends the probe; a deleted one (its word 4) does not.
      if (word == 0) return 0;
      index = (index + step) % size;
    }
    return 0;
  }
  if (dictionary->classRecord().Implements("StaticObjectNameDictionary")) {
    PeerglassUint32 base = 0, count = 0;
    if (dictionary->ReadFieldUnsigned("locatorRAMArrayOffset", &base) != 0 ||
        dictionary->ReadFieldUnsigned("numLookupTableEntries", &count) != 0 || reference < base)
      return 0;
    // Locators are 8 bytes apart, and the division also drops the low bits of the reference: base
    // 0x2000 and reference 0x2014 give index 2.
    PeerglassUint32 index = (reference - base) / 8;
    PeerglassInt32 halves = 0;
    // The index must lie within both the dictionary's count and the 16-bit entries that the extra
    // data holds. A negative entry gives no name.
    if (index >= count || index >= extraLength / 2 || target->ReadSigned(extra + 2 * index, 2, &halves) != 0 ||
        halves < 0)
      return 0;
    // Entries count in 16-bit units, so an entry of 5 means byte offset 10.
    return TextAt(target, textHeap, 2 * static_cast<PeerglassUint32>(halves), buffer, length);
  }
  return 0;
}

int PeerglassCluster::NameOf(PeerglassUint32 reference, char* buffer, std::size_t length) {
  DATA_STRUCTURE_CHECK(classRecord().Implements("ObjectCluster"), "Implements(\"ObjectCluster\")");
  if (!buffer || length == 0) return 0;
  buffer[0] = 0;
  if (!classRecord().Implements("PersistentCluster")) return 0;
  PeerglassAddress address = LocatorAddressOf(*getTarget(), reference);
  if (address == 0 || PeerglassLocator(getTarget(), address).Generation() == 0) return 0;
  // The pristine dictionary comes first, so its name wins when both have one.
  for (const char* field : {"pristineNameDictionary", "nameDictionary"}) {
    PeerglassUint32 dictionary = 0;
    if (ReadFieldUnsigned(field, &dictionary) != 0 || dictionary == 0) continue;
    int named = NameInDictionary(dictionary, reference, buffer, length);
    if (named > 0) return named;
  }
  buffer[0] = 0;
  return 0;
}

int PeerglassCluster::Name(char* buffer, std::size_t length) {
  if (!buffer || length == 0) return 0;
  buffer[0] = 0;
  PeerglassTarget* target = getTarget();
  PeerglassUint32 self = AsReference();
  // The object to look up in the dictionaries: the cluster itself, or for a package cluster its
  // contents or, failing those, its data.
  PeerglassUint32 object = self;
  if (classRecord().Implements("PackageCluster")) {
    PeerglassInt32 extra = ExtraDataLength();
    if (extra > 0) {
      // The string adds a terminator of its own, so extra data without a zero byte can still be
      // read as text. An empty text falls through to the dictionaries.
      std::string text(static_cast<std::size_t>(extra), '\0');
      if (target->ReadMemory(ExtraDataAddress(), text.data(), static_cast<PeerglassUint32>(extra)) == 0 &&
          CopyCut(buffer, length, text.c_str()) > 0)
        return static_cast<int>(std::strlen(buffer));
    }
    PeerglassUint32 value = 0;
    if (ReadFieldUnsigned("packageContents", &value) == 0 && value != 0)
      object = value;
    else if (ReadFieldUnsigned("packageData", &value) == 0 && value != 0)
      object = value;
  }
  int named = NameOf(object, buffer, length);
  if (named > 0) return named;
  // The labels serve only clusters without a name. The global is compared with self, since object
  // may by now be something inside the package.
  PeerglassUint32 transient = 0, isPackage = 0;
  if (target->ReadGlobal("transientCluster", 4, &transient) == 0 && transient == self)
    return CopyCut(buffer, length, "[transient cluster]");
  if (ReadFieldUnsigned("isPackageCluster", &isPackage) == 0 && isPackage != 0)
    return CopyCut(buffer, length, "[package cluster]");
  return 0;
}
