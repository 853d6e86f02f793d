/*
 * Serves reads from a buffered window of bytes, and calls the subclass's DoSeekReader for the next
 * window when the current position reaches the window's high end. Opening must precede reading: it
 * zeroes the positions, has a buffer made and clears the closed flag. Closing empties the window
 * and destroys the buffer. The stream operations Read, Open and Close wrap these routines, and the
 * last two also involve the target. The tables at the end bind everything to method numbers, code
 * words and names.
 */
#include "Communications/Streams/Reader.h"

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
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

using namespace reader_fields;

namespace {

// The fields as one call found them.
struct Window {
  // The window covers positions low up to but not including high, and the byte for position p lies
  // at start + (p - low) in the buffer's extra data. The arithmetic relies on low <= current <=
  // high; otherwise high - current would wrap to a huge count.
  RAMReference buffer;
  uint32_t start;
  uint32_t low;
  uint32_t high;
  uint32_t current;
};

// A snapshot goes stale with a refill, which can change the positions and the buffer, so callers
// take a new one after each refill they read from.
Window Snapshot(RAMReference self) {
  return {ReadReferenceField(self, kReaderBuffer), ReadWordField(self, kStart), ReadWordField(self, kLowPosition),
          ReadWordField(self, kHighPosition), ReadWordField(self, kCurrentPosition)};
}

void SetCurrent(RAMReference self, uint32_t position) { WriteWordField(self, kCurrentPosition, position); }

void Complain(const char* message) {
  // Outside simulator builds this does nothing, so each caller still has to return its own
  // fallback answer.
  if constexpr (kSimulatorBuild) DebugWarning("%s", message);
}

// The subclass's refill; the busy cursor moves first, so that long reads
// on the user actor keep it turning.
uint32_t Refill(RAMReference self, uint32_t position) {
  Intrinsic(kDriveBusyCursorIntrinsic);
  const uint32_t result = uint32_t(ObjectMethod(self.Value(), kDoSeekReaderOperation, Arguments(position, 0u)));
  // A refill that brings data must leave current at the position asked for, since the next byte is
  // taken from there. Reader_SetWindow does not write current, so a subclass that moves the
  // position must do so itself.
  TAVEL_CHECK(result == kReaderEndOfData || ReadWordField(self, kCurrentPosition) == position);
  return result;
}

// Copies the window's bytes [from, from + count) out.
void CopyOut(const Window& w, uint32_t from, uint8_t* destination, uint32_t count) {
  // A null destination copies nothing, which lets Reader_GetBytes skip bytes: the position still
  // moves on. With low 240 and start 0, position 250 is read from offset 10.
  if (destination != nullptr && count != 0)
    Board::ReadBytes(Object_PeekExtra(w.buffer) + w.start + (from - w.low), destination, count);
}

}  // namespace

bool Reader_Closed(RAMReference self) { return ReadBitField(self, kFlags, kClosedBit) != 0; }

void Reader_SetSeekable(RAMReference self, bool seekable) { WriteBitField(self, kFlags, kSeekableBit, seekable); }

void Reader_OpenReader(RAMReference self) {
  if (self.IsNil()) return;
  // Three equal positions make an empty window, so the first read asks for a refill at 0.
  WriteWordField(self, kLowPosition, 0);
  WriteWordField(self, kCurrentPosition, 0);
  WriteWordField(self, kHighPosition, 0);
  ObjectMethod(self.Value(), kDoOpenReaderOperation);
  // Cleared last, so that a failure in DoOpenReader leaves the flag as it was.
  WriteBitField(self, kFlags, kClosedBit, 0);
}

uint8_t Reader_GetByte(RAMReference self) {
  if (self.IsNil()) return 0;
  Window w = Snapshot(self);
  // The closed flag needs testing only here, because closing sets current to high.
  if (w.current == w.high) {
    if (Reader_Closed(self)) {
      Complain("attempted to read a byte from a closed reader");
      return 0;
    }
    // The end is a failure and not a 0, which could be a real byte. Callers can ask
    // Reader_EndOfFile first.
    if (Refill(self, w.current) == kReaderEndOfData) Fail(iStreamError);
    w = Snapshot(self);
    if (w.current == w.high) Fail(iStreamError);  // a refill that brought nothing
  }
  uint8_t byte = 0;
  CopyOut(w, w.current, &byte, 1);
  SetCurrent(self, w.current + 1);
  return byte;
}

