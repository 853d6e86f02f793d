// The card-slot commands against the board's card-slot modules: power, the
// detect lines, the refusals.
#include "monitor/OstraMiscellaneous.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Board/BoardReset.h"
#include "Platform/Board/DeviceRegisters.h"
#include "monitor/ConsoleLines.h"

namespace {

using namespace monitortest;

constexpr uint32_t kIoDataIn = 12;
constexpr uint32_t kControl = 32;

class OstraMiscellaneousTest : public ::testing::Test, public ConsoleFixture {
 protected:
  OstraMiscellaneousTest() {
    Monitor::init_cmd_tab();
    Monitor::platform_type = 5u;
  }
  std::string Run(const char* line) {
    Monitor::execute_cmd_str(line, Monitor::work_cmd_table);
    return a.TakeSent();
  }
  // The detect lines: both low while a card is fully in.
  static void InsertCard(uint32_t slot, bool in) {
    Board::StoreRegister16((slot == 1 ? Board::kCardSlotModule1 : Board::kCardSlotModule2) + kIoDataIn,
                           in ? 0 : 0xC00);
  }
};

TEST_F(OstraMiscellaneousTest, ACardIsUsableOnlyWhenItsSlotIsPoweredAndItIsIn) {
  struct Case {
    const char* what;
    bool in;
    const char* commands;
    const char* shown;
  };
  const Case cases[] = {
      {"unpowered", true, "cus 1", "Card #1: unusable\n"},
      {"powered, in", true, "cpo 1 -e", "Card #1: usable\n"},
      {"powered, no card", false, "cpo 1", "Card #1: unusable\n"},
      {"powered off again", true, "cpo 1 -d", "Card #1: unusable\n"},
  };
  for (const Case& c : cases) {
    Board::PowerOnBoard();
    Monitor::platform_type = 5u;
    InsertCard(1, c.in);
    Run(c.commands);
    EXPECT_EQ(Run("cus"), Console(c.shown)) << c.what;
  }
  Board::PowerOnBoard();
  Run("cpo 1 -e");
  EXPECT_EQ(Board::LoadRegister16(Board::kCardSlotModule1) & 0xC0, 0x80);
  EXPECT_EQ(Board::LoadRegister16(Board::kCardSlotModule1 + kControl) & 0x4, 0x4);
}

TEST_F(OstraMiscellaneousTest, BadSlotsAndOptionsGetTheUsage) {
  EXPECT_EQ(Run("cpo 3"), Console("Usage: card power:\t\tcard_power|cpo 1|2 [-e|-d]\n"));
  EXPECT_EQ(Run("cpo 1 -x"), Console("Usage: card power:\t\tcard_power|cpo 1|2 [-e|-d]\n"));
  EXPECT_EQ(Run("cus 1 2"), Console("Usage: card usable:\t\tcard_usable|cus [1|2]\n"));
  Monitor::platform_type = 3u;
  EXPECT_EQ(Run("cus 2"), Console("Card #2: no card slot\n"));
  EXPECT_EQ(Run("cpo 2"), Console("Usage: card power:\t\tcard_power|cpo 1|2 [-e|-d]\n"));
  Monitor::platform_type = 4u;
  Run("cpo 1");
  EXPECT_EQ(Run("cus 1"), Console("Card #1: unusable\n")) << "a kind without the card check";
}

}  // namespace
