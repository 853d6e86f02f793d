/*
 * Keeps the working driver and device tables and looks names up in them. New entries go in through
 * Append, which leaves a null name after the last one; the lookups and init_drivers have no other
 * bound, so that terminator must stay. init_dev_tab has to run before init_drivers, which
 * otherwise finds an empty table and calls nothing.
 */
#include "monitor/idtconf.h"

#include <cstring>

#include "monitor/OstraConsole.h"
#include "monitor/OstraMiscellaneous.h"
#include "monitor/istdio.h"

namespace Monitor {

dev_sw_tab work_dev_tab[kWorkDriverEntries] = {};
dev_init_tab work_init_tab[kWorkDeviceEntries] = {};

namespace {

// The peripheral-bus target has no bus behind it on this board: its open
// fails, so the banner reports no controller.
int32_t scsiopen(iocntb*, int32_t) { return -1; }

const dev_sw_tab device_table[] = {
    {ttyopen, nullptr, ttyread, ttywrite, ttyinit, nullptr, ttyioctl, "tty"},
    {scsiopen, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "sctg"},
    {ProfilerOpen, nullptr, nullptr, nullptr, ProfilerInit, nullptr, ProfilerIoctl, "prof"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The third string must equal a driver name in device_table: "tty0" and "tty1" share the "tty"
// driver and differ by unit.
const dev_init_tab device_init[] = {
    {"tty0", "console", "tty", 0, 0, 0, 0x1FE00000},
    {"tty1", "", "tty", 0, 1, 0, 0x1FE00000},
    {"SCTG", "loader", "sctg", 0, 0, 0, 0},
    {"prof", "profiler", "prof", 0, 0, 0, 0xB0C00140},
    {nullptr, nullptr, nullptr, 0, 0, 0, 0},
};

template <typename Entry, int32_t N>
int32_t Length(const Entry (&table)[N], const char* Entry::*name) {
  int32_t n = 0;
  while (n < N && table[n].*name != nullptr) ++n;
  return n;
}

template <typename Entry, int32_t N>
void Append(Entry (&table)[N], const char* Entry::*name, const Entry* added) {
  int32_t end = Length(table, name);
  // The bound N - 1 keeps the last slot for the terminator, so the 8-entry driver table holds at
  // most 7 drivers and the 16-entry device table 15 devices.
  for (; added != nullptr && added->*name != nullptr && end < N - 1; ++added) table[end++] = *added;
  table[end] = Entry{};
}

}  // namespace

int32_t nodev() {
  printf("io request for unsupported operation\n");
  return -1;
}

void init_dev_tab() {
  // Clearing first makes Append start at slot 0; a repeated call therefore does not double the
  // built-in entries, but it drops those added later.
  for (auto& entry : work_dev_tab) entry = dev_sw_tab{};
  for (auto& entry : work_init_tab) entry = dev_init_tab{};
  install_new_dev(device_table, device_init);
}

void install_new_dev(const dev_sw_tab* drivers, const dev_init_tab* devices) {
  Append(work_dev_tab, &dev_sw_tab::d_driver_name, drivers);
  Append(work_init_tab, &dev_init_tab::dev_drv_name, devices);
}

void init_drivers() {
  for (dev_sw_tab* d = work_dev_tab; d->d_driver_name != nullptr; ++d)
    if (d->d_init != nullptr) d->d_init();
}

// Case matters, and the first of two equal names wins, since install_new_dev does not look for
// duplicates.
dev_init_tab* find_device(const char* name) {
  for (dev_init_tab* d = work_init_tab; d->dev_drv_name != nullptr; ++d)
    if (std::strcmp(d->dev_name, name) == 0) return d;
  printf("%s is not known device\n", name);
  printf("Known devices are:\n");
  for (dev_init_tab* d = work_init_tab; d->dev_drv_name != nullptr; ++d) printf("\t%s:\n", d->dev_name);
  return nullptr;
}

dev_sw_tab* find_driver(const char* name) {
  for (dev_sw_tab* d = work_dev_tab; d->d_driver_name != nullptr; ++d)
    if (std::strcmp(d->d_driver_name, name) == 0) return d;
  printf("%s is not known driver\n", name);
  printf("Known drivers are:\n");
  for (dev_sw_tab* d = work_dev_tab; d->d_driver_name != nullptr; ++d) printf("\t%s:\n", d->d_driver_name);
  return nullptr;
}

}  // namespace Monitor
