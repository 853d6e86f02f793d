#include "Hardware/Power/CommonShutdown.h"

#include "Platform/Board/StoreHook.h"

void CommonShutdown() {
#if TAVEL_BOARD_HARNESS
  // As a loss of power: off first, so that what the unwind stores is refused.
  Board::LosePowerNow();
#endif
  throw Board::PowerLoss{};
}
