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
// The class's reset: the power manager runs it (the class's definition does
// not override ResetClass, so a boot without the power manager leaves the
// server alone).
void MainBatteryServer_ResetClass();

void InstallMainBatteryServerRoutines();
