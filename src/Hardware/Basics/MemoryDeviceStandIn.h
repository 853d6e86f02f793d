// A stand-in for the memory devices' low-memory state until the devices
// exist: every container answers that it is not low on memory, unless a
// test has said otherwise for it. Containers are known by their reference
// words.
#pragma once

#include <cstdint>

bool MemoryDevice_LowOnMemory(uint32_t container);
// Sets or clears the answer for one container; ClearLowOnMemoryStandIn
// forgets every such setting.
void SetLowOnMemoryStandIn(uint32_t container, bool low);
void ClearLowOnMemoryStandIn();