uint32_t Reader_GetBytes(RAMReference self, uint8_t* destination, uint32_t count) {
  if (self.IsNil()) return 0;
  if (Reader_Closed(self)) {
    Complain("attempted to read bytes from a closed reader");
    return 0;
  }
  // The request may span several windows: 500 bytes over windows of 240 arrive as 240, 240 and 20.
  // At the end of data the answer is short, and nothing fails.
  uint32_t delivered = 0;
  while (delivered < count) {
    Window w = Snapshot(self);
    if (w.current == w.high) {
      if (Refill(self, w.current) == kReaderEndOfData) break;
      w = Snapshot(self);
      // Without this, a refill that claims success but brings no bytes would loop forever.
      if (w.current == w.high) break;
    }
    const uint32_t n = std::min(count - delivered, w.high - w.current);
    CopyOut(w, w.current, destination == nullptr ? nullptr : destination + delivered, n);
    SetCurrent(self, w.current + n);
    delivered += n;
  }
  return delivered;
}

uint32_t Reader_LookAhead(RAMReference self, uint8_t* destination, uint32_t count) {
  if (self.IsNil() || Reader_Closed(self)) return 0;
  Window w = Snapshot(self);
  // A refill happens only when the window is used up, so the answer can be short before the end of
  // data: 20 bytes asked for at position 230 of a window ending at 240 give 10. The current
  // position stays put, and a later read delivers the same bytes again.
  if (w.current == w.high) {
    if (Refill(self, w.current) == kReaderEndOfData) return 0;
    w = Snapshot(self);
  }
  const uint32_t n = std::min(count, w.high - w.current);
  CopyOut(w, w.current, destination, n);
  return n;
}

void Reader_UnGetByte(RAMReference self) {
  if (self.IsNil()) return;
  if (Reader_Closed(self)) {
    Complain("attempted to unget a byte from a closed reader");
    return;
  }
  const Window w = Snapshot(self);
  // Only bytes still in the window can be ungot. Just after a refill at 240, low and current are
  // both 240 and there is no room; after one more byte is read, one can be ungot.
  if (w.current == w.low) {
    Complain("attempted to unget a byte from a reader with no room to unget");
    return;
  }
  SetCurrent(self, w.current - 1);
}

bool Reader_EndOfFile(RAMReference self) {
  if (self.IsNil()) return true;
  const Window w = Snapshot(self);
  if (w.current != w.high) return false;
  if (Reader_Closed(self)) {
    Complain("attempted to check EndOfFile on a closed reader");
    return true;
  }
  // Asking can load the next window, so this check calls the subclass and may read from the
  // source. The current position is unchanged when data arrives.
  return Refill(self, w.current) == kReaderEndOfData;
}

void Reader_SeekReader(RAMReference self, uint32_t position) {
  if (self.IsNil()) return;
  if (Reader_Closed(self) || ReadBitField(self, kFlags, kSeekableBit) == 0) {
    Complain("called Seek on a closed or unseekable Reader");
    return;
  }
  const Window w = Snapshot(self);
  // Landing on high counts as inside: in a window from 240 to 480, a seek to 480 only moves
  // current and the next read refills. A seek to 481 goes to the subclass, which then has to set
  // the window and current.
  if (position >= w.low && position <= w.high) {
    SetCurrent(self, position);
    return;
  }
  ObjectMethod(self.Value(), kDoSeekReaderOperation, Arguments(position, 0u));
}

void Reader_CloseReader(RAMReference self) {
  if (self.IsNil() || Reader_Closed(self)) return;
  // The reader closes whatever its own closing does.
  const RAMReference failure = Try([&] { ObjectMethod(self.Value(), kDoCloseReaderOperation); });
  WriteBitField(self, kFlags, kClosedBit, 1);
  const uint32_t high = ReadWordField(self, kHighPosition);
  // Low and current both move up to high, leaving an empty window, so no later call copies from
  // the buffer destroyed below.
  SetCurrent(self, high);
  WriteWordField(self, kLowPosition, high);
  const RAMReference buffer = ReadReferenceField(self, kReaderBuffer);
  // The field is cleared before the buffer is destroyed, so it does not name a dead object, and a
  // later opening sees nil and makes a new buffer.
  WriteReferenceField(self, kReaderBuffer, nilObject);
  if (!buffer.IsNil()) Intrinsic(kDestroyIntrinsic, buffer.Value());
  // The failure caught above is raised again only now, when the flag, the window and the buffer
  // are dealt with.
  if (!failure.IsNil()) Fail(failure);
}

