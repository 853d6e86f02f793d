// The raw serial port on pseudo-terminals that stand for COM1 to COM4 (the
// "COMn" settings), with the modem's port name held by a modem connection
// and the registry in a file of the test's own.
#include "Platform/Host/RawSerialPort.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Host/HostRegistry.h"
#include "Platform/Host/TAPIConnection.h"
#include "TestSupport/PseudoTerminal.h"
#include "TestSupport/TempDir.h"

namespace {

using namespace Host;
using testsupport::PseudoTerminal;
using testsupport::TempDir;

// Checks how a data format word becomes line settings, then how RawSerialPort shares COM1 to COM4
// with the modem. The first test needs no port. The others use a fixture that points the
// TAVEL_COMn variables at pseudo-terminals and records menu updates and restarts. The port and the
// modem connection share one piece of state, the modem's port name: a scan reads it to find a free
// port, and a toggle changes it and, where a registry value exists, saves it.
TEST(RawSerialSettingsTest, TheDataFormatIsReadBitByBit) {
  struct Case {
    uint32_t format;
    int data;
    char parity;
    // Tenths keep the value whole: 10 is one stop bit, 20 is two.
    int stopTenths;
  };
  // Several rows set two bits of one group to pin which wins. 0x060 is 0x040 with 0x020 and gives
  // odd, 0x00A is 0x008 with 0x002 and gives 8 data bits, and 0x006 is 0x004 with 0x002 and gives
  // 7.
  const Case cases[] = {
      {0x000, 8, 'N', 10}, {0x218, 8, 'N', 10}, {0x050, 8, 'N', 10},  // none wins over odd
      {0x040, 8, 'O', 10}, {0x060, 8, 'O', 10}, {0x020, 8, 'E', 10},
      {0x600, 8, 'N', 20}, {0x800, 8, 'N', 20},  // 1.5 stop bits are 2 on this host
      {0x00A, 8, 'N', 10}, {0x002, 6, 'N', 10}, {0x006, 7, 'N', 10},
  };
  for (const Case& c : cases) {
    const SerialLineSettings s = RawSerialSettings(19200, c.format, 0);
    EXPECT_EQ(s.dataBits, c.data) << std::hex << c.format;
    EXPECT_EQ(s.parity, c.parity) << std::hex << c.format;
    EXPECT_EQ(s.stopTenths, c.stopTenths) << std::hex << c.format;
    EXPECT_EQ(s.baud, 19200u);
  }
  EXPECT_TRUE(RawSerialSettings(9600, 0, 1).softwareFlowControl);
  EXPECT_FALSE(RawSerialSettings(9600, 0, 2).softwareFlowControl);
}

class RawSerialPortTest : public ::testing::Test {
 protected:
  RawSerialPortTest() {
    raw.SetModem(&modem);
    raw.SetRegistryFile(dir / "registry");
    raw.SetMenuUpdate([this](uint32_t item, const std::string& label, bool enabled) {
      menu.push_back(std::to_string(item) + " " + label + (enabled ? "" : " (greyed)"));
    });
    raw.SetRestart([this] { ++restarts; });
  }
  ~RawSerialPortTest() override {
    // The environment belongs to the whole process, so the variables are removed lest a later test
    // find the path of a closed pseudo-terminal.
    for (int n = 1; n <= 4; ++n) unsetenv(("TAVEL_COM" + std::to_string(n)).c_str());
  }
  // COMn is the n-th of the pseudo-terminals; the others are missing.
  void Ports(size_t count) {
    for (size_t n = 1; n <= 4; ++n) {
      const std::string variable = "TAVEL_COM" + std::to_string(n);
      if (n <= count) {
        ptys.push_back(std::make_unique<PseudoTerminal>());
        setenv(variable.c_str(), ptys.back()->SlavePath().c_str(), 1);
      } else {
        // Nothing is created at this path, so opening the port fails as it would for an absent
        // one.
        setenv(variable.c_str(), (dir / "missing").c_str(), 1);
      }
    }
  }
  // The text is stored with its closing zero, so "COM1" takes five bytes. A failed ASSERT here
  // leaves only this helper, not the test that called it.
  void SaveInRegistry(const std::string& name) {
    Registry registry(dir / "registry");
    const std::string text = name + std::string(1, '\0');
    ASSERT_TRUE(registry.CreateKey(kCommunicationsKey, ""));
    ASSERT_TRUE(registry.SetValue(kCommunicationsKey, kPortNameValue, kRegistryText, text.data(), text.size()));
  }

