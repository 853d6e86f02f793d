#include "monitor/idtbrk.h"

#include <cstring>

#include "monitor/OstraConsole.h"
#include "monitor/excepthand.h"
#include "monitor/icli.h"
#include "monitor/imain.h"
#include "monitor/idtio.h"
#include "monitor/istdio.h"

namespace Monitor {

namespace {

constexpr uint32_t kResetOffset = 0x400000;  // of the flash, where the ROM image starts
constexpr uint32_t kStackSegment = 0xA0000000;
constexpr int32_t kStackPointer = 29;

uint32_t Physical(uint32_t address) { return address & 0x1FFFFFFF; }

// The client's registers as "go" starts it.
void PrepareClient(uint32_t pc) {
  for (int32_t i = 0; i < 64; ++i) client_regs[i] = 0;
  client_regs[kStackPointer] = mem_top | kStackSegment;
  client_regs[R_SR] = status_base | remote_int;
  client_regs[R_EPC] = pc;
  client_regs[R_STATE] = kClientRunning;
}

}  // namespace

uint32_t performTicks = kDefaultPerformTicks;

bool IsResetAlias(uint32_t address) {
  const uint32_t physical = Physical(address);
  return physical >= 0x10000000 && (physical & 0x7FFFFF) == kResetOffset;
}

int32_t go(int32_t argc, char** argv, cmd_table*) {
  // Every word is read before anything changes: a word that does not parse
  // or an unknown option gives the usage line and leaves all as it was.
  uint32_t pc = client_regs[R_EPC];
  bool prepareOnly = false;
  intptr_t profilerControl = 0;
  uint32_t ticks = kDefaultPerformTicks;
  for (int32_t i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (word[0] != '-') {
      const char* end = zuz_atob(word, &pc, default_base, default_seg);
      if (end == word || *end != '\0') return 0;
      continue;
    }
    if (word[1] == '\0' || word[2] != '\0') return 0;
    if (word[1] == 'n') {
      prepareOnly = true;
      continue;
    }
    // The other letters are taken in either case.
    const char letter = word[1] >= 'A' && word[1] <= 'Z' ? char(word[1] - 'A' + 'a') : word[1];
    switch (letter) {
      case 'c': pc = CurrentMonitorHost().systemEntry; break;
      case 'd': pc = 0x200; break;
      case 'p':
      case 't':
        profilerControl = letter == 'p' ? kIoctlProfilerStart : kIoctlProfilerData;
        ticks = kDefaultPerformTicks;
        if (i + 1 < argc && argv[i + 1][0] != '-') {
          const char* end = zuz_atob(argv[i + 1], &ticks, 10, 0);
          if (end == argv[i + 1] || *end != '\0') return 0;
          ++i;
        }
        break;
      default: return 0;
    }
  }
  if (profilerControl != 0) {
    performTicks = ticks;
    ioctl(profiler_fd, int32_t(profilerControl), intptr_t(ticks));
  }
  if (prepareOnly) {
    // The client's registers as a start would set them, and back to the
    // prompt: the monitor keeps the processor.
    PrepareClient(pc);
    client_regs[R_STATE] = kMonitorOwnsProcessor;
    return 1;
  }
  if (IsResetAlias(pc)) throw ProcessorReset{};
  const MonitorHost& host = CurrentMonitorHost();
  if (host.startSystem == nullptr || Physical(pc) != Physical(host.systemEntry)) {
    printf("go: this board cannot run code at 0x%08x\n", pc);
    return 1;
  }
  PrepareClient(pc);
  if (remote_int != 0) ioctl(stdin, kIoctlRemoteBreakOn, 0);
  clear_remote_int();
  host.startSystem();
  // The system gave control back by returning: the monitor owns the
  // processor again.
  client_regs[R_STATE] = kMonitorOwnsProcessor;
  reenter_mon();
}

int32_t cont(int32_t argc, char** argv, cmd_table*) {
  if (argc > 3) return 0;
  if (argc > 1) {
    const char* option = argv[1];
    const bool empty = std::strcmp(option, "-p") == 0 || std::strcmp(option, "-P") == 0;
    const bool keep = std::strcmp(option, "-t") == 0 || std::strcmp(option, "-T") == 0;
    if (!empty && !keep) return 0;
    uint32_t ticks = kDefaultPerformTicks;
    if (argc == 3) {
      const char* end = zuz_atob(argv[2], &ticks, 10, 0);
      if (end == argv[2] || *end != '\0') return 0;
    }
    performTicks = ticks;
    ioctl(profiler_fd, empty ? kIoctlProfilerStart : kIoctlProfilerData, intptr_t(ticks));
  }
  // No stepping: the client is the system built for the host and no
  // breakpoint is ever placed in it, so it simply goes on.
  resume();
}

}  // namespace Monitor
