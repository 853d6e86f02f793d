// The touch server's calibration setters until touch input exists: each
// keeps its bound (raw converter units at the screen's edge), so that a
// restore can be seen to give the vault's calibration back.
#pragma once

#include <cstdint>

struct CalibrationBoundsRecord {
  uint32_t horizontalMin = 0, verticalMin = 0, horizontalMax = 0, verticalMax = 0;
  // How many bounds were set since the last reset.
  uint32_t settings = 0;
};

CalibrationBoundsRecord TouchServerCalibration();
void ResetTouchServerCalibration();

// Enters the four setters' routines (SetHorizontalMin 0x130f, SetVerticalMin
// 0x1311, SetHorizontalMax 0x1313, SetVerticalMax 0x1315 of TouchServer).
void InstallTouchServerRoutines();
