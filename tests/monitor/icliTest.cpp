// The command line: the loop's transcript on the console, the table, word
// splitting, history events and the number and range syntax.
#include "monitor/icli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Board/BoardReset.h"
#include "Platform/Board/SimulatedMemory.h"
#include "monitor/ConsoleLines.h"

namespace {

using namespace monitortest;

// Runs the monitor's command loop on typed text and compares the console transcript character by
// character, then calls the word, number and range parsers directly. Session() queues all its
// text, enters the loop and comes back when the input runs out, so each test reads as a typed
// conversation. The command table, history, default radix and default segment belong to Monitor
// rather than to the fixture, so they carry over from one Session to the next within a test.
// Several tests depend on that order, for example when a history event names a line typed in an
// earlier Session.
class IcliTest : public ::testing::Test, public ConsoleFixture {
 protected:
  IcliTest() {
    // One test appends a 56th entry while the help tests count 55 usage lines, so the table is
    // built anew for each test.
    Monitor::init_cmd_tab();
    // An old line left in a slot could answer an event such as "!s", so every slot starts blank.
    for (int32_t i = 0; i < Monitor::kHistoryLines; ++i) Monitor::WriteHistoryLine(i, "");
  }
  // Types the text at the prompt and answers what the console showed until
  // the monitor waited for more.
  std::string Session(const std::string& typed) {
    // The whole text is queued before the loop starts, so keys that answer a command's own
    // questions, such as the paging of help, must be part of it too.
    a.Type(typed);
    try {
      // The loop ends here by an exception: LineDrained is thrown once it asks for input beyond
      // the typed text. The prompt is printed before that, which is why complete transcripts end
      // in "\r<ZUZ>". Other exceptions pass through and fail the test.
      Monitor::cli(Monitor::work_cmd_table, "<ZUZ>");
    } catch (const LineDrained&) {
    }
    // Taking the output also empties it, so the next Session answers only its own transcript.
    return a.TakeSent();
  }
};



TEST_F(IcliTest, TheTableHolds55EntriesInOrderWithTheirInitRoutinesRun) {
  int n = 0;
  while (Monitor::work_cmd_table[n].cmdt_string != nullptr) ++n;
  EXPECT_EQ(n, 55);
  // After the set-up work_ctp points at the terminating entry, index 55, which is where the next
  // installed command goes.
  EXPECT_EQ(Monitor::work_ctp, &Monitor::work_cmd_table[55]);
  EXPECT_STREQ(Monitor::work_cmd_table[0].cmdt_string, "asm");
  EXPECT_STREQ(Monitor::work_cmd_table[54].cmdt_string, "wbr");
  // Aliases resolve to the entry of the full name, so the string that comes back is "help" and not
  // the "?" looked up.
  EXPECT_STREQ(Monitor::decode_cmd(Monitor::work_cmd_table, "?")->cmdt_string, "help");
  EXPECT_STREQ(Monitor::decode_cmd(Monitor::work_cmd_table, "sub")->cmdt_string, "sub");
  // The help listing has a usage line for brk, yet the lookup does not find it: a listed usage
  // does not prove that the command can be typed.
  EXPECT_EQ(Monitor::decode_cmd(Monitor::work_cmd_table, "brk"), nullptr);
  EXPECT_EQ(Monitor::decode_cmd(Monitor::work_cmd_table, "Dump"), nullptr) << "case-sensitive";
  EXPECT_EQ(Monitor::decode_cmd(Monitor::work_cmd_table, ""), nullptr) << "an empty alias matches no empty word";
  // Installing appends behind the terminator and terminates again.
  const Monitor::cmd_table extra[] = {{"zz", "", Monitor::help, nullptr, "zz"}, {}};
  // No length is passed, so the array needs its empty last element to end the copying.
  Monitor::install_commands(extra);
  EXPECT_STREQ(Monitor::work_cmd_table[55].cmdt_string, "zz");
  EXPECT_EQ(Monitor::work_cmd_table[56].cmdt_string, nullptr);
}

TEST_F(IcliTest, MessagesOfTheCommandLine) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // A row with two commands carries the second prompt inside its expected text; the loop below
  // adds only the first and the last one.
  const Case cases[] = {
      {"help x\r", "help x\nNot a command: x\n"},
      {"help d rad\r", "help d rad\ndump:\t\tdump|d [-w|-h] [RANGE]\nradix select:\trad [-o|-d|-h]\n"},
      {"brk\r", "brk\nbrk: Command not found.\n"},
      {"rad -x\r", "rad -x\nUsage: radix select:\trad [-o|-d|-h]\n"},
      {"rad -h\rrad\r", "rad -h\n\r<ZUZ>rad\nRadix selected is base 16\n"},
      {"rad -D\rrad\r", "rad -D\n\r<ZUZ>rad\nRadix selected is base 10\n"},
      {"seg\r", "seg\n Segment selected is  A0000000\n"},
      {"seg -u\rseg\r", "seg -u\n\r<ZUZ>seg\n Segment selected is  0\n"},
      {"seg -9\r", "seg -9\nUsage: select seg:\tseg [-0|-1|-2|-u]\n"},
      {"realbreak\r", "realbreak\n"},
  };
  for (const Case& c : cases) {
    // Rows such as "rad -D" and "seg -u" change these globals, and the output of later rows
    // depends on them, so both are set again for each row.
    Monitor::default_base = 16;
    Monitor::default_seg = 0xA0000000;
    // The prompt leaves the column at 5 (a carriage return does not reset it).
    EXPECT_EQ(Session(c.typed), "\r<ZUZ>" + Console(c.shown, 5) + "\r<ZUZ>") << c.typed;
  }
}

