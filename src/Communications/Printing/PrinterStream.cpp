/*
 * Writes the three header words, then relays the band stream record by record until its end word
 * has gone out. Bytes move from the shared buffer into the simulated copy buffer, from there into
 * a host array and then to the output. Each length word is passed on before it is judged, so a bad
 * length has already been sent when the copy fails.
 */
#include "Communications/Printing/PrinterStream.h"

#include <algorithm>

#include "Communications/Printing/BandStream.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/SharedBuffer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

namespace {

void PutWord(const PrinterStreamOutput& output, uint32_t word) {
  const uint8_t bytes[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
  output(bytes, 4);
}

// Reads exactly `count` bytes (at most the copy buffer's) into the buffer
// and passes them on; fewer mean the band stream was cut off.
void Pass(RAMReference bands, Address buffer, uint32_t count, const PrinterStreamOutput& output) {
  if (SharedBuffer_Read(bands, buffer, count) != count) Fail(iStreamError);
  uint8_t bytes[kPrinterCopySize];
  Board::ReadBytes(buffer, bytes, count);
  output(bytes, count);
}

uint32_t PassWord(RAMReference bands, Address buffer, const PrinterStreamOutput& output) {
  Pass(bands, buffer, 4, output);
  return Board::Load32(buffer);
}

}  // namespace

void SendPrinterStream(RAMReference bands, uint32_t copies, Address copyBuffer, const PrinterStreamOutput& output) {
  PutWord(output, kPrinterStreamSignature);
  PutWord(output, kPrinterStreamVersion);
  PutWord(output, copies);
  for (;;) {
    const uint32_t length = PassWord(bands, copyBuffer, output);
    // A word with its top bit set stands alone: no image or data follows, and the next word is
    // again a length.
    if (int32_t(length) < 0) continue;  // a page break
    if (length == kBandEnd) return;
    if (length != kBandImageLength) Fail(iStreamError);
    Pass(bands, copyBuffer, length, output);
    // The data goes out in pieces that fit the copy buffer: 2500 bytes as 1024, 1024 and 452, a
    // count of zero as none.
    for (uint32_t left = PassWord(bands, copyBuffer, output); left != 0;) {
      const uint32_t piece = std::min(left, kPrinterCopySize);
      Pass(bands, copyBuffer, piece, output);
      left -= piece;
    }
  }
}
