// The object scanner and its preprocessor, run in this process over files
// of the test: every token with its line and value, and the errors without
// their locations (the location is checked where it matters).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ObjectCompilerHarness.h"
#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/ClassCompiler/CompileTimeSymbols.h"
#include "Tools/CommonTools/ClassCompiler/Conditionals.h"
#include "Tools/CommonTools/ClassCompiler/InputNesting.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerRun.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectTokens.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

using objectcompilertest::InDirectory;

// What one scan produced. The line in a token entry is the scanner's line after it read the token,
// so a text that runs over lines carries the line it ends on.
struct Scan {
  std::vector<std::string> tokens;  // "line KIND value"
  std::string errors;               // one "Error: ..." line each, locations dropped
  std::string rawErrors;
};

std::string describe(int token, const ObjectTokenValue& v) {
  std::string kind = objectTokenKindName(token);
  char text[64];
  switch (token) {
    case IDENTIFIER:
    case UNDERSCORE_IDENTIFIER:
    case TEXT:
    case FILE_NAME: return kind + " " + v.text;
    case SIGNED_INTEGER:
    case UNSIGNED_INTEGER:
    case BYTE_CONSTANT:
    case SHORT_CONSTANT:
    case FIXED_CONSTANT:
      // Printed as signed whatever the kind, so 4294967295 appears as UNSIGNED_INTEGER -1, and
      // 32768.0, which reaches 2^31 when scaled, as -2147483648.
      std::snprintf(text, sizeof text, " %d", static_cast<int32_t>(v.words[0]));
      return kind + text;
    case LONG_CONSTANT:
      std::snprintf(text, sizeof text, " 0x%08" PRIX32, v.words[0]);
      return kind + text;
    case DOUBLE_CONSTANT: {
      // The first word holds the high half of the double. memcpy carries the bits over without
      // breaking the aliasing rules.
      uint64_t bits = uint64_t{v.words[0]} << 32 | v.words[1];
      double value;
      std::memcpy(&value, &bits, sizeof value);
      std::snprintf(text, sizeof text, " %g", value);
      return kind + text;
    }
    // Coordinates carry 8 fraction bits: -1.0 and 2.5 appear as -256 and 640.
    case DOT_CONSTANT:
      std::snprintf(text, sizeof text, " %d %d", static_cast<int32_t>(v.words[0]), static_cast<int32_t>(v.words[1]));
      return kind + text;
    case BOX_CONSTANT:
      std::snprintf(text, sizeof text, " %d %d %d %d", static_cast<int32_t>(v.words[0]),
                    static_cast<int32_t>(v.words[1]), static_cast<int32_t>(v.words[2]),
                    static_cast<int32_t>(v.words[3]));
      return kind + text;
    case HEX_DATA: {
      std::string bytes = kind;
      // Eight bytes show the start; the total count follows when there are more, so a lost or
      // doubled byte in long data still changes the result.
      for (uint32_t i = 0; i < v.hex.count && i < 8; ++i) {
        std::snprintf(text, sizeof text, " %02X", v.hex.bytes[i]);
        bytes += text;
      }
      if (v.hex.count > 8) bytes += " ... (" + std::to_string(v.hex.count) + ")";
      return bytes;
    }
    default:
      // Keywords are looked up before the single-character case. Any other code below 256 is the
      // character itself, so a semicolon gives "CHAR ;".
      if (const char* keyword = objectKeywordText(token)) return kind + " " + keyword;
      if (token < 256) return kind + " " + std::string(1, static_cast<char>(token));
      return kind;
  }
}

// Scans the file a.odef (and what it includes) as the compiler does, with
// a fresh scanner, symbol table and conditional stack.
Scan scan(const InDirectory& here, const std::map<std::string, std::string>& files,
          const std::vector<std::pair<std::string, int32_t>>& symbols = {}) {
  for (const auto& [name, text] : files) here.write(name, text);
  // Run and scanner are started anew for each scan, not for each test: the tables below scan many
  // files in one test, and the symbols or open conditionals of one case must not reach the next.
  ObjectCompilerRun run;
  resetObjectScanner();
  for (const auto& [name, value] : symbols) defineCompileTimeSymbol(name.c_str(), value);
  useObjectScannerBuffers();
  initInputFiles(false);
  Scan result;
  testsupport::OutputCapture capture;
  EXPECT_TRUE(openInputFile("a.odef", true, false, false, false, false));
  EXPECT_TRUE(ActivateInputFile());
  ObjectTokenValue value;
  for (int token; (token = scanObjectToken(value)) != endOfObjectInput;) {
    result.tokens.push_back(std::to_string(currentLineNumber()) + " " + describe(token, value));
    // The scanner only hands over the directive and the name; opening the file is left to its
    // caller. The name is recorded before includeFile, so it gets the line of the including file:
    // "2 FILE_NAME b.odefi", then "1 IDENTIFIER b1".
    if (token == INCLUDE_DIRECTIVE) {
      token = scanObjectToken(value);
      if (token == endOfObjectInput) break;
      result.tokens.push_back(std::to_string(currentLineNumber()) + " " + describe(token, value));
      if (token == FILE_NAME) includeFile(value.text);
    }
  }
  // Which conditionals stay open is known only at the end of input. This comes before
  // capture.text(), so that its message is part of the result.
  reportUnclosedConditionals();
  result.rawErrors = capture.text();
  static const std::regex location("^[^\\n]* \\(\\d+\\) : ");
  // Splits at newlines and ends each line with one, even when the last line of the output has
  // none. Empty output leaves errors empty.
  for (size_t start = 0; start < result.rawErrors.size();) {
    size_t end = result.rawErrors.find('\n', start);
    std::string line = result.rawErrors.substr(start, end - start);
    result.errors += std::regex_replace(line, location, "") + "\n";
    start = end == std::string::npos ? result.rawErrors.size() : end + 1;
  }
  return result;
}