TEST_F(IcliTest, HelpListsTheTablePageByPage) {
  // The first Enter ends the command, the next two answer the first two questions, and "q" answers
  // the third.
  std::string shown = Session("help\r\r\rq");
  // Page one: the heading and 21 usage lines, then the question.
  const size_t first = shown.find("MORE (any key/n|q)? ");
  ASSERT_NE(first, std::string::npos);
  std::string page = shown.substr(0, first);
  EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 1 + 22) << "the echo, then the page";
  EXPECT_NE(page.find("COMMANDS:\r\n        assemble:       asm ADDR\r\n"), std::string::npos);
  EXPECT_NE(page.find(Console("\tdump:\t\tdump|d [-w|-h] [RANGE]\n")), std::string::npos) << "the 21st entry";
  EXPECT_EQ(page.find("fill:"), std::string::npos);
  // Two more pages, the listing ends at "q".
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '?'), 3 + 1) << "three questions and help's own usage";
  // The third page holds listing entries 45 to 66, which take in the RANGE heading; the CTRL-U
  // text is entry 71 and would need a fourth page.
  EXPECT_NE(shown.find("RANGE's are specified as one of:"), std::string::npos);
  EXPECT_EQ(shown.find("CTRL-U"), std::string::npos);
  EXPECT_TRUE(shown.ends_with("MORE (any key/n|q)? \r\n\r<ZUZ>"));

  // A question takes a single key without Enter. The two blanks and the "x" therefore answer all
  // three, and the last Enter is left over as an empty command line.
  std::string whole = Session("help\r  x\r");
  EXPECT_NE(whole.find("\r\n        Rubout entire line by CTRL-U\r\n\r<ZUZ>"), std::string::npos);
  EXPECT_NE(whole.find("BASE_ADDRESS/COUNT or START_ADDRESS-END_ADDRESS\r\n"), std::string::npos);
  EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 1 + 1 + 55 + 14 + 3 + 1)
      << "echo, heading, usage lines, general help, three answers, the empty line";
}

