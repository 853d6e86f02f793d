/*
 * Command-line words are offered to single option objects, and the tests check the answer, the
 * variable behind the option, the number of words taken and the error text. The fixture declares
 * options bound to its own variables, and several options share one variable, so a match through
 * one changes what another prints as its default. Words builds an argument array, Match offers its
 * start to an option, and Help prints an option's usage into memory. Number parsing is tested
 * first on its own, and the last test walks the chain that links the declared options.
 */
#include "Tools/CommonTools/Shared/Options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Shared/CaptureStream.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// The prefixes $ and 0x mean base 16, % and 0b base 2. A bare prefix fails, and so does a digit
// outside the base, as the 2 in "%102". A sign is taken only when the caller allows it. All 32
// bits may be used, so "0xFFFFFFFF" comes out as -1.
TEST(ParseInteger, BasesAndSigns) {
  struct Case {
    const char* text;
    bool signs;
    bool ok;
    int32_t value;
  } cases[] = {
      {"10", false, true, 10},    {"$A", false, true, 10},    {"0xa", false, true, 10},
      {"0XA", false, true, 10},   {"%1010", false, true, 10}, {"0b1010", false, true, 10},
      {"0B1010", false, true, 10}, {"0", false, true, 0},     {"-5", true, true, -5},
      {"+7", true, true, 7},      {"-5", false, false, 0},    {"", false, false, 0},
      {"$", false, false, 0},     {"0x", false, false, 0},    {"12a", false, false, 0},
      {"%102", false, false, 0},  {"-", true, false, 0},      {" 5", false, false, 0},
      {"0xFFFFFFFF", false, true, -1},
  };
  for (const auto& c : cases) {
    // No case expects 12345, so a parse that claims success without storing a result is caught.
    int32_t value = 12345;
    EXPECT_EQ(parseInteger(c.text, c.signs, &value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// A character that is no digit of the base gives -1. Letters count on from 10 in either case, so
// 'z' in base 36 is 10 + 25 = 35.
TEST(ParseInteger, DigitValues) {
  EXPECT_EQ(digitValue('7', 8), 7);
  EXPECT_EQ(digitValue('8', 8), -1);
  EXPECT_EQ(digitValue('f', 16), 15);
  EXPECT_EQ(digitValue('G', 16), -1);
  EXPECT_EQ(digitValue('z', 36), 35);
  EXPECT_EQ(toUpperChar('q'), 'Q');
  EXPECT_STREQ(skipSpaces(" \t x"), "x");
}

// The options under test and their variables, made for each test within its
// run (as a tool makes its own), so that every test finds them as declared.
class OptionTest : public ::testing::Test {
 protected:
  int32_t level = 5;
  bool levelSeen = false;
  // Names are separated by spaces, and the first one is used in messages. In the help text, what
  // stands before the tab names the argument and the rest describes it. The upper bound belongs to
  // the range: 10 is accepted, 11 is not.
  IntRangeOption levelOption{"-level -l", "n\tlevel (now %d)", &levelSeen, &level, 0, 10};
  // Shared by -one, -two and -multi. The option whose value equals it prints "(default)" for its
  // %s, here -two.
  int32_t style = 2;
  IntValueOption styleOne{"-one", "style one%s", &style, 1};
  IntValueOption styleTwo{"-two -2", "style two%s", &style, 2};
  int32_t libraryCount = 0;
  char** libraries = nullptr;
  // The first tab ends the argument text, the second stays in the description. The null seen flag
  // lets the option be given repeatedly.
  ArgumentListOption libraryOption{"-L", "file.lib ... file.lib\t\tLibrary files; ", nullptr, &libraryCount,
                                   &libraries};
  const char* output = nullptr;
  bool outputSeen = false;
  FileOption outputOption{"-o", "file\toutput", &outputSeen, &output};
  const char* files[FileListOption::kFileListCapacity] = {};
  int32_t fileCount = 0;
  FileListOption fileList{nullptr, "file ...\tinputs", nullptr, files, &fileCount};
  StringOption nameOption{"-name", nullptr, nullptr, nullptr};
  IntValueOption multiLine{"-multi", "first line\nsecond line%s\nthird", &style, 3};
};
using OptionHelp = OptionTest;
using OptionMatch = OptionTest;
using OptionList = OptionTest;

struct Words {
  // The pointers are taken once the strings are in their final storage, as adding a string later
  // could move them. The closing null mimics argv.
  explicit Words(std::vector<std::string> list) : storage(std::move(list)) {
    for (auto& word : storage) pointers.push_back(word.data());
    pointers.push_back(nullptr);
  }
  std::vector<std::string> storage;
  std::vector<char*> pointers;
};

// Offers the first word to one option as parseArguments does.
int Match(Option& option, Words& words, int* consumed = nullptr) {
  // The closing null is not counted as a word.
  int remaining = static_cast<int>(words.storage.size());
  char** cursor = words.pointers.data();
  int answer = option.match(remaining, cursor);
  // The option moves the cursor past what it took, so the distance from the start is the number of
  // words consumed.
  if (consumed) *consumed = static_cast<int>(cursor - words.pointers.data());
  return answer;
}

std::string Help(Option& option) {
  MemoryStream stream;
  option.printHelp(stream.get(), option.helpValue());
  return stream.text();
}

// Descriptions start at column 16, and continuation lines are indented as far. An argument text
// too long for that, as that of -L, is followed by a single space.
TEST_F(OptionHelp, Columns) {
  EXPECT_EQ(Help(levelOption), " -level, -l n   level (now 5)\n");
  EXPECT_EQ(Help(styleOne), " -one           style one\n");
  EXPECT_EQ(Help(styleTwo), " -two, -2       style two (default)\n");
  EXPECT_EQ(Help(libraryOption),  " -L file.lib ... file.lib \tLibrary files; \n");
  EXPECT_EQ(Help(outputOption), " -o file        output\n");
  EXPECT_EQ(Help(fileList), " file ...       inputs\n");
  EXPECT_EQ(Help(nameOption), "") << "no help text, no usage line";
  EXPECT_EQ(Help(multiLine), " -multi         first line\n                second line\n                third\n");
}

TEST_F(OptionMatch, IntegerRange) {
  testsupport::OutputCapture capture;
  Words ok({"-l", "$A"});
  int consumed = 0;
  EXPECT_EQ(Match(levelOption, ok, &consumed), Option::kAccepted);
  EXPECT_EQ(consumed, 2);
  EXPECT_EQ(level, 10);
  Words again({"-level", "3"});
  EXPECT_EQ(Match(levelOption, again), Option::kFailed) << "the seen flag refuses a second one";
  // Without this reset the next words would be refused as duplicates before their range could
  // matter.
  levelSeen = false;
  Words high({"-l", "11"});
  EXPECT_EQ(Match(levelOption, high), Option::kFailed);
  Words letters({"-l", "abc"});
  EXPECT_EQ(Match(levelOption, letters), Option::kFailed);
  Words alone({"-l"});
  EXPECT_EQ(Match(levelOption, alone), Option::kNotMine) << "too few words left";
  Words other({"-x"});
  EXPECT_EQ(Match(levelOption, other), Option::kNotMine);
  // Each of the three failures leaves one line, while the two kNotMine answers leave none. The
  // duplicate is reported as -level although -l was accepted first.
  EXPECT_EQ(capture.text(),
            "Error: Duplicate option: -level\n"
            "Error: Argument 11 out of range (0..10)\n"
            "Error: Integer expected: abc\n");
}

TEST_F(OptionMatch, ArgumentLists) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> list;
    // Counts the option word too. A word with a dash ends the list and is left for the next
    // option, but a ";" is consumed: "-L a ; b" takes 3 words and leaves b.
    int consumed;
  } cases[] = {
      {{"-L", "a", "b", "-x"}, {"a", "b"}, 3},
      {{"-L", "a", ";", "b"}, {"a"}, 3},
      {{"-L"}, {}, 1},
  };
  for (auto& c : cases) {
    Words words(c.words);
    int consumed = 0;
    ASSERT_EQ(Match(libraryOption, words, &consumed), Option::kAccepted);
    EXPECT_EQ(consumed, c.consumed);
    std::vector<std::string> got(libraries, libraries + libraryCount);
    EXPECT_EQ(got, c.list);
  }
}

TEST_F(OptionMatch, FilesAndFlags) {
  testsupport::OutputCapture capture;
  Words flag({"-one"});
  EXPECT_EQ(Match(styleOne, flag), Option::kAccepted);
  EXPECT_EQ(style, 1);
  EXPECT_EQ(Match(styleOne, flag), Option::kAccepted) << "flags may repeat";
  Words dash({"-file"});
  EXPECT_EQ(Match(fileList, dash), Option::kNotMine) << "a positional option takes no '-' word";
  Words name({"in.cdef"});
  EXPECT_EQ(Match(fileList, name), Option::kAccepted);
  EXPECT_EQ(fileCount, 1);
  EXPECT_STREQ(files[0], "in.cdef");
  Words empty({""});
  EXPECT_EQ(Match(fileList, empty), Option::kFailed);
  Words first({"-o", "x"});
  EXPECT_EQ(Match(outputOption, first), Option::kAccepted);
  EXPECT_STREQ(output, "x");
  Words second({"-o", "y"});
  EXPECT_EQ(Match(outputOption, second), Option::kFailed);
  EXPECT_STREQ(output, "x");
  EXPECT_EQ(capture.text(), "Error: Null file name given\nError: Duplicate file\n");
}

// GCC 12 at -O3 takes a literal + string here for an overlapping copy
// inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
TEST_F(OptionMatch, FileListReportsTheFirstWordBeyondItsCapacity) {
  // The list keeps the words themselves: they live as long as the test.
  std::vector<Words> names;
  names.reserve(FileListOption::kFileListCapacity + 5);
  // Makes f0 to f2005: 2001 names that fit and five that do not, to show that the message is not
  // repeated.
  for (int i = 0; i < FileListOption::kFileListCapacity + 5; ++i)
    names.emplace_back(std::vector<std::string>{"f" + std::to_string(i)});
  // Names beyond the capacity are still answered with kAccepted. The count is reset because both
  // lists in this test write to the same array and counter.
  auto fill = [&](FileListOption& option) {
    fileCount = 0;
    for (Words& name : names) ASSERT_EQ(Match(option, name), Option::kAccepted);
  };
  // The numbers are spelled out, so a change of kFileListCapacity needs a change here and in the
  // "f2000" below.
  const std::string message = "Error: too many file names: only 2001 are taken, f2001 is the first left out\n";
  {
    testsupport::OutputCapture capture;
    fill(fileList);
    EXPECT_EQ(capture.text(), message) << "one message, for the first name left out";
  }
  EXPECT_EQ(fileCount, FileListOption::kFileListCapacity);
  EXPECT_STREQ(files[FileListOption::kFileListCapacity - 1], "f2000");
  EXPECT_TRUE(toolRun().errorReported) << "a run given too many files fails";

  // The next run's option is a new one.
  ToolRun next;
  FileListOption again(nullptr, "file ...\tinputs", nullptr, files, &fileCount);
  testsupport::OutputCapture capture;
  fill(again);
  EXPECT_EQ(capture.text(), message) << "a fresh tool run reports it again";
  EXPECT_TRUE(toolRun().errorReported);
}
#pragma GCC diagnostic pop

TEST_F(OptionList, LibraryOptionsComeLast) {
  std::vector<std::string> names;
  // The chain gives the fixture's options in the order of declaration. A positional option has no
  // name, hence the substitute text.
  for (Option* option = Option::first(); option; option = option->following())
    names.push_back(option->firstName() ? option->firstName() : "(file)");
  // Must stop the test here, since size() - 2 would wrap around for a shorter list.
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], "-level");
  EXPECT_EQ(names[names.size() - 2], "-mf");
  EXPECT_EQ(names.back(), "-nomf");
}

}  // namespace
