// The serial-line commands of the command line: "setbaud" sets a line's
// speed from the driver's table of speeds; "dbgint" chooses the interrupt
// through which the console stops the running client.
#pragma once

#include <cstdint>

namespace Monitor {

struct cmd_table;

int32_t setbaud(int32_t argc, char** argv, cmd_table* table);
int32_t dbgint(int32_t argc, char** argv, cmd_table* table);

}  // namespace Monitor
