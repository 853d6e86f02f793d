// The test automation's routines entered at boot, with the starters the
// idle step calls when initiateTestTool asks for a tool.
#pragma once

void InstallTestToolRoutines();
// Sets the core's input-layer hook to enter them with the core's routines
// (Boot/DeviceIndependent/InputLayer.h); done before the first boot.
void InstallTestToolLayer();
