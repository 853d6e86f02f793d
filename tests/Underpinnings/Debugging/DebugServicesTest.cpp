// The debug literals, the debug switches, the call-through lists and the
// leak finder, over stand-ins for what the system tells them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Underpinnings/Debugging/CallThroughLists.h"
#include "Underpinnings/Debugging/DebugLiterals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Debugging/LeakFinder.h"

namespace {

// ---- Debug literals

uint32_t gStage = 0;
std::vector<std::pair<uint32_t, uint32_t>> gSent;
const char* SendToDatabase(uint32_t operation, uint32_t value) {
  gSent.emplace_back(operation, value);
  return "a named thing";
}

TEST(DebugLiteralsTest, BeforeThePackagesAreReinitialisedTheFixedTextsAnswerAndNothingIsSent) {
  gSent.clear();
  UseDebugNamesSource({[] { return gStage; }, &SendToDatabase});
  const std::pair<DebugLiteral, const char*> fixed[] = {
      {DebugLiteral::kName, "<debug names not available>"},
      {DebugLiteral::kMicron, "<debug coordinates not available>"},
      {DebugLiteral::kDot, "<debug dots not available>"},
      {DebugLiteral::kBox, "<debug boxes not available>"},
      {DebugLiteral::kFixed, "<debug fixed numbers not available>"},
      {DebugLiteral::kDate, "<debug dates not available>"},
      {DebugLiteral::kTime, "<debug times not available>"},
      {DebugLiteral::kText, "<debug text not available>"},
  };
  gStage = 12;
  for (const auto& [family, text] : fixed) EXPECT_STREQ(DebugLiteralText(family, 0x1234), text);
  EXPECT_STREQ(DebugNameLiteral(7), "<debug names not available>");
  EXPECT_TRUE(gSent.empty());

  // From stage 13 the database is asked, with the family's operation.
  gStage = 13;
  EXPECT_STREQ(DebugNameLiteral(0x51), "a named thing");
  EXPECT_STREQ(DebugTextLiteral(0x99), "a named thing");
  EXPECT_EQ(gSent, (std::vector<std::pair<uint32_t, uint32_t>>{{4287, 0x51}, {4294, 0x99}}));
  // Without a database the fixed texts answer at any stage.
  UseDebugNamesSource({[] { return gStage; }, nullptr});
  EXPECT_STREQ(DebugBoxLiteral(0), "<debug boxes not available>");
  UseDebugNamesSource({});
}

TEST(DebugLiteralsTest, ComponentKindsAreNamedAndOthersAreUnknown) {
  const char* names[] = {"<none>", "locator", "class number", "operation number", "class operation number",
                         "intrinsic number", "<unknown>", "<unknown>"};
  for (uint32_t kind = 0; kind < 7; ++kind) EXPECT_STREQ(DebugComponentKindName(kind), names[kind]) << kind;
  EXPECT_STREQ(DebugComponentKindName(0xFFFFFFFF), "<unknown>");
  EXPECT_TRUE(DebugChecksEnabled());
}

// ---- Debug switches

TEST(DebugSwitchesTest, TogglingPastTheArrayGrowsItAndKeepsTheEarlierSwitches) {
  uint8_t host[35];
  for (uint32_t i = 0; i < 35; ++i) host[i] = uint8_t(i % 3 == 0);
  UseDebugSwitches(host, 35);
  SetDebuggingOn(false);
  ToggleDebugSwitch(40);
  ToggleDebugSwitch(1);
  EXPECT_EQ(DebugSwitchCount(), 35u);
  EXPECT_EQ(host[1], 0);
  SetDebuggingOn(true);

  ToggleDebugSwitch(40);
  ASSERT_EQ(DebugSwitchCount(), 71u);
  const uint8_t* bytes = DebugSwitchBytes();
  for (uint32_t i = 0; i < 71; ++i) {
    const uint8_t expected = i < 35 ? uint8_t(i % 3 == 0) : uint8_t(i == 40);
    EXPECT_EQ(bytes[i], expected) << i;
  }
  // The device build reads every switch as off.
  EXPECT_EQ(DebugSwitchOn(40), kSimulatorBuild);
  EXPECT_FALSE(DebugSwitchOn(71));
  ToggleDebugSwitch(0);
  EXPECT_FALSE(DebugSwitchOn(0));
  EXPECT_EQ(DebugSwitchBytes()[0], 0);
  ToggleDebugSwitch(40);
  EXPECT_FALSE(DebugSwitchOn(40));
  EXPECT_EQ(DebugSwitchBytes()[40], 0);
  UseDebugSwitches(nullptr, 0);
}

// ---- Call-through lists

std::map<uint32_t, uint32_t> gDirect;  // a reference that is not its own direct ID
std::vector<uint32_t> gDestroyed;
uint32_t DirectOf(uint32_t object) {
  auto found = gDirect.find(object);
  return found == gDirect.end() ? object : found->second;
}
bool StillThere(uint32_t object) {
  return std::find(gDestroyed.begin(), gDestroyed.end(), object) == gDestroyed.end();
}

class CallThroughTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gDirect = {{0x900, 0x100}};
    gDestroyed.clear();
    UseCallThroughObjects({&DirectOf, &StillThere});
    ClearDebugLog();
  }
  void TearDown() override {
    ForgetCallThroughLists();
    UseCallThroughObjects({});
    ClearDebugLog();
  }
};

