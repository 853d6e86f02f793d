// A number's dialing country through the table of changed country codes
// (a hit stored back, a cycle or an unknown code giving none, the tenth
// renaming the last followed), and a dial-up number without its pauses and
// tone characters.
#include "Communications/MailFramework/Telenumber.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TelenumberTest, TheDialingCountryFollowsTheRenamedCountryCodes) {
  DialingCountrySettings sweden, serbia;
  sweden.countryCode = u"+46";
  serbia.countryCode = u"+381";
  DialingWorld world;
  world.systemCountry = &sweden;
  world.countries = {&serbia};
  // +38 became +381; +1000 to +1010 rename one into the next, +1010 into
  // +381; +7 and +8 rename into each other.
  CountryCodeRenaming renaming{{u"+38", u"+7", u"+8"}, {u"+381", u"+8", u"+7"}};
  for (int i = 0; i < 10; ++i) {
    renaming.from.push_back(u"+10" + std::u16string(1, u'0' + i) + u"0");
    renaming.to.push_back(i == 9 ? u"+381" : u"+10" + std::u16string(1, u'0' + i + 1) + u"0");
  }
  renaming.from.push_back(u"+2000");
  renaming.to.push_back(u"+1000");
  struct Case {
    const char16_t* code;
    const DialingCountrySettings* country;
    const char16_t* stored;
  };
  const Case cases[] = {
      {u"+46", &sweden, u"+46"},     // its own
      {u"+38", &serbia, u"+381"},    // renamed once, stored back
      {u"+1000", &serbia, u"+381"},  // ten renamings
      {u"+2000", nullptr, u"+2000"}, // eleven: given up
      {u"+7", nullptr, u"+7"},       // a cycle
      {u"+99", nullptr, u"+99"},     // not in the table
      {u"", nullptr, u""},
  };
  for (const Case& c : cases) {
    std::u16string code = c.code;
    SCOPED_TRACE(std::string(code.begin(), code.end()));
    EXPECT_EQ(Telenumber_DialingCountry(world, renaming, code), c.country);
    EXPECT_EQ(code, c.stored);
  }
}

TEST(TelenumberTest, ADialupNumberLosesItsPausesAndToneCharacters) {
  struct Case {
    const char16_t* typed;
    const char16_t* kept;
  };
  const Case cases[] = {
      {u"555,,1234#", u"5551234"}, {u"*70,555-1234", u"70555-1234"}, {u",#*", u""}, {u"(040) 12 34", u"(040) 12 34"}};
  for (const Case& c : cases) EXPECT_EQ(DialupPPPMeans_DomesticNumber(c.typed), c.kept);
}

}  // namespace
