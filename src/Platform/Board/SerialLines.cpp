/*
 * Holds one line pointer per UART port and maps register word offsets to ports; the in-process
 * line queues typed bytes and gathers sent ones.
 */
#include "Platform/Board/SerialLines.h"

#include "Platform/Board/InterruptLineSummary.h"

namespace Board {

SerialLine* detail::gSerialLines[kUartCount] = {};

bool QueuedSerialLine::Receive(uint8_t& byte) {
  if (typed_.empty()) return false;
  byte = uint8_t(typed_.front());
  typed_.pop_front();
  return true;
}

std::string QueuedSerialLine::TakeSent() {
  std::string taken;
  // The swap leaves sent_ empty, so each byte is taken once.
  taken.swap(sent_);
  return taken;
}

void AttachSerialLine(uint32_t port, SerialLine* line) {
  if (port >= kUartCount) return;
  detail::gSerialLines[port] = line;
  ForgetInterruptLinesKnownLow();
}

int32_t UartAtDataOffset(uint32_t wordOffset) {
  if (wordOffset == kUartARegisters + kUartDataOffset) return 0;
  if (wordOffset == kUartBRegisters + kUartDataOffset) return 1;
  return -1;
}

int32_t LinedUartAtControlOffset(uint32_t wordOffset) {
  const int32_t port = wordOffset == kUartARegisters ? 0 : wordOffset == kUartBRegisters ? 1 : -1;
  // The sign test comes first, as -1 would index outside the table.
  return port >= 0 && detail::gSerialLines[port] != nullptr ? port : -1;
}

}  // namespace Board
