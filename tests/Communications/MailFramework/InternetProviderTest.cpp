// Which provider a name means (exact first, then a containing or contained
// name with the later provider winning), how a provider's service choices
// are named, and which reply addresses are refused.
#include "Communications/MailFramework/InternetProvider.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InternetProviderTest, ANameMeansTheMatchingProviderElseTheLastThatContainsOrIsContained) {
  const std::vector<std::u16string> providers = {u"Net", u"NetCom West", u"Orbit", u"netcom", u"Orbit Online"};
  struct Case {
    const char16_t* name;
    uint32_t position;
  };
  const Case cases[] = {
      {u"netcom", 4},        // matching, ahead of those containing it
      {u"NETCOM WEST", 2},   // matching, letter case aside
      {u"Orbit Online Plus", 5},  // contains the later of two contained names
      {u"bit", 5},           // contained in two: the later wins
      {u"Com W", 2},
      {u"Elsewhere", 0},
      {u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    EXPECT_EQ(FindMatchingProviderPosition(providers, c.name), c.position);
  }
  EXPECT_EQ(FindMatchingProviderPosition({}, u"Net"), 0u);
}

TEST(InternetProviderTest, AProvidersChoicesAreNamedAfterItOrAfterTheirDescriptions) {
  EXPECT_EQ(InternetServiceChoiceName(u"Orbit", 1, u"ann", u"pop.orbit.net (ann)"), u"Orbit");
  EXPECT_EQ(InternetServiceChoiceName(u"Orbit", 2, u"ann", u"pop.orbit.net (ann)"), u"ann @ Orbit");
  // Without an account name, the host name.
  EXPECT_EQ(InternetServiceChoiceName(u"Orbit", 2, u"", u"pop.orbit.net"), u"pop.orbit.net @ Orbit");
}

TEST(InternetProviderTest, AReplyAddressNeedsTextOnBothSidesOfItsAtSign) {
  struct Case {
    const char16_t* address;
    bool kept;
  };
  const Case cases[] = {{u"ann@orbit.net", true}, {u"@orbit.net", false}, {u"ann@", false},
                        {u"ann.orbit.net", false}, {u"@", false}, {u"a@b@c", true}};
  for (const Case& c : cases) EXPECT_EQ(ReplyAddressIsAcceptable(c.address), c.kept) << (c.kept ? "kept" : "refused");
}

}  // namespace
