// The monitor's command line: the command table, the interactive loop with
// its history and repeat events, word splitting, and the number and range
// syntax every command uses.
#pragma once

#include <cstdint>

#include "monitor/MonitorRAM.h"

namespace Monitor {

inline constexpr int32_t kMaxWords = 16;
inline constexpr int32_t kWordTextSize = 256;
inline constexpr int32_t kHistoryLines = monitor_ram::kHistoryLineCount;
inline constexpr int32_t kHistoryLineBytes = monitor_ram::kHistoryLineBytes;
inline constexpr int32_t kBuiltInCommands = 55;
inline constexpr int32_t kWorkCommandEntries = 58;

struct cmd_table;
// Answers non-zero when the command was understood, 0 to have its usage
// printed.
using CommandRoutine = int32_t (*)(int32_t argc, char** argv, cmd_table* table);

struct cmd_table {
  const char* cmdt_string;    // null ends a table
  const char* cmdt_abrv_str;  // "" when there is no alias
  CommandRoutine cmdt_routine;
  void (*cmdt_init_routine)();
  const char* cmdt_usage;
};

struct argv_array {
  char* argv_ptrs[kMaxWords + 1];
  char der_strings[kWordTextSize];
};

// The radix that numbers default to (16 after start-up) and the segment
// OR-ed into short addresses (0xA0000000 after start-up).
extern uint32_t default_base;
extern uint32_t default_seg;

extern const cmd_table command_tab[kBuiltInCommands + 1];
extern cmd_table work_cmd_table[kWorkCommandEntries];
extern cmd_table* work_ctp;
// Command lines entered so far; the line of command n (from 1) is kept in
// buffer (n - 1) mod 17 of the history ring. Both live in the monitor's RAM.
inline constexpr Board::StoredWord<int32_t> cl{monitor_ram::kCommandCount};
// A buffer of the ring, copied out (at most 127 characters and the zero)
// or in (cut to that length).
void ReadHistoryLine(int32_t buffer, char* line);
void WriteHistoryLine(int32_t buffer, const char* line);

void init_cmd_tab();
void install_commands(const cmd_table* table);
void user_init();
[[noreturn]] void cli(cmd_table* table, const char* prompt);
int32_t execute_cmd_str(const char* text, cmd_table* table);
// The number of words; more than kMaxWords rejects the line (0).
int32_t tokenize(const char* line, argv_array* words);
cmd_table* decode_cmd(cmd_table* table, const char* word);
void usage(const cmd_table* entry);
char* get_line(char* buffer);
// History and repeat events on a line just read, which the ring already
// holds in buffer count mod 17 (the typed line's own); `count` lines came
// before it. A line found replaces it in `line` and in the ring.
void is_it_event(char* line, int32_t count, int32_t* repeat, const char* prompt);

// 0: START-END, 1: BASE/COUNT, -1: malformed.
int32_t get_range(const char* word, uint32_t* start, uint32_t* second);
const char* zuz_atob(const char* text, uint32_t* value, uint32_t radix, uint32_t segment);
const char* zuz_atoui(const char* text, uint32_t* value, uint32_t radix);
// A digit's value, 10000 for a character that is none.
uint32_t a_con_bin(char c);
// False when the answer was n or q.
int32_t askmore();

// The routines of this module's commands.
int32_t help(int32_t argc, char** argv, cmd_table* table);
int32_t history(int32_t argc, char** argv, cmd_table* table);
int32_t select_base(int32_t argc, char** argv, cmd_table* table);
int32_t select_seg(int32_t argc, char** argv, cmd_table* table);

}  // namespace Monitor
