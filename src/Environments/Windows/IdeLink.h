// The simulator's side of the link to the IDE add-in: the shared block in
// which the simulator shows its process and program and reports the
// package libraries it loads, with the logging switches living in it so
// that the add-in's settings reach the running system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Link start, at the main window's creation: the package-load mutex, then
// the block with the program path (under the mutex), the process id, the
// stop flags, the package reference and the breakpoint address cleared.
// False when the block cannot be made; the simulator then runs without the
// link.
bool OpenIdeLink(const std::string& programPath);
// The rest of link start: the four command events and the package-load
// event, and the listener on a thread of its own. The listener hands each
// command it takes to `runCommand` as the main window's menu command of the
// same name (the window's thread runs it as if it had been chosen there).
// False when an event cannot be made: the link then has no listener.
bool StartIdeLink(std::function<void(uint32_t command)> runCommand);
// Ends the listener; it sees the request within its next short wait.
void StopIdeListener();
bool IdeListenerRunning();
// At the end of the run, after the listener has ended: a block that nobody
// else uses goes, names and all; one an add-in may use stays mapped for the
// rest of the process.
void CloseIdeLink();

// The add-in's command families, each with its code word in the block.
enum class IdeCommandFamily : uint8_t { kValidate, kDiscipline, kTesting };
// The menu command a family's code runs; 0 for a code that runs none
// (testing code 0 writes the testing status instead).
uint32_t IdeLinkMenuCommand(IdeCommandFamily family, uint32_t code);
// Testing code 0: the seven status bytes at their place in the block. Runs
// on the listener's thread inside the host mutex.
void WriteIdeTestingStatus();
// The mapped block; null without the link.
uint8_t* IdeLinkBlock();

// The device is on and the start-up prelude is not running.
bool IdeLinkActive();

// The block's area of the logging switches; a size other than theirs is a
// failed check. Null without the link.
uint8_t* LoggingSwitchArea(size_t size);

// Once the add-in has attached (the block's attached flag), reports a
// loaded package library: its full path, the package's name and reference,
// under the mutex, then the package-load event.
void NotifyPackageLoad(const std::string& packageName, const std::string& libraryPath, uint32_t packageReference);

// Why the failing code stopped: a failed check, or one of the dispatcher's
// two complaints.
enum class IdeStopReason : uint8_t { kFailedCheck, kNilDispatch, kMethodNotFound };
// Stops the failing code in a debugger attached to the simulator: with the
// add-in attached the reason's flag goes into the block for it to show.
// The trap is taken only while a debugger traces the process: without one
// the trap would end the simulator, so the call returns. Nothing with the
// development tools off.
void StopInDebugger(IdeStopReason reason);

// Stepping into methods. While the add-in is attached the dispatcher shows
// the simulator every method it is about to enter (its watched end), and
// with the add-in's step flag set the simulator stops before the method:
// the method's code word goes where the block keeps the planted address
// (a code word replaces no byte of code, so the saved byte is 0), then the
// trap, which a debugger tracing the process sees. Host code is never
// patched. Answers the code word to call, the entry itself.
uint32_t StepIntoMethod(uint32_t entry);
// The stop before a method: `onlyOutsideOwnCode` with the system's own
// debugging off (`IdeDebugSystem`) leaves the simulator's own routines
// alone, so that only package code stops.
uint32_t PlantBreakpoint(bool onlyOutsideOwnCode, uint32_t entry);
// Whether the system's own code is debugged too: 1 unless the current
// user's key of the add-in's debugging settings holds "Debug System" 0;
// read at link start.
bool IdeDebugSystem();
void SetIdeDebugSystem(bool on);
inline constexpr const char* kIdeDebuggingKey = "HKEY_CURRENT_USER\\SOFTWARE\\Halvard\\Benchhand\\Debugging";
// The dispatcher's watch follows the add-in's attachment: on once the
// attached flag is set, off once it is clear or the block is gone. The
// listener looks at every wait; the change is made inside the host mutex,
// where the system does not run. True when the watch now matches.
bool FollowIdeAttachment();

// Which stop a message that stopped the system asks for: the dispatcher's
// complaints of a dispatch against nil and of a method not found, or else a
// failed check.
IdeStopReason IdeStopReasonOfMessage(const char* text);

// Every failed check, the dispatcher's complaints and package code stop
// here (the program exports it), just after the message: the message that
// was formatted last tells the reason.
extern "C" void Benchhand_StopInDebugger();
