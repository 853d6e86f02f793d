// The dumper's listing of a data-initialization script, opcode by opcode,
// from the script's record form (length word, opcodes, End byte). Every
// operand is read within the record: an operand cut off by the record's end
// ends the listing with a line saying the script is corrupted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

void listDataInitScript(std::FILE* stream, const uint8_t* record, size_t size);
