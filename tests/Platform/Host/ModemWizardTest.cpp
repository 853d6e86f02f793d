// The modem set-up wizard's model, driven as a script drives it: which
// ports open and where a fax modem answers are the test's.
#include "Platform/Host/ModemWizard.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Platform/Host/TAPIConnection.h"
#include "TestSupport/TempDir.h"

namespace {

using namespace Host;

// Runs the wizard without a window or a real port and checks its pages, its buttons and the answer
// it hands to a TAPIConnection. Ports scripts the machine: one callback says which ports open, the
// other where a modem answers, and the second logs its probes in order. Both callbacks hold a
// pointer to the Ports object, so it must outlive the wizard made from it. Each test then goes one
// of two ways: Next and Detect for the search, or ChooseSearch(false) and SelectPort for the list,
// with Finish at the end.
struct Ports {
  std::set<std::string> present;
  std::set<std::string> modems;
  std::vector<std::string> tested;
  ModemWizard Wizard() {
    return ModemWizard([this](const std::string& port) { return present.count(port) != 0; },
                       [this](const std::string& port, std::string* modem) {
                         tested.push_back(port);
                         if (modems.count(port) == 0) return false;
                         *modem = "Scripted Fax Modem";
                         return true;
                       });
  }
};

TEST(ModemWizardTest, TheFirstPageListsThePortsThatOpenAndOffersTheSearch) {
  Ports ports{{"COM2", "COM4"}, {}, {}};
  ModemWizard wizard = ports.Wizard();
  EXPECT_EQ(wizard.Page(), 1);
  EXPECT_EQ(wizard.PortList(), (std::vector<std::string>{"COM2", "COM4"}));
  EXPECT_EQ(wizard.Control(kWizardPortList).text, "COM2") << "the first entry selected";
  EXPECT_TRUE(wizard.Control(kWizardSearchYes).checked);
  EXPECT_FALSE(wizard.Control(kWizardPortList).shown);
  EXPECT_FALSE(wizard.Control(kWizardRememberList).shown);
  EXPECT_EQ(wizard.Buttons(), kWizardNext);
  EXPECT_EQ(wizard.Control(kWizardSearchNo).text, "&No, let me pick from a list.");
  EXPECT_EQ(wizard.Control(kWizardRememberList).text, "&Remember these settings");
  EXPECT_EQ(wizard.Finish(), 0) << "no Finish while searching is chosen";
  Ports none;
  EXPECT_TRUE(none.Wizard().PortList().empty());
}

TEST(ModemWizardTest, TheSearchStopsAtTheModemWithTheBarAtHalf) {
  struct Case {
    std::set<std::string> modems;
    int progress;
    const char* chosen;
    std::vector<std::string> tested;
  };
  // The expected bar fits 10 plus 20 for each port that did not answer: COM1 at once gives 10,
  // COM3 after two misses 50, and four misses 90. The second case has two modems and expects COM3
  // to stay untested.
  const Case cases[] = {
      {{"COM3"}, 50, "COM3", {"COM1", "COM2", "COM3"}},
      {{"COM1", "COM3"}, 10, "COM1", {"COM1"}},
      {{}, 90, "", {"COM1", "COM2", "COM3", "COM4"}},
  };
  for (const Case& c : cases) {
    Ports ports{{"COM1", "COM2", "COM3", "COM4"}, c.modems, {}};
    ModemWizard wizard = ports.Wizard();
    wizard.Next();
    ASSERT_EQ(wizard.Page(), 2);
    EXPECT_EQ(wizard.Buttons(), kWizardBack);
    EXPECT_TRUE(wizard.Control(kWizardDetect).shown);
    EXPECT_FALSE(wizard.Control(kWizardProgressBar).shown);
    wizard.Detect();
    EXPECT_EQ(wizard.Progress(), c.progress);
    EXPECT_EQ(wizard.ChosenPort(), c.chosen);
    EXPECT_EQ(ports.tested, c.tested);
    const bool found = !c.modems.empty();
    EXPECT_EQ(wizard.Control(kWizardFound).shown, found);
    EXPECT_EQ(wizard.Control(kWizardNotFound).shown, !found);
    EXPECT_EQ(wizard.Control(kWizardDetect).shown, !found) << "the search can be repeated";
    // The buttons are a bit set compared whole, so a Finish offered after a failed search fails
    // here as well as one that is lacking after a hit.
    EXPECT_EQ(wizard.Buttons(), found ? (kWizardBack | kWizardFinish) : kWizardBack);
    if (found) {
      EXPECT_EQ(wizard.Control(kWizardFoundModem).text, std::string("Scripted Fax Modem on ") + c.chosen);
    }
  }
}

TEST(ModemWizardTest, AFoundModemIsRememberedOnlyWhenAskedTo) {
  Ports ports{{"COM3"}, {"COM3"}, {}};
  ModemWizard wizard = ports.Wizard();
  wizard.Next();
  wizard.Detect();
  wizard.SetRemember(true);
  EXPECT_EQ(wizard.Finish(), 1);
  EXPECT_EQ(wizard.ChosenPort(), "COM3");
  EXPECT_TRUE(wizard.Remember());
  EXPECT_EQ(wizard.ModemName(), "Scripted Fax Modem");
}

TEST(ModemWizardTest, APortPickedWithoutRememberServesThisRunOnly) {
  testsupport::TempDir dir;
  Ports ports{{"COM2", "COM4"}, {}, {}};
  ModemWizard wizard = ports.Wizard();
  wizard.ChooseSearch(false);
  EXPECT_TRUE(wizard.Control(kWizardPortList).shown);
  EXPECT_EQ(wizard.Buttons(), kWizardFinish);
  // The index counts from 0 in the list of ports that open, not by COM number: entry 1 of COM2 and
  // COM4 is COM4.
  wizard.SelectPort(1);
  const int answer = wizard.Finish();
  EXPECT_EQ(answer, 1);
  TAPIConnection connection;
  connection.SetRegistryFile(dir / "registry");
  // The wizard's answer goes through Choice into the connection, so the port name checked next has
  // passed through both classes.
  ASSERT_TRUE(connection.StartTelephony([&] { return wizard.Choice(answer); }));
  EXPECT_EQ(connection.PortName(), "COM4");
  TAPIConnection next;
  next.SetRegistryFile(dir / "registry");
  int asked = 0;
  // A second connection on the same registry file shows what was saved. Its wizard answers 2, a
  // cancel, so the start can succeed only from a remembered port.
  EXPECT_FALSE(next.StartTelephony([&] {
    ++asked;
    return ModemPortChoice{2, "", false};
  }));
  EXPECT_EQ(asked, 1) << "nothing was remembered";
}

TEST(ModemWizardTest, AListEntryOutsideThePortTableIsNone) {
  Ports ports{{"COM1"}, {}, {}};
  ModemWizard wizard = ports.Wizard();
  wizard.ChooseSearch(false);
  wizard.SelectPort(0);
  EXPECT_EQ(wizard.Finish(), 1);
  EXPECT_EQ(wizard.ChosenPort(), "COM1");
  Ports none;
  ModemWizard empty = none.Wizard();
  empty.ChooseSearch(false);
  // With no ports the list has no entry to select, yet Finish still answers 1, and the port comes
  // out as the text "None" instead of an empty name.
  EXPECT_EQ(empty.Finish(), 1);
  EXPECT_EQ(empty.ChosenPort(), "None");
}

}  // namespace
