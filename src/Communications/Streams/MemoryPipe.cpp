/*
 * Queues bytes in the pipe object's own pages. Drain takes the writer's buffered bytes and Append
 * stores them; a refill moves the oldest bytes into the reader buffer, and Read copies from that
 * window to the caller, refilling when it runs out. Writing and reading share the flipped flag,
 * unwrittenBytes and readBytes, which together with the extra size locate both ends of the data,
 * so a change to one must keep the others in step. The slow variant adds a timed wait in front of
 * the same code.
 */
#include "Communications/Streams/MemoryPipe.h"

#include <algorithm>
#include <array>

#include "Communications/Streams/Reader.h"
#include "Communications/Streams/StreamCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

using namespace memory_pipe_fields;

namespace {

constexpr uint32_t kPage = kMemoryPipePageBytes;
using Page = std::array<uint8_t, kMemoryPipePageBytes>;

// 0 stays 0, 1 and 256 give 256, and 257 gives 512, so a pipe with no data needs no page.
uint32_t RoundUpToPage(uint32_t n) { return (n + kPage - 1) / kPage * kPage; }
bool Flipped(RAMReference self) { return ReadBitField(self, kFlags, kFlippedBit) != 0; }

// Copies within the pipe's extra data go through the host a page at a time;
// the extra data's address is taken afresh for each, after any resize.
void CopyIn(RAMReference self, uint32_t offset, const uint8_t* bytes, uint32_t count) {
  if (count == 0) return;
  Board::WriteBytes(Object_BeginModifyExtra(self) + offset, bytes, count);
  Object_EndModifyExtra(self);
}
void CopyOut(RAMReference self, uint32_t offset, uint8_t* bytes, uint32_t count) {
  if (count != 0) Board::ReadBytes(Object_PeekExtra(self) + offset, bytes, count);
}

// Pages [0, pages) move up by `by` pages, the highest first.
void MovePagesUp(RAMReference self, uint32_t pages, uint32_t by) {
  Page page;
  // Going down from the top keeps a page from being overwritten before it is copied: when two
  // pages move up by one, page 1 goes to 2 first, then page 0 to 1.
  for (uint32_t i = pages; i-- > 0;) {
    CopyOut(self, i * kPage, page.data(), kPage);
    CopyIn(self, (i + by) * kPage, page.data(), kPage);
  }
}

// Page i swaps with page count - 1 - i.
void ReversePages(RAMReference self) {
  const uint32_t pages = Object_ExtraSize(self) / kPage;
  Page low, high;
  for (uint32_t i = 0; i < pages / 2; ++i) {
    const uint32_t j = pages - 1 - i;
    CopyOut(self, i * kPage, low.data(), kPage);
    CopyOut(self, j * kPage, high.data(), kPage);
    CopyIn(self, i * kPage, high.data(), kPage);
    CopyIn(self, j * kPage, low.data(), kPage);
  }
}

void Wait(uint32_t milliseconds) {
  const RAMReference timer = Object_NewTransient(kTimerClass, 0);
  Timer_BlockFor(timer, milliseconds);
  Intrinsic(kDestroyIntrinsic, timer.Value());
}

}  // namespace

RAMReference NewMemoryPipe(bool slow) { return Object_NewTransient(slow ? kSlowMemoryPipeClass : kMemoryPipeClass, 0); }

// Empties the pipe and puts its pages back in writing order before the writer itself is opened.
// The three read positions are made equal, which is how Read knows that it must refill. A reader
// buffer made earlier is kept and used again.
void MemoryPipe_DoOpenWriter(RAMReference self) {
  WriteWordField(self, kReadBytes, 0);
  WriteWordField(self, kUnwrittenBytes, 0);
  WriteBitField(self, kFlags, kFlippedBit, 0);
  WriteWordField(self, kReadLow, 0);
  WriteWordField(self, kReadHigh, 0);
  WriteWordField(self, kReadCurrent, 0);
  Object_SetExtraSize(self, 0);
  Writer_DoOpenWriter(self);
}

uint32_t MemoryPipe_Unread(RAMReference self) {
  const uint32_t size = Object_ExtraSize(self);
  const uint32_t held = ReadWordField(self, kUnwrittenBytes) + ReadWordField(self, kReadBytes);
  // With 300 bytes written and 240 of them refilled, the size is 512, unwrittenBytes 212 and
  // readBytes 240, which leaves 60. The test keeps the unsigned difference from wrapping.
  return size > held ? size - held : 0;
}

