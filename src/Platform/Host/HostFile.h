// The simulator's thin calls on host files and host libraries: plain host
// calls that answer a Result (HostResult.h) and raise nothing. A file
// handle is a host file descriptor, never 0 (0 means "not open" to the
// callers that keep one in a 32-bit field).
#pragma once

#include <cstdint>

#include "Platform/Host/HostResult.h"

namespace Host {

// For writing: read and write access, the file opened when it exists (its
// contents kept) or created. For reading: read access, the file must exist.
// No sharing: a file some open handle holds cannot be opened again until
// that handle is closed (EWOULDBLOCK).
Result<int32_t> OpenHostFile(const char* name, bool forWriting);
// Moves the file's offset from its start, or from the current offset when
// the flag is set; answers the new offset, which must fit 32 bits.
Result<uint32_t> SeekHostFile(int32_t handle, int32_t offset, bool fromCurrent);
// The file's size, which must fit 32 bits.
Result<uint32_t> HostFileSize(int32_t handle);
// One host read or write; answers the count done.
Result<uint32_t> ReadHostFile(int32_t handle, void* buffer, uint32_t count);
Result<uint32_t> WriteHostFile(int32_t handle, const void* buffer, uint32_t count);
// A new file in the host's temporary folder whose name begins with the
// prefix, holding the bytes; on success the file is closed and its name is
// answered as a new heap string (FreeHostBlock frees it). On failure nothing
// is left behind.
Result<char*> WriteTempFile(const char* prefix, const void* buffer, uint32_t size);
Result<> DeleteHostFile(const char* name);
// Closes an open handle; a write the host kept back may fail here.
Result<> CloseHostFile(int32_t handle);

// Host libraries. A library is loaded beside the program's own code where
// the address space allows. A failed load or look-up answers the dynamic
// loader's failure as ENOENT of "dlopen" or "dlsym".
Result<void*> LoadHostLibrary(const char* name);
void FreeHostLibrary(void* module);
Result<void*> HostProcAddress(void* module, const char* name);

// Frees a block of the host heap (a name from WriteTempFile); null: nothing.
void FreeHostBlock(void* block);

}  // namespace Host
