// TestMachine: runs test suites inside the running system (one object,
// iTestMachine). Fields, in order: testAnnouncement (shows the running
// test's name), doneAnnouncement (gathers each timed test's milliseconds),
// dropIntoDebugger (a setting the machine never reads) and usingStopWatch
// (set while one level of the machine times the running test, so that a
// test running tests through the machine is timed once, by the outer one).
//
// Around every test the machine goes to the desk, announces and logs the
// test's name, times it, runs it under a catch of every exception and then
// checks that it left no unreachable object behind. iCannotContinueProcessing
// cancels the whole run after "Testing cancelled at your request."; any
// other exception fails that test alone. A run ends with the timing shown
// (while the host's switch asks for it) and applause.
//
// The done announcement's text starts afresh with each outermost run, so it
// shows that run's times.
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "TestMachine.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTestMachineClass = TestMachine_;  // provisional
// The code that runs the standard list: "otBT", 'o' in the top byte.
inline constexpr uint32_t kStandardSystemTestCode = 0x6F744254;

extern RAMReference iTestMachine;
extern RAMReference iBasicSystemTestList;
extern RAMReference iTestCardList;
extern RAMReference iTestSitePrototypeContact;
extern RAMReference iTMDialingLocation;
extern RAMReference iTMSettingUserAnnouncement;
extern RAMReference iLimitTestSuite;
extern RAMReference iLimitCountTextField;
extern RAMReference iApplauseSound;
// Set for the whole of RunAllTests.
extern uint8_t testMachineRunningAllTests;

// The host's "Show Testing Timing Data" switch, asked at each use; without
// one the timing is shown.
using TimingDataSwitch = bool (*)();
void SetTestingTimingDataSwitch(TimingDataSwitch timingShown);

// Asks the user actor to run the standard list ("otBT"), as the host's
// Testing menu and its key Ctrl+T do: the run is handed to the user actor
// as work run soon at user level, since tests run on it.
void RequestStandardSystemTest();

uint32_t TestMachine_CallTestMachine(RAMReference self, uint32_t code);
void TestMachine_RunOneTest(RAMReference self, RAMReference suite, uint32_t number);
void TestMachine_RunTestSuite(RAMReference self, RAMReference suite);
void TestMachine_RunTestSuites(RAMReference self, RAMReference suites);
void TestMachine_RunAllTests(RAMReference self);
void TestMachine_FillErUp(RAMReference self, uint32_t kind, RAMReference countField);
void TestMachine_InstallInto(RAMReference self, RAMReference object);
// The machine the runs use: at its first use after a start, iTestMachine
// becomes a transient copy of the image's machine, whose announcements
// and bits the runs rewrite.
RAMReference TestMachine_Working();

// The done announcement's text as it stands.
std::u16string TestMachine_DoneText(RAMReference self);

void InstallTestMachineRoutines();
