// The add-in's side of the link: a block made afresh, a block the
// simulator made first, and the senders' words and events.
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Host/HostNamedEvent.h"
#include "Platform/Host/HostSharedMemory.h"
#include "Platform/Host/Ide/DeveloperLinkBlock.h"
#include "WindowsSDK/Benchhand/SimulatorLink.h"
#include "BenchhandTestScope.h"

namespace {

// Checks the add-in's link against the raw bytes and events of the shared block. SetUp gives each
// test a name scope built from the test's own name, so OpenSharedMemory meets only objects that
// test has made, and TearDown removes them before the process's scope returns. The tests plant
// known bytes, act through the link, and read the outcome at fixed offsets or through a second
// event handle, as another process would.
const bool scoped = benchhandtest::ScopeThisProcess();

// Each case of its own scope inside the process's, so that its link starts
// with no objects.
class SimulatorLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scoped);
    const std::string scope = benchhandtest::ProcessScope() +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-";
    setenv("TAVEL_NAMED_OBJECT_SCOPE", scope.c_str(), 1);
  }
  void TearDown() override {
    // Comes first, while the environment still names this case's scope. After the next line the
    // names would be those of the whole process.
    benchhandtest::RemoveLinkObjects();
    setenv("TAVEL_NAMED_OBJECT_SCOPE", benchhandtest::ProcessScope().c_str(), 1);
  }

  static uint32_t Word(const uint8_t* block, size_t offset) {
    uint32_t word;
    // Copied byte by byte, so the offset needs no alignment.
    std::memcpy(&word, block + offset, 4);
    return word;
  }
};

TEST_F(SimulatorLinkTest, AFreshBlockHasNoProcessAndIsNotAttached) {
  Benchhand::SimulatorLink link;
  EXPECT_EQ(link.Block(), nullptr);
  ASSERT_TRUE(link.OpenSharedMemory());
  EXPECT_EQ(Word(link.Block(), Ide::LinkBlock::kProcessId), 0u);
  EXPECT_EQ(link.Block()[Ide::LinkBlock::kFlags] & Ide::kLinkAttached, 0);
  EXPECT_NE(link.Symbols(), nullptr);
  EXPECT_NE(link.Constants(), nullptr);
  // The literal offset pins the layout both processes rely on; moving the switches in the block
  // has to fail here.
  EXPECT_EQ(link.DebugSwitchesArea(), link.Block() + 2192);
  EXPECT_FALSE(link.Connected());
}

TEST_F(SimulatorLinkTest, ABlockTheSimulatorMadeKeepsItsProcessAndFlags) {
  Host::SharedMemory simulator =
      Host::OpenSharedMemory(Ide::LinkObjectName(Ide::kLinkBlockName), Ide::kLinkBlockSize).value();
  const uint32_t pid = 4321;
  // The process id is the word at offset 0 and the flags are the byte at offset 4. Both are set
  // before the link opens the block, so an open that cleared an existing block would lose them.
  std::memcpy(simulator.data, &pid, 4);
  simulator.data[4] = Ide::kLinkAttached | Ide::kLinkStepIntoMethod;
  Benchhand::SimulatorLink link;
  ASSERT_TRUE(link.OpenSharedMemory());
  EXPECT_EQ(Word(link.Block(), 0), 4321u);
  EXPECT_EQ(link.Block()[4], Ide::kLinkAttached | Ide::kLinkStepIntoMethod);
  Host::CloseSharedMemory(simulator);
}

TEST_F(SimulatorLinkTest, AValidateCodeWritesOnlyItsWordAndSetsOnlyItsEvent) {
  Benchhand::SimulatorLink link;
  ASSERT_TRUE(link.OpenSharedMemory());
  // Fills the three code words with 0x07070707, so a word the sender leaves alone can be told from
  // one it writes.
  for (size_t offset : {2228u, 2232u, 2236u}) std::memcpy(link.Block() + offset, "\x07\x07\x07\x07", 4);
  link.SetConnected(true);
  ASSERT_TRUE(link.SendValidateCommand(1));
  EXPECT_EQ(Word(link.Block(), 2232), 1u);
  EXPECT_EQ(Word(link.Block(), 2228), 0x07070707u);
  EXPECT_EQ(Word(link.Block(), 2236), 0x07070707u);
  // Looked at before any wait, since a successful wait takes the set away.
  EXPECT_TRUE(link.CommandEvent(2).IsSet());
  for (int other : {0, 1, 3}) EXPECT_FALSE(link.CommandEvent(other).IsSet()) << other;
  // The simulator's own handle of the event sees the set.
  auto validate = Host::NamedEvent::Open(Ide::LinkObjectName(Ide::kValidateEventName));
  ASSERT_TRUE(validate);
  // Not created here means this handle found the event the link had already made under the same
  // name.
  EXPECT_FALSE(validate.value().Created());
  EXPECT_TRUE(validate.value().Wait(0));

  // Two testing codes before the listener wakes: the second alone, once.
  ASSERT_TRUE(link.SendTestingCommand(3));
  ASSERT_TRUE(link.SendTestingCommand(4));
  EXPECT_EQ(Word(link.Block(), 2228), 4u);
  auto testing = Host::NamedEvent::Open(Ide::LinkObjectName(Ide::kTestingEventName));
  ASSERT_TRUE(testing);
  EXPECT_TRUE(testing.value().Wait(0));
  // The first wait used up the one set left by two sends, so code 3 is lost and code 4 is heard
  // once.
  EXPECT_FALSE(testing.value().Wait(0));
}

}  // namespace
