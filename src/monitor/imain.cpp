#include "monitor/imain.h"

#include "monitor/OstraConsole.h"
#include "monitor/OstraLowLevel.h"
#include "monitor/OstraMiscellaneous.h"
#include "monitor/OstraPCCardFlash.h"
#include "monitor/excepthand.h"
#include "monitor/icli.h"
#include "monitor/idtio.h"
#include "monitor/istdio.h"

namespace Monitor {

namespace {

MonitorHost gHost;

constexpr uint32_t kMemorySize = 0x400000;
constexpr const char* kPrompt = "<ZUZ>";

enum class Entry { kReset, kInit, kExit, kRestart };

// The monitor's zero-initialised data, as initmem clears it (the board kind
// survives): its RAM and the words still kept by the host.
void ClearMonitorData() {
  const uint32_t kind = platform_type;
  for (Address at = Board::kMonitorBssStart; at < Board::kMonitorBssEnd; at += 1) Board::Store8(at, 0);
  profiler_fd = -1;
  scsi_fd = -1;
  for (int32_t i = 0; i < kSaveAreaWords; ++i) client_regs[i] = except_regs[i] = 0;
  inadvertentEntryCheckTime = debug_mode = 0;
  except_ptr = nullptr;
  remote_int = 0;
  platform_type = kind;
}

void Banner() {
  sim_printf("Tavel boot monitor, kit version 4.23\n");
  sim_printf("Monitor kit and its sources are the property of their maker.\n");
  sim_printf("Changes for the handheld are the property of their modifier.\n");
  sim_printf(IsStandAlone() ? "\n*** Stand-Alone Version " : "\n*** Hosted Version ");
  PrintMonitorVersion();
  sim_printf("%s", " ***\n\n\n\b");
  scsi_fd = open("SCTG", 2);
  sim_printf("    \r");
  if (scsi_fd > 0) sim_printf("OrvikBus SCSI controller connected\n");
  if (profiler_fd > 0) sim_printf("Profiler initialized\n");
  const uint32_t memory = mem_size, icache = icache_size, dcache = dcache_size;
  sim_printf("Memory: %d (0x%x), Icache: %d (0x%x), Dcache: %d (0x%x)\n", memory, memory, icache, icache, dcache, dcache);
  execute_cmd_str("core", const_cast<cmd_table*>(command_tab));
  execute_cmd_str("platform", const_cast<cmd_table*>(command_tab));
  client_regs[R_PRID] = core_id;
  sim_printf("For help enter '?'\n\n");
}

// The main routine up to its restart point.
void OrvikMonitor() {
  monitorIsBooting = 1;
  profiler_fd = open("prof", 0);
  if (auto_boot_target == 0) Banner();
  default_reg_set = 0u;
  remote_int = 0;
  ioctl(stdin, kIoctlFlushInput, 0);
  ioctl(stdin, kIoctlRemoteBreakOn, 0);
  init_hw_break_regs();
  monitorIsBooting = 0;
  inadvertentEntryCheckTime = 0;
  // Only a start that keeps the command line looks at the card slot.
  if (auto_boot_target == 0 && FlashCardInSlot()) FlashFromCard();
}

// Behind the restart point: the pending boot, then the command line.
[[noreturn]] void RestartPoint() {
  if (auto_boot_target != 0) {
    auto_boot_target = 0;
    char command[32];
    sprintf(command, "g 0x%x", gHost.systemEntry);
    execute_cmd_str(command, const_cast<cmd_table*>(command_tab));
  }
  cli(work_cmd_table, kPrompt);
}

void ResetSequence() {
  platform_type = 5;  // the memory controller's set-up
  initmem();
  init_dev_tab();
  initialize();
  init_cmd_tab();
  auto_boot_target = 0u;
  if (TestOptionKeyButton() == 0) auto_boot_target = uint32_t(-1);
}

void InitSequence() {
  initmem();
  init_dev_tab();
  initialize();
  init_cmd_tab();
  auto_boot_target = 0;
}

void ExitSequence() {
  client_regs[R_STATE] = kMonitorOwnsProcessor;
  init_io();
}

}  // namespace

void SetMonitorHost(const MonitorHost& host) { gHost = host; }
const MonitorHost& CurrentMonitorHost() { return gHost; }

void initmem() {
  ClearMonitorData();
  core_id = kToshibaCore;
  status_base = 0u;
  client_regs[R_STATE] = kMonitorOwnsProcessor;
  config_cache();
}

void initialize() {
  init_io();
  client_regs[R_STATE] = kMonitorOwnsProcessor;
  debug_mode = 0;
  except_ptr = nullptr;
  mem_size = kMemorySize;
  mem_top = kMemorySize;
}

int32_t IsStandAlone() { return 0; }

void PrintMonitorVersion() {
  printf("%d.%d %s", 4, 23, "Dec 5, 1997");
  monitor_version = 0x0417;
}

namespace {

// The one outer loop: every restart of the monitor unwinds to the innermost
// run of it. A client continued from here ("cont", the automatic return)
// unwinds past it to the exception that stopped the client; with no client
// stopped there is nothing the board can continue.
[[noreturn]] void RunMonitorLoop(Entry entry, bool clientStopped) {
  for (;;) {
    try {
      switch (entry) {
        case Entry::kReset: ResetSequence(); break;
        case Entry::kInit: InitSequence(); break;
        case Entry::kExit: ExitSequence(); break;
        case Entry::kRestart: break;
      }
      if (entry != Entry::kRestart) OrvikMonitor();
      entry = Entry::kRestart;
      RestartPoint();
    } catch (const ReenterMonitor&) {
      entry = Entry::kRestart;
    } catch (const MonitorExit&) {
      entry = Entry::kExit;
    } catch (const MonitorInit&) {
      entry = Entry::kInit;
    } catch (const ResumeClient&) {
      if (clientStopped) throw;
      client_regs[R_STATE] = kMonitorOwnsProcessor;
      printf("cont: this board cannot run code at 0x%08x\n", uint32_t(client_regs[R_EPC]));
      entry = Entry::kRestart;
    }
  }
}

}  // namespace

void RunMonitorFromReset() { RunMonitorLoop(Entry::kReset, false); }

void RunMonitorForStoppedClient() {
  try {
    RunMonitorLoop(Entry::kRestart, true);
  } catch (const ResumeClient&) {
  }
}

void reenter_mon() {
  if (profiler_fd >= 0) ioctl(profiler_fd, kIoctlProfilerStop, 0);
  throw ReenterMonitor{};
}

void promexit() { throw MonitorExit{}; }

int32_t prominit(int32_t, char**, cmd_table*) { throw MonitorInit{}; }

}  // namespace Monitor
