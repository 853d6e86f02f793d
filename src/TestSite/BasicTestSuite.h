// BasicTestSuite: tests 1 to 21 by name. Built here: redrawing the screen
// (1, 10), visiting the name cards (2, 11) and the system scenes (6, 13:
// seven or a hundred counted, so one more visited, the package, appointment
// and dialing-location scenes never), and running the datebook's new-task
// button script (18). Every run, of any number, ends with a commit.
// Failures name the source "TestSite/BasicTests".
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "BasicTestSuite.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kBasicTestSuiteClass = BasicTestSuite_;  // provisional

// The suite objects.
extern RAMReference iBasicTests;
extern RAMReference iBasicTestsForCommandT;
// The scenes the suite reaches that the system does not name yet: the
// datebook's scene, with the new-task button, and the scene that edits a
// dialing location (never visited). Nil until a scene binds them.
extern RAMReference iDatebookScene;
extern RAMReference iEditDialingLocationScene;

// The special-button kind of the datebook's new-task button.
inline constexpr uint32_t kNewTaskButtonKind = 18;

// The name of test n, or nullptr.
const char16_t* BasicTestName(uint32_t number);
void BasicTestSuite_RunTest(RAMReference self, uint32_t number);

void InstallBasicTestSuiteRoutines();
