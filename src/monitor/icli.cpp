#include "monitor/icli.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Platform/Board/SimulatedMemory.h"

#include "monitor/excepthand.h"
#include "monitor/OstraFlash.h"
#include "monitor/idtcmds1.h"
#include "monitor/idtcmds2.h"
#include "monitor/idtdisasm.h"
#include "monitor/idtcomm.h"
#include "monitor/OstraMiscellaneous.h"
#include "monitor/idtbrk.h"
#include "monitor/imain.h"
#include "monitor/iregdesc.h"
#include "monitor/istdio.h"

namespace Monitor {

uint32_t default_base = 16;
uint32_t default_seg = 0xA0000000;
cmd_table work_cmd_table[kWorkCommandEntries] = {};
cmd_table* work_ctp = work_cmd_table;

namespace {

constexpr int32_t kLinesPerPage = 22;

// The commands whose work this board cannot do: they say so and succeed.
int32_t not_on_this_board(int32_t, char** argv, cmd_table*) {
  printf("%s: not available on this board\n", argv[0]);
  return 1;
}

void hist_init() { cl = 0; }
void s_b_init() { default_base = 16; }
void s_s_init() { default_seg = 0xA0000000; }

constexpr CommandRoutine kNone = not_on_this_board;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool EndsWord(char c) { return c == ' ' || c == '\t' || c == ',' || c == '(' || c == ')' || c == '\0'; }
bool Separates(char c) { return IsSpace(c) || c == ',' || c == '(' || c == ')'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipSpace(const char* p) {
  while (IsSpace(*p)) ++p;
  return p;
}

// The largest repeat count "#N" takes; the help says so.
constexpr int32_t kMaxRepeatCount = 65535;

// A decimal number at p (digits only); answers the position behind it. A
// number too large for the value gives INT32_MAX, so that no count wraps.
const char* Decimal(const char* p, int32_t* value) {
  int64_t n = 0;
  for (; IsDigit(*p); ++p) n = std::min<int64_t>(n * 10 + (*p - '0'), INT32_MAX);
  *value = int32_t(n);
  return p;
}

// The ring buffer of command n (from 1).
int32_t BufferOf(int32_t n) { return (n - 1) % kHistoryLines; }

Address HistoryBuffer(int32_t buffer) {
  return monitor_ram::kHistory + uint32_t(buffer) * monitor_ram::kHistoryLineBytes;
}

void Offer(char* line, const char* found) {
  std::memmove(line, found, std::strlen(found) + 1);
  printf("%s\n", line);
}

// "!N" and "!TEXT": replace the line by an earlier one.
void Recall(char* line, const char* after, int32_t count) {
  char earlier[kHistoryLineBytes];
  if (IsDigit(*after)) {
    int32_t n = 0;
    Decimal(after, &n);
    if (n < 1) return;
    ReadHistoryLine(BufferOf(n), earlier);
    Offer(line, earlier);
    return;
  }
  const std::string_view wanted = after;
  for (int32_t k = count; k >= 1 && k > count - kHistoryLines; --k) {
    ReadHistoryLine(BufferOf(k), earlier);
    if (std::string_view(SkipSpace(earlier)).starts_with(wanted)) {
      Offer(line, earlier);
      return;
    }
  }
}

// Control-P: offers earlier lines for editing, the most recent first.
void Browse(char* line, int32_t count, const char* prompt) {
  for (int32_t k = count, steps = 0; k >= 2 && steps < kHistoryLines; --k, ++steps) {
    if (steps > 0) printf("\r%41s\r%s", "", prompt);
    ReadHistoryLine(BufferOf(k), line);
    if (edit_line(line) != nullptr) return;
  }
}

// "#N": blanks the prefix and sets the repeat count. A count above the
// bound is refused: the command then runs no time at all.
void Repeat(char* hash, int32_t* repeat) {
  int32_t n = 0;
  char* end = const_cast<char*>(Decimal(hash + 1, &n));
  if (n > kMaxRepeatCount) {
    const char kept = *end;
    *end = '\0';
    printf("Bad number: %s (a repeat count is at most %d)\n", hash, kMaxRepeatCount);
    *end = kept;
    *repeat = 0;
  } else if (n != 0) {
    *repeat = n;
  }
  for (char* p = hash; p < end; ++p) *p = ' ';
}

void RunCommand(cmd_table* entry, int32_t argc, char** argv, cmd_table* table, int32_t repeat) {
  for (int32_t i = 0; i < repeat; ++i) {
    if (entry->cmdt_routine(argc, argv, table) == 0) {
      usage(entry);
      return;
    }
  }
}

// The help listing: counts its lines and asks after every page.
class HelpPager {
 public:
  bool Line(const char* format, const char* text) {
    if (count_ > 0 && count_ % kLinesPerPage == 0 && !askmore()) return false;
    printf(format, text);
    ++count_;
    return true;
  }

 private:
  int32_t count_ = 0;
};

const char* const kGeneralHelp[] = {
    "\n",
    "COMMAND LINE OPTIONS:\n",
    "\tMemory reference options:\n",
    "\t\t-b=byte,  -h=halfword,  -w=word(default)\n",
    "\t\t-l=unaligned left,  -r=unaligned right\n",
    "\tNote: If no radix is specified, the default radix is used.\n",
    "\t\tOne exception - COUNTS are ALWAYS DECIMAL\n",
    "\tRANGE's are specified as one of:\n",
    "\t\tBASE_ADDRESS/COUNT or",
    " START_ADDRESS-END_ADDRESS\n",
    "\tIf less than a 32 bit address is specified\n",
    "\tthe DEFAULT SEGMENT is or'ed into the address\n",
    "\t#N COMMAND runs the command N times (N at most 65535)\n",
    "\tErase single characters by CTRL-H or DEL\n",
    "\tRubout entire line by CTRL-U\n",
};

}  // namespace

const cmd_table command_tab[kBuiltInCommands + 1] = {
    {"asm", "", asm_cmd, nullptr, "assemble:\tasm ADDR"},
    {"bp", "b", kNone, nullptr, "breakpoint:\tbrk|b [ADDRLIST]"},
    {"cache_disable", "cd", cache_disable, nullptr, "cache disable:\tcache_disable|cd [-i|-d|-b|-l|-q]"},
    {"cache_enable", "ce", cache_enable, nullptr, "cache enable:\tcache_enable|ce [-i|-d|-b|-q]"},
    {"call", "ca", kNone, nullptr, "call:\t\tcall|ca ADDR [ARGLIST]"},
    {"card_power", "cpo", card_power, nullptr, "card power:\t\tcard_power|cpo 1|2 [-e|-d]"},
    {"card_size", "csz", card_size, nullptr, "card size:\t\tcard_size|csz [1|2]"},
    {"card_usable", "cus", card_usable, nullptr, "card usable:\t\tcard_usable|cus [1|2]"},
    {"checksum", "cs", chk_sum, nullptr, "checksum:\tchecksum|cs [startaddr byte_count]"},
    {"client_save", "cls", client_save, nullptr, "client save:\tclient_save|cls ADDRESS"},
    {"client_load", "cll", client_load, nullptr, "client load:\tclient_load|cll ADDRESS"},
    {"compare", "cp", compare_cmd, nullptr, "compare:\tcompare|cp [-w|-h|-b] RANGE destination"},
    {"cont", "c", cont, nullptr, "continue:\tcont|c"},
    {"core", "", core, nullptr, "core type:\tcore"},
    {"dbgint", "di", dbgint, nullptr, "debug int:\tdbgint|di [-e|-d][DEVICE|Int. Line]"},
    {"dbregs", "dbr", dump_corra_regs, nullptr, "dump corra regs:\tdbr"},
    {"debug", "db", kNone, nullptr, "debug (remote):\tdebug|db [DEVICE]"},
    {"dis", "", _disass, nullptr, "disassemble:\tdis [RANGE]"},
    {"dr", "", dump_regs, nullptr, "dump regs:\tdr [reg#|reg_name|reg_group]"},
    {"dt", "", kNone, nullptr, "dump trace:\tdt"},
    {"dump", "d", dump, nullptr, "dump:\t\tdump|d [-w|-h] [RANGE]"},
    {"fill", "f", fill, nullptr, "fill:\t\tfill|f [-w|-h|-b|-l|-r] RANGE [value_list]"},
    {"fr", "", fill_reg, nullptr, "fill regs:\tfr <reg#|reg_name><value>"},
    {"getbsssection", "gbss", GetBssSection, nullptr, "getbsssection:\tgetbsssection|gbss"},
    {"getdatasection", "gdata", GetDataSection, nullptr, "getdatasection:\tgetdatasection|gdata"},
    {"go", "g", go, nullptr, "go:\t\tgo [-n] [INITIAL_PC | -c | -d ] [-p [TICKS]]"},
    {"gotill", "gt", kNone, nullptr, "go until:\tgotill|gt <brk addr>"},
    {"help", "?", help, nullptr, "help:\t\thelp|? [COMMAND(S)]"},
    {"history", "h", history, hist_init, "history:\thistory|h"},
    {"init", "i", prominit, nullptr, "initialize:\tinit|i"},
    {"load", "l", load, nullptr, "load:\t\tload|l [-b][-s][-a][-f] DEVICE"},
    {"orvikbus", "ob", kNone, nullptr, "orvikbus:\torvikbus|ob -i"},
    {"move", "m", movecmd, nullptr, "move:\t\tmove|m [-w|-h|-b] RANGE destination"},
    {"next", "n", kNone, nullptr, "next:\t\tnext|n [COUNT]"},
    {"pf", "", program_flash, nullptr, "program flash:\tpf [-w|-h|-b] RANGE destination"},
    {"platform", "pl", platform, nullptr, "platform:\tplatform|pl"},
    {"rad", "", select_base, s_b_init, "radix select:\trad [-o|-d|-h]"},
    {"realbreak", "rlbrk", RealBreak, nullptr, "real break:\trealbreak|rlbrk"},
    {"regsel", "rs", rs_sel, nullptr, "reg set select:\tregsel|rs [-c|-h]"},
    {"setbaud", "sb", setbaud, nullptr, "setbaud:\tsetbaud|sb [CHAR_DEVICE] [BAUDRATE]"},
    {"set_rtc", "setrtc", set_rtc, nullptr, "setRTC:\t\tsetrtc -r [-a|-b] [-f] [highByte] lowLong"},
    {"search", "sr", search_cmd, nullptr, "search:\t\tsearch|sr [-w|-h|-b] RANGE value [MSK]"},
    {"seg", "", select_seg, s_s_init, "select seg:\tseg [-0|-1|-2|-u]"},
    {"step", "s", kNone, nullptr, "step:\t\tstep|s [COUNT]"},
    {"sub", "sub", sub, nullptr, "sub:\t\tsub [-w|-h|-b|-l|-r] ADDRESS"},
    {"term", "te", em, nullptr, "terminal emul:\tterm|te"},
    {"t", "", kNone, nullptr, "trace:\t\tt [-a/-o/-e/-d/-r RANGE/-w RANGE/-c RANGE/-i INS/-m MSK]"},
    {"tc", "", kNone, nullptr, "trace cond:\ttc [-e BPNUM][-d BPNUM]"},
    {"tex", "", kNone, nullptr, "trace exclude:\ttex [RANGE]"},
    {"touch_init", "tin", touch_init, nullptr, "touch initialization:\ttouch_init|tin"},
    {"ts", "", kNone, nullptr, "trc stop cond:\tts [-b/-f/-o/-r RANGE/-w RANGE/-i INS/-m MSK]"},
    {"unbrk", "ub", kNone, nullptr, "unbrk:\t\tunbrk|ub BPNUMLIST|ALL"},
    {"video_on", "von", video_on, nullptr, "video on:\tvideo_on|von"},
    {"video_off", "voff", video_off, nullptr, "video off:\tvideo_off|voff"},
    {"wbr", "", write_corra_regs, nullptr, "write corra regs :\twbr <ADDRESS> <value> "},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

void init_cmd_tab() {
  work_ctp = work_cmd_table;
  *work_ctp = cmd_table{};
  install_commands(command_tab);
  user_init();
}

void install_commands(const cmd_table* table) {
  cmd_table* const last = work_cmd_table + kWorkCommandEntries - 1;
  for (; table->cmdt_string != nullptr && work_ctp < last; ++table) {
    *work_ctp++ = *table;
    if (table->cmdt_init_routine != nullptr) table->cmdt_init_routine();
  }
  *work_ctp = cmd_table{};
}

void user_init() {}

void ReadHistoryLine(int32_t buffer, char* line) {
  Board::ReadBytes(HistoryBuffer(buffer), line, kHistoryLineBytes - 1);
  line[kHistoryLineBytes - 1] = '\0';
}

void WriteHistoryLine(int32_t buffer, const char* line) {
  const uint32_t length = uint32_t(std::min<size_t>(std::strlen(line), kHistoryLineBytes - 1));
  Board::WriteBytes(HistoryBuffer(buffer), line, length);
  Board::Store8(HistoryBuffer(buffer) + length, 0);
}

void cli(cmd_table* table, const char* prompt) {
  for (;;) {
    printf("\r%s", prompt);
    // The line is edited here and kept in the ring's buffer for the next
    // command number.
    char line[kHistoryLineBytes];
    get_line(line);
    const int32_t count = cl;
    WriteHistoryLine(count % kHistoryLines, line);
    int32_t repeat = 1;
    is_it_event(line, count, &repeat, prompt);
    argv_array words;
    const int32_t argc = tokenize(line, &words);
    if (argc == 0) continue;
    cl = count + 1;
    cmd_table* entry = decode_cmd(table, words.argv_ptrs[0]);
    if (entry == nullptr) {
      printf("%s: Command not found.\n", words.argv_ptrs[0]);
      continue;
    }
    if (repeat > 0) RunCommand(entry, argc, words.argv_ptrs, table, repeat);
  }
}

int32_t execute_cmd_str(const char* text, cmd_table* table) {
  argv_array words;
  const int32_t argc = tokenize(text, &words);
  if (argc == 0) return 0;
  cmd_table* entry = decode_cmd(table, words.argv_ptrs[0]);
  if (entry == nullptr) {
    printf("%s: Command not found.\n", words.argv_ptrs[0]);
    return 0;
  }
  RunCommand(entry, argc, words.argv_ptrs, table, 1);
  return 1;
}

int32_t tokenize(const char* line, argv_array* words) {
  const char* p = SkipSpace(line);
  char* text = words->der_strings;
  char* const textEnd = words->der_strings + kWordTextSize;
  int32_t argc = 0;
  while (*p != '\0') {
    if (argc == kMaxWords) {
      printf("Too many words on the line (at most %d)\n", kMaxWords);
      return 0;
    }
    words->argv_ptrs[argc++] = text;
    if (*p == '"') {
      ++p;
      while (*p != '\0' && *p != '"' && text < textEnd - 1) *text++ = *p++;
      if (*p == '"') ++p;
    } else {
      while (!EndsWord(*p) && text < textEnd - 1) *text++ = *p++;
      if (*p != '\0' && EndsWord(*p)) ++p;
    }
    if (text >= textEnd - 1) {
      // The text area is full: this word is cut and the rest is dropped.
      *text = '\0';
      break;
    }
    *text++ = '\0';
    while (Separates(*p)) ++p;
  }
  words->argv_ptrs[argc] = text;
  return argc;
}

cmd_table* decode_cmd(cmd_table* table, const char* word) {
  for (cmd_table* entry = table; entry->cmdt_string != nullptr; ++entry) {
    if (std::strcmp(entry->cmdt_string, word) == 0) return entry;
    // An empty alias stands for none: a quoted empty word finds no command.
    if (entry->cmdt_abrv_str[0] != '\0' && std::strcmp(entry->cmdt_abrv_str, word) == 0) return entry;
  }
  return nullptr;
}

void usage(const cmd_table* entry) { printf("Usage: %s\n", entry->cmdt_usage); }

char* get_line(char* buffer) { return gets(buffer); }

void is_it_event(char* line, int32_t count, int32_t* repeat, const char* prompt) {
  if (count < 1) return;
  char* first = const_cast<char*>(SkipSpace(line));
  if (*first == '!') {
    Recall(line, first + 1, count);
  } else if (*first == kControlP) {
    Browse(line, count, prompt);
  } else if (*first == '#') {
    Repeat(first, repeat);
  } else {
    return;
  }
  WriteHistoryLine(count % kHistoryLines, line);
}

uint32_t a_con_bin(char c) {
  if (c >= '0' && c <= '9') return uint32_t(c - '0');
  if (c >= 'a' && c <= 'f') return uint32_t(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return uint32_t(c - 'A' + 10);
  return 10000;
}

const char* zuz_atob(const char* text, uint32_t* value, uint32_t radix, uint32_t segment) {
  const char* p = SkipSpace(text);
  const bool negative = *p == '-';
  if (negative) ++p;
  const uint32_t callerRadix = radix;
  if (p[0] == '0') {
    switch (p[1]) {
      case 'x':
      case 'X': radix = 16, p += 2; break;
      case 'o':
      case 'O': radix = 8, p += 2; break;
      case 'd':
      case 'D': radix = 10, p += 2; break;
      default: break;
    }
  }
  const char* const digits = p;
  uint64_t result = 0;
  for (uint32_t d = a_con_bin(*p); d < radix; d = a_con_bin(*++p)) {
    if (result * radix + d > 0xFFFFFFFFu) {
      printf("Integer Overflow\n");
      break;
    }
    result = result * radix + d;
  }
  uint32_t v = uint32_t(result);
  if (segment != 0 && callerRadix == 16 && p - digits < 8) v |= segment;
  if (negative) {
    if (v & 0x80000000) {
      printf("Signed Overflow\n");
    } else {
      v = 0u - v;
    }
  }
  *value = v;
  return p;
}

const char* zuz_atoui(const char* text, uint32_t* value, uint32_t radix) { return zuz_atob(text, value, radix, 0); }

int32_t get_range(const char* word, uint32_t* start, uint32_t* second) {
  const char* p = zuz_atob(word, start, default_base, default_seg);
  if (p == SkipSpace(word)) return -1;
  if (*p == '\0') {
    *second = 20;
    return 1;
  }
  if (*p != '-' && *p != '/') return -1;
  const bool isEnd = *p == '-';
  const char* number = p + 1;
  const char* end = isEnd ? zuz_atob(number, second, default_base, default_seg) : zuz_atob(number, second, 10, 0);
  if (end == number || *end != '\0') return -1;
  return isEnd ? 0 : 1;
}

int32_t askmore() {
  printf("MORE (any key/n|q)? ");
  const int c = getchar();
  printf("\n");
  return c == 'n' || c == 'N' || c == 'q' || c == 'Q' ? 0 : 1;
}

int32_t help(int32_t argc, char** argv, cmd_table* table) {
  if (argc > 1) {
    for (int32_t i = 1; i < argc; ++i) {
      const cmd_table* entry = decode_cmd(table, argv[i]);
      if (entry != nullptr) {
        printf("%s\n", entry->cmdt_usage);
      } else {
        printf("Not a command: %s\n", argv[i]);
      }
    }
    return 1;
  }
  HelpPager pager;
  if (!pager.Line("%s", "COMMANDS:\n")) return 1;
  for (const cmd_table* entry = table; entry->cmdt_string != nullptr; ++entry)
    if (!pager.Line("\t%s\n", entry->cmdt_usage)) return 1;
  for (const char* text : kGeneralHelp)
    if (!pager.Line("%s", text)) return 1;
  return 1;
}

int32_t history(int32_t, char**, cmd_table*) {
  const int32_t count = cl;
  char line[kHistoryLineBytes];
  for (int32_t k = count > 16 ? count - 15 : 1; k <= count; ++k) {
    ReadHistoryLine(BufferOf(k), line);
    printf("%d %s\n", k, line);
  }
  return 1;
}

int32_t select_base(int32_t argc, char** argv, cmd_table*) {
  if (argc < 2) {
    printf("Radix selected is base %d\n", default_base);
    return 1;
  }
  switch (argv[1][0] == '\0' ? '\0' : argv[1][1]) {
    case 'o':
    case 'O': default_base = 8; return 1;
    case 'd':
    case 'D': default_base = 10; return 1;
    case 'h':
    case 'H': default_base = 16; return 1;
    default: return 0;
  }
}

int32_t select_seg(int32_t argc, char** argv, cmd_table*) {
  if (argc < 2) {
    printf(" Segment selected is  %X\n", default_seg);
    return 1;
  }
  switch (argv[1][0] == '\0' ? '\0' : argv[1][1]) {
    case '0': default_seg = 0x80000000; return 1;
    case '1': default_seg = 0xA0000000; return 1;
    case '2': default_seg = 0xC0000000; return 1;
    case 'u':
    case 'U': default_seg = 0; return 1;
    default: return 0;
  }
}

}  // namespace Monitor
