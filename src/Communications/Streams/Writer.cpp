/*
 * Buffers written bytes and decides when a subclass must take them away. PutByte and PutBytes
 * obtain space through Room, which dispatches DoSeekWriter when the buffer is full; flush and
 * close dispatch DoFlushWriter instead. All state is in the object's fields, and a subclass's
 * drain changes them, normally through Writer_PendingBytes and Writer_KeepFrom, so they are read
 * again after a drain. The tables at the end publish the routines as operations and intrinsics
 * under consecutive code words.
 */
#include "Communications/Streams/Writer.h"

#include <algorithm>
#include <array>

#include "Communications/Streams/PositionStream.h"
#include "Communications/Streams/StreamCodeWords.h"
#include "Communications/Streams/StreamForwarding.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

using namespace writer_fields;

namespace {

// A copy of the buffer fields at one moment, stale as soon as a method is dispatched. The byte for
// position p lies at start + (p - low) in the buffer's extra data.
struct Held {
  RAMReference buffer;
  uint32_t start;
  uint32_t low;
  uint32_t high;
  uint32_t current;
};

Held Snapshot(RAMReference self) {
  return {ReadReferenceField(self, kBuffer), ReadWordField(self, kStart), ReadWordField(self, kLow),
          ReadWordField(self, kHigh), ReadWordField(self, kCurrent)};
}

void Complain(const char* message) {
  // Misuse is reported in simulator builds only; elsewhere the caller's early return is silent.
  if constexpr (kSimulatorBuild) DebugWarning("%s", message);
}

// The subclass's drain, with the busy cursor moved first.
void Drain(RAMReference self, uint32_t position) {
  Intrinsic(kDriveBusyCursorIntrinsic);
  ObjectMethod(self.Value(), kDoSeekWriterOperation, Arguments(position));
}

bool Unbuffered(RAMReference self) { return ReadBitField(self, kFlags, kUnbufferedBit) != 0; }

// Full: drained until there is room. A drain that makes none fails
// rather than spinning.
Held Room(RAMReference self) {
  Held h = Snapshot(self);
  // Equality is enough as the test for full, since PutByte adds one and PutBytes never copies
  // beyond high.
  if (h.current != h.high) return h;
  Drain(self, h.current);
  h = Snapshot(self);
  // The drain belongs to the subclass, so its result is checked. After 240 bytes in a 240-byte
  // buffer, a drain that keeps nothing gives current 240 and high 480, which passes; one that
  // leaves high at 240 fails.
  if (h.current >= h.high || h.buffer.IsNil()) Fail(iStreamError);
  return h;
}

}  // namespace

bool Writer_Closed(RAMReference self) { return ReadBitField(self, kFlags, kClosedBit) != 0; }

void Writer_SetUnbuffered(RAMReference self, bool unbuffered) { WriteBitField(self, kFlags, kUnbufferedBit, unbuffered); }

void Writer_OpenWriter(RAMReference self) {
  if (self.IsNil()) return;
  // The positions are set first because DoOpenWriter derives high from low. Opening a writer that
  // is already open also restarts them at 0, so bytes not yet drained are forgotten.
  WriteWordField(self, kLow, 0);
  WriteWordField(self, kCurrent, 0);
  WriteWordField(self, kHigh, 0);
  ObjectMethod(self.Value(), kDoOpenWriterOperation);
  // Cleared last, so a failure in DoOpenWriter leaves the closed bit as it was.
  WriteBitField(self, kFlags, kClosedBit, 0);
}

void Writer_PutByte(RAMReference self, uint8_t byte) {
  if (self.IsNil()) return;
  if (Writer_Closed(self)) {
    Complain("called Write on a closed Writer");
    return;
  }
  const Held h = Room(self);
  // With start 0, low 240 and current 245 the byte goes to offset 5. The address is used only
  // between the begin and end calls.
  Address at = Object_BeginModifyExtra(h.buffer) + h.start + (h.current - h.low);
  Board::Store8(at, byte);
  Object_EndModifyExtra(h.buffer);
  WriteWordField(self, kCurrent, h.current + 1);
  // The whole Flush operation is dispatched, not just DoFlushWriter, so the stream's own flush
  // runs as well.
  if (Unbuffered(self)) ObjectMethod(self.Value(), kStreamFlushOperation);
}

