/*
 * Turns one half-buffer of line and microphone samples into line and speaker samples, favouring
 * whichever side is talking. ProcessBlock copies the record's values into a Vars with Load,
 * measures the inputs, lets a forcing flag or Switch pick the state, shifts the raw inputs by the
 * resulting attenuations and puts the values back with Store. The averaged powers, timer and
 * attenuations that one block leaves in the record are where the next one starts. InitRecord has
 * to come first, and MixModem after ProcessBlock for the same half, since it works on the outputs
 * just written.
 */
#include "Hardware/Telephony/SpeakerPhoneProcessing.h"

#include <algorithm>

#include "Hardware/Telephony/SoftModemOstraDrivers.h"
#include "Platform/Board/SimulatedMemory.h"

namespace speaker_phone {
namespace {

using Board::Address;
using Samples = std::array<int16_t, kBlock>;

constexpr uint32_t kStatus = 864;
constexpr uint32_t kOldStatus = 865;
constexpr uint32_t kWords = 868;  // the eleven 32-bit values
constexpr uint32_t kAttShifts = 912;
constexpr uint32_t kSettingShifts = 916;
constexpr uint32_t kTimes = 944;
constexpr uint32_t kVolumeScaleOffset = 950;
constexpr uint32_t kFlags = 952;
constexpr uint32_t kRandSeed = 964;
constexpr uint32_t kRandomNumbers = 968;
constexpr uint32_t kRandomCount = 96;

// The order is the record's layout: Load and Store find value i at 868 + 4 * i, so kTimer, the
// third, lies at 876. A name moved or inserted here shifts the address of those after it.
enum Word : uint32_t {
  kMicDc, kLineDc, kTimer, kXmtSignal, kRcvSignal, kXmtNoise, kRcvNoise, kXmtOnThreshold, kRcvOnThreshold,
  kLineOutSignal, kSpkOutSignal, kWordCount
};
// One byte each from 952 in this order, kDialing at 961. The setters and MixModem address single
// flags by the same numbers.
enum Flag : uint32_t {
  kMicMuted, kClipToXmt, kListenToSelf, kOptionKeyOverride, kClipToIdle, kLineSendNoise, kSpkSendNoise,
  kLineEchoRemoval, kSpkEchoRemoval, kDialing, kFlagCount
};
enum Time : uint32_t { kTurnOnDebounce, kTurnOffHold, kTurnOffSwitch };

// The record's values while a block is worked: read at its start, written
// back at its end.
struct Vars {
  uint8_t state = 0, oldState = 0;
  std::array<int32_t, kWordCount> w{};
  int16_t xmtAtt = 0, rcvAtt = 0;
  std::array<int16_t, 14> s{};
  std::array<int16_t, 3> t{};
  uint16_t volume = 0;
  std::array<uint8_t, kFlagCount> f{};
  uint32_t seed = 0;
};

Vars Load(Address r) {
  Vars v;
  v.state = Board::Load8(r + kStatus);
  v.oldState = Board::Load8(r + kOldStatus);
  for (uint32_t i = 0; i < kWordCount; ++i) v.w[i] = int32_t(Board::Load32(r + kWords + 4 * i));
  v.xmtAtt = int16_t(Board::Load16(r + kAttShifts));
  v.rcvAtt = int16_t(Board::Load16(r + kAttShifts + 2));
  for (uint32_t i = 0; i < v.s.size(); ++i) v.s[i] = int16_t(Board::Load16(r + kSettingShifts + 2 * i));
  for (uint32_t i = 0; i < v.t.size(); ++i) v.t[i] = int16_t(Board::Load16(r + kTimes + 2 * i));
  v.volume = Board::Load16(r + kVolumeScaleOffset);
  for (uint32_t i = 0; i < kFlagCount; ++i) v.f[i] = Board::Load8(r + kFlags + i);
  v.seed = Board::Load32(r + kRandSeed);
  return v;
}

// Writes back the flags and the volume too, so a setter's change to the record between Load and
// this call would be overwritten with the older value.
void Store(Address r, const Vars& v) {
  Board::Store8(r + kStatus, v.state);
  Board::Store8(r + kOldStatus, v.oldState);
  for (uint32_t i = 0; i < kWordCount; ++i) Board::Store32(r + kWords + 4 * i, uint32_t(v.w[i]));
  Board::Store16(r + kAttShifts, uint16_t(v.xmtAtt));
  Board::Store16(r + kAttShifts + 2, uint16_t(v.rcvAtt));
  for (uint32_t i = 0; i < v.s.size(); ++i) Board::Store16(r + kSettingShifts + 2 * i, uint16_t(v.s[i]));
  for (uint32_t i = 0; i < v.t.size(); ++i) Board::Store16(r + kTimes + 2 * i, uint16_t(v.t[i]));
  Board::Store16(r + kVolumeScaleOffset, v.volume);
  for (uint32_t i = 0; i < kFlagCount; ++i) Board::Store8(r + kFlags + i, v.f[i]);
  Board::Store32(r + kRandSeed, v.seed);
}

Samples LoadHalf(Address at) {
  Samples x{};
  for (uint32_t i = 0; i < kBlock; ++i) x[i] = int16_t(Board::Load16(at + 2 * i));
  return x;
}
void StoreHalf(Address at, const Samples& x) {
  for (uint32_t i = 0; i < kBlock; ++i) Board::Store16(at + 2 * i, uint16_t(x[i]));
}
// Only the low bit of half counts, so the result stays inside the 192-byte buffer: half 1 of the
// microphone input starts at 192 + 96 = 288.
Address HalfOf(Address record, uint32_t buffer, uint32_t half) { return record + buffer + 2 * kBlock * (half & 1); }

uint32_t NextSeed(uint32_t seed) { return seed * 1103515245u + 12345u; }

// Shifting as unsigned drops the bits pushed out at the top with a defined result. A count of 32
// or more is undefined in C++, hence the explicit 0; ShiftRight caps its count at 31 for the same
// reason, which leaves 0 or -1.
int32_t ShiftLeft(int32_t x, int32_t s) { return s >= 32 ? 0 : int32_t(uint32_t(x) << s); }
int32_t ShiftRight(int32_t x, int32_t s) { return x >> std::min(s, 31); }

Samples Shifted(const Samples& x, int32_t s) {
  Samples out{};
  for (uint32_t i = 0; i < kBlock; ++i) out[i] = Shift(x[i], s);
  return out;
}

// The block's power over 64, a negative sum counting as the largest.
int32_t BlockPowerOver64(const Samples& x) {
  // 48 samples at full scale sum to 48 * 8192 * 8192 = 3221225472, which fits 32 unsigned bits but
  // reads as negative when signed. Without the clamp the loudest block would look like the
  // quietest.
  const int32_t p = Power(x.data(), kBlock);
  return (p < 0 ? 0x7FFFFFFF : p) >> 6;
}

// Attenuations are kept relative to the input shifts, which ProcessBlock adds back. With a nominal
// shift of 1 and a microphone shift of 3, xmtAtt is -2 and the microphone goes out shifted by 1;
// rcvAtt is the opposite, 2, so what one direction gains the other loses.
void EnterTransmit(Vars& v) {
  v.state = kXmt;
  v.xmtAtt = int16_t(v.s[kXmtNominalAttShift] - v.s[kMicInputAttShift]);
  v.rcvAtt = int16_t(-v.xmtAtt);
}
void EnterReceive(Vars& v) {
  v.state = kRcv;
  v.rcvAtt = int16_t(v.s[kRcvNominalAttShift] - v.s[kLineInputAttShift]);
  // When muted, the total shift on the microphone comes to at least 16 unless the inactive-channel
  // shift is negative, and 16 leaves only 0 or -1 of a 16-bit sample.
  v.xmtAtt = v.f[kMicMuted] != 0 ? int16_t(16 - v.s[kMicInputAttShift]) : int16_t(-v.rcvAtt);
}
void EnterIdle(Vars& v) {
  v.state = kIdle;
  v.xmtAtt = int16_t(v.s[kIdleXmtAttShift] - v.s[kMicInputAttShift]);
  v.rcvAtt = int16_t(-v.xmtAtt);
}
// Remembers where to return if the signal does not last. The attenuations are left alone, so the
// wait sounds with those of the state it came from.
void WaitOn(Vars& v, State waiting) {
  v.oldState = v.state;
  v.state = waiting;
  v.w[kTimer] = 0;
}

struct Turns {
  bool onXmt, onRcv, offXmt, offRcv;
};
// To turn on, a side must beat its fixed threshold, the power going out on its own side (the
// speaker for the microphone, the line output for the line) and its noise shifted up by the on
// setting. Falling below either the threshold or the noise shifted by the off setting is enough to
// turn off. With noise 100 and settings 3 and 2, a signal must pass 800 to turn on and drop under
// 400 for the noise test to turn it off.
Turns TurnTests(const Vars& v) {
  const int32_t on = v.s[kSwitchingOnThreshold], off = v.s[kSwitchingOffThreshold];
  const int32_t xs = v.w[kXmtSignal], rs = v.w[kRcvSignal];
  return {xs > v.w[kXmtOnThreshold] && xs > v.w[kSpkOutSignal] && xs > ShiftLeft(v.w[kXmtNoise], on),
          rs > v.w[kRcvOnThreshold] && rs > v.w[kLineOutSignal] && rs > ShiftLeft(v.w[kRcvNoise], on),
          xs < v.w[kXmtOnThreshold] || xs < ShiftLeft(v.w[kXmtNoise], off),
          rs < v.w[kRcvOnThreshold] || rs < ShiftLeft(v.w[kRcvNoise], off)};
}

void Switch(Vars& v) {
  const Turns turn = TurnTests(v);
  const int32_t timer = v.w[kTimer];
  const int32_t switchTime = v.t[kTurnOffSwitch];
  // Tests the preferred side first, so when both sides qualify the caller's choice wins: transmit
  // from idle, otherwise the side that was last active.
  const auto waitOnEither = [&](bool xmtFirst) {
    if (xmtFirst ? turn.onXmt : turn.onRcv) return WaitOn(v, xmtFirst ? kXmtWaitOn : kRcvWaitOn), true;
    if (xmtFirst ? turn.onRcv : turn.onXmt) return WaitOn(v, xmtFirst ? kRcvWaitOn : kXmtWaitOn), true;
    return false;
  };
  switch (v.state) {
    case kIdle:
      waitOnEither(true);
      break;
    case kXmtWaitOn:
    case kRcvWaitOn: {
      const bool xmt = v.state == kXmtWaitOn;
      if (!(xmt ? turn.onXmt : turn.onRcv)) {
        // One block below the turn-on test ends the wait. The timer is not put back, so the old
        // state carries on with the time counted during the wait.
        v.state = v.oldState;
      } else if (timer >= v.t[kTurnOnDebounce]) {
        // A 10 ms debounce is 72 samples: the wait starts at 0, the next block sees 48 and stays,
        // and the one after sees 96 and switches.
        v.w[kTimer] = 0;
        xmt ? EnterTransmit(v) : EnterReceive(v);
      }
      break;
    }
    case kXmt:
    case kRcv:
      // The wait's end zeroed the timer, so a direction won by debounce is kept for at least the
      // hold time before its turn-off test counts.
      if (timer >= v.t[kTurnOffHold] && (v.state == kXmt ? turn.offXmt : turn.offRcv)) {
        v.state = v.state == kXmt ? kXmtTurnOffHold : kRcvTurnOffHold;
        v.w[kTimer] = 0;
      }
      break;
    case kXmtTurnOffHold:
    case kRcvTurnOffHold:
      // Either talker can break in during the hold, through a wait state of its own. Only a hold
      // that runs out undisturbed starts the fade to idle.
      if (waitOnEither(v.state == kXmtTurnOffHold)) break;
      if (timer >= v.t[kTurnOffHold]) {
        v.state = v.state == kXmtTurnOffHold ? kXmtTurnOffSwitch : kRcvTurnOffSwitch;
        v.w[kTimer] = 0;
      }
      break;
    case kXmtTurnOffSwitch:
    case kRcvTurnOffSwitch: {
      const bool xmt = v.state == kXmtTurnOffSwitch;
      if (waitOnEither(xmt)) break;
      // This test comes before the divisions below, so a switch time of 0 goes straight to idle
      // and never divides by zero.
      if (timer >= switchTime) {
        EnterIdle(v);
        break;
      }
      const int32_t mic = v.s[kMicInputAttShift];
      if (xmt) {
        const int32_t nominal = v.s[kXmtNominalAttShift];
        // Runs in a straight line from EnterTransmit's value at time 0 to EnterIdle's at
        // switchTime. With nominal 0, idle 4, microphone shift 2 and a switch time of 720, a timer
        // of 360 gives 4 * 360 / 720 + 0 - 2 = 0, halfway from -2 to 2.
        v.xmtAtt = int16_t((v.s[kIdleXmtAttShift] - nominal) * timer / switchTime + nominal - mic);
      } else {
        const int32_t c = v.s[kRcvNominalAttShift] - v.s[kLineInputAttShift];
        // The same line from EnterReceive's unmuted value, -c, to EnterIdle's.
        v.xmtAtt = int16_t((v.s[kIdleXmtAttShift] - mic + c) * timer / switchTime - c);
      }
      v.rcvAtt = int16_t(-v.xmtAtt);
      break;
    }
    default:
      break;
  }
}

Samples ComfortNoise(Address record, Vars& v, int32_t magShift) {
  // The start is at most 47, so the last index read is 94, inside the 96 entries. Moving the seed
  // on at each use makes successive blocks start at different places in the table.
  const uint32_t start = v.seed % kBlock;
  v.seed = NextSeed(v.seed);
  Samples out{};
  for (uint32_t i = 0; i < kBlock; ++i)
    out[i] = Shift(int16_t(Board::Load16(record + kRandomNumbers + 2 * (start + i))), magShift);
  return out;
}

}  // namespace

// Positive counts attenuate and negative ones amplify. The low 16 bits are kept without
// saturation, so Shift(20000, -1) is -25536.
int16_t Shift(int32_t x, int32_t s) { return int16_t(uint16_t(uint32_t(s >= 0 ? ShiftRight(x, s) : ShiftLeft(x, -s)))); }

// Dropping two bits before squaring keeps a square within 2^26, so the unsigned sum cannot wrap
// for up to 63 samples.
int32_t Power(const int16_t* x, uint32_t n) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t q = x[i] >> 2;
    sum += uint32_t(q * q);
  }
  return int32_t(sum);
}