// The whole listing as the console shows it: the heading, the 55 usage
// lines in table order, the general help, and the question after every 22
// counted lines (a text without a newline counts as one).
TEST_F(IcliTest, TheHelpListingIsPinned) {
  const std::vector<std::string> usages = {
      "assemble:\tasm ADDR",
      "breakpoint:\tbrk|b [ADDRLIST]",
      "cache disable:\tcache_disable|cd [-i|-d|-b|-l|-q]",
      "cache enable:\tcache_enable|ce [-i|-d|-b|-q]",
      "call:\t\tcall|ca ADDR [ARGLIST]",
      "card power:\t\tcard_power|cpo 1|2 [-e|-d]",
      "card size:\t\tcard_size|csz [1|2]",
      "card usable:\t\tcard_usable|cus [1|2]",
      "checksum:\tchecksum|cs [startaddr byte_count]",
      "client save:\tclient_save|cls ADDRESS",
      "client load:\tclient_load|cll ADDRESS",
      "compare:\tcompare|cp [-w|-h|-b] RANGE destination",
      "continue:\tcont|c",
      "core type:\tcore",
      "debug int:\tdbgint|di [-e|-d][DEVICE|Int. Line]",
      "dump corra regs:\tdbr",
      "debug (remote):\tdebug|db [DEVICE]",
      "disassemble:\tdis [RANGE]",
      "dump regs:\tdr [reg#|reg_name|reg_group]",
      "dump trace:\tdt",
      "dump:\t\tdump|d [-w|-h] [RANGE]",
      "fill:\t\tfill|f [-w|-h|-b|-l|-r] RANGE [value_list]",
      "fill regs:\tfr <reg#|reg_name><value>",
      "getbsssection:\tgetbsssection|gbss",
      "getdatasection:\tgetdatasection|gdata",
      "go:\t\tgo [-n] [INITIAL_PC | -c | -d ] [-p [TICKS]]",
      "go until:\tgotill|gt <brk addr>",
      "help:\t\thelp|? [COMMAND(S)]",
      "history:\thistory|h",
      "initialize:\tinit|i",
      "load:\t\tload|l [-b][-s][-a][-f] DEVICE",
      "orvikbus:\torvikbus|ob -i",
      "move:\t\tmove|m [-w|-h|-b] RANGE destination",
      "next:\t\tnext|n [COUNT]",
      "program flash:\tpf [-w|-h|-b] RANGE destination",
      "platform:\tplatform|pl",
      "radix select:\trad [-o|-d|-h]",
      "real break:\trealbreak|rlbrk",
      "reg set select:\tregsel|rs [-c|-h]",
      "setbaud:\tsetbaud|sb [CHAR_DEVICE] [BAUDRATE]",
      "setRTC:\t\tsetrtc -r [-a|-b] [-f] [highByte] lowLong",
      "search:\t\tsearch|sr [-w|-h|-b] RANGE value [MSK]",
      "select seg:\tseg [-0|-1|-2|-u]",
      "step:\t\tstep|s [COUNT]",
      "sub:\t\tsub [-w|-h|-b|-l|-r] ADDRESS",
      "terminal emul:\tterm|te",
      "trace:\t\tt [-a/-o/-e/-d/-r RANGE/-w RANGE/-c RANGE/-i INS/-m MSK]",
      "trace cond:\ttc [-e BPNUM][-d BPNUM]",
      "trace exclude:\ttex [RANGE]",
      "touch initialization:\ttouch_init|tin",
      "trc stop cond:\tts [-b/-f/-o/-r RANGE/-w RANGE/-i INS/-m MSK]",
      "unbrk:\t\tunbrk|ub BPNUMLIST|ALL",
      "video on:\tvideo_on|von",
      "video off:\tvideo_off|voff",
      "write corra regs :\twbr <ADDRESS> <value> ",
  };
  ASSERT_EQ(usages.size(), 55u);
  // An element is one text as the pager counts it, which is not always one console line:
  // "BASE_ADDRESS/COUNT or" and " START_ADDRESS-END_ADDRESS" share a line but count as two.
  std::vector<std::string> lines = {"COMMANDS:\n"};
  for (const std::string& usage : usages) lines.push_back("\t" + usage + "\n");
  for (const char* text :
       {"\n", "COMMAND LINE OPTIONS:\n", "\tMemory reference options:\n", "\t\t-b=byte,  -h=halfword,  -w=word(default)\n",
        "\t\t-l=unaligned left,  -r=unaligned right\n", "\tNote: If no radix is specified, the default radix is used.\n",
        "\t\tOne exception - COUNTS are ALWAYS DECIMAL\n", "\tRANGE's are specified as one of:\n",
        "\t\tBASE_ADDRESS/COUNT or", " START_ADDRESS-END_ADDRESS\n", "\tIf less than a 32 bit address is specified\n",
        "\tthe DEFAULT SEGMENT is or'ed into the address\n",
        "\t#N COMMAND runs the command N times (N at most 65535)\n", "\tErase single characters by CTRL-H or DEL\n",
        "\tRubout entire line by CTRL-U\n"})
    lines.push_back(text);
  std::string listing;
  for (size_t i = 0; i < lines.size(); ++i) {
    // With 1 + 55 + 15 = 71 texts the question comes before indexes 22, 44 and 66. Index 0 also
    // divides evenly by 22 and has to be excluded.
    if (i > 0 && i % 22 == 0) listing += "MORE (any key/n|q)? \n";
    listing += lines[i];
  }
  // "a", the blank and "b" answer the three questions. The echo is converted on its own because it
  // starts at column 5, behind the prompt, while the listing starts at column 0.
  EXPECT_EQ(Session("help\ra b"), "\r<ZUZ>" + Console("help\n", 5) + Console(listing) + "\r<ZUZ>");
}

