// The hardware servers' world with the battery servers' classes as the
// system defines them and the real I/O controller server, whose converter
// reads what a test sets on the board's inputs; and a power supply whose
// adapter and charger a test sets, which records each charger request.
#pragma once

#include <cstdint>
#include <vector>

#include "../Servers/ServerWorld.h"
#include "Boot/DeviceIndependent/Boot.h"
#include "Hardware/Basics/SibServerCorra.h"
#include "Hardware/PowerManagement/BackupBatteryServer.h"
#include "Hardware/PowerManagement/BatteryServer.h"
#include "Hardware/PowerManagement/MainBatteryServer.h"
#include "Hardware/PowerManagement/PowerManagementRoutines.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace battery_world {

using server_world::Getter;
using server_world::Native;
using server_world::Setter;

// The class number must equal the first entry of the precedence list given when the class is
// defined.
inline constexpr ClassNumber kTestPowerSupplyClass{1974};
// Codes for the three routines the test supplies. Each must be registered under the same code that
// the power supply's operation table names, or the call would not reach it.
inline constexpr CodeWord kAdapterCode = SystemCode(22090);
inline constexpr CodeWord kChargerCode = SystemCode(22091);
inline constexpr CodeWord kSetChargerCode = SystemCode(22092);

// The supply's routines capture nothing, so the state they report has to be global. It outlives a
// single test, which is why the constructor resets all three variables.
inline bool gAdapterAttached = false;
inline bool gChargerOn = false;
// The first argument of every charger request, in order of arrival. A request is only recorded and
// does not change gChargerOn, so a test that wants the charger to appear on sets that itself.
inline std::vector<uint32_t> gChargerRequests;

// Now() at `ms` milliseconds (a multiple of 125, which the clock's ticks hit exactly).
inline void SetNowMilliseconds(uint32_t ms) { Board::SetClockTicks(uint64_t(ms) * 4096 / 125); }

