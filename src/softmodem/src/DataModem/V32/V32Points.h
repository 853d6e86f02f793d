// Complex points held in the block as pairs of big-endian halves, for the
// stages of the V.32 pump.
#pragma once

#include <cstdint>

#include "softmodem/src/Main/Context/SoftModemContext.h"
#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace v32_points {
inline ComplexShort LoadComplex(uint32_t offset) {
  return {int16_t(softmodem_block::Half(offset)), int16_t(softmodem_block::Half(offset + 2))};
}
inline void StoreComplex(uint32_t offset, ComplexShort v) {
  softmodem_block::SetHalf(offset, uint16_t(v.x));
  softmodem_block::SetHalf(offset + 2, uint16_t(v.y));
}
inline void LoadPoints(uint32_t offset, uint32_t n, ComplexShort* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = LoadComplex(offset + 4 * i);
}
inline void StorePoints(uint32_t offset, uint32_t n, const ComplexShort* in) {
  for (uint32_t i = 0; i < n; ++i) StoreComplex(offset + 4 * i, in[i]);
}
}  // namespace v32_points