// "#N" takes counts up to the bound the help states; a larger one, however
// many digits it has, is refused with the number and runs nothing.
TEST_F(IcliTest, ARepeatCountAboveTheBoundIsRefused) {
  struct Case {
    const char* count;
    int32_t runs;  // -1: refused
  };
  // 4294967298 is 2^32 + 2: a count cut to 32 bits would become 2 and run the command twice
  // instead of being refused. A count of 0 still runs it once.
  const Case cases[] = {{"2", 2}, {"0", 1}, {"65536", -1}, {"99999999999", -1}, {"4294967298", -1}};
  Session("seg\r");  // events count only after a first line
  for (const Case& c : cases) {
    const std::string shown = Session(std::string("#") + c.count + " seg\r");
    size_t runs = 0;
    // The echoed command contains only "seg", so each hit of this longer text is one run.
    for (size_t at = shown.find("Segment selected"); at != std::string::npos; at = shown.find("Segment selected", at + 1))
      ++runs;
    if (c.runs < 0) {
      EXPECT_EQ(runs, 0u) << c.count;
      EXPECT_NE(shown.find(std::string("Bad number: #") + c.count + " (a repeat count is at most 65535)\r\n"),
                std::string::npos)
          << shown;
    } else {
      EXPECT_EQ(runs, size_t(c.runs)) << c.count << shown;
    }
  }
}

TEST_F(IcliTest, RepeatsAndHistoryEvents) {
  // Events count only after a first line.
  EXPECT_EQ(Session("#3 seg\r"), "\r<ZUZ>#3 seg\r\n#3: Command not found.\r\n\r<ZUZ>");
  // "#3" runs a command three times; a blank line is not counted.
  std::string shown = Session("#3 seg\r   \rhistory\r");
  // Event 1 is the failed line from the Session before. The repeated command is stored once, with
  // its "#3" blanked out, hence the three leading blanks in "   seg".
  EXPECT_EQ(shown,
            "\r<ZUZ>#3 seg\r\n Segment selected is  A0000000\r\n Segment selected is  A0000000\r\n"
            " Segment selected is  A0000000\r\n\r<ZUZ>   \r\n\r<ZUZ>history\r\n1 #3 seg\r\n2    seg\r\n3 history\r\n"
            "\r<ZUZ>");
  EXPECT_EQ(Monitor::cl, 3);
  // A lone "!" repeats the last line, "!s" the last that starts with s, "!1"
  // the first.
  shown = Session("!\r!s\r!2\r");
  // A recalled line is printed before it runs and is stored in place of the event typed, so "!"
  // appears as "4 history". "!s" finds "   seg" in spite of its leading blanks.
  EXPECT_EQ(shown,
            "\r<ZUZ>!\r\nhistory\r\n1 #3 seg\r\n2    seg\r\n3 history\r\n4 history\r\n\r<ZUZ>!s\r\n   seg\r\n Segment "
            "selected is  A0000000\r\n\r<ZUZ>!2\r\n   seg\r\n Segment selected is  A0000000\r\n\r<ZUZ>");
  EXPECT_EQ(Session("!zz\r"), "\r<ZUZ>!zz\r\n!zz: Command not found.\r\n\r<ZUZ>");
}

