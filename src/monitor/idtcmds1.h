// The memory commands of the command line: fill, examine and change, dump,
// move, compare, search and the per-byte-lane checksum, with their shared
// option and value-list parsing.
#pragma once

#include <cstdint>

#include "Platform/Board/DeviceAddressDecode.h"
#include "monitor/icli.h"

namespace Monitor {

enum AccessType : int32_t { kByte = 1, kHalf = 2, kWord = 4, kWordLeft = 12, kWordRight = 20 };

// The access type from the option words behind the command name (never the
// last word); `next` is set to the first word that is no option.
int32_t get_access_type(int32_t argc, char** argv, int32_t* next);
// Up to 16 values from argv[first] on (default radix, no segment); answers
// their number, -1 when one is no number.
int32_t get_value_list(int32_t argc, char** argv, int32_t first, uint32_t* values);
// Reads a line: 0 for ".", 2 for an empty line, else 1 with the number.
int32_t get_value(uint32_t* value);

// The unaligned word stores: the bytes of the word from the address to the
// end of its aligned word (left), or from the aligned word's start to the
// address (right), big-endian.
void storewrdleft(uint32_t address, uint32_t value);
void storewrdright(uint32_t address, uint32_t value);

// An address where no memory decodes would fault on the device and come
// back to the prompt through the exception layer; here the command stops
// with a message before the access. kseg0 and kseg1 reach RAM and the
// flash as the device decodes them (Platform/Board/DeviceAddressDecode.h),
// and the register blocks as the board model answers them.
Board::DecodedAddress CheckDecodes(uint32_t address, uint32_t bytes);
// A load or store of 1, 2 or 4 bytes at a processor address, through the
// decode above; the flash takes stores as its chips do (as commands).
uint32_t BusLoad(uint32_t address, uint32_t bytes);
void BusStore(uint32_t address, uint32_t bytes, uint32_t value);

extern uint32_t last_addr;
extern uint32_t last_range;
extern int32_t last_acc_type;

int32_t fill(int32_t argc, char** argv, cmd_table* table);
int32_t sub(int32_t argc, char** argv, cmd_table* table);
int32_t dump(int32_t argc, char** argv, cmd_table* table);
int32_t movecmd(int32_t argc, char** argv, cmd_table* table);
int32_t compare_cmd(int32_t argc, char** argv, cmd_table* table);
int32_t search_cmd(int32_t argc, char** argv, cmd_table* table);
int32_t chk_sum(int32_t argc, char** argv, cmd_table* table);

}  // namespace Monitor
