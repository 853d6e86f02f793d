/*
 * Supplies the build's version string and judges from shutdownReason, which the low boot must set
 * first, whether the supply was off.
 */
#include "Boot/Device/MipsBuildVersion.h"

#include <algorithm>
#include <array>

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/Vault/Vault.h"

const char dateOfBuild[4] = {'.', '2', 'j', '\0'};

TAVEL_SYSTEM_GLOBAL constinit uint32_t shutdownReason = 0;

const char* GetBuildVersionString() { return dateOfBuild; }

uint8_t LastShutdownWasWithVccOff() {
  static constexpr std::array<uint32_t, 9> kSupplyKept = {
      FourCharacterCode("BK 1"), FourCharacterCode("EXPT"), FourCharacterCode("POF2"),
      FourCharacterCode("RS 1"), FourCharacterCode("RS 2"), FourCharacterCode("RSAE"),
      FourCharacterCode("RSAL"), FourCharacterCode("RSET"), FourCharacterCode("SLNT"),
  };
  // A reason not listed counts as supply off: the initial zero gives 1, RSET gives 0.
  return std::find(kSupplyKept.begin(), kSupplyKept.end(), shutdownReason) == kSupplyKept.end() ? 1 : 0;
}
