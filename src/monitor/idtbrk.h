// Starting the client ("go") and continuing it ("cont"). The client here is
// the system built for the host, so "go" runs it only at its entry point;
// nothing executes other client code. "cont" continues the system where an
// exception stopped it.
#pragma once

#include <cstdint>

namespace Monitor {

struct cmd_table;

// Whether the address is one of the reset address's aliases (the flash
// decodes physical 0x10000000-0x1FFFFFFF by its low 23 bits).
bool IsResetAlias(uint32_t address);

int32_t go(int32_t argc, char** argv, cmd_table* table);
// "cont [-p|-t [TICKS]]": the profiler started (-p from an empty buffer,
// -t keeping it) with TICKS (decimal, default 5000), then the client
// continued. More words, another option or bad ticks answer 0.
int32_t cont(int32_t argc, char** argv, cmd_table* table);

// The profiler's period given to "cont" (and "go").
inline constexpr uint32_t kDefaultPerformTicks = 5000;
extern uint32_t performTicks;

}  // namespace Monitor
