// The simulator's thin calls on host files and host libraries: plain host
// calls that report failure by their results and raise nothing. A file
// handle is a host file descriptor, never 0 (0 means "not open" to the
// callers that keep one in a 32-bit field).
#pragma once

#include <cstdint>

namespace Host {

inline constexpr int32_t kInvalidFileHandle = -1;

// For writing: read and write access, the file opened when it exists (its
// contents kept) or created. For reading: read access, the file must exist.
// No sharing: a file some open handle holds cannot be opened again until
// that handle is closed. kInvalidFileHandle on failure.
int32_t OpenHostFile(const char* name, bool forWriting);
// Moves the file's offset from its start, or from the current offset when
// the flag is set; answers the new offset, 0xFFFFFFFF on failure.
uint32_t SeekHostFile(int32_t handle, int32_t offset, bool fromCurrent);
// The low 32 bits of the file's size (0 on failure).
uint32_t HostFileSize(int32_t handle);
// One host read or write; the count done goes to *done.
bool ReadHostFile(int32_t handle, void* buffer, uint32_t count, uint32_t* done);
bool WriteHostFile(int32_t handle, const void* buffer, uint32_t count, uint32_t* done);
// A new file in the host's temporary folder whose name begins with the
// prefix, holding the bytes; on success the file is closed and its name
// goes to *name as a new heap string (FreeHostBlock frees it). On failure
// nothing is left behind and *name is null.
bool WriteTempFile(const char* prefix, char** name, const void* buffer, uint32_t size);
bool DeleteHostFile(const char* name);
void CloseHostFile(int32_t handle);

// Host libraries: null on failure. A library is loaded beside the
// program's own code where the address space allows.
void* LoadHostLibrary(const char* name);
void FreeHostLibrary(void* module);
void* HostProcAddress(void* module, const char* name);

// Frees a block of the host heap (a name from WriteTempFile); null: nothing.
void FreeHostBlock(void* block);

}  // namespace Host
