// The system's own host globals: the state that on the device lives in RAM
// and is set up again by every boot (the current actor, the try-stack
// pointers, the object runtime's tables), kept here in host variables.
//
// Each one is defined with TAVEL_SYSTEM_GLOBAL, which places it in one
// linker section, and must be constant-initialised (constinit) and
// trivially copyable:
//
//     TAVEL_SYSTEM_GLOBAL constinit RAMReference mostRecentUncaughtException;
//
// The section's bytes are copied once when the program is loaded; a restart
// of the board copies them back (RebuildSystemGlobals), so that after a warm
// reset or a power loss every system global reads its load-time value again
// while simulated RAM keeps its contents; the system half of the pinned
// line (PinnedHostGlobals.h) reads 0 again. Host-side state (the host
// window, the debug log) is not marked and survives, as the host program
// does.
//
// Define them extern (not static): code that runs after a restart reads them
// through ordinary loads, and the compiler must not assume a restart leaves
// them alone.
#pragma once

#include <cstddef>

#define TAVEL_SYSTEM_GLOBAL __attribute__((section("tavel_system_globals"), used))

// A host cache of the dispatcher that one macro defines at every call site
// (ObjectCallSite.h): host state that a restart keeps, as each entry is
// believed only in the dispatch epoch it was filled in, which the bring-up
// advances. Its own section marks it at its place of definition for the
// build's globals check, so that the caches need no line each in the list
// of host state and nothing else passes as one.
#define TAVEL_HOST_CACHE __attribute__((section("tavel_host_caches")))

namespace Board {

// Every system global takes its load-time value again.
void RebuildSystemGlobals();
// The size of the section (for tests).
size_t SystemGlobalsSize();

}  // namespace Board
