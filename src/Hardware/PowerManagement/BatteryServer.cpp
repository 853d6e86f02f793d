/*
 * Turns raw converter readings into a battery type, a displayed level and a low-battery answer,
 * with the state kept in the object's word fields. ReadAtoDChannel supplies the readings,
 * CalculateLevel makes them percentages, and UpdateBatteryLevel decides whether the displayed
 * level moves. These steps call one another through the dispatcher rather than directly, so a
 * subclass can replace any one of them. The table at the end adapts the typed functions to the
 * dispatcher's argument words.
 */
#include "Hardware/PowerManagement/BatteryServer.h"

#include "Boot/DeviceIndependent/Boot.h"
#include "Hardware/PowerManagement/PowerManagementCodeWords.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/Servers/SibServer.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPowerSupply;

namespace {

namespace f = battery_server_fields;
namespace op = battery_server_operations;

uint32_t Field(RAMReference self, uint32_t offset) { return ReadWordField(self, offset); }
int32_t SignedField(RAMReference self, uint32_t offset) { return int32_t(ReadWordField(self, offset)); }
// The operation is looked up by the object's class, so an override is found where a direct C++
// call would stay in this class.
uint32_t Send(RAMReference self, OperationNumber operation) {
  return uint32_t(ObjectMethod(self.Value(), operation));
}
uint32_t CurrentLoad() { return SendIfThere(iPower, power_operations::kCurrentPowerLoad); }
bool OnACPower() { return SendIfThere(iPowerSupply, power_supply_operations::kACAdapterAttached) != 0; }

// One conversion of `input` through the I/O controller's server; nil-safe:
// without the server the last reading stands.
bool TakeReading(uint32_t input, uint32_t& reading) {
  if (!Object_HasObject(iSibServer.Value())) return false;
  // The result comes back through an address in simulated memory, so a locked buffer is needed for
  // the call and has to be destroyed on the normal and the throwing path.
  const Address results = NewLockedBufferWithoutReferences(4);
  try {
    Board::Store16(results, 0);
    ObjectMethod(iSibServer.Value(), kTakeAdcReadingOperation, Arguments(results.Value(), input));
    // The caller's variable is written only once the call has returned; after a throw it keeps its
    // old value.
    reading = Board::Load16(results);
  } catch (...) {
    DestroyLockedBuffer(results);
    throw;
  }
  DestroyLockedBuffer(results);
  return true;
}

}  // namespace

// Example with an empty reading of 713 and a full one of 836: a raw 774 gives 61 * 25600 / (123 *
// 256) = 49, returned as 49 * 65536. The division drops the fraction, so only whole percentages
// come out.
int32_t BatteryServer_CalculateLevel(RAMReference self, uint32_t raw) {
  const uint32_t empty = Field(self, f::kAtodEmptyReading);
  const uint32_t full = Field(self, f::kAtodFullReading);
  // This test also protects the unsigned subtraction below, which would wrap for a raw reading
  // under the empty one.
  if (raw < empty) return 0;
  // A row whose full reading is not above its empty one has no range to
  // divide: whatever reaches the empty reading counts as full.
  if (raw > full || full <= empty) return 100 * 65536;
  return int32_t((raw - empty) * 25600 / ((full - empty) * 256)) * 65536;
}

// Works out the level to display and stores it only when it really moves. Rounding alone would let
// a reading near a rounding boundary flip the display back and forth, so a band around the level
// at the last change holds it still.
int32_t BatteryServer_UpdateBatteryLevel(RAMReference self, uint32_t) {
  // With no battery known, the type is looked for again first, so a newly inserted battery is
  // noticed here. If there is still none, the level is 0 and no level field is written by this
  // function.
  if (Field(self, f::kBatteryType) == kNoBattery && Send(self, op::kUpdateBatteryType) == kNoBattery) return 0;
  const int32_t level =
      int32_t(ObjectMethod(self.Value(), op::kCalculateLevel, Arguments(Send(self, op::kReadAtoDChannel))));
  const int32_t variance = SignedField(self, f::kBatteryLevelVariance);
  // A variance of 0 (or below) would divide by it: the level is then its own step.
  const int32_t quantised = variance > 0 ? (level + variance / 2) / variance * variance : level;
  // Both sides are 16.16 percent. With a variance of 5 percent, 48 rounds to 50 and 47 rounds to
  // 45.
  const int32_t remaining = SignedField(self, f::kBatteryLevelRemaining);
  if (quantised == remaining) return quantised;
  const int32_t quarter = variance / 2 / 2;
  const int32_t lastChange = SignedField(self, f::kRawLevelAtLastMeterChange);
  // Example with a variance of 5 percent, so a quarter of 1.25: after a change at 48 (shown as
  // 50), a level of 47 is above 46.75 and 50 stays; 46 is outside and 45 is shown.
  if (level > lastChange - quarter && level < lastChange + quarter) return remaining;
  // The unrounded level is kept, because the band is centred on what was measured and not on what
  // is shown.
  WriteWordField(self, f::kRawLevelAtLastMeterChange, uint32_t(level));
  ObjectMethod(self.Value(), op::kSetBatteryLevelRemaining, Arguments(uint32_t(quantised)));
  return quantised;
}

