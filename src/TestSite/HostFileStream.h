// HostFileStream: a stream over a file of the simulator's host, read and
// written byte for byte (no line-end or end-of-file translation). Its field
// filePointer holds a handle, a number into the host's table of open files
// counted from 1 (0: none open), never a host pointer, so that nothing of
// the host is stored in an object.
//
// Open copies the name as a zero-terminated 8-bit string into 256 bytes; a
// name that does not fit, or a file that cannot be opened, is reported as
// "File not found : %s " and leaves the handle 0. Read, Write and Close of
// a stream without an open file answer 0 and do nothing.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "HostFileStream.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHostFileStreamClass = HostFileStream_;  // provisional
// The most host files open through streams at once.
inline constexpr uint32_t kHostFileStreamOpenFiles = 32;
// The name buffer, its terminating zero included.
inline constexpr uint32_t kHostFileStreamNameBytes = 256;

void HostFileStream_Open(RAMReference self, RAMReference name, bool forWriting);
uint32_t HostFileStream_Read(RAMReference self, uint8_t* buffer, uint32_t count);
uint32_t HostFileStream_Write(RAMReference self, const uint8_t* buffer, uint32_t count);
uint32_t HostFileStream_Close(RAMReference self);
// The handle the stream holds (0: none).
uint32_t HostFileStream_Handle(RAMReference self);

void InstallHostFileStreamRoutines();
