// UnitTestsSuite: the unit tests of the system's building blocks, tests 1
// to 14 (3 names nothing and runs nothing; 4 and 10 are named and run
// nothing). Each test reports through the failed checks, naming the
// source "UnitTests", and the run goes on.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "UnitTestsSuite.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kUnitTestsSuiteClass = UnitTestsSuite_;  // provisional

// The package's objects the tests use.
extern RAMReference iMakeTheseAnnouncements;
extern RAMReference iObjectNameTestObject;
// The suite's three suite objects.
extern RAMReference iUnitTests;
extern RAMReference iTextUnitTests;
extern RAMReference iUnitTestsForCommandT;

// The name of test n, or nullptr for a number that names nothing.
const char16_t* UnitTestName(uint32_t number);
void UnitTestsSuite_RunTest(RAMReference self, uint32_t number);

// Test 14: names the test object and reads each name back.
void TestObjectNames();

void InstallUnitTestsSuiteRoutines();