void Writer_PutBytes(RAMReference self, const uint8_t* source, uint32_t count) {
  if (self.IsNil()) return;
  if (Writer_Closed(self)) {
    Complain("called Write on a closed Writer");
    return;
  }
  uint32_t done = 0;
  // 300 bytes into an empty 240-byte buffer go as 240, a drain, then 60. A write that exactly
  // fills the buffer does not drain; the next one does.
  while (done < count) {
    const Held h = Room(self);
    // Room guarantees high > current, so n is at least 1 and the loop advances.
    const uint32_t n = std::min(count - done, h.high - h.current);
    Address at = Object_BeginModifyExtra(h.buffer) + h.start + (h.current - h.low);
    Board::WriteBytes(at, source + done, n);
    Object_EndModifyExtra(h.buffer);
    // Stored on each pass, because the next Room reads current from the object and a drain must
    // see the bytes just copied.
    WriteWordField(self, kCurrent, h.current + n);
    done += n;
  }
  if (Unbuffered(self)) ObjectMethod(self.Value(), kStreamFlushOperation);
}

void Writer_FlushWriter(RAMReference self) {
  if (self.IsNil()) return;
  if (Writer_Closed(self)) {
    Complain("called Flush on a closed Writer");
    return;
  }
  // Writer's own DoFlushWriter does nothing, so bytes leave the buffer here only if the subclass
  // overrides it.
  ObjectMethod(self.Value(), kDoFlushWriterOperation);
}

void Writer_SeekWriter(RAMReference self, uint32_t position) {
  if (self.IsNil()) return;
  if (Writer_Closed(self) || ReadBitField(self, kFlags, kSeekableBit) == 0) {
    Complain("called Seek on a closed or unseekable Writer");
    return;
  }
  // The same operation Room uses to drain, but with the caller's position in place of current.
  ObjectMethod(self.Value(), kDoSeekWriterOperation, Arguments(position));
}

void Writer_CloseWriter(RAMReference self) {
  // Returning on a closed writer lets Finalize follow an explicit Close without flushing twice.
  if (self.IsNil() || Writer_Closed(self)) return;
  // Failures are held back so that the writer still ends closed and its buffer is destroyed. If
  // the flush fails, DoCloseWriter is skipped.
  const RAMReference failure = Try([&] {
    ObjectMethod(self.Value(), kDoFlushWriterOperation);
    ObjectMethod(self.Value(), kDoCloseWriterOperation);
  });
  WriteBitField(self, kFlags, kClosedBit, 1);
  const uint32_t high = ReadWordField(self, kHigh);
  // With low and current both at high nothing counts as pending, and bytes a failed flush left
  // behind are dropped.
  WriteWordField(self, kCurrent, high);
  WriteWordField(self, kLow, high);
  const RAMReference buffer = ReadReferenceField(self, kBuffer);
  // The field is cleared before the destroy, so the writer never refers to a dead buffer and a
  // later DoOpenWriter makes a new one.
  WriteReferenceField(self, kBuffer, nilObject);
  if (!buffer.IsNil()) Intrinsic(kDestroyIntrinsic, buffer.Value());
  if (!failure.IsNil()) Fail(failure);
}

void Writer_Write(RAMReference self, const uint8_t* source, uint32_t count) { Writer_PutBytes(self, source, count); }

void Writer_Flush(RAMReference self) {
  // The writer's bytes must leave its buffer before the stream's own flush, or that flush would
  // miss them.
  Writer_FlushWriter(self);
  Stream_Flush(self);
}

