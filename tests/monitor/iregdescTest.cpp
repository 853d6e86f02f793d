// The register commands on the client's saved registers.
#include "monitor/iregdesc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "monitor/ConsoleLines.h"

namespace {

using namespace monitortest;

class IregdescTest : public ::testing::Test, public ConsoleFixture {
 protected:
  IregdescTest() {
    Monitor::init_cmd_tab();
    for (int32_t i = 0; i < Monitor::kSaveAreaWords; ++i) Monitor::client_regs[i] = 0;
    Monitor::default_reg_set = 0;
  }
  std::string Run(const char* line) {
    Monitor::execute_cmd_str(line, Monitor::work_cmd_table);
    return a.TakeSent();
  }
};

TEST_F(IregdescTest, APlainRegisterShowsItsNamesPadAndValue) {
  Monitor::client_regs[29] = 0xA0400000;
  Monitor::client_regs[Monitor::R_MDHI] = 0x12;
  Monitor::client_regs[78] = 0xFEED;
  EXPECT_EQ(Run("dr sp"), "r29/sp =a0400000  \r\n");
  EXPECT_EQ(Run("dr r29"), "r29/sp =a0400000  \r\n");
  EXPECT_EQ(Run("dr mdhi"), "mdhi   =00000012  \r\n");
  EXPECT_EQ(Run("dr fcsr"), "fcsr/=0000feed  \r\n") << "an empty alternative name still gives the slash";
  EXPECT_EQ(Run("dr c0_sr"), "12/c0_sr  =00000000  \r\n");
  EXPECT_EQ(Run("dr nope"), Console("Usage: dump regs:\tdr [reg#|reg_name|reg_group]\n"));
  EXPECT_EQ(Run("dr sp gp"), Console("Usage: dump regs:\tdr [reg#|reg_name|reg_group]\n"));
}

TEST_F(IregdescTest, FieldRegistersShowAHeaderAndTheirFields) {
  Monitor::client_regs[Monitor::R_SR] = 0x10005004;
  EXPECT_EQ(Run("dr sr"),
            "sr: cu  bev  ts  pe  cm  pz  swc  isc  intmsk  kuo  ieo  kup  iep  kuc  iec  \r\n"
            "    1   0    0   0   0   0   0    0    50      0    0    0    1    0    0    \r\n");
  Monitor::client_regs[Monitor::R_CAUSE] = 0x80000410;
  EXPECT_EQ(Run("dr cr"),
            "cr: bd  ce  extint  swint  expcode  \r\n"
            "    1   0   01      0      adel     \r\n");
  Monitor::client_regs[Monitor::R_CAUSE] = 0x0000003C;  // code 15 has no name
  EXPECT_EQ(Run("dr cr"),
            "cr: bd  ce  extint  swint  expcode  \r\n"
            "    0   0   00      0      f   \r\n");
}

TEST_F(IregdescTest, TheGeneralRegistersFourALine) {
  Monitor::client_regs[31] = 0x80001234;
  const std::string shown = Run("dr");
  EXPECT_EQ(shown.substr(0, 74), "r0/zero=00000000  r1/at  =00000000  r2/v0  =00000000  r3/v1  =00000000  \r\n");
  EXPECT_NE(shown.find("r31/ra =80001234  \r\nmdhi   =00000000  mdlo   =00000000  \r\n"), std::string::npos);
  EXPECT_TRUE(shown.ends_with("mdlo   =00000000  \r\n"));
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 9);
}

TEST_F(IregdescTest, TheCoprocessorRegisters) {
  EXPECT_EQ(Run("dr cp0"),
            "0/c0_inx     =00000000  1/c0_rand  =00000000  4/c0_ctxt=00000000  \r\n"
            "8/c0_badvaddr=00000000  \r\n"
            "2/c0_tlblo   =00000000  10/c0_tlbhi=00000000  12/c0_sr  =00000000  \r\n"
            "13/c0_cause  =00000000  14/c0_epc  =00000000  15/c0_prid=00000000  \r\n");
}

TEST_F(IregdescTest, FillRegAndRegsel) {
  EXPECT_EQ(Run("fr pc 80001000"), "");
  EXPECT_EQ(Monitor::client_regs[Monitor::R_EPC], 0x80001000u);
  EXPECT_EQ(Run("fr start 10"), "");
  EXPECT_EQ(Monitor::client_regs[Monitor::R_EPC], 0x10u) << "no segment";
  EXPECT_EQ(Run("fr pc"), Console("Usage: fill regs:\tfr <reg#|reg_name><value>\n"));
  EXPECT_EQ(Run("fr xx 1"), Console("Usage: fill regs:\tfr <reg#|reg_name><value>\n"));
  EXPECT_EQ(Run("rs"), " Current register set = compiler\r\n");
  EXPECT_EQ(Run("rs -h"), "");
  EXPECT_EQ(Run("regsel"), " Current register set = hardware\r\n");
  EXPECT_EQ(Run("rs -x"), Console("Usage: reg set select:\tregsel|rs [-c|-h]\n"));
}

}  // namespace
