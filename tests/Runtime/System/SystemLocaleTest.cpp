// The system locale: its names by line, its code, its accessors read from
// bytes written by hand, and installing it into itself.
#include "Runtime/System/SystemLocale.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "Runtime/System/SystemWorld.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using namespace system_world;
using namespace system_services;

constexpr ClassNumber kNamesClass{1386};    // a text of lines: answers CopyLine
constexpr ClassNumber kCountryClass{1387};  // a dialing country
// Slot 0 answers CopyLine and slot 1 looks up a country; another routine here needs a slot of its
// own, since the slot is added to this code word.
constexpr CodeWord kLocaleTestFirst = SystemCode(4740);

// Keyed by the object's reference value, because a names object has no fixed words in which to
// keep its lines.
std::map<uint32_t, std::vector<std::string>> gLines;  // names object -> its lines
std::map<std::string, RAMReference> gCountries;        // ISO 3166 code -> country
// Records failed lookups too, so a test can tell "not found" from "not asked".
std::vector<std::string> gCodesLookedUp;

// The fixture gives the locale the text operations from TextClassOperations, but a names object
// and a country lookup that answer from the globals above. Tests build locales with NewLocale and
// read text answers back through Text.
class SystemLocaleTest : public ::testing::Test, public SystemWorld {
 protected:
  SystemLocaleTest() {
    // The globals outlive a fixture, and their keys are references from the world of an earlier
    // test, so they are emptied first.
    gLines.clear();
    gCountries.clear();
    gCodesLookedUp.clear();
    InstallTextRoutines();
    EnterTextIntrinsics(IntrinsicList());
    std::vector<MethodEntry> textOperations;
    for (const SystemMethod& m : TextClassOperations()) textOperations.push_back(m.Entry());
    world.classes.DefineClass(kTextClass, {.precedence = {1}, .operations = textOperations});
    world.SetFixedWords(kTextClass, 0);
    world.SetFixedWords(kSystemLocaleClass, SystemLocaleFields::fieldWords);
    world.SetFixedWords(kNamesClass, 0);
    world.SetFixedWords(kCountryClass, 0);
    auto enter = [](uint32_t slot, NativeRoutine r) { NativeCodeTable::RegisterSystemRoutine(kLocaleTestFirst + slot, r); };
    enter(0, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const std::vector<std::string>& lines = gLines[uint32_t(s)];
      const uint32_t line = uint32_t(a.words[0]);
      if (line < 1 || line > lines.size()) return 0;
      return NewTextFromLiteral(lines[line - 1].c_str()).Value();
    });
    world.classes.DefineClass(kNamesClass,
                              {.precedence = {1}, .operations = {NativeEntry(kCopyLineOperation.Value(), kLocaleTestFirst)}});
    // The intrinsic's first argument arrives where an operation has its receiver, so the code text
    // is the first parameter here.
    enter(1, [](ArgumentWord code, const ArgumentWords&, uint32_t) -> ArgumentWord {
      const std::string text = TextToString(Ref(code));
      gCodesLookedUp.push_back(text);
      return gCountries.contains(text) ? gCountries[text].Value() : 0;
    });
    // The lookup is reached through its entry in the intrinsic list, so replacing the entry is
    // enough to redirect it to slot 1.
    IntrinsicList().SetEntry(kFindDialingCountryByISO3166CodeIntrinsic.Value(), TransitionVector{kLocaleTestFirst + 1, 0});
  }

  // An empty vector leaves the names field unwritten, which the tests use as a locale without
  // names. Otherwise the field gets the reference of a new names object.
  RAMReference NewLocale(const std::vector<std::string>& lines) {
    const RAMReference locale = world.AddObject(gCurrentCluster, 4 * SystemLocaleFields::fieldWords, kSystemLocaleClass);
    if (!lines.empty()) {
      const RAMReference names = world.AddObject(gCurrentCluster, 0, kNamesClass);
      gLines[names.Value()] = lines;
      Board::Store32(Locator::Of(locale).BlockPointer() + SystemLocaleFields::localeNamesOffset, names.Value());
    }
    return locale;
  }
  // Nil becomes "(nil)" so that it stays distinct from an empty text, which gives "".
  static std::string Text(RAMReference locale, OperationNumber operation) {
    const RAMReference text(uint32_t(ObjectMethod(locale.Value(), operation)));
    return text.IsNil() ? "(nil)" : TextToString(text);
  }
};

