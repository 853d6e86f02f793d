// Downloads over a serial line (S-records as text or bytes, and the fast
// binary load) and the terminal between the two lines.
#pragma once

#include <cstdint>

#include "monitor/icli.h"

namespace Monitor {

// The running checksum of the record being read.
extern uint32_t csum;
// The terminal's descriptors: the console line and the second line.
extern int32_t ltfdin, ltfdout, rtfdin, rtfdout;

// One byte of a record: two hexadecimal characters, or one raw byte. A
// character that is no hexadecimal digit gives a value of 256 or more.
uint32_t get_pair(int32_t fd, bool binary);

int32_t load(int32_t argc, char** argv, cmd_table* table);
int32_t em(int32_t argc, char** argv, cmd_table* table);
void to_transpar();
void from_transpar();

}  // namespace Monitor