// Moves old towards now by a fraction of the gap, with separate rates for rising and falling. The
// shift rounds down, so with a count of 3 a rise stops once the gap is under 8, while a fall
// always moves by at least 1 and reaches the target.
int32_t Track(int32_t now, int32_t old, int32_t up, int32_t down) {
  const int32_t difference = int32_t(uint32_t(now) - uint32_t(old));
  return int32_t(uint32_t(old) + uint32_t(ShiftRight(difference, now >= old ? up : down)));
}

void InitRecord(Address r, const Settings& settings, bool muted) {
  for (uint32_t offset = 0; offset < kRecordSize; offset += 4) Board::Store32(r + offset, 0);
  Vars v;
  v.f[kMicMuted] = muted ? 1 : 0;
  v.f[kOptionKeyOverride] = settings.optionKeyOverride ? 1 : 0;
  v.f[kLineSendNoise] = settings.lineSendNoiseWhenIdle ? 1 : 0;
  v.f[kSpkSendNoise] = settings.spkSendNoiseWhenIdle ? 1 : 0;
  v.f[kLineEchoRemoval] = settings.lineEchoRemovalEnabled ? 1 : 0;
  v.f[kSpkEchoRemoval] = settings.spkEchoRemovalEnabled ? 1 : 0;
  v.s = settings.shifts;
  // 10 ms becomes 72 samples. The result is held in 16 bits, which has room for times up to 4551
  // ms.
  for (uint32_t i = 0; i < v.t.size(); ++i) v.t[i] = int16_t(int32_t(settings.timesMs[i]) * 7200 / 1000);
  v.w[kXmtOnThreshold] = settings.xmtOnThreshold;
  v.w[kRcvOnThreshold] = settings.rcvOnThreshold;
  v.seed = 13757;
  for (uint32_t i = 0; i < kRandomCount; ++i) {
    v.seed = NextSeed(v.seed);
    // The values run from -16384 to 16383. They go straight to the record because Vars does not
    // carry the table, and Store leaves it untouched.
    Board::Store16(r + kRandomNumbers + 2 * i, uint16_t(int32_t((v.seed >> 16) & 0x7FFF) - 16384));
  }
  // Called for its attenuations, which need the settings already in v.s; the state it sets is
  // replaced by calibration on the next line.
  EnterIdle(v);
  v.state = kCalibrateXmtNoise;
  v.volume = kInitialVolumeScale;
  Store(r, v);
}