void Writer_Open(RAMReference self, uint32_t parameter, bool truncate) {
  Writer_OpenWriter(self);
  StreamForward_Open(self, parameter, truncate);
}

void Writer_Close(RAMReference self) {
  // Closed first, because the final drain may still need the stream below.
  Writer_CloseWriter(self);
  Stream_Close(self);
}

void Writer_Init(RAMReference self, ArgumentWord parameters) {
  // The inherited Init comes first; opening then dispatches DoOpenWriter. An override of it
  // therefore runs before a subclass that calls Writer_Init first, as TextWriter does, has set its
  // own fields.
  InheritedObjectMethod(kWriterClass, self.Value(), kInitOperation, Arguments(parameters));
  Writer_OpenWriter(self);
}

void Writer_Finalize(RAMReference self) {
  // Drains while the fields are still usable, before the inherited Finalize.
  Writer_CloseWriter(self);
  InheritedObjectMethod(kWriterClass, self.Value(), kFinalizeOperation);
}

void Writer_DoOpenWriter(RAMReference self) {
  RAMReference buffer = ReadReferenceField(self, kBuffer);
  // An existing buffer is reused, so opening twice does not create a second one.
  if (buffer.IsNil()) {
    buffer = Buffer_NewBufferNear(kBufferClass, self, kWriterBufferBytes);
    WriteReferenceField(self, kBuffer, buffer);
  }
  WriteWordField(self, kHigh, ReadWordField(self, kLow) + Object_ExtraSize(buffer) - ReadWordField(self, kStart));
}

std::vector<uint8_t> Writer_PendingBytes(RAMReference self) {
  const Held h = Snapshot(self);
  // Needs low <= current. When they are equal the buffer is not touched, which covers a closed
  // writer whose buffer is nil.
  std::vector<uint8_t> bytes(h.current - h.low);
  if (!bytes.empty()) Board::ReadBytes(Object_PeekExtra(h.buffer) + h.start, bytes.data(), uint32_t(bytes.size()));
  return bytes;
}

void Writer_KeepFrom(RAMReference self, uint32_t from) {
  const Held h = Snapshot(self);
  // from must lie in [low, current], or the subtraction wraps. With low 0, current 240 and from
  // 238, two bytes move to the front, low becomes 238 and high 478; current stays 240.
  const uint32_t kept = h.current - from;
  if (kept != 0 && from != h.low) {
    // Old and new places may overlap, so the bytes pass through a host copy.
    std::vector<uint8_t> bytes(kept);
    Board::ReadBytes(Object_PeekExtra(h.buffer) + h.start + (from - h.low), bytes.data(), kept);
    Board::WriteBytes(Object_BeginModifyExtra(h.buffer) + h.start, bytes.data(), kept);
    Object_EndModifyExtra(h.buffer);
  }
  WriteWordField(self, kLow, from);
  WriteWordField(self, kHigh, from + Object_ExtraSize(h.buffer) - h.start);
}

