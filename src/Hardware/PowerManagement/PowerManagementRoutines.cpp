/*
 * Installs the routines of the power manager, its batteries, power supply, wake-up and sleep
 * through one call that runs each group's own installer in turn.
 */
#include "Hardware/PowerManagement/PowerManagementRoutines.h"

#include "Hardware/PowerManagement/BackupBatteryServer.h"
#include "Hardware/PowerManagement/BatteryServer.h"
#include "Hardware/PowerManagement/CanPreventSleep.h"
#include "Hardware/PowerManagement/MainBatteryServer.h"
#include "Hardware/PowerManagement/Power.h"
#include "Hardware/PowerManagement/PowerSleep.h"
#include "Hardware/PowerManagement/PowerSupply.h"
#include "Hardware/PowerManagement/PowerSupplyGen2KTV.h"
#include "Hardware/PowerManagement/UsesExtraPower.h"

void InstallPowerManagementRoutines() {
  InstallBatteryServerRoutines();
  InstallMainBatteryServerRoutines();
  InstallBackupBatteryServerRoutines();
  InstallUsesExtraPowerRoutines();
  InstallCanPreventSleepRoutines();
  power_supply::InstallPowerSupplyRoutines();
  InstallPowerSupplyObjectRoutines();
  InstallPowerRoutines();
  InstallPowerWakeUpRoutines();
  // The battery timers call their completions by code words from this block, so it has to be
  // installed before one fires.
  InstallPowerBatteryWatchRoutines();
  InstallPowerSleepRoutines();
}
