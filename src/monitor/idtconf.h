// The monitor's device and driver tables: the built-in entries and the
// working copies in RAM that the descriptor layer searches.
#pragma once

#include <cstdint>

namespace Monitor {

struct iocntb;

struct dev_init_tab {
  const char* dev_name;
  const char* dev_descrip;
  const char* dev_drv_name;  // null ends a table
  int32_t dev_cntl;
  int32_t dev_unit;
  int32_t dev_part;
  uint32_t dev_io_addr;
};

// A driver's routines. A null routine does nothing and answers 0.
struct dev_sw_tab {
  int32_t (*d_open)(iocntb* icb, int32_t mode);
  int32_t (*d_close)(iocntb* icb);
  int32_t (*d_read)(iocntb* icb, uint8_t* buffer, int32_t count);
  int32_t (*d_write)(iocntb* icb, const uint8_t* buffer, int32_t count);
  int32_t (*d_init)();
  int32_t (*d_strategy)(iocntb* icb, int32_t operation);
  int32_t (*d_ioctl)(iocntb* icb, int32_t code, intptr_t argument);
  const char* d_driver_name;  // null ends a table
};

inline constexpr int32_t kWorkDriverEntries = 8;
inline constexpr int32_t kWorkDeviceEntries = 16;

extern dev_sw_tab work_dev_tab[kWorkDriverEntries];
extern dev_init_tab work_init_tab[kWorkDeviceEntries];

// For a driver that does not support an operation: says so and answers -1.
int32_t nodev();

// Empties both working tables and installs the built-in drivers and devices.
void init_dev_tab();
// Appends the entries of both tables (each ended by its null name) and
// terminates the working tables again. Entries beyond the working tables'
// room are dropped.
void install_new_dev(const dev_sw_tab* drivers, const dev_init_tab* devices);
// Runs every installed driver's init routine in table order.
void init_drivers();
// Exact lookups; on failure the known names are listed and null returned.
dev_init_tab* find_device(const char* name);
dev_sw_tab* find_driver(const char* name);

}  // namespace Monitor
