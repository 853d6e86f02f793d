// The memory thermometer: a bar graph of main memory in use (its one field,
// freeMemory, the displayed free bytes of built-in memory). Main memory is
// the main RAM heap from its locator array to its end. The percentage in
// use is worked in 64 bits, so that a heap above 42 MB does not wrap it,
// and it is never below 0.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "MemoryThermometer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kMemoryThermometerClass = MemoryThermometer_;

// The share of `total` in use when `freeMemory` of it is free, in 16.16.
uint32_t PercentInUse(uint32_t total, uint32_t freeMemory);
// The span of the main RAM heap, locator array to end.
uint32_t MainMemorySpan();

std::span<const SystemMethod> MemoryThermometerOperations();
void InstallMemoryThermometerRoutines();