// The ring and the count are the monitor's RAM from 0x50E0 (17 lines of 128
// bytes, then the count), which the system's restarts leave alone. The
// typed line takes its own buffer before events are looked up: after 21
// commands "!5" names that very buffer.
TEST_F(IcliTest, TheHistoryLivesInTheMonitorsRAM) {
  constexpr uint32_t kRing = 0x50E0;
  Session("seg\r#2 rad\r");
  // The count lies right behind the ring, at 0x50E0 + 17 * 128 = 0x5960.
  EXPECT_EQ(Board::Load32(Address(kRing + 17 * 128)), 2u);
  char text[7] = {};
  // Event n sits in slot (n - 1) % 17, so event 2 starts 128 bytes into the ring. Seven bytes take
  // in the terminating zero as well.
  Board::ReadBytes(Address(kRing + 128), text, sizeof text);
  EXPECT_EQ(std::string(text, sizeof text), std::string("   rad\0", 7)) << "the event's line, as it ran";
  Board::RestartBoard();
  EXPECT_EQ(Session("history\r"), "\r<ZUZ>history\r\n1 seg\r\n2    rad\r\n3 history\r\n\r<ZUZ>");

  // Eighteen more commands bring the count from 3 to 21. Event 18 reuses slot 0, where "seg" was,
  // and event 22 will use slot (22 - 1) % 17 = 4, the slot of event 5.
  for (int i = 4; i <= 21; ++i) Session("rad\r");
  EXPECT_EQ(Monitor::cl, 21);
  EXPECT_EQ(Session("!5\r"), "\r<ZUZ>!5\r\n!5\r\n!5: Command not found.\r\n\r<ZUZ>");
  EXPECT_EQ(Session("!seg\r"), "\r<ZUZ>!seg\r\n!seg: Command not found.\r\n\r<ZUZ>")
      << "the first line has left the ring";
}

TEST_F(IcliTest, ControlPOffersEarlierLinesForEditing) {
  // With only one earlier line nothing is offered.
  Session("seg\r");
  // Control-P ends the line without Enter. With nothing to offer, the character itself is looked
  // up as a command, and the Enter typed after it makes an empty line with its own prompt.
  EXPECT_EQ(Session("\x10\r"), "\r<ZUZ>\x10: Command not found.\r\n\r<ZUZ>\r\n\r<ZUZ>");
  Session("rad\rrad -h\r");
  // The latest line comes back for editing; Enter accepts it.
  EXPECT_EQ(Session("\x10\r"), "\r<ZUZ>rad -h\r\n\r<ZUZ>");
  // Another Control-P blanks the line and offers the one before.
  EXPECT_EQ(Session("\x10\x10 -o\rrad\r"), "\r<ZUZ>rad -h\r" + std::string(41, ' ') +
                                                "\r<ZUZ>rad -h -o\r\n\r<ZUZ>rad\r\nRadix selected is base 16\r\n\r<ZUZ>")
      << "the first argument chooses";
}

TEST_F(IcliTest, WordSplitting) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // Parentheses and commas separate words just as blanks do. A quote groups text only at the start
  // of a word, so d"e keeps its quote; "" gives an empty word, and an unclosed quote runs to the
  // end of the line.
  const Case cases[] = {
      {"", {}},
      {" \t\r ", {}},
      {"dump -w 100/4", {"dump", "-w", "100/4"}},
      {"f(1,2)  3", {"f", "1", "2", "3"}},
      {"a \"b, c\" \"\" d\"e", {"a", "b, c", "", "d\"e"}},
      {"x \"open to the end", {"x", "open to the end"}},
  };
  for (const Case& c : cases) {
    Monitor::argv_array words;
    const int32_t argc = Monitor::tokenize(c.line, &words);
    std::vector<std::string> got(words.argv_ptrs, words.argv_ptrs + argc);
    EXPECT_EQ(got, c.words) << c.line;
  }
  Monitor::argv_array words;
  EXPECT_EQ(Monitor::tokenize("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", &words), 16);
  // One word too many discards the whole line: the result is 0, not the first 16 words.
  EXPECT_EQ(Monitor::tokenize("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17", &words), 0);
  EXPECT_EQ(a.TakeSent(), "Too many words on the line (at most 16)\r\n");
}

