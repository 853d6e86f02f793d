// Starting the client: "go". The client here is the system built for the
// host, so "go" runs it only at its entry point; nothing executes other
// client code.
#pragma once

#include <cstdint>

namespace Monitor {

struct cmd_table;

// Whether the address is one of the reset address's aliases (the flash
// decodes physical 0x10000000-0x1FFFFFFF by its low 23 bits).
bool IsResetAlias(uint32_t address);

int32_t go(int32_t argc, char** argv, cmd_table* table);

}  // namespace Monitor
