/*
 * Simulates the soft modem's line hardware in plain memory: a hook switch, a sample stream and a
 * monitor mix. Samples move only inside RunTelecomUntil, so a caller first spawns the stream and
 * then keeps calling with the clock. Each block goes from the line to the engine's handler and on
 * into the monitor mix. What the handler writes reaches the line with the next block, since the
 * exchange comes first.
 */
#include "Hardware/Telephony/SoftModemDrivers.h"

#include "Hardware/Telephony/SoftModemOstraDrivers.h"
#include "Platform/Board/SystemGlobals.h"

namespace {

using ostra_drivers::kSpeakerVolumeScale;

}  // namespace

// Installed once by the program (host state: a restart keeps it).
const telephony::SoftModemEngine* gSoftModemEngine = nullptr;
TAVEL_SYSTEM_GLOBAL constinit telephony::TelephoneLine* gTelephoneLine = nullptr;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gDAAOffHook = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gDAAHookCommands = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gTelecomRunning = 0;
TAVEL_SYSTEM_GLOBAL constinit uint64_t gTelecomBlocks = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gLineMonitorGain = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gLineMonitorActive = 0;
TAVEL_SYSTEM_GLOBAL constinit int16_t gTelecomReceive[telephony::kTelecomBlock] = {};
TAVEL_SYSTEM_GLOBAL constinit int16_t gTelecomTransmit[telephony::kTelecomBlock] = {};
TAVEL_SYSTEM_GLOBAL constinit int16_t gTelecomMonitor[telephony::kTelecomBlock] = {};

namespace telephony {

void SetTelephoneLine(TelephoneLine* line) { gTelephoneLine = line; }
void InstallSoftModemEngine(const SoftModemEngine* engine) { gSoftModemEngine = engine; }
const SoftModemEngine* InstalledSoftModemEngine() { return gSoftModemEngine; }

}  // namespace telephony

int32_t DAAInit() { return 0; }
int32_t SoftModemDriversInit() { return 0; }

namespace {

void SwitchHook(bool offHook) {
  // The state and the count change before the line is told, so a Hook callback that asks
  // DAAIsOffHook gets the new answer.
  if ((gDAAOffHook != 0) == offHook) return;
  gDAAOffHook = offHook ? 1 : 0;
  ++gDAAHookCommands;
  if (gTelephoneLine != nullptr) gTelephoneLine->Hook(offHook);
}

}  // namespace

void DAAOffHook() { SwitchHook(true); }
void DAAOnHook() { SwitchHook(false); }
void DAAShutDown() { DAAOnHook(); }
bool DAAIsOffHook() { return gDAAOffHook != 0; }
uint32_t DAAHookCommands() { return gDAAHookCommands; }

int32_t SoftModemSpawn() {
  if (gTelecomRunning != 0) return telephony::kStreamAlreadyRunning;
  gTelecomRunning = 1;
  // Block times count from zero again, so RunTelecomUntil must then be given milliseconds since
  // this spawn.
  gTelecomBlocks = 0;
  return 0;
}

void SoftModemKill() {
  gTelecomRunning = 0;
  PhoneLineSignalMonitor(false);
}

bool SoftModemStreamRunning() { return gTelecomRunning != 0; }

// The block count carries the position between calls: 20 ms allows 3000 / 1000 = 3 blocks, and a
// second call with 20 runs none. A handler that calls SoftModemKill ends the loop after its own
// block.
uint32_t RunTelecomUntil(uint32_t milliseconds) {
  using namespace telephony;
  uint32_t run = 0;
  // Block n ends at (n + 1) * 1000 / 150 ms.
  while (gTelecomRunning != 0 && (gTelecomBlocks + 1) * 1000 <= uint64_t(milliseconds) * kBlocksPerSecond) {
    const uint64_t at = gTelecomBlocks * kTelecomBlock;
    if (gTelephoneLine != nullptr) gTelephoneLine->Exchange(at, kTelecomBlock, gTelecomReceive, gTelecomTransmit);
    else
      for (int16_t& sample : gTelecomReceive) sample = 0;
    if (gSoftModemEngine != nullptr) gSoftModemEngine->lineHandler(kTelecomBlock, gTelecomReceive, gTelecomTransmit);
    MonitorBlockAdd(kTelecomBlock, gTelecomReceive, gTelecomTransmit, gTelecomMonitor);
    MonitorBlockScale(kTelecomBlock, uint16_t(gLineMonitorGain), gTelecomMonitor, gTelecomMonitor);
    ++gTelecomBlocks;
    ++run;
  }
  return run;
}

void PhoneLineSignalVolume(uint32_t volume) {
  if (volume == 0) {
    gLineMonitorGain = 0;
    return;
  }
  // Rounds a percentage to the nearest eighth: 50 gives 450 / 100 = 4, 6 gives 98 / 100 = 0, and
  // 150 gives 12, held at 8.
  const uint32_t index = (8 * volume + 50) / 100;
  gLineMonitorGain = kSpeakerVolumeScale[index < 8 ? index : 8];
}

uint32_t PhoneLineSignalGain() { return gLineMonitorGain; }

void PhoneLineSignalMonitor(bool on) {
  if (on) {
    // Without a stream the request is dropped silently. RunTelecomUntil computes the mix whether
    // this switch is on or off.
    if (gTelecomRunning != 0) gLineMonitorActive = 1;
    return;
  }
  gLineMonitorActive = 0;
}

bool LineMonitorActive() { return gLineMonitorActive != 0; }

namespace telephony {

void MonitorBlockAdd(uint32_t count, const int16_t* a, const int16_t* b, int16_t* out) {
  ostra_drivers::BlockShortAdd(count, a, b, out);
}

void MonitorBlockScale(uint32_t count, uint16_t gain, const int16_t* in, int16_t* out) {
  ostra_drivers::BlockShortScale(count, gain, in, out);
}

}  // namespace telephony
