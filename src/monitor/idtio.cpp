/*
 * Opens, closes, reads, writes and controls devices through a small table of descriptors, where
 * zero flags mark a free slot. open finds the device by name, then its driver, and stores both in
 * the slot; the later calls turn the number back into the slot with xlate_fd, fail with -1 if it
 * is free or out of range, and pass the work to the driver's routine. A routine the driver lacks
 * counts as a result of 0. Reads and writes first poll the scanned lines. The console relies on
 * open taking the lowest free slot.
 */
#include "monitor/idtio.h"

#include "monitor/OstraConsole.h"
#include "monitor/excepthand.h"
#include "monitor/imain.h"

namespace Monitor {

iocntb icb[kDescriptorCount] = {};
int32_t stdin = 0;
int32_t stdout = 1;
int32_t cur_console = 0;

namespace {

uint32_t ModeFlags(int32_t mode) {
  switch (mode) {
    case 0: return F_READ;
    case 1: return F_WRITE;
    default: return F_READ | F_WRITE;
  }
}

// Buffer and count travel in the descriptor, not as arguments; operation is 1 for a read and 2 for
// a write.
int32_t Transfer(iocntb* d, uint8_t* buffer, int32_t count, int32_t operation) {
  d->icb_addr = buffer;
  d->icb_count = count;
  return d->icb_dt->d_strategy != nullptr ? d->icb_dt->d_strategy(d, operation) : 0;
}

void SetFlag(iocntb* d, uint32_t flag, bool on) {
  if (on) {
    d->icb_flags |= flag;
  } else {
    d->icb_flags &= ~flag;
  }
}

// Reopens descriptors 0 and 1 on the named device; complains when they do
// not come out as 0 and 1.
void OpenConsole(const char* name, bool translate) {
  // With slots 0 and 1 free, input takes 0 and output then takes 1. If input fails, slot 0 stays
  // free, so output cannot come out as 1 and both messages appear.
  if (open(name, 0) != 0) {
    errmsg("Error: cannot open ");
    errmsg(name);
    errmsg(" for input");
  }
  if (open(name, 1) != 1) {
    errmsg("Error: cannot open ");
    errmsg(name);
    errmsg(" for output");
  } else if (translate) {
    ioctl(1, kIoctlNewlineTranslation, 1);
  }
}

}  // namespace

iocntb* xlate_fd(int32_t fd) {
  if (fd < 0 || fd >= kDescriptorCount || icb[fd].icb_flags == 0) return nullptr;
  return &icb[fd];
}

iocntb* get_icntb() {
  for (iocntb& d : icb)
    if (d.icb_flags == 0) return &d;
  return nullptr;
}

int32_t open(const char* name, int32_t mode) {
  iocntb* d = get_icntb();
  if (d == nullptr) io_abort("out of file descriptors");
  dev_init_tab* device = find_device(name);
  if (device == nullptr) return -1;
  dev_sw_tab* driver = find_driver(device->dev_drv_name);
  if (driver == nullptr) return -1;
  *d = iocntb{};
  // ModeFlags is non-zero for any mode, so this claims the slot before d_open runs; a failing
  // d_open has to clear it again, or the slot would stay taken.
  d->icb_flags = ModeFlags(mode);
  d->icb_di = device;
  d->icb_dt = driver;
  if (driver->d_open != nullptr && driver->d_open(d, mode) != 0) {
    d->icb_flags = 0;
    return -1;
  }
  return int32_t(d - icb);
}

int32_t close(int32_t fd) {
  iocntb* d = xlate_fd(fd);
  if (d == nullptr) return -1;
  const int32_t result = d->icb_dt->d_close != nullptr ? d->icb_dt->d_close(d) : 0;
  // The slot is freed even when d_close reports a failure.
  d->icb_flags = 0;
  return result;
}

int32_t read(int32_t fd, void* buffer, int32_t count) {
  iocntb* d = xlate_fd(fd);
  if (d == nullptr) return -1;
  scandevs();
  if (d->icb_flags & F_BLOCK) return Transfer(d, static_cast<uint8_t*>(buffer), count, 1);
  return d->icb_dt->d_read != nullptr ? d->icb_dt->d_read(d, static_cast<uint8_t*>(buffer), count) : 0;
}

int32_t write(int32_t fd, const void* buffer, int32_t count) {
  iocntb* d = xlate_fd(fd);
  if (d == nullptr) return -1;
  scandevs();
  auto* bytes = static_cast<uint8_t*>(const_cast<void*>(buffer));
  if (d->icb_flags & F_BLOCK) return Transfer(d, bytes, count, 2);
  return d->icb_dt->d_write != nullptr ? d->icb_dt->d_write(d, bytes, count) : 0;
}

int32_t ioctl(int32_t fd, int32_t code, intptr_t argument) {
  iocntb* d = xlate_fd(fd);
  if (d == nullptr) return -1;
  switch (code) {
    // Settled here without the driver; the flag changes below still go on to d_ioctl.
    case kIoctlNonBlocking:
      SetFlag(d, F_NBLOCK, argument != 0);
      return 0;
    case kIoctlRemoteBreakOn: SetFlag(d, F_RBREAK, true); break;
    case kIoctlRemoteBreakOff: SetFlag(d, F_RBREAK, false); break;
    case kIoctlNewlineTranslation: SetFlag(d, F_NLCR, argument != 0); break;
    default: break;
  }
  return d->icb_dt->d_ioctl != nullptr ? d->icb_dt->d_ioctl(d, code, argument) : 0;
}

void scandevs() {
  for (int32_t fd = 0; fd < kDescriptorCount; ++fd)
    if (icb[fd].icb_flags & F_SCAN) ioctl(fd, kIoctlScan, 0);
  InadvertentEntryCheckTimeout();
}

void clear_remote_int() {
  for (int32_t fd = 0; fd < kDescriptorCount; ++fd)
    if (icb[fd].icb_flags & F_RBREAK) ioctl(fd, kIoctlClearRemoteBreak, 0);
}

void io_abort(const char* message) {
  except_ptr = nullptr;
  debug_mode = 0;
  errmsg(message);
  // Free slots just answer -1 here. promexit then unwinds to the main loop, which reopens the
  // console through init_io.
  for (int32_t fd = 0; fd < kDescriptorCount; ++fd) close(fd);
  promexit();
}

void toggle_console() {
  // Both slots must be free before the other device is opened, or it would get different numbers.
  close(stdin);
  close(stdout);
  const int32_t next = cur_console == 0 ? 1 : 0;
  OpenConsole(next == 1 ? "tty1" : "tty0", false);
  cur_console = next;
}

void init_io() {
  init_drivers();
  // Frees the slots directly, without the drivers' d_close.
  for (iocntb& d : icb) d.icb_flags = 0;
  close(0);
  close(1);
  OpenConsole("tty0", true);
  cur_console = 0;
}

bool check_nl_cr(int32_t fd) {
  iocntb* d = xlate_fd(fd);
  return d != nullptr && (d->icb_flags & F_NLCR) != 0;
}

}  // namespace Monitor
