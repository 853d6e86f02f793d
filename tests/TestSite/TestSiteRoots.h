// What the test site's tests make and the collector must not take, and the
// memory suite with test numbers of a test's own that they run.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"

namespace test_site {

// Kept from the collector until ClearRoots.
RAMReference Root(RAMReference object);
void ClearRoots();

// A transient memory suite listing the tests, kept in the roots.
RAMReference MemorySuite(const std::vector<uint32_t>& tests, bool destructive = false);

}  // namespace test_site