TEST_F(SystemLocaleTest, TheNamesAreTheLinesOfLocaleNamesAndTheCodeJoinsTheTwoCodes) {
  const RAMReference locale = NewLocale({"Deutsch", "Deutschland", "de", "DE"});
  struct Case {
    OperationNumber operation;
    const char* expected;
  };
  const Case cases[] = {
      {kLanguageNameOperation, "Deutsch"},
      {kCountryNameOperation, "Deutschland"},
      {kISO639LanguageCodeOperation, "de"},
      {kISO3166CountryCodeOperation, "DE"},
      {kLocaleCodeOperation, "de-DE"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(locale, c.operation), c.expected) << std::hex << c.operation.Value();

  // The code is a text even when both of its parts are missing: nothing, the hyphen, nothing.
  const RAMReference unnamed = NewLocale({});
  EXPECT_EQ(Text(unnamed, kCountryNameOperation), "(nil)") << "a locale without names has no country";
  EXPECT_EQ(Text(unnamed, kLocaleCodeOperation), "-");
  const RAMReference short_ = NewLocale({"English", "United Kingdom"});
  EXPECT_EQ(Text(short_, kISO3166CountryCodeOperation), "(nil)") << "a line past the end";
  EXPECT_EQ(Text(short_, kLocaleCodeOperation), "-");
}

TEST_F(SystemLocaleTest, TheAutomaticGettersReadTheFieldsAsWrittenByHand) {
  struct Case {
    const char* what;
    // Bytes 0 to 3 are the flag word, 4 to 7 the width, 8 to 11 the height, 12 and 13 the line
    // direction, 14 and 15 the page direction. The high byte comes first: 00 00 02 F8 is 760.
    uint8_t bytes[16];  // the words at 4 to 19
    uint32_t metric, spines, width, height, line, page;
  };
  // 0x80 in the first byte is the metric flag and 0x40 the spine flag. The directions 0xFFFF and
  // 0x8000 must come back without sign extension.
  const Case cases[] = {
      {"metric, spines top to bottom",
       {0x80, 0, 0, 0, 0x00, 0x00, 0x02, 0xF8, 0x00, 0x00, 0x04, 0x00, 0x00, 0x01, 0x00, 0x02},
       1, 0, 760, 1024, 1, 2},
      {"spines bottom to top, imperial",
       {0x40, 0, 0, 0, 0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x80, 0x00},
       0, 1, 0x12345678, 0, 0xFFFF, 0x8000},
      {"both flags; the other bits of the word are not theirs",
       {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0, 0, 2, 0, 3, 0, 4},
       1, 1, 1, 2, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference locale = NewLocale({});
    const Address fields = Locator::Of(locale).BlockPointer();
    // Storing single bytes fixes the layout independently of the host's byte order and of the
    // accessors under test.
    for (uint32_t i = 0; i < 16; ++i) Board::Store8(fields + 4 + i, c.bytes[i]);
    auto ask = [&](OperationNumber operation) { return uint32_t(ObjectMethod(locale.Value(), operation)); };
    EXPECT_EQ(ask(kUsesMetricSystemOperation), c.metric);
    EXPECT_EQ(ask(kBookSpinesBottomToTopOperation), c.spines);
    EXPECT_EQ(ask(kDefaultPageWidthOperation), c.width);
    EXPECT_EQ(ask(kDefaultPageHeightOperation), c.height);
    EXPECT_EQ(ask(kDefaultLineDirectionOperation), c.line);
    EXPECT_EQ(ask(kDefaultPageDirectionOperation), c.page);
  }
}

TEST_F(SystemLocaleTest, InstallingTheLocaleIntoItselfSetsTheDialingCountriesOfItsCode) {
  const RAMReference germany = world.AddObject(gCurrentCluster, 0, kCountryClass);
  const RAMReference home = world.AddObject(gCurrentCluster, 0, kCountryClass);
  gCountries["DE"] = germany;
  struct Case {
    const char* what;
    const char* code;
    bool intoItself;
    RAMReference expected;
    std::vector<std::string> lookedUp;
  };
  const Case cases[] = {
      {"a known code", "DE", true, germany, {"DE"}},
      {"an unknown code keeps the home country", "XX", true, home, {"XX"}},
      {"into another object: nothing", "DE", false, home, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both countries go back to home before each case; otherwise Germany from the first case would
    // still be there in the next two.
    iSystemDialingCountry = iDefaultDialingCountry = home;
    gCodesLookedUp.clear();
    const RAMReference locale = NewLocale({"Deutsch", "Deutschland", "de", c.code});
    // The locale looks its country up when it is its own target. With another target even the
    // lookup is left out, which the empty list in the third case checks.
    const RAMReference target = c.intoItself ? locale : NewLocale({});
    ObjectMethod(locale.Value(), kLocaleInstallIntoOperation, Arguments(target.Value()));
    EXPECT_EQ(iSystemDialingCountry, c.expected);
    EXPECT_EQ(iDefaultDialingCountry, c.expected);
    EXPECT_EQ(gCodesLookedUp, c.lookedUp);
  }
}

}  // namespace
