// What both battery servers do with their own row and instance.
#pragma once

#include "Hardware/PowerManagement/DeviceAndBatterySpecificInfo.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// Copies the battery's row for the I/O controller's revision into the
// server's fields (type, chargeable, cells, variance, thresholds, the full
// and empty readings); the installed reading is the instance's own.
void LoadBatteryInfo(RAMReference server, BatteryKind kind);
// The class's ResetClass: the instance made when `instance` holds none,
// its input set and its information measured afresh.
void ResetBatteryServerClass(RAMReference& instance, ClassNumber serverClass);
