// Keys in the running Tavelsim, end to end: key-down and character messages
// posted to the window's loop reach the booted system's typing target as
// its key codes, keys bound to commands type nothing, and Ctrl+Q ends the
// run through its accelerator.
#include <gtest/gtest.h>

#include <vector>

#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "HeadlessTavelsim.h"
#include "Input/Typist.h"
#include "Platform/Host/HostEventLoop.h"
#include "Platform/Host/HostVirtualKeys.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"

namespace {

using Host::MessageKind;

void TypeThroughTheLoop() {
  {
    SimulatorEntry entry(true);
    typist::InstallTypistClass();
    iCurrentTypingTarget = typist::NewTypist();
  }
  typist::records.typed.clear();
  Host::EventLoop* loop = MainLoop();
  loop->Post({MessageKind::kKeyDown, Host::kVirtualKeyF2});
  loop->Post({MessageKind::kKeyDown, 'Q'});  // its character follows
  loop->Post({MessageKind::kCharacter, 'q'});
  loop->Post({MessageKind::kKeyDown, 'T', 0, 0, Host::kControlKeyFlag});
  loop->Post({MessageKind::kKeyDown, Host::kVirtualKeyReturn, 0, 0, Host::kExtendedKeyFlag});
  loop->Post({MessageKind::kKeyDown, Host::kVirtualKeyTab});
  loop->Post({MessageKind::kCharacter, 9});  // the key typed it already
  loop->Post({MessageKind::kKeyDown, 'Q', 0, 0, Host::kControlKeyFlag});
}

class TavelsimKeysTest : public headless_tavelsim::Folder, public ::testing::Test {};

TEST_F(TavelsimKeysTest, PostedKeysReachTheTypingTargetAndCtrlQEndsTheRun) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build has no host window";
  const TavelsimStart start = headless_tavelsim::HeadlessStart(dir, &TypeThroughTheLoop);
  ASSERT_EQ(RunTavelsim(start), 0);
  std::vector<uint16_t> typed;
  for (const auto& run : typist::TypedRuns()) typed.insert(typed.end(), run.begin(), run.end());
  EXPECT_EQ(typed, (std::vector<uint16_t>{27, 'q', 3, 9}));
}

}  // namespace
