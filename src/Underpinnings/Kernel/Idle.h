// The idle step of the user actor's loop (Utilities' IdleNow), the two ways
// other code asks for an idle or a redraw (PermitIdle, PermitRedraw), and
// the one-shot request to start a test tool.
//
// IdleNow runs the housekeeping of an idle moment (commits, user-level
// run-soon work, recovery, the speaker, notices), then asks the screen (or
// the out-of-memory window while the boot shows it) for its Idle: a delay
// in milliseconds after which the next idle step is due, 0 for none. A
// step asked for before that time only redraws. It answers the clock value
// of the next idle step, 0 for none.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kPermitRedrawIntrinsic{0x125};

// When the next idle step is due (Now's milliseconds); 0: whenever asked.
extern uint32_t nextIdleTime;
// Set by PermitRedraw from an actor other than the user actor.
extern uint8_t abortIdle;
// A request to start a test tool, consumed by the next idle step: 1 the
// serial watcher, a value with bit value 2 the monkey (the value becomes
// its flags); 16 stays and starts nothing.
extern uint32_t initiateTestTool;
inline constexpr uint32_t kStartSerialWatcher = 1;
inline constexpr uint32_t kStartMonkeyBit = 2;
inline constexpr uint32_t kStopTestTools = 16;

// The exception that tells the idle step to give up for now (bound with
// the system image's exceptions; nil until then).
extern RAMReference iCannotContinueProcessing;

// The starters of the test tools, which their module installs at boot; a
// request for a tool without a starter starts nothing.
using SerialWatcherStarter = void (*)();
using MonkeyStarter = void (*)(uint32_t iterations, uint32_t monkeyFlags);
void SetTestToolStarters(SerialWatcherStarter createSerialWatcher, MonkeyStarter createMonkey);

uint32_t IdleNow();
void PermitIdle();
void PermitRedraw();

void InstallIdleRoutines();