using Tokens = std::vector<std::string>;

// The expected errors follow a pattern. A hexadecimal constant with too few digits is reported and
// kept (0x1.b gives 1); one with too many is reported and dropped (0x123.b x leaves x). A decimal
// value too wide for its type is reported but still delivered: 300.b gives 300, and 4294967296
// gives 0. Coordinates scale by 256, so a bracketed 1.5 gives 384, while 8388608.0, which is 2^23,
// reaches 2^31 and no longer fits. A bracketed 1 without a decimal point is a plain integer
// between two stray characters.
TEST(ObjectScanner, TokensAndTheirValues) {
  InDirectory here;
  struct Case {
    const char* text;
    Tokens tokens;
    const char* errors;
  } cases[] = {
      // Byte, short and long constants and their digit rules.
      {"0x12.b", {"1 BYTE_CONSTANT 18"}, ""},
      {"0x1.b", {"1 BYTE_CONSTANT 1"}, "Error: too few digits in byte constant\n"},
      {"0x123.b x", {"1 IDENTIFIER x"}, "Error: too many digits in byte constant\n"},
      {"0x1234.s 0x12.s", {"1 SHORT_CONSTANT 4660", "1 SHORT_CONSTANT 18"}, "Error: too few digits in short constant\n"},
      {"0x12345.s", {}, "Error: too many digits in short constant\n"},
      {"0x89ABCDEF", {"1 LONG_CONSTANT 0x89ABCDEF"}, ""},
      {"0x1", {"1 LONG_CONSTANT 0x00000001"}, "Error: too few digits in long constant\n"},
      {"0x123456789 ;", {"1 CHAR ;"}, "Error: too many digits in long constant\n"},
      {"12.b -5.b +7.s", {"1 BYTE_CONSTANT 12", "1 BYTE_CONSTANT -5", "1 SHORT_CONSTANT 7"}, ""},
      // Coordinates need their decimal point.
      {"<1.5>", {"1 UNSIGNED_INTEGER 384"}, ""},
      {"<-1.0 , 2.5>", {"1 DOT_CONSTANT -256 640"}, ""},
      {"< 1.0,2.0 ,-3.5, 4.25 >", {"1 BOX_CONSTANT 256 512 -896 1088"}, ""},
      {"<1>", {"1 UNSIGNED_INTEGER 1"}, "Error: extra character in text: '<'\nError: extra character in text: '>'\n"},
      {"<0>", {"1 LESS_THAN_ZERO"}, "Error: extra character in text: '>'\n"},
      {"<1.0, 2.0, 3.0>",
       {"1 FIXED_CONSTANT 65536", "1 CHAR ,", "1 FIXED_CONSTANT 131072", "1 CHAR ,", "1 FIXED_CONSTANT 196608"},
       "Error: extra character in text: '<'\nError: extra character in text: '>'\n"},
      {"< 0 <= 0 > 0 >=\t0 ->",
       {"1 LESS_THAN_ZERO", "1 LESS_OR_EQUAL_ZERO", "1 GREATER_THAN_ZERO", "1 GREATER_OR_EQUAL_ZERO", "1 ARROW"},
       ""},
      // A coordinate number of more than 15 characters is converted whole.
      {"<0000000000000001.5>", {"1 UNSIGNED_INTEGER 384"}, ""},
      // Numbers.
      {"1.5", {"1 FIXED_CONSTANT 98304"}, ""},
      {"1.5e3", {"1 FIXED_CONSTANT 98304", "1 IDENTIFIER e3"}, ""},
      {"1.5e3.d 1.5.d -2.0e-1.d", {"1 DOUBLE_CONSTANT 1500", "1 DOUBLE_CONSTANT 1.5", "1 DOUBLE_CONSTANT -0.2"}, ""},
      {"-32768.0", {"1 FIXED_CONSTANT -2147483648"}, ""},
      {"42 -7 +7", {"1 UNSIGNED_INTEGER 42", "1 SIGNED_INTEGER -7", "1 SIGNED_INTEGER 7"}, ""},
      {"4294967295", {"1 UNSIGNED_INTEGER -1"}, ""},
      // Numbers too wide for their token are reported, not cut unnoticed.
      {"4294967296", {"1 UNSIGNED_INTEGER 0"}, "Error: number 4294967296 does not fit in 32 bits\n"},
      {"255.b -128.b 300.b", {"1 BYTE_CONSTANT 255", "1 BYTE_CONSTANT -128", "1 BYTE_CONSTANT 300"},
       "Error: byte constant 300 does not fit in 8 bits\n"},
      {"65535.s 70000.s", {"1 SHORT_CONSTANT 65535", "1 SHORT_CONSTANT 70000"},
       "Error: short constant 70000 does not fit in 16 bits\n"},
      {"32767.5 32768.0", {"1 FIXED_CONSTANT 2147450880", "1 FIXED_CONSTANT -2147483648"},
       "Error: fixed-point constant 32768.0 does not fit in 32 bits\n"},
      {"<8388608.0>", {"1 UNSIGNED_INTEGER -2147483648"}, "Error: coordinate 8388608.0 does not fit in 32 bits\n"},
      // Names and keywords.
      {"end endX a_b Unsigned UnsignedByte nilObject _a",
       {"1 KEYWORD end", "1 IDENTIFIER endX", "1 UNDERSCORE_IDENTIFIER a_b", "1 KEYWORD Unsigned",
        "1 KEYWORD UnsignedByte", "1 KEYWORD nilObject", "1 IDENTIFIER a"},
       "Error: extra character in text: '_'\n"},
      {"script prototype is [", {"1 PROTOTYPE_INTRO", "1 CHAR ["}, ""},
      {"script prototype is", {"1 KEYWORD script", "1 IDENTIFIER prototype", "1 IDENTIFIER is"}, ""},
      {"[ ] ( ) : ; . , =",
       {"1 CHAR [", "1 CHAR ]", "1 CHAR (", "1 CHAR )", "1 CHAR :", "1 CHAR ;", "1 CHAR .", "1 CHAR ,", "1 CHAR ="}, ""},
      // Texts and file names keep their escapes as written.
      {"'it\\'s' \"a\\\\b.odef\"", {"1 TEXT it\\'s", "1 FILE_NAME a\\\\b.odef"}, ""},
      // Hexadecimal data: groups of four digits, the last may have two.
      {"$ 0102 03", {"1 HEX_DATA 01 02 03"}, ""},
      {"$ 01 02", {"1 HEX_DATA 01", "1 UNSIGNED_INTEGER 2"}, ""},
      {"$\tABcd\t0fF0", {"1 HEX_DATA AB CD 0F F0"}, ""},
      // Directives and odd characters.
      {"#pragma once", {"1 IDENTIFIER pragma", "1 IDENTIFIER once"},
       "Error: unknown preprocessor directive \"#\"\n"},
      {"@ x", {"1 IDENTIFIER x"}, "Error: extra character in text: '@'\n"},
      {"a // b\nc /* d\n e */ f", {"1 IDENTIFIER a", "2 IDENTIFIER c", "3 IDENTIFIER f"}, ""},
      {"a /* open\n\n", {"1 IDENTIFIER a"}, ""},
      {"last", {"1 IDENTIFIER last"}, ""},
  };
  // Each case rewrites a.odef in the same directory. EXPECT lets the rest of the table run after a
  // failure.
  for (const Case& c : cases) {
    Scan s = scan(here, {{"a.odef", c.text}});
    EXPECT_EQ(s.tokens, c.tokens) << c.text;
    EXPECT_EQ(s.errors, c.errors) << c.text;
  }
}

