// The door through which the host lets the system run on its main thread:
// the 55 ms tick (FeedTheAnimals), the run after queued input
// (HandleInputs), the pen and keys of the window, and EnterSimulator /
// LeaveSimulator for commands and other host threads.
//
// One rule holds for all of them: the system is entered by one host thread
// at a time (the host mutex) and never twice on one stack (the nesting
// count). The tick and input do nothing while the device is off, while the
// power-on is pending (the tick-held flag), while somebody is inside, or
// while another thread holds the mutex.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/Host/HostEventLoop.h"
#include "Underpinnings/ObjectFramework/References.h"

// The entry state.
bool SimulatorPowerOn();
void SetSimulatorPowerOn(bool on);
bool TickHeld();
void SetTickHeld(bool held);
int32_t NestingCount();
void ResetHostEntryState();  // nesting count 0 (power-on and power-off)
// A new run: the ends of the last tick, RunNext and input handling go
// back to 0, as the clock does when the board is powered on, and the pen
// is up and not captured.
void ResetHostTickState();
uintptr_t HostEntryFrame();

// The host mutex: recursive for its owner.
bool TryEnterHostMutex();
void WaitHostMutex();
void ReleaseHostMutex();
// After a jump out of the system past its entries (a host fault): nobody
// is inside any more and this thread holds the host mutex no more.
void AbandonHostEntries();

// Paints the window from the system's screen pixel map (the switched-off
// face while the device is off or a restart holds the door shut); false
// when the screen cannot be reached now (no screen yet, somebody inside).
bool RefreshSimulatedScreen();

void FeedTheAnimals();
void HandleInputs();
// The previous entry frame, for LeaveSimulator. With the pump flag (the
// window thread) host messages are served while somebody is inside.
// The host mutex and the nesting count are what keep the system's actors
// and a host thread apart: actors run only inside the door (the tick, input),
// which a thread inside keeps shut.
uintptr_t EnterSimulator(uintptr_t entryFrame, bool pump);
void LeaveSimulator(uintptr_t previousFrame, bool pump);
// EnterSimulator and LeaveSimulator around a scope: a failure raised inside
// leaves (the nesting count and the host mutex) on its way to the enclosing
// handler.
class SimulatorEntry {
 public:
  explicit SimulatorEntry(bool pump);
  ~SimulatorEntry();
  SimulatorEntry(const SimulatorEntry&) = delete;
  SimulatorEntry& operator=(const SimulatorEntry&) = delete;

 private:
  bool pump_;
  uintptr_t previous_;
};


// The pen: client coordinates of the window; key flags as the host gives
// them with mouse messages (HostEventLoop.h).
struct PenState {
  bool down = false;
  uint16_t keyFlags = 0;
  int16_t x = 0;
  int16_t y = 0;
};
const PenState& LivePen();
int16_t ClampScreenX(int32_t x);
void PenDown(int32_t x, int32_t y, uint32_t keyFlags);
void PenMove(int32_t x, int32_t y, uint32_t keyFlags);
void PenUp(int32_t x, int32_t y, uint32_t keyFlags);
// The window's left button and moves: the capture, then the pen.
void WindowButtonDown(int32_t x, int32_t y, uint32_t keyFlags);
void WindowMouseMove(int32_t x, int32_t y, uint32_t keyFlags);
void WindowButtonUp(int32_t x, int32_t y, uint32_t keyFlags);
bool MouseCaptured();

// The input object a press queues, made by the pen-input class's module
// ({h, v, control held, shift held}); nil queues nothing.
using PenInputFactory = RAMReference (*)(int32_t h, int32_t v, bool control, bool shift);
void SetPenInputFactory(PenInputFactory factory);

// A host key: above 255 or 13 as it is, any other a host character
// converted to Unicode. Without `runNow` the input waits for the next key's
// HandleInputs, so that typed text reaches the system as one batch.
void QueueHostKey(uint32_t key, bool runNow = true);

// The loop that Windows_PumpMessage serves, and how it dispatches.
using HostMessageDispatcher = std::function<void(const Host::Message&)>;
void SetPumpedLoop(Host::EventLoop* loop, HostMessageDispatcher dispatcher);
// Serves one waiting host message; false when it took the quit message,
// which the main loop then posts again (PumpedQuitCount).
bool Windows_PumpMessage();
uint32_t PumpedQuitCount();
void ClearPumpedQuits();
