// The frozen-object tests' fixture: the small world of FrozenWorld.h and a
// check of what the reader logged.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrozenWorld.h"

class FrozenWorldTest : public ::testing::Test, public FrozenWorld {
 protected:
  // The last of them begins with the text; for an empty text, there is none.
  static void ExpectAbortLogged(const std::string& text) {
    std::vector<std::string> texts = ReaderLogTexts();
    if (text.empty()) {
      EXPECT_TRUE(texts.empty()) << texts.front();
      return;
    }
    ASSERT_FALSE(texts.empty()) << "nothing logged; expected " << text;
    EXPECT_EQ(texts.back().substr(0, text.size()), text);
  }
};
