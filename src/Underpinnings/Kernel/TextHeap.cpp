/*
 * Packs short texts one after another into an object's extra data and names each by the byte
 * offset that adding it returned. Removing a text just flags its entry and adds its bytes to a
 * running total, so the other offsets stay valid. Compaction later closes the gaps and tells the
 * hash table every offset that changes; offsets held anywhere else are stale from then on. Entries
 * have no index and are found by stepping from header to header, so each length must stay intact,
 * even in deleted entries.
 */
#include "Underpinnings/Kernel/TextHeap.h"

#include <array>
#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Utilities/ByteCopying.h"

namespace {

using Fields = TextHeap_Fields;

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

// The characters of one entry: on the stack up to 256 bytes, else from the
// host heap.
class CharacterBuffer {
 public:
  explicit CharacterBuffer(uint32_t bytes) {
    if (bytes > local_.size()) heap_.resize(bytes);
  }
  // The vector is filled just for sizes above 256 bytes, so its emptiness tells which storage is
  // in use: 128 characters stay on the stack, 129 go to the heap. The pointer is good only while
  // this object lives.
  uint8_t* Bytes() { return heap_.empty() ? local_.data() : heap_.data(); }

 private:
  std::array<uint8_t, TextHeader::kStackBufferBytes> local_{};
  std::vector<uint8_t> heap_;
};

struct Entry {
  uint32_t size = 0;  // 0: no whole entry here
  bool deleted = false;
};

// The entry at the offset of an extra part of `extraSize` bytes at `extra`.
Entry EntryAt(Address extra, uint32_t extraSize, uint32_t offset) {
  // The offset is tested first so that the subtraction cannot wrap; then two bytes must remain for
  // the header.
  if (offset >= extraSize || extraSize - offset < TextHeader::size) return {};
  uint8_t first = Board::Load8(extra + offset);
  // The header bytes 0x81 0x02 give the length 0x102 = 258, an entry size of 2 + 516 = 518 bytes,
  // and the deleted flag.
  uint32_t size = TextHeader::EntrySize(TextHeader::Length(first, Board::Load8(extra + offset + 1)));
  if (size > extraSize - offset) return {};
  return {size, (first & TextHeader::kDeletedBit) != 0};
}

// The entry at the offset, checked: a bad offset is refused (nil size).
Entry LiveEntryAt(RAMReference self, uint32_t offset) {
  // The offset must be the start of an entry. One that points into the middle would have character
  // bytes decoded as a header.
  Entry entry = EntryAt(Object_PeekExtra(self), Object_ExtraSize(self), offset);
  TAVEL_CHECK_TEXT(entry.size != 0, "index < ExtraSize(self)");
  TAVEL_CHECK_TEXT(entry.size == 0 || !entry.deleted, "!((const TextHeader *)(dictStart + index))->Deleted()");
  return entry;
}

// Sets bit 7 and leaves the length as it is, so scans can still step over the entry. The running
// total is left to the caller.
void MarkDeleted(RAMReference self, uint32_t offset) {
  Address extra = Object_BeginModifyExtra(self);
  Board::Store8(extra + offset, Board::Load8(extra + offset) | TextHeader::kDeletedBit);
  Object_EndModifyExtra(self);
}

void Log(const char* format, uint32_t a, uint32_t b = 0) {
  if constexpr (kSimulatorBuild) {
    NoteDebugMessageLocation(__FILE__, __LINE__);
    DebugWarning(format, int(a), int(b));
  }
}

}  // namespace

void TextHeap_Clear(RAMReference self) {
  // The total goes back to 0 together with the entries it counted.
  Object_SetExtraSize(self, 0);
  WriteWordField(self, Fields::deletedNamesSizeOffset, 0);
}

