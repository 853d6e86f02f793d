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
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "SystemNumbers.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"

#define TAVEL_GENERATED_HEADER "TTYTerminal.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

inline constexpr ClassNumber kTestStreamClass{2090};
inline constexpr ClassNumber kTestClientClass{2094};
inline constexpr ClassNumber kTestWindowClass{2143};
inline constexpr ClassNumber kTestAnnouncementClass{2144};
inline constexpr CodeWord kTestWindowFirst = SystemCode(27740);  // to 27749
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
// The window and the announcement: what happened to them, in order, and
// whether each is on screen. Asked whether it is on screen, either lets the
// user actor run what was asked of it first, as it would between the
// asker's yields.
std::vector<std::string> gEvents;
bool gWindowShown = false;
bool gAnnouncementShown = false;
bool gWindowHasClient = true;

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
          gEvents.push_back(gWindowShown ? "bytes in the shown window" : "bytes in a hidden window");
          return 0;
        },
    };
    for (uint32_t i = 0; i < std::size(routines); ++i) NativeCodeTable::RegisterSystemRoutine(kTestFirst + i, routines[i]);
    const NativeRoutine windowRoutines[] = {
        // The window's OnScreen, Show, Hide and FirstSubviewOfClass.
        [](ArgumentWord, A, uint32_t) -> ArgumentWord {
          Semaphore_CheckPendingRun(true);
          return gWindowShown;
        },
        [](ArgumentWord, A, uint32_t) -> ArgumentWord {
          gEvents.push_back("show");
          gWindowShown = true;
          return 0;
        },
        [](ArgumentWord, A, uint32_t) -> ArgumentWord {
          gEvents.push_back("hide");
          gWindowShown = false;
          return 0;
        },
        [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
          return gWindowHasClient && a.words[0] == kTTYTerminalClientClass.Value() ? gClient.Value() : 0;
        },
        // The announcement's OnScreen and Present.
        [](ArgumentWord, A, uint32_t) -> ArgumentWord {
          Semaphore_CheckPendingRun(true);
          return gAnnouncementShown;
        },
        [](ArgumentWord, A, uint32_t) -> ArgumentWord {
          gEvents.push_back("present");
          gAnnouncementShown = true;
          return 0;
        },
    };
    for (uint32_t i = 0; i < std::size(windowRoutines); ++i)
      NativeCodeTable::RegisterSystemRoutine(kTestWindowFirst + i, windowRoutines[i]);
    std::vector<MethodEntry> window = {NativeEntry(operation_OnScreen.Value(), kTestWindowFirst),
                                       NativeEntry(operation_Show.Value(), kTestWindowFirst + 1),
                                       NativeEntry(operation_Hide.Value(), kTestWindowFirst + 2),
                                       NativeEntry(operation_FirstSubviewOfClass.Value(), kTestWindowFirst + 3)};
    std::sort(window.begin(), window.end(), &CompareMethodEntries);
    world.classes.DefineClass(kTestWindowClass, {.precedence = {1}, .operations = window});
    world.SetFixedWords(kTestWindowClass, 0);
    std::vector<MethodEntry> announcement = {NativeEntry(operation_OnScreen.Value(), kTestWindowFirst + 4),
                                             NativeEntry(operation_Present.Value(), kTestWindowFirst + 5)};
    std::sort(announcement.begin(), announcement.end(), &CompareMethodEntries);
    world.classes.DefineClass(kTestAnnouncementClass, {.precedence = {1}, .operations = announcement});
    world.SetFixedWords(kTestAnnouncementClass, 0);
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
                                         NativeEntry(operation_CloseTerminal.Value(), Code("TTYTerminal_CloseTerminal")),
                                         NativeEntry(operation_OpenTerminalWindow.Value(), Code("TTYTerminal_OpenTerminalWindow"))};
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
    gEvents.clear();
    gWindowShown = gAnnouncementShown = false;
    gWindowHasClient = true;
    iTTYTerminalWindow = Object_NewTransient(kTestWindowClass, 0);
    stream_ = Object_NewTransient(kTestStreamClass, 0);
    gClient = Object_NewTransient(kTestClientClass, 0);
    terminal_ = Object_NewTransient(kTTYTerminalClass, 0);
  }

  RAMReference Open() {
    return Try([&] { ObjectMethod(terminal_.Value(), operation_OpenTerminal, Arguments(stream_.Value(), gClient.Value())); });
  }

  ~TTYTerminalTest() override { iTTYTerminalWindow = nilObject; }
  RAMReference OpenWindow(RAMReference announcement) {
    return Try([&] {
      ObjectMethod(terminal_.Value(), operation_OpenTerminalWindow, Arguments(stream_.Value(), announcement.Value()));
    });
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

// The closed flag is the top bit of its byte, where the object compiler
// packs it and the automatic accessors reach it.
TEST_F(TTYTerminalTest, TheClosedFlagIsTheBitTheAutomaticAccessorsReach) {
  const uint32_t flags = TAVEL_FIELD_BYTE(_TTYTerminal_closed_fixedOffset_);
  for (const uint8_t packed : {uint8_t(0x80), uint8_t(0x7F)}) {
    SCOPED_TRACE(packed);
    WriteByteField(terminal_, flags, packed);
    EXPECT_EQ(TTYTerminal_Closed(terminal_), packed == 0x80);
    EXPECT_EQ(AutomaticBitGet(terminal_, _TTYTerminal_closed_fixedOffset_), packed == 0x80);
  }
  WriteByteField(terminal_, flags, 0);
  ObjectMethod(terminal_.Value(), operation_CloseTerminal);
  EXPECT_EQ(ReadByteField(terminal_, flags), 0x80u);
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

// The window is shown before the terminal runs into its field and hidden
// after; the announcement comes back only when it was on screen; what the
// terminal failed with reaches the caller once the window is hidden.
TEST_F(TTYTerminalTest, TheWindowShowsWhileTheTerminalRunsAndTheAnnouncementComesBack) {
  struct Case {
    const char* name;
    bool announcement, announced, aborts;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"no announcement", false, false, false, {"show", "bytes in the shown window", "hide"}},
      {"an announcement off screen stays off", true, false, false, {"show", "bytes in the shown window", "hide"}},
      {"an announcement on screen is presented again", true, true, false,
       {"show", "bytes in the shown window", "hide", "present"}},
      {"an aborted write is raised after hiding", true, true, true,
       {"show", "bytes in the shown window", "hide", "present"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gEvents.clear();
    gBatches.clear();
    gArriving = "login: ";
    gReply = c.aborts ? "guest\r" : "";
    gWriteAborts = c.aborts;
    gCloseAfter = c.aborts ? 100 : 1;
    gAnnouncementShown = c.announced;
    const RAMReference announcement = c.announcement ? Object_NewTransient(kTestAnnouncementClass, 0) : nilObject;
    EXPECT_EQ(OpenWindow(announcement), c.aborts ? iServerAborted : nilObject);
    Semaphore_CheckPendingRun(true);  // the user actor's turn after the call
    EXPECT_EQ(gEvents, c.events);
    EXPECT_FALSE(gWindowShown);
    EXPECT_TRUE(ReadReferenceField(gClient, 0).IsNil()) << "the field let go";
  }
}

// Without a window, or a window without a terminal client, nothing could
// ever close the terminal: the call fails at once and shows nothing.
TEST_F(TTYTerminalTest, AWindowWithoutAClientFailsAtOnceWithoutShowing) {
  gArriving = "login: ";
  gWindowHasClient = false;
  EXPECT_EQ(OpenWindow(nilObject), iServerAborted);
  iTTYTerminalWindow = nilObject;
  EXPECT_EQ(OpenWindow(nilObject), iServerAborted);
  Semaphore_CheckPendingRun(true);
  EXPECT_TRUE(gEvents.empty());
  EXPECT_TRUE(gBatches.empty());
  EXPECT_EQ(gArriving, "login: ") << "nothing read";
}

}  // namespace
