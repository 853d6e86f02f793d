/*
 * Puts a battery rule in front of the speaker's volume: MainBatteryIsLow sets one flag and mutes,
 * SetVolume consults that flag before passing a volume on, and MainBatteryIsGood or a class reset
 * clears it.
 */
#include "Hardware/SoundObjects/OstraSpeaker.h"

#include "Hardware/Sound/Speaker.h"
#include "Hardware/SoundObjects/Speaker.h"
#include "Platform/Board/SystemGlobals.h"

namespace ostra_speaker {

namespace {

struct DeviceSpeakerState {
  bool lowBattery = false;
  PowerServices services;
};
TAVEL_SYSTEM_GLOBAL constinit DeviceSpeakerState gDevice;

// Without a masterVolume service the volume comes back at 100.
uint32_t MasterVolume() {
  return gDevice.services.masterVolume != nullptr ? gDevice.services.masterVolume() : 100;
}
bool ShuttingDown() { return gDevice.services.shuttingDown != nullptr && gDevice.services.shuttingDown(); }

}  // namespace

void SetPowerServices(const PowerServices& services) { gDevice.services = services; }

void ReinitializeClass() {
  gDevice.lowBattery = false;
  speaker::ReinitializeClass();
}

void ResetClass() {
  speaker::ResetClass();
  gDevice.lowBattery = false;
  speaker::SetVolume(MasterVolume());
}

bool SetVolume(uint32_t volume) {
  // A volume of 0 passes even on a low battery, so muting works; with no shuttingDown service the
  // system counts as running.
  if (gDevice.lowBattery && !ShuttingDown() && volume != 0) {
    if (gDevice.services.announcePowerLow != nullptr) gDevice.services.announcePowerLow();
    return false;
  }
  speaker::SetVolume(volume);
  return true;
}

void MainBatteryIsLow() {
  gDevice.lowBattery = true;
  speaker::SetVolume(0);
}

void MainBatteryIsGood() {
  gDevice.lowBattery = false;
  speaker::SetVolume(MasterVolume());
}

void PoweringDown() { speaker::KillSounds(); }

bool LowBattery() { return gDevice.lowBattery; }

void BootBeep(uint32_t duration) { Speaker::BootBeep(duration); }

}  // namespace ostra_speaker
