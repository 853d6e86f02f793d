// MainBatteryServer: the main battery (iMainBatteryServer), converter input
// 24; its fields come from the main battery's row for the I/O controller's
// revision. Its reset makes the instance when there is none, sets its
// input and measures it afresh.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "MainBatteryServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kMainBatteryServerClass{1114};
inline constexpr uint32_t kMainBatteryAtoDChannel = 24;

extern RAMReference iMainBatteryServer;

void MainBatteryServer_InitializeBatteryFields(RAMReference self);
void MainBatteryServer_InitAtoDChannel(RAMReference self);
// The class's reset, run by every boot's class reset (before the power
// manager's, whose battery timers take the server's monitor period): the
// instance made when there is none, its converter input set and its
// information read afresh.
void MainBatteryServer_ResetClass();

void InstallMainBatteryServerRoutines();
