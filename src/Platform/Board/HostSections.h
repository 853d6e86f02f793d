// The host's locks in place of interrupt masking.
//
// On the device, the kernel masks interrupts while it changes what
// interrupt-level code also changes: the run-soon queues and the stack of
// pending semaphore releases. A host that runs interrupt stand-ins on a
// thread of its own (the simulator's timer thread) installs a hook here
// that takes one host lock per kind of section; the kernel's masked
// sections name their kind. Without a hook (the device, the tests' boards)
// a section takes no lock.
#pragma once

#include <cstdint>

namespace Board {

enum class HostSection : uint8_t {
  kNone,               // interrupts masked, no host lock
  kRunQueue,           // the run-soon queues and the user-level run list
  kPendingSemaphores,  // the stack of semaphore releases to deliver
};

// Called with enter true when a section of the kind begins and false when it
// ends, in pairs and nested as the sections are.
using HostSectionHook = void (*)(HostSection section, bool enter);
void SetHostSectionHook(HostSectionHook hook);
namespace detail {
extern HostSectionHook gHostSectionHook;
}  // namespace detail
inline bool HostSectionHookInstalled() { return detail::gHostSectionHook != nullptr; }

void EnterHostSection(HostSection section);
void LeaveHostSection(HostSection section);

}  // namespace Board
