// The monkey (class Monkey, 226, a WantsPowerEvents with the mixins
// HasReinitialize and Actor): an actor that plays random taps and drags
// into the input queue, one at a time, waiting until each has been played;
// on request it also keeps to the home scene, sleeps now and then, arms one
// delayed emergency shutdown and records and plays random sounds.
//
// Its fields (MonkeyFields) follow Actor's.
//
// What it asks of the power manager, the microphone and the scenes goes by
// operation number to the indexicals below (nil: that step is skipped).
#pragma once

#include <cstdint>

#include "Hardware/SoundObjects/ADPCM.h"  // the compressions
#include "Hardware/SoundObjects/SoundSamples.h"  // iPrototypeSound
#include "Platform/Board/RecordView.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/PowerStandIn.h"  // iPower and its operations
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kMonkeyClass{226};
inline constexpr IntrinsicNumber kCreateMonkeyIntrinsic{0x52};
inline constexpr uint32_t kMonkeyStackSize = 6000;
inline constexpr int16_t kMonkeyPriority = 0;

class MonkeyFields {
 public:
  // Cycles to play; 0: until initiateTestTool is 16.
  static constexpr RecordField<uint32_t> iterationsOffset{52};
  // The kMonkey... bits below.
  static constexpr RecordField<uint32_t> monkeyFlagsOffset{56};
  // The top bit (kPowerDownModeBit); once set it stays set.
  static constexpr RecordField<uint32_t> powerDownModeOffset{60};
  static constexpr uint32_t size = 64;
};
static_assert(MonkeyFields::iterationsOffset == Actor::fieldsSize);
static_assert(RecordFieldsFit(MonkeyFields::size, MonkeyFields::iterationsOffset, MonkeyFields::monkeyFlagsOffset,
                              MonkeyFields::powerDownModeOffset));
inline constexpr uint32_t kPowerDownModeBit = 0x80000000;

inline constexpr uint32_t kMonkeyStartRequest = 0x02;
inline constexpr uint32_t kMonkeyRandomSleeps = 0x04;
inline constexpr uint32_t kMonkeyStayHome = 0x08;
inline constexpr uint32_t kMonkeyEmergencyShutdownOnce = 0x20;
inline constexpr uint32_t kMonkeySounds = 0x40;

// The screen the taps land on, in dot units of 256 to a pixel.
inline constexpr uint32_t kMonkeyScreenWidth = 480;
inline constexpr uint32_t kMonkeyScreenHeight = 320;
inline constexpr uint32_t kMonkeyDotsPerPixel = 256;
inline constexpr uint32_t kMonkeyTapDuration = 250;
inline constexpr uint32_t kMonkeyDragDuration = 1000;
inline constexpr uint32_t kMonkeyCyclePause = 250;
inline constexpr uint32_t kMonkeySleepPause = 5000;

namespace monkey_services {
// The microphone (iMicrophone) and sounds.
inline constexpr OperationNumber kRecordingOperation{0x7a5};
inline constexpr OperationNumber kStartRecordingOperation{0x168};  // (sound, length, compression)
}  // namespace monkey_services

// Bound by the sound and scene subsystems; nil until then (the blank
// sound, iPrototypeSound, and the compressions, iADPCM2bitCompression and
// iADPCM4bitCompression, are the sound objects' own).
extern RAMReference iMicrophone;
// The power supply's emergency shutdown routine (code 0: none yet).
extern TransitionVector shutdownRoutinePtr;

// NewMonkeyParameters, Init's record (a host pointer to it).
struct NewMonkeyParameters {
  uint32_t iterations = 0;
  uint32_t monkeyFlags = 0;
};

// A new transient monkey, ready to run.
RAMReference CreateMonkey(uint32_t iterations, uint32_t monkeyFlags);
// True when a fresh random number r (unsigned 16 bits) gives r mod n = 1.
bool TakeAction(uint32_t n);

void Monkey_Init(RAMReference self, const NewMonkeyParameters* parameters);
void Monkey_Main(RAMReference self);
void Monkey_PoweringDown(RAMReference self);

void InstallMonkeyRoutines();
