#include "Hardware/PowerManagement/PowerManagementRoutines.h"

#include "Hardware/PowerManagement/BackupBatteryServer.h"
#include "Hardware/PowerManagement/BatteryServer.h"
#include "Hardware/PowerManagement/MainBatteryServer.h"

void InstallPowerManagementRoutines() {
  InstallBatteryServerRoutines();
  InstallMainBatteryServerRoutines();
  InstallBackupBatteryServerRoutines();
}