// The protocol of a guarded send: the sender adds, the root method removes,
// the sender removes and checks.
uint32_t Send(uint32_t object, bool overrideInherits) {
  AddToCallThroughList(object, kInitOperationNumber);
  if (overrideInherits) RemoveFromCallThroughList(object, kInitOperationNumber);
  return CheckCalledThrough(object, kInitOperationNumber, "Init", "New", "Creation.cpp", 88);
}

TEST_F(CallThroughTest, TheSendersCheckTellsWhetherTheRootMethodWasReached) {
  // No lists yet: nothing recorded, the remove answers 2.
  AddToCallThroughList(0x100, kInitOperationNumber);
  EXPECT_EQ(RemoveFromCallThroughList(0x100, kInitOperationNumber), 2u);
  EXPECT_EQ(Send(0x100, false), 2u);

  MakeCallThroughLists();
  DebuggerOutputCapture host;
  const uint32_t stops = DebugStopCount();
  EXPECT_EQ(Send(0x100, true), 0u);
  EXPECT_EQ(host.Output(), "");
  EXPECT_EQ(Send(0x100, false), 1u);
  EXPECT_EQ(host.Output(), "did not inherit to Init from New on <debug names not available>\n");
  EXPECT_EQ(DebugStopCount(), stops + 1);
  ASSERT_EQ(DebugLogLines().size(), 1u);
  EXPECT_EQ(DebugLogLines()[0].substr(0, 17), "Creation.cpp(88) ");

  // Added twice, through two references to one object: one entry.
  AddToCallThroughList(0x100, kFinalizeOperationNumber);
  AddToCallThroughList(0x900, kFinalizeOperationNumber);
  EXPECT_EQ(CallThroughListCount(kFinalizeOperationNumber), 1u);
  EXPECT_EQ(RemoveFromCallThroughList(0x900, kFinalizeOperationNumber), 1u);
  EXPECT_EQ(RemoveFromCallThroughList(0x100, kFinalizeOperationNumber), 0u);

  // A destroyed object answers 2, on the list or not.
  AddToCallThroughList(0x300, 5000);
  gDestroyed = {0x300, 0x400};
  EXPECT_EQ(RemoveFromCallThroughList(0x300, 5000), 2u);
  EXPECT_EQ(CallThroughListCount(5000), 0u);
  EXPECT_EQ(RemoveFromCallThroughList(0x400, 5000), 2u);

  // A new start of the device makes the lists anew, empty.
  AddToCallThroughList(0x500, kInitOperationNumber);
  MakeCallThroughLists();
  EXPECT_EQ(CallThroughListCount(kInitOperationNumber), 0u);
}

// ---- Leak finder

// A stand-in world: objects with properties, block lengths, and what the
// finder asked of the collector.
struct StandInObject {
  bool persistent = false, transient = true, shared = false, purgeable = false, ephemeral = false;
  bool garbage = false;
  uint32_t size = 0;
  bool gone = false;  // destroyed without leaving its cluster
};
std::map<uint32_t, StandInObject> gObjects;
std::map<uint32_t, uint32_t> gBlocks;
std::vector<std::string> gCollector;

