// The telephone's classes' routines, entered together by the programs that
// hold them (the simulator, the device image) and by the boot tests.
#pragma once

void InstallTelephonyRoutines();
