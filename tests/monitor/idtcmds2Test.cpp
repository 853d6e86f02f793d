// "setbaud" against the console line.
#include "monitor/idtcmds2.h"

#include <gtest/gtest.h>

#include <string>

#include "monitor/ConsoleLines.h"

namespace {

using namespace monitortest;

class Idtcmds2Test : public ::testing::Test, public ConsoleFixture {
 protected:
  Idtcmds2Test() { Monitor::init_cmd_tab(); }
  ~Idtcmds2Test() override { Monitor::dbaud[0] = Monitor::brate[0]; }
  std::string Run(const char* line) {
    Monitor::execute_cmd_str(line, Monitor::work_cmd_table);
    return a.TakeSent();
  }
};

TEST_F(Idtcmds2Test, SetbaudSetsANamedSpeedOrListsThem) {
  EXPECT_EQ(Run("setbaud tty0 9600"), Console("New speed 9600\n"));
  EXPECT_EQ(Monitor::dbaud[0], 23u);
  std::string listing = "1000 is an invalid speed. Avaliable speeds are:\n";
  const char* const speeds[] = {"115200", "57600", "38400", "19200", "9600", "4800",
                                "2400",   "1200",  "600",   "300",   "110"};
  for (int i = 0; i < 11; ++i) listing += std::to_string(i) + "] " + speeds[i] + "\n";
  EXPECT_EQ(Run("sb tty0 1000"), Console(listing));
  EXPECT_EQ(Monitor::dbaud[0], 23u) << "unchanged";
  const std::string usage = Console("Usage: setbaud:\tsetbaud|sb [CHAR_DEVICE] [BAUDRATE]\n");
  EXPECT_EQ(Run("setbaud"), usage);
  EXPECT_NE(Run("setbaud nosuch 9600").find(usage), std::string::npos);
}

TEST_F(Idtcmds2Test, SetbaudWithoutASpeedStepsThroughThemUntilReturn) {
  a.Type("  \r");
  EXPECT_EQ(Run("setbaud tty0"),
            Console("Hit space until desired baud rate - then <cr>\n") + "115200\r57600\r38400\r" + Console("\n"));
  EXPECT_EQ(Monitor::dbaud[0], 5u);
}

TEST_F(Idtcmds2Test, DbgintChoosesTheLineThatStopsTheClient) {
  Monitor::remote_int = 0;
  EXPECT_EQ(Run("dbgint"), Console("Debug int. disabled\n"));
  EXPECT_EQ(Run("di -e cons"), "");
  EXPECT_EQ(Monitor::remote_int, 0x5004u);
  EXPECT_EQ(Run("dbgint"), Console("Debug int. enabled\nInterrupt line 4\n"));
  const std::string usage = Console("Usage: debug int:\tdbgint|di [-e|-d][DEVICE|Int. Line]\n");
  struct Case {
    const char* line;
    std::string shown;
    uint32_t remoteInt;
  };
  const Case cases[] = {
      {"di -e 2", "", 0x1004},
      {"di -e 6", Console("Must be an ext. int. # 0-5)\n") + usage, 0x1004},
      {"di -e -1", Console("Must be an ext. int. # 0-5)\n") + usage, 0x1004},
      {"di -e x", usage, 0x1004},
      {"di -x", usage, 0x1004},
      {"di -e 0", "", 0x0404},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.line), c.shown) << c.line;
    EXPECT_EQ(Monitor::remote_int, c.remoteInt) << c.line;
  }
  Monitor::client_regs[Monitor::R_SR] = 0xFF05;
  EXPECT_EQ(Run("di -d"), "");
  EXPECT_EQ(Monitor::remote_int, 0u);
  EXPECT_EQ(Monitor::client_regs[Monitor::R_SR], 0xFB05u) << "only the line's mask bit cleared";
  Monitor::client_regs[Monitor::R_SR] = 0;
}

}  // namespace
