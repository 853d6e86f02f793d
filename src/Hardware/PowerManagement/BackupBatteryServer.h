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
// The class's reset, run by every boot's class reset (before the power
// manager's, whose battery timers take the server's monitor period): the
// instance made when there is none, its converter input set and its
// information read afresh.
void BackupBatteryServer_ResetClass();

void InstallBackupBatteryServerRoutines();