const StandInObject* Find(uint32_t object) {
  auto found = gObjects.find(object);
  return found == gObjects.end() ? nullptr : &found->second;
}

LeakFinderWorld StandInWorld() {
  LeakFinderWorld world;
  world.disableCollection = [] { gCollector.push_back("off"); };
  world.enableCollection = [] { gCollector.push_back("on"); };
  world.makeGarbageList = [] { gCollector.push_back("list"); };
  world.destroyGarbageList = [] { gCollector.push_back("drop"); };
  world.isGarbage = [](uint32_t o) { return Find(o) && Find(o)->garbage; };
  world.exists = [](uint32_t o) { return Find(o) != nullptr && !Find(o)->gone; };
  world.nearPersistent = [](uint32_t o) { return Find(o) && Find(o)->persistent; };
  world.nearTransient = [](uint32_t o) { return Find(o) && Find(o)->transient; };
  world.shared = [](uint32_t o) { return Find(o) && Find(o)->shared; };
  world.purgeable = [](uint32_t o) { return Find(o) && Find(o)->purgeable; };
  world.ephemeral = [](uint32_t o) { return Find(o) && Find(o)->ephemeral; };
  world.flatSize = [](uint32_t o) { return Find(o) ? Find(o)->size : 0u; };
  world.blockLength = [](uint32_t b) { return gBlocks.count(b) ? gBlocks[b] : 0u; };
  return world;
}

class LeakFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gObjects.clear();
    gBlocks.clear();
    gCollector.clear();
    UseLeakFinderWorld(StandInWorld());
    ClearDebugLog();
    if (LeakFinding()) ToggleLeakFinder();
    ClearDebugLog();
  }
  void TearDown() override {
    if (LeakFinding()) ToggleLeakFinder();
    UseLeakFinderWorld({});
    ClearDebugLog();
  }
  static std::string Report() {
    std::string bytes(SizeLog(), '\0');
    bytes.resize(ReadLog(0, uint32_t(bytes.size()), bytes.data()));
    return bytes;
  }
};

TEST_F(LeakFinderTest, StartThenStopWritesOnlyTheEndOfTheReport) {
  EXPECT_TRUE(ToggleLeakFinder());
  EXPECT_TRUE(LeakFinding());
  EXPECT_FALSE(ToggleLeakFinder());
  EXPECT_EQ(Report(), "\n--- end of leak checking allocation report\n\n");
  EXPECT_EQ(gCollector, (std::vector<std::string>{"off", "on", "list", "drop"}));
  EXPECT_EQ(LogOpenCount(), 0);
}

TEST_F(LeakFinderTest, WhatIsMadeAndNotTakenAwayIsReportedByKind) {
  // Nothing is recorded while checking is off.
  LeakFinderNoteObject(0x10);
  ToggleLeakFinder();
  gObjects[0x20] = {.size = 24};                                     // transient, referenced
  gObjects[0x30] = {.garbage = true, .size = 12};                    // transient garbage
  gObjects[0x40] = {.persistent = true, .transient = false, .shared = true, .size = 40};
  gObjects[0x50] = {.purgeable = true, .garbage = true, .size = 8};  // only under purgeable garbage
  gObjects[0x60] = {.size = 4};                                      // noted, then forgotten
  for (uint32_t object : {0x20u, 0x30u, 0x40u, 0x50u, 0x60u, 0x70u}) LeakFinderNoteObject(object);
  LeakFinderForgetObject(0x60);
  gBlocks = {{0x8000, 100}, {0x9000, 60}};
  LeakFinderNoteBlock(0x8000);
  LeakFinderNoteBlock(0x9000);
  LeakFinderForgetBlock(0x9000);
  ToggleLeakFinder();
  auto row = [](const char* name, uint32_t size) {
    char line[64];
    std::snprintf(line, sizeof line, "%40s %6d bytes\n", name, int(size));
    return std::string(line);
  };
  const std::string name = "<debug names not available>";
  EXPECT_EQ(Report(), "\n"
                      "--- 1 nonrelocatable block, 100 bytes\n" +
                          row("nonrelocatable block", 100) +
                          "--- 1 persistent shared non-garbage object, 40 bytes\n" + row(name.c_str(), 40) +
                          "--- 1 transient non-garbage object, 24 bytes\n" + row(name.c_str(), 24) +
                          "--- 1 transient garbage object, 12 bytes\n" + row(name.c_str(), 12) +
                          "--- 1 purgeable garbage object, 8 bytes\n" + row(name.c_str(), 8) +
                          "--- end of leak checking allocation report\n\n");
}

