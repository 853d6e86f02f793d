// MemoryTestSuite: the eleven object move and copy tests, named and with no
// body; a run exercises the machine's frame around each.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "MemoryTestSuite.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kMemoryTestSuiteClass = MemoryTestSuite_;  // provisional

// The name of test n (1 to 11), or nullptr.
const char16_t* MemoryTestName(uint32_t number);

void InstallMemoryTestSuiteRoutines();