TEST(ObjectScanner, TextsRunOverLinesAndTheLinesAreCounted) {
  InDirectory here;
  Scan s = scan(here, {{"a.odef", "'one\ntwo'\nafter\n"}});
  EXPECT_EQ(s.tokens, (Tokens{"2 TEXT one\ntwo", "3 IDENTIFIER after"}));
}

TEST(ObjectScanner, LongHexDataKeepsEveryByte) {
  InDirectory here;
  std::string text = "$";
  // 6500 groups of two bytes make 13000 bytes, from over 32000 characters on one line.
  for (int i = 0; i < 13000 / 2; ++i) text += " 0A0B";
  Scan s = scan(here, {{"a.odef", text + "\nnext"}});
  EXPECT_EQ(s.errors, "");
  ASSERT_EQ(s.tokens.size(), 2u);
  EXPECT_EQ(s.tokens[0], "1 HEX_DATA 0A 0B 0A 0B 0A 0B 0A 0B ... (13000)");
  EXPECT_EQ(s.tokens[1], "2 IDENTIFIER next");
}

TEST(ObjectScanner, DefinitionsAndConditionals) {
  InDirectory here;
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, int32_t>> symbols;
    Tokens tokens;
    const char* errors;
  } cases[] = {
      {"#  define DEBUG\n#ifdef DEBUG\nyes\n#endif\n", {}, {"3 IDENTIFIER yes"}, ""},
      {"#define\nafter\n", {}, {"2 IDENTIFIER after"}, "Error: badly-formed compile-time variable\n"},
      {"#define ;\n", {}, {}, "Error: badly-formed compile-time variable\n"},
      // A definition takes no value: what follows the name is scanned.
      {"#define X 5\n#ifdef X\nyes\n#endif\n", {}, {"1 UNSIGNED_INTEGER 5", "3 IDENTIFIER yes"}, ""},
      {"#undef X\n#ifndef X\nno\n#else\nyes\n#endif\n", {{"X", 1}}, {"3 IDENTIFIER no"}, ""},
      {"#ifdef A\na\n#elifdef B\nb\n#elifndef C\nc\n#else\nd\n#endif\n", {{"B", 1}}, {"4 IDENTIFIER b"}, ""},
      {"#ifdef A\na\n#elifdef B\nb\n#elifndef C\nc\n#else\nd\n#endif\n", {}, {"6 IDENTIFIER c"}, ""},
      // Inactive levels track their nesting; directives in comments and
      // quoted texts do not count.
      {"#ifdef A\n#ifdef B\nx\n#else\ny\n#endif\n// #endif\n'#endif'\n\"#endif\"\n/* #endif */\nz\n#endif\nw\n",
       {},
       {"13 IDENTIFIER w"},
       ""},
      {"#ifdef A\n#error skipped\n#define B\n#include \"gone\"\n#endif\n#ifdef B\nb\n#endif\nend\n",
       {},
       {"9 KEYWORD end"},
       ""},
      {"#ifdef A\n#\n#endif\n", {}, {}, "Error: unknown preprocessor directive \"#\"\n"},
      {"#endif\n#else\n", {}, {},
       "Error: end-if without a preceding if\nError: else clause without a preceding if\n"},
      {"#ifdef OPEN\n", {}, {}, "Error: matching #endif not found for #ifdef variable OPEN\n"},
  };
  for (const Case& c : cases) {
    Scan s = scan(here, {{"a.odef", c.text}}, c.symbols);
    EXPECT_EQ(s.tokens, c.tokens) << c.text;
    EXPECT_EQ(s.errors, c.errors) << c.text;
  }
}

