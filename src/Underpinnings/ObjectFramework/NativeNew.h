// The allocator of the system's native code: nonrelocatable blocks of the
// main RAM heap, so that what native code allocates has a 32-bit address
// that objects and records can hold. The host's own operator new stays the
// host's; code of the system that needs a block in the object world asks
// here.
//
// A failed allocation calls the new-handler and tries again; the handler
// installed at boot (OutOfMainHeapMemory) fails with the out-of-memory
// exception, so while it is installed Native::New never answers nil.
// Before the main RAM heap exists every allocation fails.
#pragma once

#include <cstdint>
#include <utility>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/References.h"

// Native blocks may hold references: the collector scans them.
inline constexpr uint32_t kNativeBlockFlags = 0x08000000;

namespace Native {

using NewHandler = void (*)();

// Installs the handler called when an allocation fails; answers the
// previous one.
NewHandler set_new_handler(NewHandler handler);

// A block of the size (its data address); nil when the heap is full and no
// handler is installed.
Address New(uint32_t size);
// The same with header flags of the caller's (0: a block without
// references, such as the dispatcher's caches).
Address NewBlock(uint32_t size, uint32_t flags);
// Returns the block; nil does nothing.
void Delete(Address block);

// How many blocks New and NewBlock have given and Delete has taken back
// since the program started (a statistic for the tests of native
// allocation; it is not part of the system's state).
uint64_t BlocksAllocated();
uint64_t BlocksReleased();

// Runs the work; should a failure of the system leave it, gives the block
// back first and lets the failure go on. A power loss or a reset passes by
// untouched: memory stays as the power left it, and the next boot sees to it.
template <class Work>
void DeleteIfFails(Address block, Work&& work) {
  try {
    std::forward<Work>(work)();
  } catch (const ExceptionsDetail::Resumption&) {
    Delete(block);
    throw;
  }
}

}  // namespace Native

// The handler the boot installs: names the main RAM heap's container in
// the out-of-memory exception and fails with it.
[[noreturn]] void OutOfMainHeapMemory();
void InitializeNewHandler();