uint32_t BatteryServer_ReadAtoDChannel(RAMReference self) {
  const uint32_t now = Now();
  // The unsigned difference is read as signed, so it stays right across a wrap of the tick
  // counter, and a stored time later than now gives a negative age and the cached value.
  if (int32_t(now - Field(self, f::kLastBatteryAtoDReadingTime)) < int32_t(kBatteryCacheMilliseconds))
    return Field(self, f::kLastBatteryAtoDReading);
  SendIfThere(iPowerSupply, power_supply_operations::kSetBatteryChargerEnabled, 0);
  uint32_t reading = 0;
  const bool taken = TakeReading(Field(self, f::kAtodChannel), reading);
  SendIfThere(iPowerSupply, power_supply_operations::kSetBatteryChargerEnabled, 2);
  // Neither the value nor its time is updated without a conversion, so the next call tries again
  // instead of waiting out the cache period.
  if (!taken) return Field(self, f::kLastBatteryAtoDReading);
  if (platformType == 2) reading = kFullScaleReading;
  WriteWordField(self, f::kLastBatteryAtoDReading, reading);
  WriteWordField(self, f::kLastBatteryAtoDReadingTime, now);
  return reading;
}

bool BatteryServer_BatteryInstalled(RAMReference self) {
  return Send(self, op::kReadAtoDChannel) >= Field(self, f::kAtodInstalledReading);
}

int32_t BatteryServer_UpdateBatteryType(RAMReference self) {
  // The installed test may itself take a conversion; the level computed soon after then uses the
  // cached reading.
  if (Send(self, op::kBatteryInstalled) != 0) {
    // The subclass's override is what loads the row and so sets the type returned below.
    Send(self, op::kInitializeBatteryFields);
  } else {
    WriteWordField(self, f::kBatteryType, kNoBattery);
    WriteWordField(self, f::kChargeable, 0);
    WriteWordField(self, f::kRawLevelAtLastMeterChange, 0);
    // The level goes through its setter, as in UpdateBatteryLevel, while the other fields are
    // written directly.
    ObjectMethod(self.Value(), op::kSetBatteryLevelRemaining, Arguments(0u));
  }
  return SignedField(self, f::kBatteryType);
}

int32_t BatteryServer_Charging(RAMReference self) {
  const uint32_t type = Field(self, f::kBatteryType);
  if (type == kNoBattery) return -1;
  if (type == 4) return 0;
  return SendIfThere(iPowerSupply, power_supply_operations::kBatteryChargerEnabled) != 0 ? 1 : 0;
}

bool BatteryServer_BatteryLow(RAMReference self) {
  // The level is refreshed before it is judged, and the rounded one is compared. With a threshold
  // of 20 and a variance of 5 percent, a newly displayed 22 rounds to 20 and counts as low, while
  // 23 rounds to 25 and does not.
  const int32_t level = int32_t(ObjectMethod(self.Value(), op::kUpdateBatteryLevel, Arguments(CurrentLoad())));
  if (level > SignedField(self, f::kHalfToLowThreshold)) return false;
  return !OnACPower();
}

void BatteryServer_ResetBatteryInformation(RAMReference self) {
  // Backdating by 2000 ms exceeds the 1000 ms cache period, so the type update below gets a real
  // conversion. It must come first, or the type could be judged by an old reading.
  WriteWordField(self, f::kLastBatteryAtoDReadingTime, Now() - 2000);
  if (Send(self, op::kUpdateBatteryType) != kNoBattery)
    ObjectMethod(self.Value(), op::kUpdateBatteryLevel, Arguments(CurrentLoad()));
}

void BatteryServer_InitializeBatteryFields(RAMReference) {}
void BatteryServer_InitAtoDChannel(RAMReference) {}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// Each entry unpacks the argument words, calls the typed function and packs its result. Signed
// results pass through uint32_t, so -1 travels as 0xFFFFFFFF; a routine without a result answers
// 0.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(BatteryServer_CalculateLevel(Ref(s), uint32_t(a.words[0])));
     },
     "BatteryServer_CalculateLevel"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(BatteryServer_UpdateBatteryLevel(Ref(s), uint32_t(a.words[0])));
     },
     "BatteryServer_UpdateBatteryLevel"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return BatteryServer_ReadAtoDChannel(Ref(s)); },
     "BatteryServer_ReadAtoDChannel"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(BatteryServer_UpdateBatteryType(Ref(s))); },
     "BatteryServer_UpdateBatteryType"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(BatteryServer_Charging(Ref(s))); },
     "BatteryServer_Charging"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return BatteryServer_BatteryLow(Ref(s)) ? 1 : 0; },
     "BatteryServer_BatteryLow"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BatteryServer_ResetBatteryInformation(Ref(s));
       return 0;
     },
     "BatteryServer_ResetBatteryInformation"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return BatteryServer_BatteryInstalled(Ref(s)) ? 1 : 0; },
     "BatteryServer_BatteryInstalled"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BatteryServer_InitializeBatteryFields(Ref(s));
       return 0;
     },
     "BatteryServer_InitializeBatteryFields"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BatteryServer_InitAtoDChannel(Ref(s));
       return 0;
     },
     "BatteryServer_InitAtoDChannel"},
};

}  // namespace

void InstallBatteryServerRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, power_management_code_words::kBatteryServerFirst);
}