void SetVolumeCommon(Address r, uint32_t volume) {
  if (volume == 0) {
    Board::Store8(r + kFlags + kClipToXmt, 1);
    Board::Store16(r + kVolumeScaleOffset, 0);
    return;
  }
  Board::Store8(r + kFlags + kClipToXmt, 0);
  // Rounds to the nearest of 16 steps: volume 25 gives 450 / 100 = 4, unity gain, and 100 gives
  // step 16. Anything above 100 is held at the last entry.
  Board::Store16(r + kVolumeScaleOffset, kVolumeScale[std::min<uint32_t>((16 * volume + 50) / 100, 16)]);
}
void SetMicMuted(Address r, bool muted) { Board::Store8(r + kFlags + kMicMuted, muted ? 1 : 0); }
void SetDialingInProgress(Address r, bool dialing) { Board::Store8(r + kFlags + kDialing, dialing ? 1 : 0); }

void ProcessBlock(Address r, uint32_t half, bool optionKey) {
  Vars v = Load(r);
  const Samples lineIn = LoadHalf(HalfOf(r, kLineInputBuffer, half));
  const Samples micIn = LoadHalf(HalfOf(r, kMicInputBuffer, half));
  const int32_t micShift = v.s[kMicInputAttShift], lineShift = v.s[kLineInputAttShift];
  // 1. The inputs' DC, in the upper 16 bits.
  for (const auto& [input, dc] : {std::pair{&micIn, kMicDc}, std::pair{&lineIn, kLineDc}}) {
    int32_t sum = 0;
    for (int16_t x : *input) sum += x;
    // 1365 is 65536 / 48 rounded down, so the product is the block's mean in the upper 16 bits,
    // and even 48 samples of -32768 stay within 32 signed bits. Each block closes a 64th of the
    // gap: a steady 100 sums to 4800, a target of 6552000, and the first step from 0 is 102375.
    v.w[dc] += int32_t(uint32_t(sum) * 1365u - uint32_t(v.w[dc])) >> 6;
  }
  Samples lineAc{}, micAc{};
  for (uint32_t i = 0; i < kBlock; ++i) {
    // These copies without DC serve only the power measurements; the outputs are made from the raw
    // inputs.
    lineAc[i] = Shift(int32_t(lineIn[i]) - (v.w[kLineDc] >> 16), lineShift);
    micAc[i] = Shift(int32_t(micIn[i]) - (v.w[kMicDc] >> 16), micShift);
  }
  // 2-4. Powers and noise.
  const int32_t rcvPow = BlockPowerOver64(lineAc), xmtPow = BlockPowerOver64(micAc);
  const int32_t sigUp = v.s[kSignalPowerUpGainShift], sigDown = v.s[kSignalPowerDownGainShift];
  const int32_t noiseUp = v.s[kNoisePowerUpGainShift], noiseDown = v.s[kNoisePowerDownGainShift];
  v.w[kXmtSignal] = Track(xmtPow, v.w[kXmtSignal], sigUp, sigDown);
  v.w[kRcvSignal] = Track(rcvPow, v.w[kRcvSignal], sigUp, sigDown);
  if (v.state == kCalibrateXmtNoise) {
    if (v.w[kTimer] >= int32_t(kNoiseSkipSamples)) v.w[kXmtNoise] += xmtPow;
    v.w[kRcvNoise] = Track(rcvPow, v.w[kRcvNoise], noiseUp, noiseDown);
  } else if (v.state == kIdle) {
    // Noise follows the inputs only in idle once calibration is over, as speech in the other
    // states would raise the estimate and with it the turn-on level.
    v.w[kXmtNoise] = Track(xmtPow, v.w[kXmtNoise], noiseUp, noiseDown);
    v.w[kRcvNoise] = Track(rcvPow, v.w[kRcvNoise], noiseUp, noiseDown);
  }
  // 5. The decision.
  if (v.state == kCalibrateXmtNoise) {
    if (v.w[kTimer] >= int32_t(kCalibrationSamples)) {
      v.w[kXmtNoise] >>= 4;
      // The timer counts the samples before this block, so 32 blocks are silent and the one that
      // starts at 1536 already puts out idle sound.
      EnterIdle(v);
    }
  } else if (v.f[kOptionKeyOverride] != 0) {
    // The forcing flags rank in this order and bypass Switch, so the option key's choice holds
    // even over a muted microphone.
    optionKey ? EnterTransmit(v) : EnterReceive(v);
  } else if (v.f[kMicMuted] != 0) {
    EnterReceive(v);
  } else if (v.f[kClipToXmt] != 0) {
    EnterTransmit(v);
  } else if (v.f[kClipToIdle] != 0) {
    EnterIdle(v);
  } else {
    Switch(v);
  }
  // 6. The outputs.
  const int32_t x = v.xmtAtt + micShift, rr = v.rcvAtt + lineShift, n = v.s[kNonActiveChanAttShift];
  Samples lineOut{}, spkOut{};
  if (v.f[kListenToSelf] != 0) {
    lineOut = Shifted(lineIn, lineShift);
    spkOut = Shifted(micIn, micShift);
  } else {
    switch (v.state) {
      case kCalibrateXmtNoise:
        break;
      case kIdle:
        lineOut = v.f[kLineSendNoise] != 0 ? ComfortNoise(r, v, v.s[kIdleModeLineNoiseMagShift])
                                           : Shifted(micIn, x + n);
        spkOut = v.f[kSpkSendNoise] != 0 ? ComfortNoise(r, v, v.s[kIdleModeSpkNoiseMagShift])
                                         : Shifted(lineIn, rr + n);
        break;
      case kXmtWaitOn:
      case kRcvWaitOn:
        // Neither direction gets the inactive-channel shift while a side is being confirmed.
        lineOut = Shifted(micIn, x);
        spkOut = Shifted(lineIn, rr);
        break;
      case kXmt:
      case kXmtTurnOffHold:
      case kXmtTurnOffSwitch:
        lineOut = Shifted(micIn, x);
        spkOut = Shifted(lineIn, rr + n);
        break;
      default:
        lineOut = Shifted(micIn, x + n);
        spkOut = Shifted(lineIn, rr);
        break;
    }
  }
  // 7. The outputs' powers, the speaker's volume, the time.
  v.w[kLineOutSignal] = Track(BlockPowerOver64(lineOut), v.w[kLineOutSignal], sigUp, sigDown);
  v.w[kSpkOutSignal] = Track(BlockPowerOver64(spkOut), v.w[kSpkOutSignal], sigUp, sigDown);
  ostra_drivers::BlockShortScale(kBlock, v.volume, spkOut.data(), spkOut.data());
  v.w[kTimer] += int32_t(kBlock);
  StoreHalf(HalfOf(r, kLineOutputBuffer, half), lineOut);
  StoreHalf(HalfOf(r, kSpkOutputBuffer, half), spkOut);
  Store(r, v);
}