uint32_t Reader_Read(RAMReference self, uint8_t* destination, uint32_t count) {
  return Reader_GetBytes(self, destination, count);
}

void Reader_Open(RAMReference self, uint32_t parameter, bool truncate) {
  Reader_OpenReader(self);
  StreamForward_Open(self, parameter, truncate);
}

void Reader_Close(RAMReference self) {
  // Does nothing on a reader already closed, but the target's Close still follows.
  Reader_CloseReader(self);
  Stream_Close(self);
}

void Reader_Init(RAMReference self, ArgumentWord parameters) {
  InheritedObjectMethod(kReaderClass, self.Value(), kInitOperation, Arguments(parameters));
  // A new reader is ready for use without a separate Open; the target's Open is not called here.
  Reader_OpenReader(self);
}

void Reader_DoOpenReader(RAMReference self) {
  // A reader opened again without being closed keeps the buffer it has.
  if (ReadReferenceField(self, kReaderBuffer).IsNil())
    WriteReferenceField(self, kReaderBuffer, Buffer_NewBufferNear(kBufferClass, self, kReaderBufferBytes));
}

void Reader_SetWindow(RAMReference self, uint32_t position, const uint8_t* bytes, uint32_t count) {
  const RAMReference buffer = ReadReferenceField(self, kReaderBuffer);
  const uint32_t start = ReadWordField(self, kStart);
  // The buffer grows when needed but is never shrunk here. Resizing comes before the block address
  // is taken, as it may move the block.
  if (Object_ExtraSize(buffer) < start + count) Object_SetExtraSize(buffer, start + count);
  if (count != 0) {
    Address at = Object_BeginModifyExtra(buffer) + start;
    Board::WriteBytes(at, bytes, count);
    Object_EndModifyExtra(buffer);
  }
  // 17 bytes at position 240 give low 240 and high 257. The bytes are stored first, so the
  // positions do not cover them until they are in place.
  WriteWordField(self, kLowPosition, position);
  WriteWordField(self, kHighPosition, position + count);
}

namespace {

using namespace native_routine_table;
using stream_code_words::kReaderFirst;

constexpr ArgumentWord Done() { return 0; }

struct Operation {
  // The method number says which operation the routine answers; its code word comes from its place
  // in the table instead.
  uint32_t number;
  NativeRoutine routine;
  const char* name;  // nil for the accessors the image makes itself
};

// The offset is a template parameter because a lambda that captured it could not become a plain
// function pointer.
template <uint32_t kOffset>
constexpr NativeRoutine WordGetter() {
  return [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), kOffset); };
}
template <uint32_t kOffset>
constexpr NativeRoutine WordSetter() {
  return [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return WriteWordField(Ref(s), kOffset, W(a.words[0])), Done(); };
}

