// The console driver and the descriptor layer on the board's UARTs: status
// register, consgetc, the input filter and the ring.
#include "monitor/OstraConsole.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Board/SystemControllerClock.h"
#include "monitor/ConsoleLines.h"
#include "monitor/OstraMiscellaneous.h"

namespace {

using namespace monitortest;
using Monitor::OSTRAbuf;

class OstraConsoleTest : public ::testing::Test, public ConsoleFixture {
 protected:
  static uint32_t Ring(int unit) { return (OSTRAbuf[unit].cb_in - OSTRAbuf[unit].cb_out) % Monitor::kRingSize; }
  static uint32_t Reg(uint32_t offset) {
    return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset);
  }
  // Polls the lines as often as it takes to move `n` typed characters.
  static void Poll(int n) {
    for (int i = 0; i < n; ++i) Monitor::scandevs();
  }
};

TEST_F(OstraConsoleTest, StartUpOpensTheConsoleAsDescriptorsZeroAndOne) {
  EXPECT_EQ(Monitor::icb[0].icb_flags, Monitor::F_READ | Monitor::F_SCAN);
  EXPECT_EQ(Monitor::icb[1].icb_flags, Monitor::F_WRITE | Monitor::F_SCAN | Monitor::F_NLCR);
  EXPECT_EQ(Monitor::cur_console, 0);
  EXPECT_EQ(Monitor::dbaud[0], 5u);
  EXPECT_EQ(Reg(176 + 4), 5u) << "38400 baud";
  EXPECT_EQ(Reg(448) & 0x3B, 0x3Bu) << "the UARTs' clocks";
  EXPECT_EQ(Monitor::xlate_fd(2), nullptr);
  EXPECT_EQ(Monitor::read(2, nullptr, 1), -1);
  EXPECT_EQ(Monitor::ioctl(8, Monitor::kIoctlScan, 0), -1);
}

TEST_F(OstraConsoleTest, TypedCharactersReachTheReaderThroughTheRing) {
  a.Type("hi\xC1");  // the filter looks at seven bits and stores eight
  uint8_t got[3] = {};
  EXPECT_EQ(Monitor::read(Monitor::stdin, got, 3), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 3), "hi\xC1");
  EXPECT_EQ(Ring(0), 0u);
  // The status register is where a byte is taken: without a read of it the
  // line keeps its bytes.
  a.Type("x");
  EXPECT_EQ(a.Waiting(), 1u);
  EXPECT_EQ(Monitor::consgetc(0), 0x100u + 'x');
  EXPECT_EQ(Monitor::consgetc(0), 0u);
}

// UART A's ring lies in the monitor's RAM at 0x43C8 (flags, in, out, then
// the bytes), UART B's 268 bytes further on.
TEST_F(OstraConsoleTest, TheRingsLiveInTheMonitorsRAM) {
  const uint32_t in = Board::Load32(Address(0x43CC));
  a.Type("q");
  Poll(1);
  EXPECT_EQ(Board::Load8(Address(0x43D4 + in)), 'q');
  EXPECT_EQ(Board::Load32(Address(0x43CC)), (in + 1) % 256);
  Board::Store8(Address(0x43D4 + in + 1), 'z');
  Board::Store32(Address(0x43CC), (in + 2) % 256);
  uint8_t got[2] = {};
  EXPECT_EQ(Monitor::read(Monitor::stdin, got, 2), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 2), "qz");
  EXPECT_EQ(OSTRAbuf[1].cb_in.At().Value(), 0x43C8u + 268 + 4);
}

TEST_F(OstraConsoleTest, AFullRingDropsThe256thCharacter) {
  std::string typed;
  for (int i = 0; i < 256; ++i) typed += char('a' + i % 26);
  a.Type(typed);
  Poll(256);
  EXPECT_EQ(Ring(0), 255u);
  EXPECT_TRUE(Monitor::circ_full(&OSTRAbuf[0]));
  uint8_t got[255];
  Monitor::read(Monitor::stdin, got, 255);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 255), typed.substr(0, 255));
}

TEST_F(OstraConsoleTest, TheFilterStoresOnlyPlainCharactersWhileBootingOrBeforeAnAutomaticReturn) {
  for (int booting = 0; booting < 2; ++booting) {
    Monitor::monitorIsBooting = uint32_t(booting);
    // An automatic return pending since this moment: still far off.
    Board::SetClockTicks(1234);
    Monitor::inadvertentEntryCheckTime = booting ? 0 : Monitor::GetRealtimeClockLow();
    a.Type(std::string("a\x00\x03\x13\x14\r\t\n\x7F\x80", 10));
    Poll(10);
    uint8_t got[5];
    ASSERT_EQ(Ring(0), 5u);
    Monitor::read(Monitor::stdin, got, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 5), "a\r\t\n\x7F") << booting;
    EXPECT_EQ(Monitor::cur_console, 0);
  }
}

TEST_F(OstraConsoleTest, AZeroByteReentersTheMonitorAndAbortsRestartIt) {
  a.Type(std::string(1, '\0'));
  EXPECT_THROW(Monitor::scandevs(), Monitor::ReenterMonitor);
  EXPECT_NE(Monitor::xlate_fd(0), nullptr) << "re-entry closes nothing";

  for (char abort : {'\x03', '\x04', '\x83'}) {
    Monitor::init_io();
    a.TakeSent();
    a.Type(std::string(1, abort));
    EXPECT_THROW(Monitor::scandevs(), Monitor::MonitorExit);
    EXPECT_EQ(a.TakeSent(), "\r\nCONSOLE ABORT\r\n");
    for (int32_t fd = 0; fd < Monitor::kDescriptorCount; ++fd) EXPECT_EQ(Monitor::xlate_fd(fd), nullptr);
  }
}

