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

}  // namespace
