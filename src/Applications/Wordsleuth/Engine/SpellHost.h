// The services the spelling engine runs on, and all it may reach: dictionary
// files by number, memory blocks, zero-terminated 8-bit string routines and
// byte access to the system's memory. Every address is a 32-bit address of
// the system's space; the engine keeps no host pointer into it. The spelling
// application defines these over its file table and locked buffers; a test
// may define its own.
#pragma once

#include <cstdint>

namespace spell_host {

// Files. A file number is 1-based; 0 means none.
int32_t OpenDictFile(uint32_t name, int32_t mode, int32_t unused);
int32_t CreateFile(uint32_t name);
int32_t CloseFile(int32_t file);
int32_t ReadFile(int32_t file, uint32_t buffer, int32_t count);
int32_t ReadALine(int32_t file, uint32_t buffer, int32_t maximum);
int32_t WriteFile(int32_t file, uint32_t buffer, int32_t count);
int32_t SeekFile(int32_t file, int32_t offset, int32_t origin);
int32_t GetFilePos(int32_t file);

// Memory blocks: locked, never moving; a request that cannot be met raises
// the system's out-of-memory exception rather than answering 0.
void InitializeMemoryBlocks();
void DestroyMemoryBlocks();
uint32_t NewMemoryBlock(uint32_t size);
void DisposeMemory(uint32_t address);
uint32_t LockMemory(uint32_t address);
void UnlockMemory(uint32_t address);

// Strings: 8-bit characters compared as signed bytes, ending at a zero byte.
uint32_t Strchr(uint32_t string, int32_t character);
uint32_t StrLen(uint32_t string);
uint32_t Strcpy(uint32_t destination, uint32_t source);
int32_t Strcmp(uint32_t a, uint32_t b);
uint32_t Strcat(uint32_t destination, uint32_t source);
int32_t Strncmp(uint32_t a, uint32_t b, uint32_t n);
uint32_t Strncpy(uint32_t destination, uint32_t source, uint32_t n);

// Memory access: bytes, and 32-bit words in the system's (big-endian) order.
uint8_t LoadByte(uint32_t address);
void StoreByte(uint32_t address, uint8_t value);
uint32_t LoadWord(uint32_t address);
void StoreWord(uint32_t address, uint32_t value);

}  // namespace spell_host
