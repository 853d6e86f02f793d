// The log written into a file of the caller's: while the file is given,
// what LogPrintF writes goes there and not to the log's store; taking it
// away gives the store its lines again.
#include "Underpinnings/Debugging/LogRedirect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Underpinnings/Debugging/DebugLog.h"

namespace {

std::string Contents(FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text.push_back(char(c));
  return text;
}

TEST(LogRedirectTest, WhileAFileIsGivenTheLinesGoIntoItInsteadOfTheStore) {
  ClearDebugLog();
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(RedirectLog(file), nullptr);
  LogPrintF("into the file %d\n", 1);
  FILE* other = std::tmpfile();
  EXPECT_EQ(RedirectLog(other), file) << "the file given before is answered";
  LogPrintF("into the other\n");
  EXPECT_EQ(RedirectLog(nullptr), other);
  LogPrintF("into the store\n");

  EXPECT_EQ(Contents(file), "into the file 1\n");
  EXPECT_EQ(Contents(other), "into the other\n");
  ASSERT_EQ(DebugLogLines().size(), 1u);
  EXPECT_EQ(DebugLogLines()[0], "into the store");
  std::fclose(file);
  std::fclose(other);
  ClearDebugLog();
}

}  // namespace
