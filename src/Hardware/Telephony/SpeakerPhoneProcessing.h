// The speakerphone's block processing: a voice-switched speakerphone worked
// out at interrupt level every 48 samples over its working record, a
// locked block of simulated RAM whose four sample buffers are the DMA
// buffers (line in, microphone in, line out, speaker out; two halves of 48
// each). Each block estimates the DC of both inputs, the signal power of
// both talkers and the background noise, runs the ten-state switching
// machine, attenuates the inactive direction by powers of two (or sends
// comfort noise while idle), and scales the speaker by the volume; the
// soft modem's output is then mixed into both outputs (or replaces them
// while dialling). The first 1536 samples after a start calibrate the
// noise and are silent.
//
// The working record (1160 bytes, big-endian like all of the system's):
//     0 lineInputBuffer, 192 micInputBuffer, 384 lineOutputBuffer,
//   576 spkOutputBuffer (96 samples each), 768 tempBuffer (48 samples)
//   864 spkPhoneStatus, 865 oldSpkPhoneStatus (bytes)
//   868 micInputDcOffset, lineInputDcOffset, timer, xmtSignalPower,
//       rcvSignalPower, xmtNoisePower, rcvNoisePower, xmtOnThreshold,
//       rcvOnThreshold, lineOutSignalPower, spkOutSignalPower (32-bit each)
//   912 xmtAttShift, rcvAttShift, then the fourteen 16-bit settings in
//       their order (idleXmtAttShift ... switchingOffThreshold), then
//   944 turnOnDebouceTime, turnOffHoldTime, turnOffSwitchTime (samples),
//   950 speakerVolumeScale (16-bit each)
//   952 micMuted, clipToXmt, listenToSelf, optionKeyOverride, clipToIdle,
//       lineSendNoiseWhenIdle, spkSendNoiseWhenIdle, lineEchoRemovalEnabled,
//       spkEchoRemovalEnabled, dialingInProgress (bytes)
//   964 randSeed, 968 randomNumbers (96 samples)
#pragma once

#include <array>
#include <cstdint>

#include "Platform/Board/Address.h"

namespace speaker_phone {

inline constexpr uint32_t kBlock = 48;
inline constexpr uint32_t kRecordSize = 1160;
inline constexpr uint32_t kLineInputBuffer = 0;
inline constexpr uint32_t kMicInputBuffer = 192;
inline constexpr uint32_t kLineOutputBuffer = 384;
inline constexpr uint32_t kSpkOutputBuffer = 576;
inline constexpr uint32_t kCalibrationSamples = 1536;
inline constexpr uint32_t kNoiseSkipSamples = 768;
inline constexpr uint16_t kInitialVolumeScale = 4096;
inline constexpr uint16_t kModemToneVolumeLimit = 1327;

enum State : uint8_t {
  kCalibrateXmtNoise = 0,
  kXmtWaitOn = 1,
  kRcvWaitOn = 2,
  kIdle = 3,
  kXmt = 4,
  kXmtTurnOffHold = 5,
  kXmtTurnOffSwitch = 6,
  kRcv = 7,
  kRcvTurnOffHold = 8,
  kRcvTurnOffSwitch = 9,
};

// The speaker's gains by volume step, 1024 = unity.
inline constexpr uint16_t kVolumeScale[17] = {363,  471,  610,  790,   1024,  1327,  1719,  2227, 2886,
                                              3739, 4845, 6278, 8134, 10539, 13655, 17693, 22925};

// The speakerphone object's settings, as its fields hold them.
struct Settings {
  bool optionKeyOverride = false;
  bool lineSendNoiseWhenIdle = false;
  bool spkSendNoiseWhenIdle = false;
  bool lineEchoRemovalEnabled = false;
  bool spkEchoRemovalEnabled = false;
  // idleXmtAttShift, idleModeLineNoiseMagShift, idleModeSpkNoiseMagShift,
  // micInputAttShift, lineInputAttShift, xmtNominalAttShift,
  // rcvNominalAttShift, nonActiveChanAttShift, signalPowerUpGainShift,
  // signalPowerDownGainShift, noisePowerUpGainShift,
  // noisePowerDownGainShift, switchingOnThreshold, switchingOffThreshold
  std::array<int16_t, 14> shifts{};
  // turnOnDebouceTime, turnOffHoldTime, turnOffSwitchTime, in ms.
  std::array<int16_t, 3> timesMs{};
  int32_t xmtOnThreshold = 0;
  int32_t rcvOnThreshold = 0;
};
enum ShiftSetting : uint32_t {
  kIdleXmtAttShift, kIdleModeLineNoiseMagShift, kIdleModeSpkNoiseMagShift, kMicInputAttShift, kLineInputAttShift,
  kXmtNominalAttShift, kRcvNominalAttShift, kNonActiveChanAttShift, kSignalPowerUpGainShift,
  kSignalPowerDownGainShift, kNoisePowerUpGainShift, kNoisePowerDownGainShift, kSwitchingOnThreshold,
  kSwitchingOffThreshold,
};

// Sets a working record up for a start: everything cleared, the settings
// copied (the times in samples), the comfort-noise table made, the idle
// attenuations, calibration, the speaker at 4096.
void InitRecord(Board::Address record, const Settings& settings, bool muted);
// The volume 0-100: 0 forces transmit and silences the speaker.
void SetVolumeCommon(Board::Address record, uint32_t volume);
void SetMicMuted(Board::Address record, bool muted);
void SetDialingInProgress(Board::Address record, bool dialing);

// One block: the half's input samples of the record to its output samples.
// `optionKey` tells whether the hardware option key is held.
void ProcessBlock(Board::Address record, uint32_t half, bool optionKey);
// The soft modem's 48 samples into the half's outputs.
void MixModem(Board::Address record, uint32_t half, const int16_t* modem);

// What the record holds, for the tests and the device layer.
State StateOf(Board::Address record);
State OldStateOf(Board::Address record);
int32_t Timer(Board::Address record);
int32_t XmtNoisePower(Board::Address record);
int16_t XmtAttShift(Board::Address record);
int16_t RcvAttShift(Board::Address record);
uint16_t SpeakerVolumeScale(Board::Address record);
bool ClipToXmt(Board::Address record);

// The fixed-point helpers of the processing.
int16_t Shift(int32_t x, int32_t s);
int32_t Power(const int16_t* x, uint32_t n);
int32_t Track(int32_t now, int32_t old, int32_t up, int32_t down);

}  // namespace speaker_phone
