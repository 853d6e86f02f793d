#include "Underpinnings/DataStructures/StringUtilities.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AssertionRecorder.h"

namespace {

std::string Take(char* string) {
  std::unique_ptr<char[]> owner(string);
  return string ? std::string(string) : std::string("(null)");
}

TEST(StringUtilitiesTest, CopyAndConcatenateMakeNewStrings) {
  const char* text = "class";
  char* copy = copyString(text);
  EXPECT_NE(copy, text);
  EXPECT_EQ(Take(copy), "class");
  EXPECT_EQ(Take(copyString("")), "");
  EXPECT_EQ(Take(copyString(nullptr)), "(null)");
  EXPECT_EQ(Take(concatenateStrings("a.cdef", ".x")), "a.cdef.x");
  EXPECT_EQ(Take(concatenateStrings("", "")), "");
  EXPECT_EQ(Take(concatenateStrings(nullptr, "b")), "b");
}

TEST(StringUtilitiesTest, MakePascalStringWritesLengthThenCharacters) {
  unsigned char destination[256];
  std::fill(std::begin(destination), std::end(destination), 0xEE);
  makePascalString("abc", destination);
  EXPECT_EQ(std::vector<unsigned char>(destination, destination + 5),
            (std::vector<unsigned char>{0x03, 0x61, 0x62, 0x63, 0xEE}));
  makePascalString("", destination);
  EXPECT_EQ(destination[0], 0);
  std::string longest(255, 'x');
  makePascalString(longest.c_str(), destination);
  EXPECT_EQ(destination[0], 255);
  EXPECT_EQ(destination[255], 'x');
}

TEST(StringUtilitiesTest, MakePascalStringReportsAndCutsAnOverlongString) {
  AssertionRecorder recorder;
  unsigned char destination[257];
  destination[256] = 0xEE;
  std::string tooLong(300, 'y');
  makePascalString(tooLong.c_str(), destination);
  EXPECT_EQ(AssertionRecorder::texts(), std::vector<std::string>{"len <= 255"});
  EXPECT_EQ(destination[0], 255);
  EXPECT_EQ(destination[256], 0xEE);
}

TEST(StringUtilitiesTest, ReverseStringReversesTheFirstCountBytes) {
  struct Case {
    int32_t count;
    const char* expected;
  } cases[] = {{3, "cbad"}, {4, "dcba"}, {2, "bacd"}, {1, "abcd"}, {0, "abcd"}, {-5, "abcd"}};
  for (const Case& c : cases) {
    char bytes[] = "abcd";
    reverseString(bytes, c.count);
    EXPECT_STREQ(bytes, c.expected) << c.count;
  }
}

}  // namespace
