// The flash command of the command line: "pf" programs a range of memory
// into the flash through the programmer (OstraFlashProg.h).
#pragma once

#include <cstdint>

namespace Monitor {

struct cmd_table;

int32_t program_flash(int32_t argc, char** argv, cmd_table* table);

}  // namespace Monitor
