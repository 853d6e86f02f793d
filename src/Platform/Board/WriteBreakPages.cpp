#include "Platform/Board/WriteBreakPages.h"

#if defined(__x86_64__) && defined(__linux__) && !TAVEL_BOARD_HARNESS
#define TAVEL_WRITE_BREAK_PAGES 1
#else
#define TAVEL_WRITE_BREAK_PAGES 0
#endif

#if TAVEL_WRITE_BREAK_PAGES

#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/WriteBreaks.h"

namespace Board {

namespace {

constexpr uint32_t kMaxGuarded = 16;
// One store meets at most two pages (a run of bytes across a boundary).
constexpr uint32_t kMaxOpened = 2;
constexpr greg_t kTrapFlag = 0x100;
// The widest store one instruction makes.
constexpr uintptr_t kMargin = 64;

struct HostRun {
  uintptr_t first;  // page-aligned
  uintptr_t end;
};

// A page opened for the store let through now, with the bytes from before
// it: the page's and a margin on either side, since a store that crosses
// into a plain page lands there too (the faulting instruction made none of
// its stores yet).
struct OpenedPage {
  uintptr_t page;
  uintptr_t first;
  uintptr_t end;
  unsigned char* before;
};

struct PageGuard {
  bool installed = false;
  uintptr_t pageSize = 0;
  struct sigaction oldSegv {};
  struct sigaction oldTrap {};
  HostRun guarded[kMaxGuarded];
  uint32_t guardedCount = 0;
  // The store let through now: where it faulted and the pages it opened.
  bool stepping = false;
  uintptr_t faulted = 0;
  OpenedPage opened[kMaxOpened] = {};
  uint32_t openedCount = 0;
};
PageGuard gPageGuard;

void Protect(uintptr_t first, uintptr_t end, int protection) {
  if (first < end) mprotect(reinterpret_cast<void*>(first), end - first, protection);
}

bool Guarded(uintptr_t host) {
  for (uint32_t i = 0; i < gPageGuard.guardedCount; ++i)
    if (host >= gPageGuard.guarded[i].first && host < gPageGuard.guarded[i].end) return true;
  return false;
}

// The committed part of a window the system stores to (the actor stacks'
// arena keeps guard pages of its own and is left alone).
uint64_t CommittedBytes(const Window& window) {
  if (window.base == kActorStackArena.base) return 0;
  return window.base == kMainRAM.base ? AddressSpace::MainRAMSize() : window.size;
}

// A fault that is not the board's goes to the handler there was before; a
// default action is taken by faulting again with it in place.
void Chain(const struct sigaction& old, int signal, siginfo_t* info, void* context) {
  if ((old.sa_flags & SA_SIGINFO) != 0 && old.sa_sigaction != nullptr) {
    old.sa_sigaction(signal, info, context);
    return;
  }
  if (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN) {
    old.sa_handler(signal);
    return;
  }
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigaction(signal, &plain, nullptr);
}

// Whether the host bytes are committed memory of the space.
bool Readable(uintptr_t host, uintptr_t bytes) {
  const Address first = AddressSpace::AddressOf(reinterpret_cast<const void*>(host));
  return !first.IsNil() && AddressSpace::IsCommittedRange(first, uint32_t(bytes));
}

void OnSegv(int signal, siginfo_t* info, void* context) {
  const uintptr_t host = reinterpret_cast<uintptr_t>(info->si_addr);
  PageGuard& g = gPageGuard;
  // A store across a boundary may report its first byte, on the plain page
  // before the guarded one.
  uintptr_t page = host & ~(g.pageSize - 1);
  if (!Guarded(host) && host + kMargin > page + g.pageSize && Guarded(page + g.pageSize)) page += g.pageSize;
  if (info->si_code != SEGV_ACCERR || !Guarded(page) || g.openedCount == kMaxOpened) {
    Chain(g.oldSegv, signal, info, context);
    return;
  }
  if (!g.stepping) {
    g.stepping = true;
    g.faulted = host;
    g.openedCount = 0;
    static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EFL] |= kTrapFlag;
  }
  OpenedPage& opened = g.opened[g.openedCount++];
  opened.page = page;
  opened.first = Readable(page - kMargin, kMargin) ? page - kMargin : page;
  opened.end = Readable(page + g.pageSize, kMargin) ? page + g.pageSize + kMargin : page + g.pageSize;
  std::memcpy(opened.before, reinterpret_cast<void*>(opened.first), opened.end - opened.first);
  Protect(page, page + g.pageSize, PROT_READ | PROT_WRITE);
}

// The bytes the store changed, as a run of the space from its first to its
// last changed byte; the faulting byte when it changed none (a store of the
// bytes already there).
void StoredRun(Address& first, uint32_t& width) {
  const PageGuard& g = gPageGuard;
  uintptr_t low = g.faulted;
  uintptr_t high = g.faulted;
  for (uint32_t i = 0; i < g.openedCount; ++i) {
    const OpenedPage& opened = g.opened[i];
    const auto* now = reinterpret_cast<const unsigned char*>(opened.first);
    for (uintptr_t k = 0; k < opened.end - opened.first; ++k) {
      if (now[k] == opened.before[k]) continue;
      low = std::min(low, opened.first + k);
      high = std::max(high, opened.first + k);
    }
  }
  first = AddressSpace::AddressOf(reinterpret_cast<const void*>(low));
  width = uint32_t(high - low + 1);
}

void OnTrap(int signal, siginfo_t* info, void* context) {
  PageGuard& g = gPageGuard;
  if (!g.stepping) {
    Chain(g.oldTrap, signal, info, context);
    return;
  }
  static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EFL] &= ~kTrapFlag;
  Address first;
  uint32_t width = 0;
  StoredRun(first, width);
  const bool refused = RefuseStoreMade(first, width);
  // Only the bytes the store changed are put back: they lie in pages it
  // could write, while a margin may lie in a guarded page.
  for (uint32_t i = 0; refused && i < g.openedCount; ++i) {
    const OpenedPage& opened = g.opened[i];
    auto* now = reinterpret_cast<unsigned char*>(opened.first);
    for (uintptr_t k = 0; k < opened.end - opened.first; ++k)
      if (now[k] != opened.before[k]) now[k] = opened.before[k];
  }
  for (uint32_t i = 0; i < g.openedCount; ++i) Protect(g.opened[i].page, g.opened[i].page + g.pageSize, PROT_READ);
  g.openedCount = 0;
  g.stepping = false;
}