void MixModem(Address r, uint32_t half, const int16_t* modem) {
  const bool dialing = Board::Load8(r + kFlags + kDialing) != 0;
  const uint16_t volume = Board::Load16(r + kVolumeScaleOffset);
  Samples scaled{};
  // The cap holds tones to about 1.3 times unity however loud the speaker is set; the line gets
  // them unscaled. At volume 0 the speaker's share is cleared.
  ostra_drivers::BlockShortScale(kBlock, std::min(volume, kModemToneVolumeLimit), modem, scaled.data());
  const std::pair<uint32_t, const int16_t*> outputs[] = {{kLineOutputBuffer, modem}, {kSpkOutputBuffer, scaled.data()}};
  for (const auto& [buffer, m] : outputs) {
    const Address at = HalfOf(r, buffer, half);
    Samples out = LoadHalf(at);
    // While dialling, the voice samples are dropped and the tones stand alone. Otherwise the sum
    // keeps its low 16 bits and wraps instead of saturating.
    for (uint32_t i = 0; i < kBlock; ++i) out[i] = dialing ? m[i] : int16_t(uint16_t(uint32_t(out[i] + m[i])));
    StoreHalf(at, out);
  }
}

// These read the record directly, so during a block they still give the values the previous one
// stored.
State StateOf(Address r) { return State(Board::Load8(r + kStatus)); }
State OldStateOf(Address r) { return State(Board::Load8(r + kOldStatus)); }
int32_t Timer(Address r) { return int32_t(Board::Load32(r + kWords + 4 * kTimer)); }
int32_t XmtNoisePower(Address r) { return int32_t(Board::Load32(r + kWords + 4 * kXmtNoise)); }
int16_t XmtAttShift(Address r) { return int16_t(Board::Load16(r + kAttShifts)); }
int16_t RcvAttShift(Address r) { return int16_t(Board::Load16(r + kAttShifts + 2)); }
uint16_t SpeakerVolumeScale(Address r) { return Board::Load16(r + kVolumeScaleOffset); }
bool ClipToXmt(Address r) { return Board::Load8(r + kFlags + kClipToXmt) != 0; }

}  // namespace speaker_phone