void MemoryPipe_Append(RAMReference self, const uint8_t* bytes, uint32_t count) {
  if (count == 0) return;
  const uint32_t size = Object_ExtraSize(self);
  const uint32_t unwritten = std::min(ReadWordField(self, kUnwrittenBytes), size);
  const uint32_t used = size - unwritten;
  const uint32_t newSize = RoundUpToPage(used + count);
  if (!Flipped(self)) {
    // Most small appends fit the slack and need no resize: with 300 bytes used of 512, another 100
    // still round up to 512.
    if (newSize != size) Object_SetExtraSize(self, newSize);
    CopyIn(self, used, bytes, count);
  } else {
    // The free tail of the newest page (page 0) first.
    const uint32_t intoTail = std::min(count, unwritten);
    // The slack is at the end of page 0, so its first free byte is at kPage - unwritten. With no
    // slack, as when refills have dropped all the pages, nothing is copied here and all the bytes
    // go into new pages.
    CopyIn(self, kPage - unwritten, bytes, intoTail);
    const uint32_t rest = count - intoTail;
    if (rest != 0) {
      // New pages in front: the old ones move up, the new data's pages go
      // below them newest first, its last (partial) page at offset 0.
      const uint32_t added = (newSize - size) / kPage;
      Object_SetExtraSize(self, newSize);
      MovePagesUp(self, size / kPage, added);
      // Appending 600 bytes with 100 free puts bytes 0 to 99 in the tail and adds two pages: bytes
      // 100 to 355 go to page 1 and bytes 356 to 599 to page 0, leaving 12 bytes free there.
      for (uint32_t k = 0; k < added; ++k) {
        const uint32_t from = intoTail + k * kPage;
        CopyIn(self, (added - 1 - k) * kPage, bytes + from, std::min(kPage, count - from));
      }
    }
  }
  // The rounding keeps this between 0 and 255, so the slack always lies within the newest page.
  WriteWordField(self, kUnwrittenBytes, newSize - used - count);
}

void MemoryPipe_Drain(RAMReference self) {
  const std::vector<uint8_t> bytes = Writer_PendingBytes(self);
  MemoryPipe_Append(self, bytes.data(), uint32_t(bytes.size()));
  // The writer lets go of its bytes only after they have been stored in the pages.
  Writer_KeepFrom(self, ReadWordField(self, writer_fields::kCurrent));
}

uint32_t MemoryPipe_DoRefillPipe(RAMReference self, uint32_t position) {
  // The window is emptied at position before anything can end the refill, so at the end of the
  // data Read finds current equal to high and no stale bytes.
  WriteWordField(self, kReadCurrent, position);
  WriteWordField(self, kReadLow, position);
  WriteWordField(self, kReadHigh, position);
  RAMReference buffer = ReadReferenceField(self, kReaderBuffer);
  if (buffer.IsNil()) {
    buffer = Buffer_NewBufferNear(kBufferClass, self, kReaderBufferBytes);
    WriteReferenceField(self, kReaderBuffer, buffer);
  }
  const uint32_t count = std::min(MemoryPipe_Unread(self), Object_ExtraSize(buffer));
  if (count == 0) return kReaderEndOfData;
  // Reversed only once: later appends already put new pages in front, and a second reversal would
  // bring the newest page to the end, where reading starts.
  if (!Flipped(self)) {
    ReversePages(self);
    WriteBitField(self, kFlags, kFlippedBit, 1);
  }
  const uint32_t size = Object_ExtraSize(self);
  uint32_t readBytes = ReadWordField(self, kReadBytes);
  uint8_t bytes[kReaderBufferBytes];
  // From the last page at readBytes, then page by page toward the front.
  uint32_t page = size / kPage - 1;
  for (uint32_t taken = 0; taken < count;) {
    const uint32_t n = std::min(count - taken, kPage - readBytes);
    CopyOut(self, page * kPage + readBytes, bytes + taken, n);
    taken += n;
    readBytes += n;
    // A refill may cross pages. With readBytes at 240 and 60 bytes to take, 16 come from the last
    // page and 44 from the one before it. When the page's end is also the end of the request, page
    // stays put, so it cannot drop below 0.
    if (readBytes == kPage && taken < count) {
      --page;
      readBytes = 0;
    }
  }
  // The field still holds the count from before this refill. In the same example 512 - 240 - 60
  // leaves 212, all of it slack; that rounds up to 256, so one page is dropped and readBytes
  // becomes 44. The bytes were copied out above because this shrinking discards the end of the
  // data.
  const uint32_t left = size - ReadWordField(self, kReadBytes) - count;
  const uint32_t newSize = RoundUpToPage(left);
  Object_SetExtraSize(self, newSize);
  WriteWordField(self, kReadBytes, newSize - left);
  CopyIn(buffer, 0, bytes, count);
  WriteWordField(self, kReadHigh, position + count);
  return kReaderFilled;
}