// The layout of the summary and item lines, written out by hand.
TEST_F(LeakFinderTest, ManyOfAKindAreSummedAndALostObjectIsNamedByItsReference) {
  ToggleLeakFinder();
  gObjects[0x20] = {.size = 10};
  gObjects[0x24] = {.size = 20};
  gObjects[0x2C] = {.size = 99, .gone = true};
  LeakFinderNoteObject(0x20);
  LeakFinderNoteObject(0x2C);
  LeakFinderNoteObject(0x24);
  gBlocks = {{0x8000, 16}, {0x8100, 32}};
  LeakFinderNoteBlock(0x8000);
  LeakFinderNoteBlock(0x8100);
  ToggleLeakFinder();
  EXPECT_EQ(Report(),
            "\n--- 2 nonrelocatable blocks, for a total of 48 bytes\n"
            "                    nonrelocatable block     16 bytes\n"
            "                    nonrelocatable block     32 bytes\n"
            "--- 3 transient non-garbage objects, for a total of 30 bytes\n"
            "             <debug names not available>     10 bytes\n"
            "possible leak: 0000002C (but I lost the object)\n"
            "             <debug names not available>     20 bytes\n"
            "--- end of leak checking allocation report\n\n");
}

TEST_F(LeakFinderTest, TheTableKeepsAThousandItemsAndIsEmptiedAtTheNextStart) {
  ToggleLeakFinder();
  for (uint32_t i = 0; i < kLeakTableSize + 1; ++i) {
    gBlocks[0x10000 + i * 16] = 1;
    LeakFinderNoteBlock(0x10000 + i * 16);
  }
  ToggleLeakFinder();
  const std::string report = Report();
  EXPECT_EQ(report.substr(0, 59), "\n--- 1000 nonrelocatable blocks, for a total of 1000 bytes\n");
  // The report leaves the table; the next start empties it.
  ClearDebugLog();
  ToggleLeakFinder();
  ToggleLeakFinder();
  EXPECT_EQ(Report(), "\n--- end of leak checking allocation report\n\n");
}

}  // namespace

#include "Underpinnings/Debugging/PostalCountryCheck.h"

namespace {

TEST(PostalCountryCheckTest, TheFlagMustBeSetExactlyForTheListedCodes) {
  struct Row {
    const char* code;
    bool flag;
    const char* note;  // nullptr: none
  };
  const Row rows[] = {
      {"US", true, nullptr},
      {"US", false, "United States should have knownToAllVersions set to true, but doesn't"},
      {"VE", false, "United States should have knownToAllVersions set to true, but doesn't"},
      {"USA", true, "United States has knownToAllVersions set to true, but shouldn't"},
      {"USA", false, nullptr},
      {"us", true, "United States has knownToAllVersions set to true, but shouldn't"},
      {"us", false, nullptr},
      {"NO", false, nullptr},
      {"", true, "United States has knownToAllVersions set to true, but shouldn't"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.code) + (row.flag ? " set" : " clear"));
    ClearDebugLog();
    EXPECT_EQ(CheckKnownToAllVersions("United States", row.code, row.flag), row.note == nullptr);
    if (row.note == nullptr) {
      EXPECT_TRUE(DebugLogLines().empty());
    } else {
      ASSERT_EQ(DebugLogLines().size(), 1u);
      EXPECT_EQ(DebugLogLines()[0], std::string(35, ' ') + " # " + row.note);
    }
  }
  ClearDebugLog();
  size_t listed = 0;
  for (const char* code : {"AU", "BE", "BR", "CA", "CN", "FR", "DE", "HK", "IE", "IL", "IT", "JP", "KR", "LU",
                           "MY", "MX", "NL", "PH", "SA", "SG", "ES", "SE", "CH", "TW", "GB", "US", "VE"})
    listed += PostalCountryKnownToAllVersions(code);
  EXPECT_EQ(listed, 27u);
  EXPECT_FALSE(PostalCountryKnownToAllVersions(std::string_view("U\0S", 3)));
}

}  // namespace