namespace {

using namespace native_routine_table;
using stream_code_words::kWriterFirst;

// Gives the void routines a result word of 0 by way of the comma operator.
constexpr ArgumentWord Done() { return 0; }

struct Operation {
  uint32_t number;
  NativeRoutine routine;
  const char* name;  // nil for the accessors the image makes itself
};

// An entry's index is its code word's offset from kWriterFirst, so inserting one shifts those
// after it and all the intrinsics. DoSeekWriter is absent: a subclass has to supply the drain.
constexpr Operation kOperations[] = {
    {kStreamWriteOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Writer_Write(Ref(s), HostPointer<const uint8_t*>(a.words[0]), W(a.words[1])), Done();
     },
     "Writer_Write"},
    {kStreamFlushOperation.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Writer_Flush(Ref(s)), Done(); },
     "Writer_Flush"},
    {kStreamOpenOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the flag word counts: 0x100 reads as false.
       return Writer_Open(Ref(s), W(a.words[0]), uint8_t(a.words[1]) != 0), Done();
     },
     "Writer_Open"},
    {kStreamCloseOperation.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Writer_Close(Ref(s)), Done(); },
     "Writer_Close"},
    {kDoFlushWriterOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Done(); },
     "Writer_DoFlushWriter"},
    {kDoCloseWriterOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Done(); },
     "Writer_DoCloseWriter"},
    {kDoOpenWriterOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Writer_DoOpenWriter(Ref(s)), Done(); }, "Writer_DoOpenWriter"},
    {kFinalizeOperation.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Writer_Finalize(Ref(s)), Done(); },
     "Writer_Finalize"},
    {kInitOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Writer_Init(Ref(s), a.words[0]), Done(); }, "Writer_Init"},
    {kStreamTargetOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), kTarget).Value(); }, nullptr},
    {kStreamSetTargetOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return WriteReferenceField(Ref(s), kTarget, Ref(a.words[0])), Done(); },
     nullptr},
    {kStreamReadOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Reads bypass the buffer and go straight to the forwarding routine.
       return StreamForward_Read(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
     },
     "Writer_Read"},
};

// The intrinsics, bound by name.
struct IntrinsicRoutine {
  NativeRoutine routine;
  const char* name;
};

// Unlike the operations these carry no operation number. PutByte keeps the low byte of its word,
// so 0x141 writes 0x41.
constexpr IntrinsicRoutine kIntrinsics[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Writer_SeekWriter(Ref(s), W(a.words[0])), Done(); },
     "Writer_SeekWriter"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Writer_FlushWriter(Ref(s)), Done(); },
     "Writer_FlushWriter"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Writer_CloseWriter(Ref(s)), Done(); },
     "Writer_CloseWriter"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Writer_PutByte(Ref(s), uint8_t(a.words[0])), Done(); },
     "Writer_PutByte"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Writer_PutBytes(Ref(s), HostPointer<const uint8_t*>(a.words[0]), W(a.words[1])), Done();
     },
     "Writer_PutBytes"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Writer_OpenWriter(Ref(s)), Done(); },
     "Writer_OpenWriter"},
};

// The intrinsics' code words follow the operations': 12 operations put Writer_SeekWriter at offset
// 12 and Writer_OpenWriter at 17.
constexpr uint32_t kIntrinsicBase = std::size(kOperations);
static_assert(kIntrinsicBase + std::size(kIntrinsics) <= 30, "Writer's code words are 11040 to 11069");


// Method entries sorted by number, as class objects list them.
constexpr std::array<SystemMethod, std::size(kOperations)> Entries() {
  std::array<SystemMethod, std::size(kOperations)> made{};
  // The code word is taken from the unsorted index before the sort, so each number keeps its own
  // routine; InstallWriterRoutines registers by that same index.
  for (uint32_t i = 0; i < made.size(); ++i) made[i] = {kOperations[i].number, kNativeMethodKind, kWriterFirst + i};
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}

}  // namespace

std::span<const SystemMethod> WriterOperations() {
  // Built at compile time and static, so the returned span stays valid after the call.
  static constexpr auto entries = Entries();
  return entries;
}

void InstallWriterRoutines() {
  for (uint32_t i = 0; i < std::size(kOperations); ++i) {
    NativeCodeTable::RegisterSystemRoutine(kWriterFirst + i, kOperations[i].routine);
    // The target accessors have a null name: their code is registered, but no name is.
    if (kOperations[i].name != nullptr) NativeCodeTable::RegisterRoutineName(kOperations[i].name, kWriterFirst + i);
  }
  for (uint32_t i = 0; i < std::size(kIntrinsics); ++i) {
    NativeCodeTable::RegisterSystemRoutine(kWriterFirst + kIntrinsicBase + i, kIntrinsics[i].routine);
    NativeCodeTable::RegisterRoutineName(kIntrinsics[i].name, kWriterFirst + kIntrinsicBase + i);
  }
}
