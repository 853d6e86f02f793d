// The allocator of the system's native code: nonrelocatable blocks of the
// main RAM heap, so that what native code allocates has a 32-bit address
// that objects and records can hold. The host's own operator new stays the
// host's; code of the system that needs a block in the object world asks
// here.
//
// The main RAM heap installs the routines that take and return its blocks.
// A failed allocation calls the new-handler and tries again; the handler
// installed at boot (OutOfMainHeapMemory) fails with the out-of-memory
// exception, so while it is installed Native::New never answers nil.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "Platform/Board/Address.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/References.h"

// What the main RAM heap lends to native allocation.
struct MainHeapBlocks {
  // A nonrelocatable block of the size with the header flags given, no
  // cluster and no class; its data address, or nil when the heap is full.
  Address (*allocate)(uint32_t size, uint32_t flags);
  // Gives a block (by its data address) back to the heap.
  void (*release)(Address data);
  // The container whose memory the heap holds (named by the out-of-memory
  // exception).
  RAMReference (*container)();
};

// Installs the heap's routines (nil: no heap, every allocation fails).
void SetMainHeapBlocks(const MainHeapBlocks* blocks);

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
// Returns the block; nil does nothing.
void Delete(Address block);

// A host C++ record placed in a native block, for native code whose records
// are named by 32-bit addresses. The block's data is 8-aligned.
template <class T, class... Arguments>
Address Construct(Arguments&&... arguments) {
  static_assert(alignof(T) <= 8);
  Address block = New(uint32_t(sizeof(T)));
  if (!block.IsNil()) new (Board::HostPointer(block)) T(std::forward<Arguments>(arguments)...);
  return block;
}

template <class T>
T* Record(Address block) {
  return block.IsNil() ? nullptr : std::launder(reinterpret_cast<T*>(Board::HostPointer(block)));
}

template <class T>
void Destroy(Address block) {
  if (block.IsNil()) return;
  Record<T>(block)->~T();
  Delete(block);
}

}  // namespace Native

// The handler the boot installs: names the main RAM heap's container in
// the out-of-memory exception and fails with it.
[[noreturn]] void OutOfMainHeapMemory();
void InitializeNewHandler();
