#include "softmodem/src/LinkLayer/Sync/FramerSync.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;

int32_t FramerSyncInit(uint32_t setup, uint32_t rxDataHandler, uint32_t txDataHandler) {
  SetByte(kSyncFill, uint8_t(setup));
  SetWord(kSyncRxData, rxDataHandler);
  SetWord(kSyncTxData, txDataHandler);
  return 1;
}

int32_t FramerSyncRx(int32_t n, uint8_t* bytes) {
  if (n > 0) CallRoutine<DataHandler>(Word(kSyncRxData), n, bytes);
  return n;
}

int32_t FramerSyncTx(int32_t n, uint8_t* bytes) {
  if (n <= 0) return 0;
  int32_t given = CallRoutine<DataHandler>(Word(kSyncTxData), n, bytes);
  // A handler answering more than it was asked for, or a negative count,
  // gives only what fits.
  if (given < 0) given = 0;
  if (given > n) given = n;
  for (int32_t i = given; i < n; ++i) bytes[i] = Byte(kSyncFill);
  return n;
}
