#include "Tools/CommonTools/Shared/SizeClasses.h"

int unsignedSizeClass(uint32_t value) {
  if (value == 0) return 0;
  if (value <= 31) return 1;
  if (value <= 65535) return 2;
  return 3;
}

int signedSizeClass(int32_t value) {
  if (value == 0) return 0;
  if (value >= -8 && value <= 7) return 1;
  if (value >= -128 && value <= 127) return 2;
  if (value >= -32768 && value <= 32767) return 3;
  return 4;
}

int operandSizeClass(int32_t value, bool isSigned) {
  if (value == 0) return 0;
  if (!isSigned && value >= 1 && value <= 15) return 1;
  if (value >= -128 && value <= 127) return 2;
  if (value >= -32768 && value <= 32767) return 3;
  if (value >= -8388608 && value <= 8388607) return 4;
  return 5;
}
