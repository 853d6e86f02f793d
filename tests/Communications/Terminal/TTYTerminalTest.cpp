// The terminal's receive loop and its sending over a stand-in stream, into
// a recording client view: the terminal's class is the system's, its
// routines found by name; the client's and the stream's are the test's.
#include "Communications/Terminal/TTYTerminal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "SystemNumbers.h"

namespace {

inline constexpr ClassNumber kTestStreamClass{2090};
inline constexpr ClassNumber kTestClientClass{2094};
inline constexpr CodeWord kTestFirst = SystemCode(25020);  // to 25039

// The stream: what the far end has sent and not yet been read, what the
// terminal wrote, and whether a write fails as aborted.
std::string gArriving;
std::string gWritten;
bool gWriteAborts = false;
// The client: each batch it was handed, the terminal it named meanwhile,
// and what it sends back from inside the loop.
std::vector<std::string> gBatches;
std::vector<uint32_t> gClientTerminals;
size_t gCloseAfter = 1;
std::string gReply;
RAMReference gClient;

using A = const ArgumentWords&;

CodeWord Code(const char* name) {
  const auto& names = NativeCodeTable::RoutineNames();
  const auto found = names.find(name);
  if (found == names.end()) throw std::logic_error(name);
  return found->second;
}

class TTYTerminalTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  TTYTerminalTest() {
    InstallTTYTerminalRoutines();
    iServerAborted = Object_NewTransient(ClassNumber(1), 0);
    const NativeRoutine routines[] = {
        // CountReadPending
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gArriving.size(); },
        // Read
        [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
          const size_t n = std::min<size_t>(a.words[1], gArriving.size());
          std::memcpy(reinterpret_cast<void*>(a.words[0]), gArriving.data(), n);
          gArriving.erase(0, n);
          return n;
        },
        // Write
        [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
          if (gWriteAborts) Fail(iServerAborted);
          gWritten.append(reinterpret_cast<const char*>(a.words[0]), a.words[1]);
          return 0;
        },
        // HandleTerminalBytes: keeps the batch, answers, closes after enough.
        [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
          gBatches.emplace_back(reinterpret_cast<const char*>(a.words[0]), a.words[1]);
          const RAMReference terminal = ReadReferenceField(RAMReference(uint32_t(s)), 0);
          gClientTerminals.push_back(terminal.Value());
          if (!gReply.empty())
            ObjectMethod(terminal.Value(), operation_SendTerminalBytes,
                         Arguments(HostWord(gReply.data()), uint32_t(gReply.size())));
          if (gBatches.size() >= gCloseAfter) ObjectMethod(terminal.Value(), operation_CloseTerminal);
          return 0;
        },
    };
    for (uint32_t i = 0; i < std::size(routines); ++i) NativeCodeTable::RegisterSystemRoutine(kTestFirst + i, routines[i]);
    std::vector<MethodEntry> stream = {NativeEntry(operation_CountReadPending.Value(), kTestFirst),
                                       NativeEntry(operation_Read.Value(), kTestFirst + 1),
                                       NativeEntry(operation_Write.Value(), kTestFirst + 2)};
    std::sort(stream.begin(), stream.end(), &CompareMethodEntries);
    world.classes.DefineClass(kTestStreamClass, {.precedence = {1}, .operations = stream});
    world.SetFixedWords(kTestStreamClass, 0);
    std::vector<MethodEntry> client = {MethodEntry::Make(0, operation_Terminal.Value(), 0),
                                       MethodEntry::Make(1, operation_SetTerminal.Value(), 0),
                                       NativeEntry(operation_HandleTerminalBytes.Value(), kTestFirst + 3)};
    std::sort(client.begin(), client.end(), &CompareMethodEntries);
    world.classes.DefineClass(kTestClientClass, {.precedence = {1}, .operations = client});
    world.SetFixedWords(kTestClientClass, 1);
    std::vector<MethodEntry> terminal = {NativeEntry(operation_OpenTerminal.Value(), Code("TTYTerminal_OpenTerminal")),
                                         NativeEntry(operation_SendTerminalBytes.Value(), Code("TTYTerminal_SendTerminalBytes")),
                                         NativeEntry(operation_CloseTerminal.Value(), Code("TTYTerminal_CloseTerminal"))};
    std::sort(terminal.begin(), terminal.end(), &CompareMethodEntries);
    world.classes.DefineClass(kTTYTerminalClass, {.precedence = {1}, .operations = terminal});
    world.SetFixedWords(kTTYTerminalClass, 3);
    gArriving.clear();
    gWritten.clear();
    gWriteAborts = false;
    gBatches.clear();
    gClientTerminals.clear();
    gCloseAfter = 1;
    gReply.clear();
    stream_ = Object_NewTransient(kTestStreamClass, 0);
    gClient = Object_NewTransient(kTestClientClass, 0);
    terminal_ = Object_NewTransient(kTTYTerminalClass, 0);
  }

  RAMReference Open() {
    return Try([&] { ObjectMethod(terminal_.Value(), operation_OpenTerminal, Arguments(stream_.Value(), gClient.Value())); });
  }

  RAMReference stream_;
  RAMReference terminal_;
};

TEST_F(TTYTerminalTest, WhatArrivesGoesToTheClientAtMost256BytesATimeUntilTheTerminalIsClosed) {
  gArriving = std::string(300, 'x');
  gCloseAfter = 2;
  EXPECT_TRUE(Open().IsNil());
  ASSERT_EQ(gBatches.size(), 2u);
  EXPECT_EQ(gBatches[0].size(), 256u);
  EXPECT_EQ(gBatches[1].size(), 44u);
  EXPECT_EQ(gClientTerminals, (std::vector<uint32_t>(2, terminal_.Value()))) << "bound while open";
  EXPECT_TRUE(ReadReferenceField(gClient, 0).IsNil()) << "unbound once closed";
  EXPECT_TRUE(ReadReferenceField(terminal_, 0).IsNil()) << "the stream forgotten";
  EXPECT_FALSE(TTYTerminal_Closed(terminal_)) << "ready to open again";

  // The same terminal opens again and keeps taking what comes.
  gBatches.clear();
  gCloseAfter = 1;
  gArriving = "login: ";
  gReply = "guest\r";
  EXPECT_TRUE(Open().IsNil());
  EXPECT_EQ(gBatches, (std::vector<std::string>{"login: "}));
  EXPECT_EQ(gWritten, "guest\r");
}

TEST_F(TTYTerminalTest, AnAbortedWriteClosesTheTerminalAndTheLoopRaisesIt) {
  gArriving = "password: ";
  gReply = "secret\r";
  gWriteAborts = true;
  gCloseAfter = 100;  // only the aborted write ends the loop
  EXPECT_EQ(Open(), iServerAborted);
  EXPECT_EQ(gBatches.size(), 1u);
  EXPECT_TRUE(gWritten.empty());
  EXPECT_TRUE(ReadReferenceField(gClient, 0).IsNil());
  // A normal close afterwards raises nothing: the exception was the last
  // run's.
  gWriteAborts = false;
  gReply.clear();
  gCloseAfter = 1;
  gBatches.clear();
  gArriving = "$ ";
  EXPECT_TRUE(Open().IsNil());
}

}  // namespace
