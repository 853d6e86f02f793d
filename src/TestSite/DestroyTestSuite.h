// DestroyTestSuite: test 1 visits each scene of the scene list (but the
// package scenes) and destroys every visible view on the screen that can
// move and may leave its scene, one at a time, redrawing after each.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "DestroyTestSuite.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kDestroyTestSuiteClass = DestroyTestSuite_;  // provisional

// The suite object (destructive, so RunAllTests leaves it out).
extern RAMReference iDestroyTests;

// The name of test n, or nullptr.
const char16_t* DestroyTestName(uint32_t number);
void DestroyTestSuite_RunTest(RAMReference self, uint32_t number);

void InstallDestroyTestSuiteRoutines();