// Adds the battery side to the hardware servers' world. Code under test asks iPowerSupply about
// the adapter and charger and gets the answers from the globals above, while readings pass through
// the real I/O controller server to the simulated board.
class BatteryWorld : public server_world::ServerWorld {
 public:
  // The default id has to select the row with full 836 and empty 713, since BatteryServerTest
  // builds its expected percentages on it. A different chip can be passed here, or set later if
  // the I/O controller's server is then made again.
  explicit BatteryWorld(uint16_t chipId = Board::kDefaultIoControllerId) {
    InstallPowerManagementRoutines();
    NativeCodeTable::RegisterSystemRoutine(kAdapterCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gAdapterAttached ? 1 : 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kChargerCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gChargerOn ? 1 : 0;
    });
    // Stores the request as it came, without reducing it to on or off, so a test can tell the
    // value 2 from 1.
    NativeCodeTable::RegisterSystemRoutine(kSetChargerCode,
                                           [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
                                             gChargerRequests.push_back(uint32_t(a.words[0]));
                                             return 0;
                                           });
    gAdapterAttached = gChargerOn = false;
    gChargerRequests.clear();
    namespace ps = power_supply_operations;
    // Answers only the three operations the battery servers need from a supply; the precedence
    // list leads straight from this class to class 1.
    world.classes.DefineClass(kTestPowerSupplyClass,
                              {.precedence = {1974, 1},
                               .operations = Sorted({NativeEntry(ps::kACAdapterAttached.Value(), kAdapterCode),
                                                     NativeEntry(ps::kBatteryChargerEnabled.Value(), kChargerCode),
                                                     NativeEntry(ps::kSetBatteryChargerEnabled.Value(), kSetChargerCode)})});
    // The I/O controller's server, with its converter.
    world.classes.DefineClass(kSibServerClass,
                              {.precedence = {1103, 211, 1},
                               .operations = Sorted({Native(kInstancesOperation, "SibServer_Instances"),
                                                     Native(kInitHardwareOperation, "SibServer_InitHardware"),
                                                     Native(kTakeAdcReadingOperation, "SibServer_TakeAdcReading")})});
    // Objects of this class have no fields of their own. The sizes of classes are set before
    // instances are made from them.
    world.SetFixedWords(kSibServerClass, 0);
    DefineBatteryClasses();
    // The size has to be known before the two timer calls below, which set up the timer class for
    // this world.
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    Timer_ReinitializeClass();
    Timer_ResetClass();
    // The id goes onto the board first and the old server reference is dropped, so the server made
    // next belongs to this chip. Swapping these steps could leave a server from another id in use.
    Board::SetIoControllerId(chipId);
    iSibServer = nilObject;
    SibServer_ReinitializeClass();
    // Possible only now that the class is defined with its operations. The routines behind it were
    // registered above.
    iPowerSupply = Object_NewTransient(kTestPowerSupplyClass, kNoInitParameters);
    // Starting from nil lets a test see that resetting the class makes the instance. Tests that
    // create servers directly hold them in their own references.
    iMainBatteryServer = iBackupBatteryServer = nilObject;
    // Saved before it is overwritten, for the destructor. The value 4 keeps readings coming from
    // the converter, as platform type 2 would answer full scale whatever the input.
    savedPlatformType_ = platformType;
    platformType = 4;
    // 100000 is 800 * 125, so it is exact in ticks: 3276800. Starting well above zero leaves room
    // for a test that turns the clock back by 500 ms.
    SetNowMilliseconds(100000);
  }
  // Undoes what would otherwise reach the next test through globals and the board: the platform
  // type, the object references, the sync services and the chip id. The adapter and charger
  // variables are left, since the next constructor resets them.
  ~BatteryWorld() {
    platformType = savedPlatformType_;
    iPowerSupply = iMainBatteryServer = iBackupBatteryServer = nilObject;
    SibServer::SetSyncServices({});
    Board::SetIoControllerId(Board::kDefaultIoControllerId);
  }

  // Builds one base table and two small tables of overrides. An operation missing from the main or
  // backup table is found in class 282 through the precedence list, so the base must hold
  // everything the two share.
  void DefineBatteryClasses() {
    namespace f = battery_server_fields;
    namespace op = battery_server_operations;
    // Native entries name a routine that computes its answer, while Getter and Setter tie an
    // operation directly to a field. A getter therefore never measures: kBatteryType and
    // kBatteryLevelRemaining return whatever the last update stored.
    const std::vector<MethodEntry> base = {
        Native(kInstancesOperation, "Server_Instances"),
        Native(kMaxInstancesOperation, "Server_MaxInstances"),
        Native(kInitOperation, "Server_Init"),
        Native(op::kInitializeBatteryFields, "BatteryServer_InitializeBatteryFields"),
        Getter(op::kMonitorPeriod, f::kMonitorPeriod),
        Setter(op::kSetMonitorPeriod, f::kMonitorPeriod),
        Native(op::kCalculateLevel, "BatteryServer_CalculateLevel"),
        Native(op::kUpdateBatteryLevel, "BatteryServer_UpdateBatteryLevel"),
        Native(op::kInitAtoDChannel, "BatteryServer_InitAtoDChannel"),
        Getter(op::kBatteryType, f::kBatteryType),
        Native(op::kReadAtoDChannel, "BatteryServer_ReadAtoDChannel"),
        Native(op::kUpdateBatteryType, "BatteryServer_UpdateBatteryType"),
        Native(op::kCharging, "BatteryServer_Charging"),
        Getter(op::kLowToVeryLowThreshold, f::kLowToVeryLowThreshold),
        Getter(op::kHalfToLowThreshold, f::kHalfToLowThreshold),
        Getter(op::kChargeable, f::kChargeable),
        Native(op::kBatteryLow, "BatteryServer_BatteryLow"),
        Native(op::kResetBatteryInformation, "BatteryServer_ResetBatteryInformation"),
        Getter(op::kBatteryLevelRemaining, f::kBatteryLevelRemaining),
        Setter(op::kSetBatteryLevelRemaining, f::kBatteryLevelRemaining),
        Getter(op::kFullToHalfThreshold, f::kFullToHalfThreshold),
        Getter(op::kBatteryLevelVariance, f::kBatteryLevelVariance),
        Getter(op::kNumberOfCells, f::kNumberOfCells),
        Getter(op::kVeryLowToEmptyThreshold, f::kVeryLowToEmptyThreshold),
        Native(op::kBatteryInstalled, "BatteryServer_BatteryInstalled"),
        Getter(op::kAlwaysReportBatteryFull, f::kAlwaysReportBatteryFull),
        Setter(op::kSetAlwaysReportBatteryFull, f::kAlwaysReportBatteryFull),
    };
    world.classes.DefineClass(kBatteryServerClass, {.precedence = {282, 211, 1}, .operations = Sorted(base)});
    // All three classes get the same number of words, because the base routines address fields of
    // main and backup objects by the same indices. A class given fewer would have those accesses
    // run past its fields.
    world.SetFixedWords(kBatteryServerClass, f::kFixedWords);
    world.classes.DefineClass(
        kMainBatteryServerClass,
        {.precedence = {1114, 282, 211, 1},
         .operations = Sorted({Native(op::kInitializeBatteryFields, "MainBatteryServer_InitializeBatteryFields"),
                               Native(op::kInitAtoDChannel, "MainBatteryServer_InitAtoDChannel")})});
    world.SetFixedWords(kMainBatteryServerClass, f::kFixedWords);
    // The only one of the two that overrides kCharging, so that the backup server measures its
    // type before it answers; the main server takes the base routine, which trusts the stored
    // type.
    world.classes.DefineClass(
        kBackupBatteryServerClass,
        {.precedence = {1115, 282, 211, 1},
         .operations = Sorted({Native(op::kInitializeBatteryFields, "BackupBatteryServer_InitializeBatteryFields"),
                               Native(op::kInitAtoDChannel, "BackupBatteryServer_InitAtoDChannel"),
                               Native(op::kCharging, "BackupBatteryServer_Charging")})});
    world.SetFixedWords(kBackupBatteryServerClass, f::kFixedWords);
  }

 private:
  // Holds the platform type found at construction. It is a member so that the destructor can put
  // that value back whatever a test assigned in between.
  uint32_t savedPlatformType_ = 0;
};

}  // namespace battery_world