  TempDir dir;
  std::vector<std::unique_ptr<PseudoTerminal>> ptys;
  TAPIConnection modem;
  // Declared after modem so that it is destroyed first, since it holds a pointer to modem.
  RawSerialPort raw;
  std::vector<std::string> menu;
  int restarts = 0;
};

TEST_F(RawSerialPortTest, TheScanSetsTheToggleItemFromThePortsAndTheModemsPort) {
  struct Case {
    size_t ports;
    const char* modemPort;
    uint32_t found;
    const char* name;
    const char* item;
  };
  // The number found is that of the free port, not a count: with COM1 and COM2 present and the
  // modem on COM1 it is 2. When the modem holds the only port it is 0, and the name is then the
  // modem's own port.
  const Case cases[] = {
      {2, "COM1", 2, "COM2", "32914 No need to toggle port (greyed)"},
      {0, "NON", 0, "NON", "32914 No ports available (greyed)"},
      {1, "COM1", 0, "COM1", "32914 Toggle Serial Port to Raw"},
      {1, "NON", 1, "COM1", "32914 Toggle Serial Port to Modem"},
  };
  for (const Case& c : cases) {
    // The old terminals close before Ports opens new ones, and the menu is emptied so that the
    // check below sees exactly one update per scan.
    ptys.clear();
    menu.clear();
    Ports(c.ports);
    modem.SetPortName(c.modemPort);
    std::string name;
    EXPECT_EQ(raw.ScanSerialPorts(&name), c.found) << c.ports << " " << c.modemPort;
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(menu, std::vector<std::string>{c.item});
  }
}

TEST_F(RawSerialPortTest, ToggleToRawSavesNONWhereAValueExistsAndRestarts) {
  Ports(1);
  SaveInRegistry("COM1");
  modem.SetPortName("COM1");
  std::vector<std::string> asked;
  // The callback captures this by reference, so one handler answers No first and Yes after the
  // change below.
  bool yes = false;
  raw.SetAsk([&](const std::string& caption, const std::string& text) {
    asked.push_back(caption + "|" + text);
    return yes;
  });
  raw.ToggleSerialPort();
  EXPECT_EQ(restarts, 0) << "No changes nothing";
  EXPECT_EQ(modem.PortName(), "COM1");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "New serial settings:|Switching serial port will reboot the simulator.\nDo you wish to continue ? (Yes -> "
            "reboot) (No -> forget it)");
  yes = true;
  raw.ToggleSerialPort();
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(modem.PortName(), "NON");
  EXPECT_EQ(raw.ReadSavedPortName(), std::optional<std::string>("NON"));
  // After the restart COM1 is free for the raw use.
  std::string name;
  EXPECT_EQ(raw.ScanSerialPorts(&name), 1u);
  EXPECT_EQ(menu.back(), "32914 Toggle Serial Port to Modem");
  // The restart callback only counts, so the same object carries on and this toggle goes the other
  // way, from NON back to COM1, in the modem and in the registry.
  raw.ToggleSerialPort();
  EXPECT_EQ(modem.PortName(), "COM1");
  EXPECT_EQ(raw.ReadSavedPortName(), std::optional<std::string>("COM1"));
}

TEST_F(RawSerialPortTest, WithoutARegistryValueTheToggleLastsForTheRunOnly) {
  Ports(1);
  modem.SetPortName("COM1");
  raw.SetAsk([](const std::string&, const std::string&) { return true; });
  raw.ToggleSerialPort();
  EXPECT_EQ(modem.PortName(), "NON");
  // The toggle does not create the value, so the next start would find no saved port.
  EXPECT_FALSE(raw.ReadSavedPortName().has_value());
}

TEST_F(RawSerialPortTest, TheOpenPortBreaksWritesAndReads) {
  Ports(1);
  char buffer[8] = {};
  EXPECT_EQ(raw.ReadRawSerial(buffer, 4), 0u) << "closed";
  EXPECT_FALSE(raw.ConfigureRawSerial(9600, 0x218, 0));
  ASSERT_TRUE(raw.OpenRawSerial("COM1"));
  EXPECT_FALSE(raw.OpenRawSerial("COM1")) << "one raw port";
  EXPECT_TRUE(raw.ConfigureRawSerial(19200, 0x218, 0));
  EXPECT_EQ(ptys[0]->LineSpeed(), 19200u);
  EXPECT_TRUE(raw.StartRawBreak());
  EXPECT_TRUE(raw.EndRawBreak());
  EXPECT_EQ(raw.WriteRawSerial("ab", 2), 2u);
  // The master sees the break as one zero byte. The expected string needs its explicit length of
  // 3, or it would end at that zero.
  EXPECT_EQ(ptys[0]->Receive(3, 2000), std::string("\0ab", 3)) << "the break, then the bytes";
  ptys[0]->Send("xyz");
  // A read returns what has arrived: 3 bytes for a request of 8, without waiting for the rest.
  EXPECT_EQ(raw.ReadRawSerial(buffer, 8), 3u);
  EXPECT_EQ(std::string(buffer, 3), "xyz");
  EXPECT_EQ(raw.ReadRawSerial(buffer, 0), 0u);
  EXPECT_EQ(raw.ReadRawSerial(buffer, 8), 0u) << "nothing within the wait";
  EXPECT_TRUE(raw.FlushRawSerial());
  raw.CloseRawSerial();
  EXPECT_FALSE(raw.IsOpen());
}

}  // namespace
