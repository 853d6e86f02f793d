#include "monitor/excepthand.h"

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
uint32_t client_regs[kSaveAreaWords] = {};
uint32_t except_regs[kSaveAreaWords] = {};
}  // namespace Monitor
