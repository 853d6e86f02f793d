// The serial-line commands of the command line: "setbaud" sets a line's
// speed from the driver's table of speeds.
#pragma once

#include <cstdint>

namespace Monitor {

struct cmd_table;

int32_t setbaud(int32_t argc, char** argv, cmd_table* table);

}  // namespace Monitor
