#include "monitor/excepthand.h"

#include "Platform/Board/Processor.h"

namespace Monitor {

uint32_t inadvertentEntryCheckTime = 0;
uint32_t debug_mode = 0;
void* except_ptr = nullptr;

}  // namespace Monitor

namespace Monitor {
int32_t RealBreak(int32_t, char**, cmd_table*) {
  inadvertentEntryCheckTime = 0;
  return 1;
}
}  // namespace Monitor

namespace Monitor {
}  // namespace Monitor

namespace Monitor {
void enable_int(uint32_t mask) {
  client_regs[R_SR] |= mask | Board::kStatusPreviousInterruptEnable;
  Board::WriteStatus(Board::ReadStatus() | mask | Board::kStatusInterruptEnable);
}

void disable_int(uint32_t mask) {
  client_regs[R_SR] &= mask;
  Board::WriteStatus(Board::ReadStatus() & mask);
}
}  // namespace Monitor
