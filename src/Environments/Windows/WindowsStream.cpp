/*
 * Presents a host file as a system stream. The kRefNum field holds the host's file handle, with 0
 * meaning closed, and the operations that need an open file get it through OpenHandle. Opening
 * fills the field, Close clears it, and reads and writes go to the host first and then to the
 * inherited method with the count that was moved. The position field is refreshed from the host's
 * own file offset. Failures reported by the host surface as iStreamError.
 */
#include "Environments/Windows/WindowsStream.h"

#include <algorithm>

#include "BuildingBlocks/Text/HasText.h"
#include "Communications/Streams/PositionStream.h"
#include "Platform/Host/HostFile.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Environments/Windows/WindowsCodeWords.h"

using namespace windows_stream_fields;

namespace {

// The largest signed 32-bit value. A read asked for 0x80000000 bytes is passed on as 0x7FFFFFFF,
// and the caller learns the real count from the answer.
constexpr uint32_t kMostBytesAtOnce = 0x7FFFFFFF;
// Counts the terminator, so a path has at most 1023 characters.
constexpr uint32_t kNameBufferSize = 1024;

// The open file's handle; a closed stream fails.
int32_t OpenHandle(RAMReference self) {
  // Since 0 marks a closed stream, this relies on the host giving out only nonzero handles.
  const uint32_t handle = ReadWordField(self, kRefNum);
  if (handle == 0) Fail(iStreamError);
  return int32_t(handle);
}

}  // namespace

uint32_t WindowsStream_Length(RAMReference self) {
  const Host::Result<uint32_t> size = Host::HostFileSize(OpenHandle(self));
  if (!size) Fail(iStreamError);
  return size.value();
}

// Changing the length is not supported: the call fails whatever the length and whether or not the
// stream is open.
void WindowsStream_SetLength(RAMReference, uint32_t) { Fail(iStreamError); }

uint32_t WindowsStream_Read(RAMReference self, uint8_t* bytes, uint32_t count) {
  const Host::Result<uint32_t> done = Host::ReadHostFile(OpenHandle(self), bytes, std::min(count, kMostBytesAtOnce));
  if (!done) Fail(iStreamError);
  // The superclass is told the count that really arrived, not the one asked for: with 40 bytes
  // left in the file, a request for 100 passes on 40.
  return uint32_t(InheritedObjectMethod(kWindowsStreamClass, self.Value(), kStreamReadOperation,
                                        Arguments(HostWord(bytes), done.value())));
}

void WindowsStream_Write(RAMReference self, const uint8_t* bytes, uint32_t count) {
  // Capped before the write, because the check below compares the host's count with this same
  // value.
  count = std::min(count, kMostBytesAtOnce);
  const Host::Result<uint32_t> done = Host::WriteHostFile(OpenHandle(self), bytes, count);
  // A short write is a failure too: 60 bytes written out of 100 fails, and the inherited method is
  // not told of them. The bytes already written stay in the file.
  if (!done || done.value() != count) Fail(iStreamError);
  InheritedObjectMethod(kWindowsStreamClass, self.Value(), kStreamWriteOperation, Arguments(HostWord(bytes), count));
}

void WindowsStream_Open(RAMReference self, RAMReference name, bool forWriting) {
  // Tested before the name is copied, so an open stream keeps its file and handle untouched.
  if (ReadWordField(self, kRefNum) != 0) Fail(iStreamError);
  char path[kNameBufferSize];
  // A name that does not fit (or is not ASCII) would open another file.
  if (!CopyTextToLiteral(name, path, sizeof path)) Fail(iStreamError);
  WindowsStream_OpenPath(self, path, forWriting);
}

void WindowsStream_OpenPath(RAMReference self, const char* path, bool forWriting) {
  // Null is tested before the first character is read. The open check is repeated here because
  // this routine can also be called directly.
  if (ReadWordField(self, kRefNum) != 0 || path == nullptr || *path == '\0') Fail(iStreamError);
  const Host::Result<int32_t> handle = Host::OpenHostFile(path, forWriting);
  if (!handle) Fail(iStreamError);
  // Stored only after the host has opened the file, so a failed open leaves the stream closed and
  // ready for another try.
  WriteWordField(self, kRefNum, uint32_t(handle.value()));
}

