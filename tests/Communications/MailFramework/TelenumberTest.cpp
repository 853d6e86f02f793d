// A number's dialing country through the table of changed country codes
// (a hit stored back, a cycle or an unknown code giving none, the tenth
// renaming the last followed), and a dial-up number without its pauses and
// tone characters.
#include "Communications/MailFramework/Telenumber.h"

#include <gtest/gtest.h>

#include <string>

#include "BuildingBlocks/Contacts/Dialing.h"
#include "BuildingBlocks/Text/TextWorld.h"
#include "Runtime/System/SystemLocale.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace {

// Countries that answer their code (the one field), the first the system's.
class TelenumberTest : public TextWorld, public ::testing::Test {
 protected:
  static constexpr ClassNumber kCountryClass{2521};  // provisional test class
  static constexpr CodeWord kCountryCodeRoutine = SystemCode(42320);
  TelenumberTest() {
    using namespace native_routine_table;
    NativeCodeTable::RegisterSystemRoutine(kCountryCodeRoutine, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return ReadReferenceField(Ref(s), 0).Value();
    });
    world.classes.DefineClass(
        kCountryClass, {.precedence = {1}, .operations = {SystemMethod{18997, kNativeMethodKind, kCountryCodeRoutine}.Entry()}});
    world.SetFixedWords(kCountryClass, 1);
    iDialingCountries = Object_New(kObjectListClass, 0);
  }
  ~TelenumberTest() { iDialingCountries = iSystemDialingCountry = nilObject; }
  RAMReference Country(const std::u16string& code) {
    RAMReference country = Object_New(kCountryClass, 0);
    WriteReferenceField(country, 0, CopyTextNear(Text(code), nilObject));
    return country;
  }
};

TEST_F(TelenumberTest, TheDialingCountryFollowsTheRenamedCountryCodes) {
  const RAMReference sweden = Country(u"+46"), serbia = Country(u"+381");
  iSystemDialingCountry = sweden;
  ObjectMethod(iDialingCountries.Value(), kAddAtOperation, Arguments(1, serbia.Value()));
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
    RAMReference country;
    const char16_t* stored;
  };
  const Case cases[] = {
      {u"+46", sweden, u"+46"},        // its own
      {u"+38", serbia, u"+381"},       // renamed once, stored back
      {u"+1000", serbia, u"+381"},     // ten renamings
      {u"+2000", nilObject, u"+2000"}, // eleven: given up
      {u"+7", nilObject, u"+7"},       // a cycle
      {u"+99", nilObject, u"+99"},     // not in the table
      {u"", nilObject, u""},
  };
  for (const Case& c : cases) {
    std::u16string code = c.code;
    SCOPED_TRACE(std::string(code.begin(), code.end()));
    EXPECT_EQ(Telenumber_DialingCountry(renaming, code), c.country);
    EXPECT_EQ(code, c.stored);
  }
}

TEST_F(TelenumberTest, ADialupNumberLosesItsPausesAndToneCharacters) {
  struct Case {
    const char16_t* typed;
    const char16_t* kept;
  };
  const Case cases[] = {
      {u"555,,1234#", u"5551234"}, {u"*70,555-1234", u"70555-1234"}, {u",#*", u""}, {u"(040) 12 34", u"(040) 12 34"}};
  for (const Case& c : cases) EXPECT_EQ(DialupPPPMeans_DomesticNumber(c.typed), c.kept);
}

}  // namespace
