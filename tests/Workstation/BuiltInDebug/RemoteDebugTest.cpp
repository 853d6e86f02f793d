// The way out to a host debugger: on the device a break of the remote-debug
// code with the message's address and length in a0 and a1, which returns at
// once while no debugger is attached; in the simulator nothing traps. The
// message itself is never read.
#include "Workstation/BuiltInDebug/RemoteDebug.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "Hardware/Basics/ExceptionServerOstra.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/SimulatedMemory.h"
#include "monitor/NormalInterrupt.h"

namespace {

struct Trap {
  uint32_t code, argument0, argument1;
};
std::vector<Trap> gTraps;
void ObserveBreak(uint32_t code, uint32_t argument0, uint32_t argument1) {
  gTraps.push_back({code, argument0, argument1});
}

// What a vector of the test's own finds while the break is taken.
struct Sight {
  uint32_t exceptionCode, breakCode, argument0, argument1, programCounter;
};
std::vector<Sight> gSights;

// What the entry was given, read at once (the bytes are the caller's only
// for the call).
std::vector<std::vector<uint8_t>> gWatched;
void Watch(uint32_t message, uint32_t length) {
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < length; ++i) bytes.push_back(Board::Load8(Address(message + i)));
  gWatched.push_back(bytes);
}
void SeeingVector() {
  gSights.push_back({Board::ReadCauseExceptionCode(), Board::BreakCodeOf(Board::ReadTrapInstruction()),
                     Board::ReadArgumentRegister(0), Board::ReadArgumentRegister(1),
                     Board::ReadExceptionProgramCounter()});
}

const Address kMessage = Board::kMainRAM.base + 0x100;

class RemoteDebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Board::PowerOnBoard();
    ResetMonitorData();
    Board::SetBreakpointObserver(&ObserveBreak);
    gTraps.clear();
    gSights.clear();
  }
  void TearDown() override {
    SetRemoteDebugWatcher(nullptr);
    ResetMonitorData();
    Board::PowerOnBoard();
  }
};

TEST_F(RemoteDebugTest, AMessageOfAnyLengthLeavesUnreadByOneBreakOnTheDeviceAndReturns) {
  ExceptionServer::InstallHardwareExceptionVectors();
  SetRemoteDebugWatcher(&Watch);
  for (uint32_t length : {0u, 4u, 200u}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> pattern;
    for (uint32_t i = 0; i < length; ++i) {
      pattern.push_back(uint8_t(0xA5 ^ i));
      Board::Store8(kMessage + i, pattern.back());
    }
    gTraps.clear();
    gWatched.clear();
    RemoteDebugMessage(kMessage.Value(), length);
    if (kDeviceBuild) {
      ASSERT_EQ(gTraps.size(), 1u);
      EXPECT_EQ(gTraps[0].code, kRemoteDebugBreakCode);
      EXPECT_EQ(gTraps[0].argument0, kMessage.Value());
      EXPECT_EQ(gTraps[0].argument1, length);
    } else {
      EXPECT_TRUE(gTraps.empty()) << "the simulator has no debugger link";
    }
    ASSERT_EQ(gWatched.size(), 1u);
    EXPECT_EQ(gWatched[0], pattern);
    for (uint32_t i = 0; i < length; ++i) ASSERT_EQ(Board::Load8(kMessage + i), pattern[i]);
  }
  EXPECT_EQ(Board::ReadTrapInstruction(), 0u) << "no break is being taken any more";
}

TEST_F(RemoteDebugTest, BeforeTheSystemsVectorIsInPlaceNothingTraps) {
  RemoteDebugMessage(kMessage.Value(), 4);
  EXPECT_TRUE(gTraps.empty());
}

TEST_F(RemoteDebugTest, TheBreaksRoutineSeesItsCodeArgumentsAndPlaceOnlyWhileItIsTaken) {
  Board::SetExceptionVector(&SeeingVector, Board::ModeSwitchService::kPlain);
  Board::TakeBreakpoint(kRemoteDebugBreakCode, 0x00012340, 17, kRemoteDebugTrapAddress);
  Board::TakeException(Board::kExceptionBreakpoint, 0x9FC00300);
  ASSERT_EQ(gSights.size(), 2u);
  EXPECT_EQ(gSights[0].exceptionCode, Board::kExceptionBreakpoint);
  EXPECT_EQ(gSights[0].breakCode, kRemoteDebugBreakCode);
  EXPECT_EQ(gSights[0].argument0, 0x00012340u);
  EXPECT_EQ(gSights[0].argument1, 17u);
  EXPECT_EQ(gSights[0].programCounter, kRemoteDebugTrapAddress);
  EXPECT_EQ(gSights[1].breakCode, 0u) << "a break that is not the debugger's reads no code of the last one";
  EXPECT_EQ(Board::BreakInstruction(15), 0x000F000Du);
}

}  // namespace
