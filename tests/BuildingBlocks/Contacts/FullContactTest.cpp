#include <gtest/gtest.h>

#include "ContactWorld.h"

namespace {

class FullContactTest : public ContactWorld, public ::testing::Test {};

TEST_F(FullContactTest, ANameIsGuessedFromAnEMailUserName) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"jane_doe@x.com", u"Jane Doe"},
      {u"john.q.public@x.com", u"John Q Public"},
      {u"mary_ann.lee@x", u"Mary Ann Lee"},
      {u"solo@x", u"Solo"},
      {u"9lives_cat@x", u"9lives_cat"},  // not a letter first: as it is
      {u"@x.com", u"@x.com"},            // "@" first: the whole text
      {u"555 0123", u"555 0123"},        // no "@": the whole text
      {u"trailing_@x", u"Trailing "},
  };
  for (const auto& [address, name] : cases)
    EXPECT_EQ(BestGuessName(address), name) << std::string(address.begin(), address.end());
}

}  // namespace