uint32_t MemoryPipe_Read(RAMReference self, uint8_t* destination, uint32_t count) {
  // Whatever the writer still holds is part of what can be read.
  if (!Writer_Closed(self) && ReadWordField(self, writer_fields::kCurrent) != ReadWordField(self, writer_fields::kLow))
    Writer_FlushWriter(self);
  uint32_t delivered = 0;
  while (delivered < count) {
    uint32_t current = ReadWordField(self, kReadCurrent);
    if (current == ReadWordField(self, kReadHigh)) {
      // The refill is dispatched as an operation rather than called directly, so a slow pipe's own
      // refill runs here; the false argument lets it wait.
      const auto result =
          uint32_t(ObjectMethod(self.Value(), kDoRefillPipeOperation, Arguments(current, uint32_t(false))));
      if (result == kReaderEndOfData) break;
      current = ReadWordField(self, kReadCurrent);
      // A refill that reports success but leaves the window empty would otherwise keep this loop
      // going forever.
      if (current == ReadWordField(self, kReadHigh)) break;
    }
    const uint32_t low = ReadWordField(self, kReadLow);
    const uint32_t n = std::min(count - delivered, ReadWordField(self, kReadHigh) - current);
    // With a null destination the bytes are skipped: the position advances and they count as
    // delivered.
    if (destination != nullptr)
      CopyOut(ReadReferenceField(self, kReaderBuffer), current - low, destination + delivered, n);
    WriteWordField(self, kReadCurrent, current + n);
    delivered += n;
  }
  return delivered;
}

void SlowMemoryPipe_DoSeekWriter(RAMReference self) {
  Wait(kSlowMemoryPipeWait);
  MemoryPipe_Drain(self);
}

uint32_t SlowMemoryPipe_DoRefillPipe(RAMReference self, uint32_t position, bool noWait) {
  if (!noWait) Wait(kSlowMemoryPipeWait);
  return MemoryPipe_DoRefillPipe(self, position);
}

namespace {

using namespace native_routine_table;
using stream_code_words::kMemoryPipeFirst;
using stream_code_words::kSlowMemoryPipeFirst;

const Routine kRoutines[] = {
    {kMemoryPipeFirst + 0, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MemoryPipe_Drain(Ref(s)), 0; }},
    {kMemoryPipeFirst + 1,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MemoryPipe_DoOpenWriter(Ref(s)), 0; }},
    {kMemoryPipeFirst + 2,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return MemoryPipe_DoRefillPipe(Ref(s), W(a.words[0])); }},
    {kMemoryPipeFirst + 3,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return MemoryPipe_Read(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
     }},
    {kSlowMemoryPipeFirst + 0,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SlowMemoryPipe_DoSeekWriter(Ref(s)), 0; }},
    {kSlowMemoryPipeFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SlowMemoryPipe_DoRefillPipe(Ref(s), W(a.words[0]), uint8_t(a.words[1]) != 0);
     }},
};
const RoutineName kRoutineNames[] = {
    {"MemoryPipe_DoSeekWriter", kMemoryPipeFirst + 0},
    {"MemoryPipe_DoFlushWriter", kMemoryPipeFirst + 0},
    {"MemoryPipe_DoOpenWriter", kMemoryPipeFirst + 1},
    {"MemoryPipe_DoRefillPipe", kMemoryPipeFirst + 2},
    {"MemoryPipe_Read", kMemoryPipeFirst + 3},
    {"SlowMemoryPipe_DoSeekWriter", kSlowMemoryPipeFirst + 0},
    {"SlowMemoryPipe_DoRefillPipe", kSlowMemoryPipeFirst + 1},
};
// In operation-number order, as class objects list them.
constexpr SystemMethod kOperations[] = {
    {kStreamReadOperation.Value(), kNativeMethodKind, kMemoryPipeFirst + 3},
    {kDoFlushWriterOperation.Value(), kNativeMethodKind, kMemoryPipeFirst + 0},
    {kDoOpenWriterOperation.Value(), kNativeMethodKind, kMemoryPipeFirst + 1},
    {kDoSeekWriterOperation.Value(), kNativeMethodKind, kMemoryPipeFirst + 0},
    {kDoRefillPipeOperation.Value(), kNativeMethodKind, kMemoryPipeFirst + 2},
};
constexpr SystemMethod kSlowOperations[] = {
    {kDoSeekWriterOperation.Value(), kNativeMethodKind, kSlowMemoryPipeFirst + 0},
    {kDoRefillPipeOperation.Value(), kNativeMethodKind, kSlowMemoryPipeFirst + 1},
};

}  // namespace

std::span<const SystemMethod> MemoryPipeOperations() { return kOperations; }
std::span<const SystemMethod> SlowMemoryPipeOperations() { return kSlowOperations; }

void InstallMemoryPipeRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
