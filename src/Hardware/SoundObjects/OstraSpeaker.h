// The device's speaker: the speaker's operations under the power rules.
// While the main battery is low no sound is played (the volume is held at
// 0 and any other volume is refused with an announcement) unless the
// system is shutting down; a good battery brings the master volume back.
#pragma once

#include <cstdint>

namespace ostra_speaker {

inline constexpr uint32_t kBootBeepFrequency = 750;

// What the device speaker asks of the system: the announcement that no
// sound will play (iPowerLowSoundWillNotPlay), whether the system is
// shutting down, and its master volume.
struct PowerServices {
  void (*announcePowerLow)() = nullptr;
  bool (*shuttingDown)() = nullptr;
  uint32_t (*masterVolume)() = nullptr;
};
void SetPowerServices(const PowerServices& services);

void ReinitializeClass();
void ResetClass();
// False, changing nothing, when refused.
bool SetVolume(uint32_t volume);
void MainBatteryIsLow();
void MainBatteryIsGood();
void PoweringDown();
bool LowBattery();
// A 750 Hz beep of `duration` ms straight through the codec.
void BootBeep(uint32_t duration);

}  // namespace ostra_speaker