void Install() {
  PageGuard& g = gPageGuard;
  g.pageSize = uintptr_t(sysconf(_SC_PAGESIZE));
  for (OpenedPage& opened : g.opened) {
    void* bytes = mmap(nullptr, g.pageSize + 2 * kMargin, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED) {
      std::perror("board: the write-break pages' save area");
      std::abort();
    }
    opened.before = static_cast<unsigned char*>(bytes);
  }
  struct sigaction action {};
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  action.sa_sigaction = &OnSegv;
  sigaction(SIGSEGV, &action, &g.oldSegv);
  action.sa_sigaction = &OnTrap;
  sigaction(SIGTRAP, &action, &g.oldTrap);
  g.installed = true;
}

}  // namespace

bool WriteBreakPagesGuarded() { return true; }

void GuardWriteBreakPages(const GuardedRange* ranges, uint32_t count) {
  PageGuard& g = gPageGuard;
  if (!g.installed) {
    if (count == 0) return;
    Install();
  }
  for (uint32_t i = 0; i < g.guardedCount; ++i)
    Protect(g.guarded[i].first, g.guarded[i].end, PROT_READ | PROT_WRITE);
  g.guardedCount = 0;
  for (uint32_t r = 0; r < count; ++r) {
    for (const Window& window : kWindows) {
      const uint64_t first = std::max<uint64_t>(ranges[r].first, window.base.Value());
      const uint64_t end = std::min<uint64_t>(ranges[r].last + 1, window.base.Value() + CommittedBytes(window));
      if (first >= end || g.guardedCount == kMaxGuarded) continue;
      const uintptr_t host = HostAddress(Address(uint32_t(first)));
      const uintptr_t hostEnd = host + uintptr_t(end - first);
      HostRun run{host & ~(g.pageSize - 1), (hostEnd + g.pageSize - 1) & ~(g.pageSize - 1)};
      g.guarded[g.guardedCount++] = run;
      Protect(run.first, run.end, PROT_READ);
    }
  }
}

bool WriteBreakPageGuarded(Address address) { return Guarded(HostAddress(address)); }

}  // namespace Board

#else

namespace Board {

bool WriteBreakPagesGuarded() { return false; }
void GuardWriteBreakPages(const GuardedRange*, uint32_t) {}
bool WriteBreakPageGuarded(Address) { return false; }

}  // namespace Board

#endif
