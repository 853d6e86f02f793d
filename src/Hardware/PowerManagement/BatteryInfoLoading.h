// What both battery servers do with their own row and instance.
#pragma once

#include "Hardware/PowerManagement/DeviceAndBatterySpecificInfo.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// Copies the battery's row for the I/O controller's revision into the
// server's fields (type, chargeable, cells, variance, thresholds, the full
// and empty readings); the installed reading is the instance's own.
void LoadBatteryInfo(RAMReference server, BatteryKind kind);
#include <cstdint>

// How often the power manager looks at each battery, in milliseconds: the
// period a server starts with.
inline constexpr uint32_t kBatteryMonitorPeriod = 60000;

// The class's ResetClass: the instance made when `instance` holds none (with
// the monitor period above while it has none), its input set and its
// information measured afresh.
void ResetBatteryServerClass(RAMReference& instance, ClassNumber serverClass);