TEST_F(OstraConsoleTest, ARawRingStoresControlCharacters) {
  Monitor::ioctl(Monitor::stdin, Monitor::kIoctlRaw, 1);
  a.Type(std::string("\x00\x03\x13", 3));
  Poll(3);
  EXPECT_EQ(Ring(0), 3u);
  EXPECT_EQ(OSTRAbuf[0].cb_flags, uint32_t(Monitor::CB_RAW));
}

TEST_F(OstraConsoleTest, XoffHoldsOutputUntilXonWhileInputIsStillCollected) {
  a.Type("\x13");
  Monitor::scandevs();
  a.Type("xy\x11");
  Monitor::printf("out");
  EXPECT_EQ(a.TakeSent(), "out");
  EXPECT_EQ(Ring(0), 2u) << "typed while output waited";
  EXPECT_EQ(OSTRAbuf[0].cb_flags & Monitor::CB_XOFF, 0u);
}

TEST_F(OstraConsoleTest, ControlTMovesTheConsoleToTheSecondUart) {
  a.Type("\x14");
  EXPECT_THROW(Monitor::scandevs(), Monitor::ReenterMonitor);
  EXPECT_EQ(Monitor::cur_console, 1);
  Monitor::printf("a\n");
  EXPECT_EQ(b.TakeSent(), "a\n") << "no newline translation on the new console";
  EXPECT_EQ(a.TakeSent(), "");
  b.Type("\x14");
  EXPECT_THROW(Monitor::scandevs(), Monitor::ReenterMonitor);
  EXPECT_EQ(Monitor::cur_console, 0);
}

TEST_F(OstraConsoleTest, RunningOutOfDescriptorsRestartsTheMonitor) {
  for (int i = 2; i < Monitor::kDescriptorCount; ++i) EXPECT_EQ(Monitor::open("tty1", 2), i);
  EXPECT_THROW(Monitor::open("tty1", 0), Monitor::MonitorExit);
  EXPECT_EQ(a.TakeSent(), "out of file descriptors");
}

TEST_F(OstraConsoleTest, UnknownNamesListTheKnownOnes) {
  EXPECT_EQ(Monitor::open("tty9", 0), -1);
  EXPECT_EQ(a.TakeSent(),
            "tty9 is not known device\r\nKnown devices are:\r\n        tty0:\r\n        tty1:\r\n"
            "        SCTG:\r\n        prof:\r\n");
  EXPECT_EQ(Monitor::find_driver("x"), nullptr);
  EXPECT_EQ(a.TakeSent(), "x is not known driver\r\nKnown drivers are:\r\n        tty:\r\n        sctg:\r\n        prof:\r\n");
  EXPECT_EQ(Monitor::open("SCTG", 2), -1) << "no peripheral bus: its open fails";
  EXPECT_EQ(Monitor::get_icntb(), &Monitor::icb[2]) << "and the descriptor is free again";
}

TEST_F(OstraConsoleTest, ControlCodes) {
  EXPECT_EQ(Monitor::ioctl(Monitor::stdin, Monitor::kIoctlSpeed, 2), 0);
  EXPECT_EQ(Monitor::dbaud[0], 5u);
  EXPECT_EQ(Monitor::ioctl(Monitor::stdin, Monitor::kIoctlSpeed, 4), 0);
  EXPECT_EQ(Reg(176 + 4), 23u) << "9600 baud";
  EXPECT_EQ(Monitor::ioctl(Monitor::stdin, Monitor::kIoctlSpeed, 11), -1);
  EXPECT_EQ(Monitor::ioctl(Monitor::stdin, 0x1234, 0), -1);

  uint32_t waiting = 7;
  Monitor::ioctl(Monitor::stdin, Monitor::kIoctlInputWaiting, reinterpret_cast<intptr_t>(&waiting));
  EXPECT_EQ(waiting, 0u);
  a.Type("q");
  Monitor::ioctl(Monitor::stdin, Monitor::kIoctlInputWaiting, reinterpret_cast<intptr_t>(&waiting));
  EXPECT_EQ(waiting, 1u);

  EXPECT_EQ(Monitor::ioctl(Monitor::stdin, Monitor::kIoctlRemoteBreakOn, 0), 0);
  EXPECT_EQ(Monitor::remote_int, 0x5004u);
  EXPECT_EQ(Reg(300) & 0x800, 0x800u);
  EXPECT_TRUE(Monitor::icb[0].icb_flags & Monitor::F_RBREAK);
  Monitor::clear_remote_int();
  EXPECT_EQ(Reg(260) & 0x80000000, 0u) << "the waiting byte is discarded";
  Monitor::ioctl(Monitor::stdin, Monitor::kIoctlRemoteBreakOff, 0);
  EXPECT_EQ(Reg(300) & 0x800, 0u);
  EXPECT_FALSE(Monitor::icb[0].icb_flags & Monitor::F_RBREAK);

  a.Type("abc");
  Poll(2);
  Monitor::ioctl(Monitor::stdin, Monitor::kIoctlFlushInput, 0);
  EXPECT_EQ(Ring(0), 0u);
  EXPECT_EQ(a.Waiting(), 0u) << "what the UART held is read and dropped";
}

TEST_F(OstraConsoleTest, DiscardingInputEndsOnALineThatNeverStops) {
  a.Type(std::string(5000, 'x'));
  Monitor::ioctl(Monitor::stdin, Monitor::kIoctlFlushInput, 0);
  EXPECT_EQ(Ring(0), 0u);
  EXPECT_EQ(a.Waiting(), 5000u - 4 * Monitor::kRingSize);
}

}  // namespace
