#include "Hardware/Power/CommonShutdown.h"

#include "Platform/Board/StoreHook.h"

void CommonShutdown() { throw Board::PowerLoss{}; }
