// A stand-in for the memory devices' state until the devices exist: every
// container answers that it is not low on memory, unless a test has said
// otherwise for it, and none holds the place where new objects go until it
// is told so. Containers are known by their reference words.
#pragma once

#include <cstdint>

bool MemoryDevice_LowOnMemory(uint32_t container);
// Sets or clears the answer for one container; ClearLowOnMemoryStandIn
// forgets every such setting.
void SetLowOnMemoryStandIn(uint32_t container, bool low);
void ClearLowOnMemoryStandIn();

// Whether new objects go to the container. Setting one container clears
// every other: new objects go to one place.
bool MemoryDevice_ContainsNewObjects(uint32_t container);
void MemoryDevice_SetContainsNewObjects(uint32_t container, bool contains);
// No container takes new objects.
void ClearContainsNewObjectsStandIn();
