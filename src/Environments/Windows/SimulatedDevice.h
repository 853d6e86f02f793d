// The simulated device's power switch: power-on boots the system image to
// the user actor's main loop; power-off shuts the system down as the
// device's switch does (scene, commit, scheduled shutdown, the "POFF" mark)
// and stops the host timers; a restart passes through both in their short
// forms. The boot runs under the reboot harness, so that a reset the boot
// itself asks for boots it again.
#pragma once

#include <cstdint>
#include <string>

// Once per run, before the first power-on: the system's routines, the
// board, the actor-stack arena.
void PrepareSimulatedDevice();
// Once the run is over and the device off: the RAM block goes back to the
// host, the actors' stacks and host contexts are given up and every system
// global takes its start value again, so that nothing of the simulated
// system outlives the run (a run inside a host process that goes on).
void RetireSimulatedDevice();
// The simulated RAM the first power-on commits (the start-up prelude's
// choice from the RAM-size setting; 4 MB until it is made).
void SetSimulatedRAMSize(uint32_t bytes);
// At start-up: the RAM-size setting becomes the next boot's simulated RAM;
// nothing else of a device is restored (false). Finishing does nothing.
bool RestoreSavedDeviceState();
void FinishRestoringDeviceState();
// A power-on whose boot fails (BootFailure, or a boot that keeps ending in
// a reset) leaves the device off, posts the loop's end with status 1 and
// keeps the reason in FailedBootReason (empty after a power-on that booted).
void PowerOnSimulatedDevice();
const std::string& FailedBootReason();
void PowerOffSimulatedDevice();
// Off when on, then on again, with the restarting flag set throughout.
void RestartSimulatedDevice();
bool SimulatedPowerIsOn();
// The host's Power Off/On command (32913).
void TogglePower();
// Raised for the length of a restart: the host tick stays out meanwhile.
uint32_t RestartDepth();
bool Restarting();
// The reason the vault held when the device was last switched on (the
// system's current shutdown reason).
uint32_t PreviousShutdownReason();
uint32_t PowerOnCount();

// What the last power-off did, for the host's diagnostics: PowerDown sent
// to the power manager, the scene shut down, the commit and the scheduled
// shutdown run.
struct PowerOffRecord {
  uint32_t powerDowns = 0;
  bool sceneShutDown = false;
  bool committed = false;
};
PowerOffRecord LastPowerOff();
// The requests for sleep the power manager handed to the host since the
// program started (the host's power-off is its own command).
uint32_t SleepRequestsHandedToHost();

// Power-off's last step writes the inserted cards to their files
// (SaveInsertedCards); a test may put its own routine in its place, and
// nullptr puts the card module's back.
using SaveInsertedCardsRoutine = void (*)();
void SetSaveInsertedCardsRoutine(SaveInsertedCardsRoutine routine);

// The simulated screen's size in pixels.
void GetSimulatedScreenSize(int32_t* width, int32_t* height);