TEST_F(IcliTest, Numbers) {
  struct Case {
    const char* text;
    uint32_t radix;
    uint32_t segment;
    uint32_t value;
    size_t used;
    const char* message;
  };
  // The segment is or'ed into short values only: 100 becomes A0000100, but 80001000 stays as it
  // is, where or'ing would give A0001000. An integer overflow stops before the digit that no
  // longer fits, so 4294967296 yields 429496729 after 9 characters. The signed overflow is only
  // reported, and all 11 characters are used. Leading blanks count as used, and a leading zero
  // does not mean octal: "  012" is 12 after 5 characters.
  const Case cases[] = {
      {"100", 16, 0xA0000000, 0xA0000100, 3, ""},
      {"0x80001000", 16, 0xA0000000, 0x80001000, 10, ""},
      {"80001000", 16, 0xA0000000, 0x80001000, 8, ""},
      {"0d10", 16, 0xA0000000, 0xA000000A, 4, ""},
      {"0o17", 10, 0, 15, 4, ""},
      {"  012", 10, 0, 12, 5, ""},
      {"-0x80000000", 16, 0xA0000000, 0x80000000, 11, "Signed Overflow\n"},
      {"123456789", 16, 0xA0000000, 0x12345678, 8, "Integer Overflow\n"},
      {"-1", 16, 0, 0xFFFFFFFF, 2, ""},
      {"1fg", 16, 0, 0x1F, 2, ""},
      {"19", 8, 0, 1, 1, ""},
      {"4294967296", 10, 0, 429496729, 9, "Integer Overflow\n"},
  };
  for (const Case& c : cases) {
    uint32_t value = 0;
    const char* end = Monitor::zuz_atob(c.text, &value, c.radix, c.segment);
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(size_t(end - c.text), c.used) << c.text;
    std::string message = c.message;
    // The table writes messages with a bare newline while the console sends "\r\n", so the
    // carriage return goes in before the last character.
    if (!message.empty()) message.insert(message.size() - 1, "\r");
    EXPECT_EQ(a.TakeSent(), message) << c.text;
  }
  // A character that is no digit gets a value far above the radices used here, so one comparison
  // with the radix can reject it.
  EXPECT_EQ(Monitor::a_con_bin('g'), 10000u);
}

TEST_F(IcliTest, Ranges) {
  struct Case {
    const char* word;
    int32_t result;
    uint32_t start;
    uint32_t second;
  };
  // Result 1 means a start and a count, 0 a start and an end, -1 a malformed range. Addresses use
  // the default radix and segment, but a count is decimal unless prefixed: 100/10 covers 10 units
  // from A0000100, and 100/0x10 covers 16. Without a count it is 20. Trailing characters refuse
  // the whole word.
  const Case cases[] = {
      {"100/0x10", 1, 0xA0000100, 16}, {"100/10", 1, 0xA0000100, 10}, {"100", 1, 0xA0000100, 20},
      {"100-200", 0, 0xA0000100, 0xA0000200}, {"100x", -1, 0, 0}, {"100/", -1, 0, 0},
      {"100-2g", -1, 0, 0}, {"x", -1, 0, 0},
  };
  for (const Case& c : cases) {
    uint32_t start = 0, second = 0;
    EXPECT_EQ(Monitor::get_range(c.word, &start, &second), c.result) << c.word;
    // The zeros in the refused rows are not compared, so these cases say nothing about the outputs
    // after a failure.
    if (c.result < 0) continue;
    EXPECT_EQ(start, c.start) << c.word;
    EXPECT_EQ(second, c.second) << c.word;
  }
}

TEST_F(IcliTest, ExecutingACommandText) {
  EXPECT_EQ(Monitor::execute_cmd_str("seg", Monitor::work_cmd_table), 1);
  EXPECT_EQ(Monitor::execute_cmd_str("rad -x", Monitor::work_cmd_table), 1) << "found, whatever its result";
  // The result tells whether a command was found, so a blank text also gives 0, but unlike an
  // unknown name it prints no message.
  EXPECT_EQ(Monitor::execute_cmd_str("  ", Monitor::work_cmd_table), 0);
  EXPECT_EQ(Monitor::execute_cmd_str("nope", Monitor::work_cmd_table), 0);
  EXPECT_EQ(a.TakeSent(),
            Console(" Segment selected is  A0000000\nUsage: radix select:\trad [-o|-d|-h]\nnope: Command not found.\n"));
  EXPECT_EQ(Monitor::cl, 0) << "not counted";
}

}  // namespace