void WindowsStream_Close(RAMReference self) {
  const uint32_t handle = ReadWordField(self, kRefNum);
  // Closing a closed stream does nothing, unlike the other operations, which fail on it.
  if (handle == 0) return;
  // Flushed while the handle is still in its field, so a flush that writes can reach the file.
  ObjectMethod(self.Value(), kStreamFlushOperation);
  // The stream is closed either way; a close that lost written bytes fails.
  const Host::Result<> closed = Host::CloseHostFile(int32_t(handle));
  // Cleared before the result is checked, because Fail leaves the routine. Otherwise the field
  // would keep a handle already given back, and the next Close would use it again.
  WriteWordField(self, kRefNum, 0);
  if (!closed) Fail(iStreamError);
}

uint32_t WindowsStream_Position(RAMReference self) {
  // A move of 0 from the current place changes nothing and answers the offset; true makes the move
  // relative, false makes it absolute.
  const Host::Result<uint32_t> offset = Host::SeekHostFile(OpenHandle(self), 0, true);
  if (!offset) Fail(iStreamError);
  WriteWordField(self, position_stream_fields::kPosition, offset.value());
  return offset.value();
}

void WindowsStream_SetPosition(RAMReference self, uint32_t offset) {
  // The host seek takes a signed offset, so 0x80000000 would turn negative; 0x7FFFFFFF is the
  // largest accepted.
  if (offset > uint32_t(INT32_MAX)) Fail(iStreamError);
  const Host::Result<uint32_t> moved = Host::SeekHostFile(OpenHandle(self), int32_t(offset), false);
  if (!moved || moved.value() != offset) Fail(iStreamError);
  // Updated only when the host has landed exactly on the offset, so a failed seek leaves the field
  // as it was.
  WriteWordField(self, position_stream_fields::kPosition, offset);
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {WindowsStreamCode(kWindowsStreamLengthSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WindowsStream_Length(Ref(s)); }},
    {WindowsStreamCode(kWindowsStreamSetLengthSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { WindowsStream_SetLength(Ref(s), W(a.words[0])); }},
    {WindowsStreamCode(kWindowsStreamReadSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return WindowsStream_Read(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
     }},
    {WindowsStreamCode(kWindowsStreamWriteSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WindowsStream_Write(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {WindowsStreamCode(kWindowsStreamOpenSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the second word decides on writing: 1 opens for writing, while 0x100
       // counts as false.
       WindowsStream_Open(Ref(s), Ref(a.words[0]), uint8_t(a.words[1]) != 0);
       return 0;
     }},
    {WindowsStreamCode(kWindowsStreamCloseSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       WindowsStream_Close(Ref(s));
       return 0;
     }},
    {WindowsStreamCode(kWindowsStreamPositionSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WindowsStream_Position(Ref(s)); }},
    {WindowsStreamCode(kWindowsStreamSetPositionSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WindowsStream_SetPosition(Ref(s), W(a.words[0]));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"WindowsStream_Length", WindowsStreamCode(kWindowsStreamLengthSlot)},
    {"WindowsStream_SetLength", WindowsStreamCode(kWindowsStreamSetLengthSlot)},
    {"WindowsStream_Read", WindowsStreamCode(kWindowsStreamReadSlot)},
    {"WindowsStream_Write", WindowsStreamCode(kWindowsStreamWriteSlot)},
    {"WindowsStream_Open", WindowsStreamCode(kWindowsStreamOpenSlot)},
    {"WindowsStream_Close", WindowsStreamCode(kWindowsStreamCloseSlot)},
    {"WindowsStream_Position", WindowsStreamCode(kWindowsStreamPositionSlot)},
    {"WindowsStream_SetPosition", WindowsStreamCode(kWindowsStreamSetPositionSlot)},
};

}  // namespace

// Both tables use the same slot codes, one to reach the code and one to name it, so a new routine
// needs an entry in each.
void InstallWindowsStreamRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
