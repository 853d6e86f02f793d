// The global allocation operators of a tool executable, on the pooled
// allocator. Linked only into the tools (and the allocator's own test).
#include <new>

#include "Tools/CommonTools/Shared/QuikMalloc.h"

namespace {

// C++ wants a distinct non-null address even for 0 bytes; the pool answers
// null for them, so such a request takes the smallest cell.
void* allocateForOperator(std::size_t size) { return toolAllocator().allocate(size ? size : 1); }

}  // namespace

void* operator new(std::size_t size) { return allocateForOperator(size); }
void* operator new[](std::size_t size) { return allocateForOperator(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateForOperator(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateForOperator(size); }
void operator delete(void* address) noexcept { toolAllocator().deallocate(address); }
void operator delete[](void* address) noexcept { toolAllocator().deallocate(address); }
void operator delete(void* address, std::size_t) noexcept { toolAllocator().deallocate(address); }
void operator delete[](void* address, std::size_t) noexcept { toolAllocator().deallocate(address); }
void operator delete(void* address, const std::nothrow_t&) noexcept { toolAllocator().deallocate(address); }
void operator delete[](void* address, const std::nothrow_t&) noexcept { toolAllocator().deallocate(address); }
