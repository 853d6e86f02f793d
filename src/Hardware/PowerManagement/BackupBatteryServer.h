// BackupBatteryServer: the battery that keeps the memory
// (iBackupBatteryServer), converter input 28, with the backup battery's
// rows. Its Charging measures the type again first.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "BackupBatteryServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kBackupBatteryServerClass{1115};
inline constexpr uint32_t kBackupBatteryAtoDChannel = 28;

extern RAMReference iBackupBatteryServer;

void BackupBatteryServer_InitializeBatteryFields(RAMReference self);
void BackupBatteryServer_InitAtoDChannel(RAMReference self);
int32_t BackupBatteryServer_Charging(RAMReference self);
// The class's reset: the power manager runs it (the class's definition does
// not override ResetClass, so a boot without the power manager leaves the
// server alone).
void BackupBatteryServer_ResetClass();

void InstallBackupBatteryServerRoutines();
