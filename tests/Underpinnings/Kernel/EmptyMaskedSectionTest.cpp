// The short form of a masked section that has nothing to do, as the
// scheduler's checks of the run-soon queue and the pending releases take
// it: from the same starting state it must leave exactly what the full
// section leaves, and it must not be taken wherever the full one would do
// more than leave its traces.
#include "Underpinnings/Kernel/Semaphore/MaskedSection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/ExceptionServerOstra.h"
#include "Platform/Board/HostSections.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorMode.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"

namespace {

using namespace semaphore_world;

std::vector<std::string> gLog;

void RecordSection(Board::HostSection section, bool enter) {
  gLog.push_back(std::string(enter ? "enter " : "leave ") + std::to_string(int(section)));
}
void RecordUnmasked() { gLog.push_back("unmasked"); }

// A vector that serves the mode switch as the system's does and records
// every other exception, clearing the software requests so that an
// interrupt is taken once; with gVectorRecordsModeSwitch it records the
// mode switch too, as a vector that does more on the trap.
bool gVectorRecordsModeSwitch = false;
void RecordingVector() {
  const uint32_t code = Board::ReadCauseExceptionCode();
  if (gVectorRecordsModeSwitch || code != Board::kExceptionCoprocessorUnusable)
    gLog.push_back("exception " + std::to_string(code));
  if (Board::TakeModeSwitchTrap(code)) return;
  Board::WriteCause(Board::ReadCause() & ~Board::kCauseSoftwareRequests);
}

// Everything a section can change that anyone can see afterwards.
struct Traces {
  uint32_t status = 0;
  uint32_t cause = 0;  // as stored: reading Cause would work the lines out
  uint32_t exceptionProgramCounter = 0;
  uint32_t result = 0;
  bool linesKnownLow = false;
  int busErrorPending = 0;
  uint32_t delivered = 0;
  uint32_t exceptionStack = 0;
  uint16_t pendingSP = 0;
  bool runQueueEmpty = false;
  uint16_t runSoonLevel = 0;
  std::vector<std::string> log;
  std::vector<RAMReference> ready;
  bool operator==(const Traces&) const = default;
};

Traces Now() {
  return {Board::ReadStatus(),
          Board::detail::gCauseStored,
          Board::ReadExceptionProgramCounter(),
          Board::detail::gResult,
          Board::InterruptLinesKnownLow(),
          int(Board::detail::gBusErrorPending),
          ExceptionServer::DeliveredInterrupts(),
          ExceptionServer::HardwareExceptionStackPtr(),
          semaphorePendingSP,
          runSoonQueue.Empty(),
          runSoonFalseLevel,
          gLog,
          scheduler_world::SchedulerWorld::ReadyList()};
}

std::string Describe(const Traces& t) {
  std::string s = "status " + std::to_string(t.status) + " cause " + std::to_string(t.cause) + " epc " +
                  std::to_string(t.exceptionProgramCounter) + " result " + std::to_string(t.result) + " known low " +
                  std::to_string(t.linesKnownLow) + " bus error " + std::to_string(t.busErrorPending) + " log";
  for (const std::string& line : t.log) s += " [" + line + "]";
  return s;
}

// Old pair: interrupts enabled; previous pair: user mode; current: user
// mode with interrupts enabled. The trap's return makes the old pair a copy
// of the previous one, which shows here.
constexpr uint32_t kUserStatus = (Board::kRunningStatus & ~0x3Fu) | 0x10 | 0x08 | 0x03;
constexpr uint32_t kSupervisorStatus = (kUserStatus & ~0x3u) | Board::kStatusInterruptEnable;

class EmptyMaskedSectionTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  void SetUp() override {
    NewActor([] {});
    NewActor([] {}, 1);
  }
  void TearDown() override { Quiet(); }

  // No hook, the system's vector, no request, no bus error.
  static void Quiet() {
    Board::SetHostSectionHook(nullptr);
    Board::SetInterruptsUnmaskedHook(nullptr);
    ExceptionServer::InstallHardwareExceptionVectors();
    Board::detail::gBusErrorPending = 0;
    gVectorRecordsModeSwitch = false;
    Board::WriteCause(0);
  }
  // The starting state of every run: its status, the other registers set to
  // values no section leaves, the lines worked out (which sets the summary
  // when they are low), then the case's own change.
  static void Start(uint32_t status, const std::function<void()>& arrange) {
    Quiet();
    gLog.clear();
    Board::WriteStatus(status);
    Board::detail::gExceptionProgramCounter = 0x00C0FFEE;
    Board::SetExceptionResult(0x5A5A);
    (void)Board::ReadCause();
    arrange();
  }
};

TEST_F(EmptyMaskedSectionTest, TheShortFormLeavesWhatTheFullSectionLeavesAndIsTakenOnlyWhereItMayBe) {
  struct Case {
    const char* what;
    uint32_t status;
    std::function<void()> arrange;
    bool shortForm;
  };
  const Case cases[] = {
      {"user mode, nothing else to do", kUserStatus, [] {}, true},
      {"supervisor mode, nothing else to do", kSupervisorStatus, [] {}, true},
      {"the vector of a test that serves the trap plainly", kUserStatus,
       [] { Board::SetExceptionVector(&RecordingVector, Board::ModeSwitchService::kPlain); }, true},
      {"a host section hook", kUserStatus, [] { Board::SetHostSectionHook(&RecordSection); }, false},
      {"the lines not known low", kUserStatus, [] { Board::ForgetInterruptLinesKnownLow(); }, false},
      {"a software request raised", kUserStatus,
       [] {
         Board::SetExceptionVector(&RecordingVector, Board::ModeSwitchService::kPlain);
         Board::WriteCause(Board::kCauseSoftwareLow);
       },
       false},
      {"a bus error waiting", kUserStatus,
       [] {
         Board::SetExceptionVector(&RecordingVector, Board::ModeSwitchService::kPlain);
         Board::detail::gBusErrorPending = 1;
       },
       false},
      {"an unmasked hook", kUserStatus, [] { Board::SetInterruptsUnmaskedHook(&RecordUnmasked); }, false},
      {"a vector that does more on the trap", kUserStatus,
       [] {
         gVectorRecordsModeSwitch = true;
         Board::SetExceptionVector(&RecordingVector);
       },
       false},
  };
  struct Check {
    const char* what;
    Board::HostSection section;
    std::function<void()> run;
  };
  const Check checks[] = {
      {"the pending releases", Board::HostSection::kPendingSemaphores, [] { (void)Semaphore_CheckPendingSemaphore(); }},
      {"the run-soon queue", Board::HostSection::kRunQueue, [] { Semaphore_CheckPendingRun(false); }},
  };
  for (const Case& c : cases) {
    for (const Check& check : checks) {
      const std::string what = std::string(c.what) + ", " + check.what;
      Start(c.status, c.arrange);
      const Traces before = Now();
      EXPECT_EQ(EmptySectionMayBeShort(), c.shortForm) << what;
      {
        MaskedSection full(check.section);
      }
      const Traces afterFull = Now();
      Start(c.status, c.arrange);
      ASSERT_EQ(Now(), before) << what;
      check.run();
      const Traces afterCheck = Now();
      EXPECT_EQ(afterCheck, afterFull) << what << "\n check: " << Describe(afterCheck)
                                       << "\n full:  " << Describe(afterFull);
      // From user mode the trap leaves its traces: the comparison has
      // something to compare.
      if ((c.status & Board::kStatusUserMode) != 0) {
        EXPECT_NE(afterFull, before) << what;
      }
    }
  }
}

}  // namespace
