// The project wizard's steps: the package-name check, what each step puts
// into the macro dictionary, and the moves between the steps.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "WindowsSDK/Benchhand/ProjectWizardSteps.h"

namespace {

using namespace Benchhand;

// Looks a macro up with find, since operator[] would add the missing name to the dictionary. The
// optional keeps an absent macro apart from one with an empty value, a difference that matters
// because the template's $$IF tests only for presence.
std::optional<std::string> Macro(const MacroDictionary& macros, const std::string& name) {
  auto found = macros.find(name);
  if (found == macros.end()) return std::nullopt;
  return found->second;
}

TEST(ProjectWizardStepsTest, ThePackageNameIsCorrectedAndTheUserTold) {
  struct Case {
    std::string given, name, warning;
  };
  // Seven letters over the limit of 18, so the corrected name ends at R.
  const std::string letters25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  // The reasons in a warning keep a fixed order: length, leading characters, blanks, underscores.
  // The cut comes after the removals: "_9 A very long name_with_parts" loses "_9 ", then its
  // blanks and underscore, which leaves the 22 letters of Averylongnamewithparts, and the first 18
  // are Averylongnamewithp. Digits behind the first letter stay, as in Widget2, and a name of
  // exactly 18 characters passes without a warning.
  const std::vector<Case> cases = {
      {"Widget", "Widget", ""},
      {"Widget2", "Widget2", ""},
      // The blank after the 2 goes with the leading characters, so it is not
      // counted as an embedded one.
      {"2 My_Project", "MyProject",
       "The package name began with nonalphabetic characters, contained embedded underscores ('_'). "
       "It will be changed to MyProject."},
      {"My Project", "MyProject", "The package name contained embedded blanks. It will be changed to MyProject."},
      {"My_Pro ject", "MyProject",
       "The package name contained embedded blanks, contained embedded underscores ('_'). "
       "It will be changed to MyProject."},
      {letters25, letters25.substr(0, 18),
       "The package name is too long (maximum is 18 characters). It will be changed to ABCDEFGHIJKLMNOPQR."},
      {"_9 A very long name_with_parts", "Averylongnamewithp",
       "The package name is too long (maximum is 18 characters), began with nonalphabetic characters, "
       "contained embedded blanks, contained embedded underscores ('_'). It will be changed to Averylongnamewithp."},
      {std::string(18, 'x'), std::string(18, 'x'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    // Both macros start with the name as given, because the check has to correct the two together;
    // otherwise the templates would see two different package names.
    MacroDictionary macros = {{"root", c.given}, {"root_oem", c.given}};
    const PackageNameCheck check = CheckPackageName(macros);
    EXPECT_EQ(check.name, c.name);
    EXPECT_EQ(check.warning, c.warning);
    EXPECT_EQ(macros["root"], c.name);
    EXPECT_EQ(macros["root_oem"], c.name);
    // An unchanged name leaves the dictionary as the host filled it.
    EXPECT_EQ(Macro(macros, "HM_FILE_OEM"), c.warning.empty() ? std::nullopt : std::optional(c.name));
  }
}

TEST(ProjectWizardStepsTest, EachStepPutsItsAnswersIntoTheDictionary) {
  struct Case {
    const char* name;
    // Sets up one step and leaves it, writing its answers into the dictionary. The result tells
    // whether the step let itself be left.
    std::function<bool(MacroDictionary&)> leave;
    std::vector<std::pair<std::string, std::optional<std::string>>> expected;  // nullopt: absent
  };
  // The expected lists name just the macros that matter to a case. In an address each line end,
  // \r\n or \n alone, turns into a backslash and an n, and the marks . , / and - are dropped: "1
  // Main St.\r\nSuite 5" becomes "1 Main St\\nSuite 5" as written in C++.
  const std::vector<Case> cases = {
      {"start-up",
       [](MacroDictionary& m) {
         // Works from the root macro already in the dictionary, here "Widgets": the expected Doc
         // is Widget, without the final s, and DOC is the same in capitals.
         FillStartUpMacros(m);
         return true;
       },
       {{"flags", "0x1080aa03"}, {"Doc", "Widget"}, {"DOC", "WIDGET"}, {"PROJTYPE_DLL", "1"},
        {"InstallationDestination", "Hallway"}, {"safe_developer", ""}, {"developer", ""}, {"fullname", ""},
        {"PROJTYPE_CLONE", std::nullopt}}},
      {"company",
       [](MacroDictionary& m) {
         // A company fills fullname, and its safe form drops blanks and the full stop: "Blue
         // Harbor Co." gives BlueHarborCo. firstname must come out empty although the step holds
         // "left" and the dictionary held "earlier".
         ContactStep step;
         step.company = true;
         step.companyName = "Blue Harbor Co.";
         step.firstName = "left";  // not shown for a company
         step.street = "1 Main St.\r\nSuite 5";
         step.city = "Porto";
         step.country = 5;
         return step.Leave(m);
       },
       {{"safe_fullname", "BlueHarborCo"}, {"fullname", "Blue Harbor Co."}, {"description", "main office"},
        {"firstname", ""}, {"lastname", ""}, {"flags", "0x20a02403"}, {"address", "1 Main St\\nSuite 5"},
        {"city", "Porto"}, {"country", "France"}}},
      {"person",
       [](MacroDictionary& m) {
         // For a person, fullname stays empty and safe_fullname falls back to "developer". No
         // country is chosen here, so the step's default, USA, is what arrives.
         ContactStep step;
         step.firstName = "Ada";
         step.lastName = "Lind";
         step.street = "Flat 2/B\nHigh-Street, 7";
         return step.Leave(m);
       },
       {{"safe_fullname", "developer"}, {"fullname", ""}, {"firstname", "Ada"}, {"lastname", "Lind"},
        {"description", "office"}, {"flags", "0x10a07c03"}, {"address", "Flat 2B\\nHighStreet 7"},
        {"country", "USA"}}},
      {"company whose name has no letters",
       [](MacroDictionary& m) {
         // With "&." nothing usable is left for the safe name, so it falls back to "developer" as
         // for a person, while fullname keeps the text as typed.
         ContactStep step;
         step.company = true;
         step.companyName = "&.";
         return step.Leave(m);
       },
       {{"safe_fullname", "developer"}, {"fullname", "&."}, {"flags", "0x20a02403"}}},
      {"downtown",
       [](MacroDictionary& m) {
         // Leaving sets one INSTALL_ macro and must erase the other two. A leftover from an
         // earlier choice would make a second $$IF(INSTALL_...) hold in the templates.
         StartStep step;
         step.place = InstallPlace::kDowntown;
         return step.Leave(m);
       },
       {{"InstallInto", "Building installBuilding"}, {"InstallationDestination", "Downtown"},
        {"INSTALL_DOWNTOWN", "1"}, {"INSTALL_HALLWAY", std::nullopt}, {"INSTALL_STAMPER", std::nullopt}}},
      {"desk drawer",
       [](MacroDictionary& m) {
         // The desk drawer is the place behind INSTALL_STAMPER and installStamp; the macro does
         // not carry the name of the place.
         StartStep step;
         step.place = InstallPlace::kDeskDrawer;
         return step.Leave(m);
       },
       {{"InstallInto", "Icon installStamp"}, {"InstallationDestination", "DeskDrawer"}, {"INSTALL_STAMPER", "1"},
        {"INSTALL_HALLWAY", std::nullopt}, {"INSTALL_DOWNTOWN", std::nullopt}}},
      {"hallway",
       [](MacroDictionary& m) { return StartStep{}.Leave(m); },
       {{"InstallInto", "Scene installScene"}, {"InstallationDestination", "Hallway"}, {"INSTALL_HALLWAY", "1"},
        {"INSTALL_DOWNTOWN", std::nullopt}, {"INSTALL_STAMPER", std::nullopt}}},
      {"clone",
       [](MacroDictionary& m) {
         StartStep step;
         step.mode = StartMode::kClone;
         // Open comes before the choice of a sample because it makes a choice of its own when none
         // was made, as the test of steps that cannot be left shows.
         step.Open();
         // Samples are numbered from 0; 7 is HelloWorld, which turns into the macro
         // CLONE_HelloWorld that the file list asks for.
         step.sample = 7;
         return step.Leave(m);
       },
       {{"PROJTYPE_CLONE", "1"}, {"CLONE_HelloWorld", "1"}, {"InstallInto", std::nullopt}}},
      {"features",
       [](MacroDictionary& m) {
         // Features that are not chosen have to be erased, not just left unset: the dictionary
         // below starts with MULTITHREADED and the internet kit's macro defined.
         FeaturesStep step;
         step.animation = true;
         step.privateInterfaces = true;
         step.Leave(m);
         return true;
       },
       {{"ANIMATION", "1"}, {"USINGPRIVATEINTERFACES", "1"}, {"MULTITHREADED", std::nullopt},
        {kInternetKitMacro, std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What an earlier visit to the steps left behind is replaced.
    MacroDictionary macros = {{"root", "Widgets"},        {"INSTALL_HALLWAY", "1"}, {"INSTALL_DOWNTOWN", "1"},
                              {"INSTALL_STAMPER", "1"},   {"MULTITHREADED", "1"},   {kInternetKitMacro, "1"},
                              {"firstname", "earlier"}};
    // This call does the work of the case. It is an ASSERT because a step that refuses to be left
    // gives no answers worth comparing.
    ASSERT_TRUE(c.leave(macros));
    for (const auto& [name, value] : c.expected) EXPECT_EQ(Macro(macros, name), value) << name;
  }
}

TEST(ProjectWizardStepsTest, AStepThatCannotBeLeftStaysOpen) {
  MacroDictionary macros;
  StartStep clone;
  clone.mode = StartMode::kClone;
  EXPECT_FALSE(clone.Leave(macros));  // no sample chosen
  // Opening a clone step with no sample chosen picks the first one, so the Leave that failed a
  // moment ago now succeeds.
  clone.Open();
  EXPECT_EQ(clone.sample, 0);
  EXPECT_TRUE(clone.Leave(macros));
  EXPECT_EQ(Macro(macros, "CLONE_AccessDemo"), "1");

  ContactStep contact;
  // One character over the limit: 256 is refused, and the 255 set below fits.
  contact.lastName = std::string(256, 'l');
  EXPECT_FALSE(contact.Leave(macros));
  contact.lastName.resize(255);
  // Country indexes run from 0 to kCountryCount - 1, so the count itself is the first one out of
  // range. The name is valid by now, which leaves the country as the only cause of the refusal.
  contact.country = kCountryCount;
  EXPECT_FALSE(contact.Leave(macros));
  contact.country = 0;
  // The same step can be left once its fields are valid, so a refusal leaves no lasting mark on
  // it.
  EXPECT_TRUE(contact.Leave(macros));
  EXPECT_EQ(macros["country"], "Australia");
}

// A new package has three steps after the start, a clone has one. The count follows the mode at
// the time of the call, so switching back to kNew gives 3 again.
TEST(ProjectWizardStepsTest, TheStepsFollowTheStartModeAndTheChooserKeepsToItsEnds) {
  StartStep start;
  EXPECT_EQ(start.StepCount(), 3);
  start.mode = StartMode::kClone;
  EXPECT_EQ(start.StepCount(), 1);
  start.mode = StartMode::kNew;
  EXPECT_EQ(start.StepCount(), 3);

  ContactStep contact;
  // The company flag swaps the two kinds of name field; exactly one kind is shown at a time.
  EXPECT_TRUE(contact.ShowsPersonsNames());
  EXPECT_FALSE(contact.ShowsCompanyName());
  contact.company = true;
  EXPECT_TRUE(contact.ShowsCompanyName());
  EXPECT_FALSE(contact.ShowsPersonsNames());

  // Positions run from 0 to 3, the start and the three steps behind it. Next and Back return the
  // new position, or -1 at an end, and then the chooser does not move: after the refused Next,
  // Current is still 3 and Back leads to 2.
  StepChooser chooser;
  EXPECT_EQ(chooser.Back(), -1);
  EXPECT_EQ(chooser.Next(), 1);
  EXPECT_EQ(chooser.Next(), 2);
  EXPECT_EQ(chooser.Next(), 3);
  EXPECT_EQ(chooser.Next(), -1);
  EXPECT_EQ(chooser.Current(), 3);
  EXPECT_EQ(chooser.Back(), 2);
  EXPECT_EQ(chooser.Back(), 1);
  EXPECT_EQ(chooser.Back(), 0);
  EXPECT_EQ(chooser.Back(), -1);
}

}  // namespace