uint32_t TextHeap_AddTextString(RAMReference self, RAMReference text) {
  // The new entry starts at the present end, and that offset is the name handed back to the
  // caller.
  uint32_t offset = Object_ExtraSize(self);
  uint32_t length = 0;
  // A nil text or one without characters is still stored, as a bare two-byte header, so it gets an
  // offset of its own.
  if (!text.IsNil() && Send(text, kHasCharactersOperation) != 0) length = Send(text, kTextLengthOperation);
  // The header has 14 bits for the length; a longer text is cut to 16,383 characters rather than
  // refused.
  if (length > TextHeader::MaximumLength) {
    Log("text added to text heap is too long (%d characters), truncating to %d characters", length,
        TextHeader::MaximumLength);
    length = TextHeader::MaximumLength;
  } else if (length > TextHeader::kUsualLength) {
    Log("text added to text heap is over 1024 characters (%d characters) - is this really what you want?", length);
  }
  // The characters are fetched before the heap object is opened for modification, so no call to
  // the text layer falls between the begin and end calls.
  CharacterBuffer characters(2 * length);
  if (length != 0) {
    TextRange range{0, length};
    Intrinsic(kCopyTextRangeToBufferIntrinsic, text.Value(),
              Arguments(&range, reinterpret_cast<ArgumentWord>(characters.Bytes())));
  }
  // Grown first: without room the heap stays as it was.
  Object_SetExtraSize(self, offset + TextHeader::EntrySize(length));
  Address entry = Object_BeginModifyExtra(self) + offset;
  // The mask leaves bits 7 and 6 clear, which makes the entry live. A length of 300 (0x12C) is
  // stored as 0x01 0x2C, and the entry takes 602 bytes.
  Board::Store8(entry, uint8_t((length >> 8) & 0x3F));
  Board::Store8(entry + 1, uint8_t(length));
  const uint8_t* bytes = characters.Bytes();
  for (uint32_t i = 0; i < 2 * length; ++i) Board::Store8(entry + TextHeader::size + i, bytes[i]);
  Object_EndModifyExtra(self);
  return offset;
}

RAMReference TextHeap_TextStringAtOffset(RAMReference self, uint32_t offset) {
  Entry entry = LiveEntryAt(self, offset);
  uint32_t length = entry.size == 0 ? 0 : (entry.size - TextHeader::size) / 2;
  // Nil stands both for a stored empty text and for an offset without an entry, should the check
  // return.
  if (length == 0) return nilObject;
  CharacterBuffer characters(2 * length);
  Address at = Object_PeekExtra(self) + offset + TextHeader::size;
  uint8_t* bytes = characters.Bytes();
  for (uint32_t i = 0; i < 2 * length; ++i) bytes[i] = Board::Load8(at + i);
  return RAMReference(uint32_t(
      Intrinsic(kNewTextFromCharactersIntrinsic, reinterpret_cast<ArgumentWord>(bytes), Arguments(length))));
}

void TextHeap_RemoveAtOffset(RAMReference self, uint32_t offset) {
  Entry entry = LiveEntryAt(self, offset);
  // Removed twice, a name would be counted twice.
  if (entry.size == 0 || entry.deleted) return;
  MarkDeleted(self, offset);
  // The size added includes the two header bytes, to match what compaction will free.
  WriteWordField(self, Fields::deletedNamesSizeOffset, TextHeap_DeletedNamesSize(self) + entry.size);
}

// Runs of deleted entries add to the displacement; each following run of
// live entries is re-pointed entry by entry, in increasing order, then moved
// down in one copy, so that a new offset is always below every offset not
// yet re-pointed.
void TextHeap_RemoveDeletedStrings(RAMReference self, RAMReference table) {
  // The running total alone decides whether there is work; the flags are not looked at when it is
  // 0.
  if (TextHeap_DeletedNamesSize(self) == 0) return;
  uint32_t size = Object_ExtraSize(self);
  uint32_t position = 0, displacement = 0;
  // The address of the extra part is fetched anew for each entry, so none is held across the sends
  // to the table. Finding no entry is accepted at the end of the data and fails the check before
  // it.
  auto entryAt = [&](uint32_t offset) {
    Entry entry = EntryAt(Object_PeekExtra(self), size, offset);
    TAVEL_CHECK_TEXT(entry.size != 0 || offset >= size, "sourceIndex < size");
    return entry;
  };
  // Live entries ahead of the first deleted one keep their offsets, so the table hears nothing
  // about them.
  for (Entry entry = entryAt(position); entry.size != 0 && !entry.deleted; entry = entryAt(position))
    position += entry.size;
  // Take sizes 6 live, 10 deleted, 4 live, 8 deleted, 12 live, 40 bytes in all. The displacement
  // becomes 10 and the third entry moves from 16 to 6; then it becomes 18 and the last moves from
  // 28 to 10. What remains is 40 - 18 = 22 bytes.
  while (position < size) {
    Entry entry = entryAt(position);
    if (entry.size == 0) break;  // a torn last entry: the scan ends there
    for (; entry.size != 0 && entry.deleted; entry = entryAt(position)) {
      displacement += entry.size;
      position += entry.size;
    }
    uint32_t runStart = position;
    for (; entry.size != 0 && !entry.deleted; entry = entryAt(position)) {
      Send(table, kChangeEntryDataOperation, Arguments(position, position - displacement));
      position += entry.size;
    }
    if (position > runStart) {
      Address extra = Object_BeginModifyExtra(self);
      // The source comes first, the destination second. The two ranges overlap when the run is
      // longer than the displacement.
      CopyBytesWithoutDispatching(extra + runStart, extra + runStart - displacement, position - runStart);
      Object_EndModifyExtra(self);
    }
    if (entry.size == 0) break;
  }
  // A torn tail is dropped with the deleted entries.
  uint32_t cut = displacement + (size - position);
  TAVEL_CHECK_TEXT(cut <= Object_ExtraSize(self), "displacement <= ExtraSize(self)");
  // This equals position - displacement, the end of the last run after its move. The shrink has to
  // come after all the copies, which still read from the old tail.
  Object_SetExtraSize(self, size - cut);
  WriteWordField(self, Fields::deletedNamesSizeOffset, 0);
}