// The rest of the line is taken as written: both spaces stay and %s comes out literally, so the
// text does not act as a format string. The raw output is compared because the file and line
// matter here.
TEST(ObjectScanner, ErrorDirectiveReportsItsLine) {
  InDirectory here;
  Scan s = scan(here, {{"a.odef", "first\n#error  two %s words\nthird\n"}});
  EXPECT_EQ(s.tokens, (Tokens{"1 IDENTIFIER first", "3 IDENTIFIER third"}));
  EXPECT_EQ(s.rawErrors, here.line("a.odef", 2, "  two %s words"));

  Scan longer = scan(here, {{"a.odef", "#error " + std::string(1100, 'e') + "\nnext\n"}});
  EXPECT_EQ(longer.errors, "Error:  " + std::string(1022, 'e') +
                               "\nError: #error line longer than 1023 characters; the rest is dropped\n");
  EXPECT_EQ(longer.tokens, (Tokens{"2 IDENTIFIER next"}));
}

TEST(ObjectScanner, IncludedFilesAndTheirLines) {
  InDirectory here;
  Scan s = scan(here, {{"a.odef", "a\n#include \"b.odefi\"\nc\n"}, {"b.odefi", "b1\n\nb3"}});
  EXPECT_EQ(s.errors, "");
  EXPECT_EQ(s.tokens, (Tokens{"1 IDENTIFIER a", "2 INCLUDE_DIRECTIVE", "2 FILE_NAME b.odefi", "1 IDENTIFIER b1",
                              "3 IDENTIFIER b3", "3 IDENTIFIER c"}));
}

TEST(ObjectScanner, AFileOfManyBufferRefills) {
  InDirectory here;
  std::string text;
  // Almost 44000 characters on a single line. A name cut in two at a refill would raise the count
  // above 5000.
  for (int i = 0; i < 5000; ++i) text += "name" + std::to_string(i) + " ";
  Scan s = scan(here, {{"a.odef", text}});
  ASSERT_EQ(s.tokens.size(), 5000u);
  EXPECT_EQ(s.tokens.back(), "1 IDENTIFIER name4999");
}

}  // namespace
