// TestSuite: the abstract class of every test suite. Its fields, in order:
// testsToRun (a list of integers, the suite's test numbers in run order),
// setupForUser and destructive (bits with getters only). A number above
// 10000 stands for that number less 10000, marked as allowed to leak.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "TestSuite.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTestSuiteClass = TestSuite_;  // provisional
// Above this a test number is marked allowed to leak.
inline constexpr uint32_t kAllowedToLeakBase = 10000;

// The list of test numbers (nil when the suite has none).
RAMReference TestSuite_TestsToRun(RAMReference self);
// The i-th entry (from 1) of testsToRun; 0 for index 0, a nil suite or an
// index past the list.
uint32_t TestSuite_TestNumber(RAMReference self, uint32_t index);
// UpdateTestsToRun, then the number of entries.
uint32_t TestSuite_TestsInSuite(RAMReference self);
bool TestSuite_SetupForUser(RAMReference self);
bool TestSuite_Destructive(RAMReference self);

void InstallTestSuiteRoutines();
