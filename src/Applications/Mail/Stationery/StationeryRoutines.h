// The stationery's routines, installed at boot.
#pragma once

void EnterStationeryRoutines();
