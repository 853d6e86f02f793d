// ClusterTestSuite: the stress (1 to 4) and torture (6 to 9) tests of the
// four kinds of cluster, by name; 5 and numbers outside 1 to 9 name
// nothing. Running any test only lets other actors run.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "ClusterTestSuite.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kClusterTestSuiteClass = ClusterTestSuite_;  // provisional

// The suite's two suite objects.
extern RAMReference iClusterTestsForCommandT;
extern RAMReference iClusterTests23;

// The name of test n, or nullptr.
const char16_t* ClusterTestName(uint32_t number);

void InstallClusterTestSuiteRoutines();
