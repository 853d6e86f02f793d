/*
 * Checks how the text of a symbol's value is read as a number and how the -D and -U options change
 * the compile-time symbols. Offer hands an option its words as a command line would, and the
 * effect is read back by value or by whether the symbol is defined. Steps of the options test
 * build on each other through the shared symbol table.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Tools/CommonTools/ClassCompiler/CompileTimeSymbols.h"
#include "Tools/CommonTools/ClassCompiler/SymbolOptions.h"

namespace {

// The prefix sets the base, so 010 is 8. Reading stops at the first character that does not fit:
// 12abc gives 12. Text without a leading number fails.
TEST(SymbolValues, IntegerForms) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"10", true, 10},  {"0x10", true, 16}, {"010", true, 8},  {" -3", true, -3}, {"+4", true, 4},
      {"12abc", true, 12}, {"0", true, 0},    {"0x", true, 0},   {"", false, 0},   {"ten", false, 0},
      {"-", false, 0},   {"0XfF", true, 255},
  };
  for (const auto& c : cases) {
    int32_t value = 99;
    EXPECT_EQ(readSymbolValue(c.text, &value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// The pointers refer to this call's own copy of the words and end with a null, like argv.
int Offer(Option& option, std::vector<std::string> words) {
  std::vector<char*> pointers;
  for (auto& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  int remaining = static_cast<int>(words.size());
  char** cursor = pointers.data();
  return option.match(remaining, cursor);
}

int32_t ValueOf(const char* name) { return compileTimeSymbols().lookup(name); }

TEST(SymbolOptions, DefineAndUndefine) {
  // Made within the test's run, as a tool makes its options.
  DefineSymbolOption defineOption("-D", nullptr);
  UndefineSymbolOption undefineOption("-U", nullptr);
  EXPECT_EQ(Offer(defineOption, {"-DNAME"}), Option::kAccepted);
  EXPECT_EQ(ValueOf("NAME"), 1);
  EXPECT_EQ(Offer(defineOption, {"-D", "NAME=0x10"}), Option::kAccepted);
  EXPECT_EQ(ValueOf("NAME"), 16) << "a second definition replaces the value";
  EXPECT_EQ(Offer(defineOption, {"-DX=0"}), Option::kAccepted);
  EXPECT_TRUE(isCompileTimeSymbolDefined("X")) << "0 is a value like any other";
  EXPECT_EQ(Offer(undefineOption, {"-UX"}), Option::kAccepted);
  EXPECT_FALSE(isCompileTimeSymbolDefined("X"));
  EXPECT_EQ(Offer(undefineOption, {"-U", "NEVER"}), Option::kAccepted);
  EXPECT_EQ(Offer(defineOption, {"-I", "x"}), Option::kNotMine);
}

}  // namespace
