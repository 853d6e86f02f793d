// The GUID's braced text, both ways, and the result codes of system errors.
#include <gtest/gtest.h>

#include <cerrno>

#include "Platform/Host/Ide/IdeResult.h"

namespace {

TEST(IdeGuidTest, TheBracedTextRoundTripsAndMalformedTextIsRefused) {
  // The text splits the eight trailing bytes after the second: 01 23 gives the group "0123" and
  // the other six give "456789ABCDEF".
  const Ide::Guid guid{0x0123ABCD, 0x4567, 0x89EF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  EXPECT_EQ(guid.Text(), "{0123ABCD-4567-89EF-0123-456789ABCDEF}");
  auto parsed = Ide::Guid::Parse("{0123abcd-4567-89ef-0123-456789abcdef}");  // written by hand, lower case
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(*parsed == guid);
  EXPECT_TRUE(*Ide::Guid::Parse(guid.Text()) == guid);
  // In turn: empty, no braces, a digit that is not hexadecimal, a misplaced dash, no closing
  // brace, and a plus where a dash belongs.
  for (const char* bad : {"", "0123ABCD-4567-89EF-0123-456789ABCDEF", "{0123ABCD-4567-89EF-0123-456789ABCDEG}",
                          "{0123ABCD-4567-89EF-01234-56789ABCDEF}", "{0123ABCD-4567-89EF-0123-456789ABCDEF",
                          "{0123ABCD+4567-89EF-0123-456789ABCDEF}"})
    EXPECT_FALSE(Ide::Guid::Parse(bad)) << bad;
}

TEST(IdeResultTest, SystemErrorsAreFailuresOfTheWin32Facility) {
  // ENOENT is 2 and lands in the low bits under 0x8007; even error 0 must give a failure.
  EXPECT_EQ(uint32_t(Ide::FromSystemError(ENOENT)), 0x80070002u);
  EXPECT_TRUE(Ide::Failed(Ide::FromSystemError(0)));
  EXPECT_TRUE(Ide::Succeeded(Ide::kFalse));
}

}  // namespace