// An entry's index is added to kReaderFirst to give its code word, so inserting or moving an entry
// renumbers those after it, the intrinsics included.
constexpr Operation kOperations[] = {
    {kStreamReadOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Reader_Read(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
     },
     "Reader_Read"},
    {kStreamOpenOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Reader_Open(Ref(s), W(a.words[0]), uint8_t(a.words[1]) != 0), Done();
     },
     "Reader_Open"},
    {kStreamCloseOperation.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Reader_Close(Ref(s)), Done(); },
     "Reader_Close"},
    {kHighPositionOperation.Value(), WordGetter<kHighPosition>(), nullptr},
    {kSetHighPositionOperation.Value(), WordSetter<kHighPosition>(), nullptr},
    {kLowPositionOperation.Value(), WordGetter<kLowPosition>(), nullptr},
    {kSetLowPositionOperation.Value(), WordSetter<kLowPosition>(), nullptr},
    {kSeekableOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadBitField(Ref(s), kFlags, kSeekableBit); }, nullptr},
    {kSetSeekableOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Reader_SetSeekable(Ref(s), uint8_t(a.words[0]) != 0), Done(); },
     nullptr},
    {kDoOpenReaderOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Reader_DoOpenReader(Ref(s)), Done(); }, "Reader_DoOpenReader"},
    {kDoCloseReaderOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Done(); },
     "Reader_DoCloseReader"},
    {kGetBytesOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Reader_GetBytes(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
     },
     "Reader_GetBytes"},
    {kCurrentPositionOperation.Value(), WordGetter<kCurrentPosition>(), nullptr},
    {kSetCurrentPositionOperation.Value(), WordSetter<kCurrentPosition>(), nullptr},
    {kReaderBufferOperation.Value(), WordGetter<kReaderBuffer>(), nullptr},
    {kSetReaderBufferOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return WriteReferenceField(Ref(s), kReaderBuffer, Ref(a.words[0])), Done(); },
     nullptr},
    {kInitOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Reader_Init(Ref(s), a.words[0]), Done(); }, "Reader_Init"},
    {kStreamTargetOperation.Value(), WordGetter<kTarget>(), nullptr},
    {kStreamSetTargetOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return WriteReferenceField(Ref(s), kTarget, Ref(a.words[0])), Done(); },
     nullptr},
    {kStreamWriteOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return StreamForward_Write(Ref(s), HostPointer<const uint8_t*>(a.words[0]), W(a.words[1])), Done();
     },
     "Reader_Write"},
};

// The intrinsics, bound by name.
struct IntrinsicRoutine {
  NativeRoutine routine;
  const char* name;
};

constexpr IntrinsicRoutine kIntrinsics[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Reader_EndOfFile(Ref(s)); },
     "Reader_EndOfFile"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Reader_SeekReader(Ref(s), W(a.words[0])), Done(); },
     "Reader_SeekReader"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Reader_CloseReader(Ref(s)), Done(); },
     "Reader_CloseReader"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Reader_GetByte(Ref(s)); },
     "Reader_GetByte"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Reader_OpenReader(Ref(s)), Done(); },
     "Reader_OpenReader"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Reader_UnGetByte(Ref(s)), Done(); },
     "Reader_UnGetByte"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Reader_LookAhead(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
     },
     "Reader_LookAhead"},
};

// Intrinsics take the code words after the operations: with 20 operations and 7 intrinsics, they
// run from 11020 to 11026.
constexpr uint32_t kIntrinsicBase = std::size(kOperations);
static_assert(kIntrinsicBase + std::size(kIntrinsics) <= 40, "Reader's code words are 11000 to 11039");


// Method entries sorted by number, as class objects list them.
constexpr std::array<SystemMethod, std::size(kOperations)> Entries() {
  std::array<SystemMethod, std::size(kOperations)> made{};
  // The code word is fixed from the unsorted index before sorting, so each number keeps the
  // routine that InstallReaderRoutines registers under the same index.
  for (uint32_t i = 0; i < made.size(); ++i) made[i] = {kOperations[i].number, kNativeMethodKind, kReaderFirst + i};
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}

}  // namespace

std::span<const SystemMethod> ReaderOperations() {
  // Static, because the span returned only points at the entries and must not outlive them.
  static constexpr auto entries = Entries();
  return entries;
}

void InstallReaderRoutines() {
  for (uint32_t i = 0; i < std::size(kOperations); ++i) {
    NativeCodeTable::RegisterSystemRoutine(kReaderFirst + i, kOperations[i].routine);
    // The plain accessors have a null name: their routines are registered, but no name is bound to
    // them.
    if (kOperations[i].name != nullptr) NativeCodeTable::RegisterRoutineName(kOperations[i].name, kReaderFirst + i);
  }
  for (uint32_t i = 0; i < std::size(kIntrinsics); ++i) {
    NativeCodeTable::RegisterSystemRoutine(kReaderFirst + kIntrinsicBase + i, kIntrinsics[i].routine);
    NativeCodeTable::RegisterRoutineName(kIntrinsics[i].name, kReaderFirst + kIntrinsicBase + i);
  }
}
