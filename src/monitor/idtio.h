// The monitor's descriptor layer: eight descriptors over the device and
// driver tables, with open, close, read, write and control operations.
#pragma once

#include <cstdint>
#include <cstdio>  // first, so that its macros are gone before ours are declared

#include "monitor/idtconf.h"

namespace Monitor {

inline constexpr int32_t kDescriptorCount = 8;

enum IcbFlags : uint32_t {
  F_READ = 0x01,
  F_WRITE = 0x02,
  F_NBLOCK = 0x04,
  F_SCAN = 0x08,    // a serial line, drained whenever the monitor polls
  F_BLOCK = 0x10,   // transfers go through the strategy routine
  F_RBREAK = 0x20,  // the remote break source
  F_NLCR = 0x80,    // newline goes out as carriage return and newline
};

enum IoctlCode : int32_t {
  kIoctlNonBlocking = 0x6601,
  kIoctlScan = 0x6602,
  kIoctlRemoteBreakOn = 0x6603,
  kIoctlRemoteBreakOff = 0x6604,
  kIoctlClearRemoteBreak = 0x6605,
  kIoctlInputWaiting = 0x6606,
  kIoctlProfilerStart = 0x6607,
  kIoctlProfilerStop = 0x6608,
  kIoctlNewlineTranslation = 0x6609,
  kIoctlProfilerData = 0x660A,
  kIoctlControlBit30 = 0x660B,
  kIoctlRaw = 0x7401,
  kIoctlPrepareTransmitter = 0x7404,
  kIoctlSpeed = 0x7405,
  kIoctlFlushInput = 0x7406,
};

struct iocntb {
  uint8_t* icb_addr;
  int32_t icb_count;
  int32_t icb_blkno;
  int32_t icb_errno;
  uint32_t icb_flags;  // 0: free
  dev_init_tab* icb_di;
  dev_sw_tab* icb_dt;
};

extern iocntb icb[kDescriptorCount];
extern int32_t stdin;
extern int32_t stdout;
// The UART (0 or 1) of the current console.
extern int32_t cur_console;

// Mode 0 reads, 1 writes, 2 both. Answers the descriptor or -1.
int32_t open(const char* name, int32_t mode);
int32_t close(int32_t fd);
int32_t read(int32_t fd, void* buffer, int32_t count);
int32_t write(int32_t fd, const void* buffer, int32_t count);
int32_t ioctl(int32_t fd, int32_t code, intptr_t argument);

iocntb* xlate_fd(int32_t fd);
iocntb* get_icntb();
// Drains every serial line into its ring.
void scandevs();
void clear_remote_int();
// Says why on the error channel, closes every descriptor and restarts the
// monitor.
[[noreturn]] void io_abort(const char* message);
void toggle_console();
void init_io();
bool check_nl_cr(int32_t fd);

}  // namespace Monitor