// Only flags entries and recounts; the space is freed by a later TextHeap_RemoveDeletedStrings
// with the same table. The total is built from zero and replaces the stored one, so entries
// deleted earlier are not counted twice.
void TextHeap_DeleteUnreferencedNames(RAMReference self, RAMReference table) {
  uint32_t total = 0, position = 0;
  for (;;) {
    Entry entry = EntryAt(Object_PeekExtra(self), Object_ExtraSize(self), position);
    if (entry.size == 0) break;
    if (entry.deleted) {
      // The table is asked whether any of its entries holds this offset; -1 means none does.
      // Entries already deleted are counted without asking.
      total += entry.size;
    } else if (int32_t(Send(table, kFindEntryWithDataOperation, Arguments(position))) == -1) {
      MarkDeleted(self, position);
      total += entry.size;
    }
    position += entry.size;
  }
  WriteWordField(self, Fields::deletedNamesSizeOffset, total);
}

uint32_t TextHeap_DeletedNamesSize(RAMReference self) { return ReadWordField(self, Fields::deletedNamesSizeOffset); }
// Stores the value without comparing it to the flags. Setting 0 while entries are flagged makes
// compaction return at once and leave them in place.
void TextHeap_SetDeletedNamesSize(RAMReference self, uint32_t size) {
  WriteWordField(self, Fields::deletedNamesSizeOffset, size);
}

namespace {

using namespace native_routine_table;

using namespace SystemRoutineCode;

// These adapters unpack the argument words for the functions above; those without a result answer
// 0.
const Routine kRoutines[] = {
    {TextHeapCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextHeap_Clear(Ref(s));
       return 0;
     }},
    {TextHeapCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TextHeap_AddTextString(Ref(s), Ref(a.words[0])); }},
    {TextHeapCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextHeap_TextStringAtOffset(Ref(s), W(a.words[0])).Value();
     }},
    {TextHeapCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextHeap_RemoveAtOffset(Ref(s), W(a.words[0]));
       return 0;
     }},
    {TextHeapCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextHeap_RemoveDeletedStrings(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {TextHeapCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextHeap_DeleteUnreferencedNames(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {TextHeapCode(6), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextHeap_DeletedNamesSize(Ref(s)); }},
    {TextHeapCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextHeap_SetDeletedNamesSize(Ref(s), W(a.words[0]));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"TextHeap_AddTextString", TextHeapCode(1)},
    {"TextHeap_TextStringAtOffset", TextHeapCode(2)},
    {"TextHeap_RemoveAtOffset", TextHeapCode(3)},
    {"TextHeap_RemoveDeletedStrings", TextHeapCode(4)},
    {"TextHeap_DeleteUnreferencedNames", TextHeapCode(5)},
    {"TextHeap_DeletedNamesSize", TextHeapCode(6)},
    {"TextHeap_SetDeletedNamesSize", TextHeapCode(7)},
    {"TextHeap_Clear", TextHeapCode(0)},
};

}  // namespace

// Both tables use the same code numbers, so a renumbered routine has to change in each.
void InstallTextHeapRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
