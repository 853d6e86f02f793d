// WindowsStream (class 1286): the simulator's stream whose other end is a
// host file, a PositionStream with one field of its own, refNum, the host
// file's handle (0 while it is not open). Every failure, and every
// operation but Open and Close on a stream that is not open, raises
// iStreamError.
//
// Fields, in order: target, position, length (PositionStream's), refNum.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kWindowsStreamClass{1286};

#define TAVEL_GENERATED_HEADER "WindowsStream.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// After the position stream's fields (its target, position and length).
namespace windows_stream_fields {
inline constexpr uint32_t kRefNum = _WindowsStream_refNum_fixedOffset_;
static_assert(kRefNum == 12);
}  // namespace windows_stream_fields

// The host file's size; the length field is left as it is.
uint32_t WindowsStream_Length(RAMReference self);
[[noreturn]] void WindowsStream_SetLength(RAMReference self, uint32_t length);
// Up to count bytes (at most 0x7FFFFFFF) from the host file; then the
// inherited Read with the count read, whose answer is returned.
uint32_t WindowsStream_Read(RAMReference self, uint8_t* bytes, uint32_t count);
// All count bytes (at most 0x7FFFFFFF) to the host file; then the inherited
// Write with that count.
void WindowsStream_Write(RAMReference self, const uint8_t* bytes, uint32_t count);
// Opens the host file the text names (at most 1023 ASCII characters): for
// writing it is created when missing and its contents kept. Fails when the
// stream is open already or the file cannot be opened.
void WindowsStream_Open(RAMReference self, RAMReference name, bool forWriting);
// The same for the host's own callers, with the host path itself.
void WindowsStream_OpenPath(RAMReference self, const char* path, bool forWriting);
// Flush, then the host file is closed; nothing when not open.
void WindowsStream_Close(RAMReference self);
// The host file's offset, also stored into position.
uint32_t WindowsStream_Position(RAMReference self);
void WindowsStream_SetPosition(RAMReference self, uint32_t offset);

// Enters the routines in the native code table.
void InstallWindowsStreamRoutines();
