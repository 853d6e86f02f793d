// Whether a package's code suits the system, and how the user is told when
// it does not: recording stand-ins for the activation-error mapping and the
// foreign-code announcement, and the tests' texts.
#include "Underpinnings/Packages/ForeignCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "ClassWorldFixture/TestNames.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/DataStructures/FrozenFormatKinds.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"

namespace {

using F = CodePackageClusterFields;

// The tests' own classes and code words.
constexpr ClassNumber kRecorderClass{1402};
// The four recording routines take this code word and the three after it, which is why the next
// constant starts at 7904.
constexpr CodeWord kRecordCode = SystemCode(7900);
constexpr CodeWord kNewTextCode = SystemCode(7904);

// Both argument words are stored for each call, whether or not the operation has two, so a test
// should look only at those the operation takes.
struct Call {
  uint32_t receiver;
  uint32_t operation;
  std::vector<uint32_t> arguments;
};
// Native routines are plain functions without a pointer to the test, so they reach the log and the
// names through globals. The fixture's constructor empties the log.
std::vector<Call> gCalls;
TestNames* gNames = nullptr;

// A routine is not told which operation it serves: one for each.
template <uint32_t Operation>
ArgumentWord RecordOperation(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  gCalls.push_back({uint32_t(self), Operation, {uint32_t(a.words[0]), uint32_t(a.words[1])}});
  return 0;
}
// The receiver word carries a host pointer to the characters and the first argument their number.
// Characters are two bytes with the high one first, and the low one is taken: 0x00 0x43 gives C. A
// character above 0xFF would lose its high byte. gNames has to be set by then.
ArgumentWord NewText(ArgumentWord bytes, const ArgumentWords& a, uint32_t) {
  const auto* host = reinterpret_cast<const uint8_t*>(bytes);
  std::string characters;
  for (uint32_t i = 0; i < uint32_t(a.words[0]); ++i) characters.push_back(char(host[2 * i + 1]));
  return gNames->Text(characters).Value();
}

class ForeignCodeTest : public ::testing::Test {
 protected:
  ForeignCodeTest() : names(world) {
    gNames = &names;
    gCalls.clear();
    InstallSystemExceptions(world.classes.World());
    using namespace system_services;
    // This array and the next go in step: each routine has its operation's number compiled in, so
    // a changed order in one of them would log calls under the wrong operation.
    const OperationNumber operations[] = {kReplaceLineOperation, kMapTextOperation, kSetInfoOperation,
                                          kAnnounceOperation};
    const NativeRoutine routines[] = {&RecordOperation<kReplaceLineOperation.Value()>,
                                      &RecordOperation<kMapTextOperation.Value()>,
                                      &RecordOperation<kSetInfoOperation.Value()>,
                                      &RecordOperation<kAnnounceOperation.Value()>};
    std::vector<MethodEntry> entries;
    for (uint32_t i = 0; i < 4; ++i) {
      NativeCodeTable::RegisterSystemRoutine(kRecordCode + i, routines[i]);
      entries.push_back(NativeEntry(operations[i].Value(), kRecordCode + i));
    }
    // Each entry already carries its own code word, so putting the entries in order of operation
    // number does not part them from their routines.
    std::sort(entries.begin(), entries.end(),
              [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
    world.classes.DefineClass(kRecorderClass, {.precedence = {1}, .operations = entries});
    world.SetFixedWords(kRecorderClass, 0);
    NativeCodeTable::RegisterSystemRoutine(kNewTextCode, &NewText);
    // Sends the making of text from characters to NewText, so that the texts made are ones
    // TestNames::Characters can read back.
    IntrinsicList().SetEntry(kNewTextFromCharactersIntrinsic.Value(), {kNewTextCode, 0});
    world.SetFixedWords(kCodePackageClusterClass, F::size / 4);
    cluster = world.NewCluster();
    iPackageActivationErrorsMapping = world.AddObject(cluster, 8, kRecorderClass);
    iPackageForeignCodeAnnouncement = world.AddObject(cluster, 8, kRecorderClass);
    iScreen = world.AddObject(cluster, 8, kRecorderClass);
    // Each refusal needs a text object of its own, as the tests compare the objects and not just
    // the characters.
    for (ForeignCode verdict : kRefusals) *TextGlobal(verdict) = Text(verdict);
    iCannotActivate = world.AddObject(cluster, 8, kRecorderClass);
  }
  // The names go with the fixture, so the global must not keep pointing at them.
  ~ForeignCodeTest() override { gNames = nullptr; }

  static constexpr ForeignCode kRefusals[] = {ForeignCode::kDebugSystem, ForeignCode::kMacintosh,
                                              ForeignCode::kWindows, ForeignCode::kMIPS, ForeignCode::kOther};
  // Answers the global itself, so the constructor can store through it. kSuitable has no text and
  // would fall into the default, so callers ask for refusals alone.
  static RAMReference* TextGlobal(ForeignCode verdict) {
    switch (verdict) {
      case ForeignCode::kDebugSystem:
        return &iFailedDebugInterlockText;
      case ForeignCode::kMacintosh:
        return &iCodeIsForMacintoshText;
      case ForeignCode::kWindows:
        return &iCodeIsForWindowsText;
      case ForeignCode::kMIPS:
        return &iCodeIsForMIPSText;
      default:
        return &iCodeIsForUnknownText;
    }
  }
  RAMReference Text(ForeignCode verdict) {
    std::string characters;
    for (char16_t c : ForeignCodeCharacters(verdict)) characters.push_back(char(c));
    return names.Text(characters);
  }

  // A code package named "Chess" (its name in its extra data) with the
  // code type and debug mark.
  RAMReference Package(uint16_t codeType, bool debug) {
    RAMReference package = world.AddObject(cluster, F::size + 8, kCodePackageClusterClass);
    // The debug mark belongs in the high byte of the flags halfword, hence the shift by 8.
    WriteHalfwordField(package, F::flagsOffset, debug ? F::kCodeIsForDebugSystem << 8 : 0);
    WriteHalfwordField(package, F::codeTypeOffset, codeType);
    // The name is written between the begin and end calls, and the address is not used after the
    // end call.
    Address extra = Object_BeginModifyExtra(package);
    // The explicit length of 8 keeps the zero bytes; without it the string would stop after the 5
    // letters and the name would be stored without its end. It also matches the 8 bytes added to
    // the package's size above.
    const std::string name("Chess\0\0\0", 8);
    for (uint32_t i = 0; i < name.size(); ++i) Board::Store8(extra + i, uint8_t(name[i]));
    Object_EndModifyExtra(package);
    return package;
  }

  // Declared before names, which is built from it; members are initialized in the order of
  // declaration.
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  TestNames names;
  RAMReference cluster;
};

// The message the announcement shows, /name/ read as the package's name.
std::string Shown(std::u16string_view characters, const std::string& name) {
  std::string text;
  for (char16_t c : characters) text.push_back(char(c));
  // The 6 is the length of /name/. Just the first one is replaced, and a text without it makes
  // replace throw std::out_of_range, which fails the test.
  return text.replace(text.find("/name/"), 6, name);
}

TEST_F(ForeignCodeTest, EachBuildRunsNoCodeAndItsOwnTypeAndNamesWhatItRefuses) {
  struct Case {
    uint16_t codeType;
    bool debug;
    ForeignCode simulator, device;
  };
  // The rows cover code of no type, each known type, an unknown one and the debug mark. The last
  // two show that the mark decides before the type: even no code, or the build's own type, is
  // refused when marked for debugging.
  const Case cases[] = {
      {0, false, ForeignCode::kSuitable, ForeignCode::kSuitable},
      {kMIPS, false, ForeignCode::kMIPS, ForeignCode::kSuitable},
      {kPowerPC, false, ForeignCode::kMacintosh, ForeignCode::kMacintosh},
      {kIx86, false, ForeignCode::kSuitable, ForeignCode::kWindows},
      {kM680x0, false, ForeignCode::kOther, ForeignCode::kOther},
      {0x1234, false, ForeignCode::kOther, ForeignCode::kOther},
      {0, true, ForeignCode::kDebugSystem, ForeignCode::kDebugSystem},
      {kDeviceBuild ? uint16_t(kMIPS) : uint16_t(kIx86), true, ForeignCode::kDebugSystem, ForeignCode::kDebugSystem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.codeType << (c.debug ? " for a debugging system" : ""));
    ForeignCode expected = kDeviceBuild ? c.device : c.simulator;
    EXPECT_EQ(ClassifyCode(c.codeType, c.debug), expected);
    RAMReference package = Package(c.codeType, c.debug);
    EXPECT_EQ(ClassifyPackageCode(package), expected);
    EXPECT_EQ(ForeignCodeText(expected), expected == ForeignCode::kSuitable ? nilObject : *TextGlobal(expected));
    // Asked quietly, nobody is told.
    EXPECT_EQ(CodePackageCluster_PreflightCode(package, false), expected == ForeignCode::kSuitable);
    // The log is not emptied inside this loop, so from the second row on this also shows that the
    // refusal raised for the row before announced nothing.
    EXPECT_TRUE(gCalls.empty());
    // Refusing raises instead of answering; Try gives nilObject when the code is suitable and
    // nothing was raised.
    RAMReference failure = Try([&] { CodePackageCluster_RefuseForeignCode(package); });
    EXPECT_EQ(failure, expected == ForeignCode::kSuitable ? nilObject : iCannotActivate);
  }
}

TEST_F(ForeignCodeTest, ARefusalIsAnnouncedWithTheTextForItsKindAndThePackagesName) {
  struct Case {
    ForeignCode verdict;
    const char* shown;
  };
  const Case cases[] = {
      {ForeignCode::kOther,
       "The package Chess cannot be opened because it was created for use on another microprocessor."},
      {ForeignCode::kDebugSystem,
       "The package Chess cannot be opened because it was created for use with a debugging version of Orvik Tavel."},
      {ForeignCode::kMacintosh, "The package Chess cannot be opened because it was created for use on a Macintosh computer."},
      {ForeignCode::kWindows, "The package Chess cannot be opened because it was created for use on a Windows computer."},
      {ForeignCode::kMIPS,
       "The package Chess cannot be opened because it was created for use on a MIPS-based communicator."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The texts are checked for all five refusals in either build, since this needs no package and
    // no verdict on one.
    EXPECT_EQ(Shown(ForeignCodeCharacters(c.verdict), "Chess"), c.shown);
  }
  // Type 4 in either build, debug code, and in the simulator type 1.
  struct Announced {
    uint16_t codeType;
    bool debug;
    ForeignCode verdict;
  };
  std::vector<Announced> announced = {{kM680x0, false, ForeignCode::kOther}, {0, true, ForeignCode::kDebugSystem}};
  // The device build runs type 1, so there it has no refusal to announce.
  if (kSimulatorBuild) announced.push_back({kMIPS, false, ForeignCode::kMIPS});
  for (const Announced& a : announced) {
    SCOPED_TRACE(int(a.verdict));
    gCalls.clear();
    RAMReference package = Package(a.codeType, a.debug);
    // Being told to announce does not change the answer: the package is still refused.
    EXPECT_FALSE(CodePackageCluster_PreflightCode(package, true));
    using namespace system_services;
    // Stops the test on another number of calls, as the lines below index the log from 0 to 3.
    ASSERT_EQ(gCalls.size(), 4u);
    // Line 1 of the mapping is the package's name ...
    EXPECT_EQ(gCalls[0].receiver, iPackageActivationErrorsMapping.Value());
    EXPECT_EQ(gCalls[0].operation, kReplaceLineOperation.Value());
    EXPECT_EQ(gCalls[0].arguments[0], 1u);
    EXPECT_EQ(TestNames::Characters(RAMReference(gCalls[0].arguments[1])), "Chess");
    // ... a copy of the kind's text is mapped through it ...
    EXPECT_EQ(gCalls[1].operation, kMapTextOperation.Value());
    RAMReference info(gCalls[1].arguments[0]);
    // Mapping puts the package's name into the text, so it has to work on a copy: another object
    // with the same characters, which leaves the global text fit for the next package.
    EXPECT_NE(info, *TextGlobal(a.verdict));
    EXPECT_EQ(TestNames::Characters(info), TestNames::Characters(*TextGlobal(a.verdict)));
    // ... and becomes the information of a copy of the announcement, which
    // is announced.
    EXPECT_EQ(gCalls[2].operation, kSetInfoOperation.Value());
    EXPECT_EQ(gCalls[2].arguments[0], info.Value());
    EXPECT_NE(gCalls[2].receiver, iPackageForeignCodeAnnouncement.Value());
    EXPECT_EQ(gCalls[3].operation, kAnnounceOperation.Value());
    // The announcement shown must be the very copy that was given the information.
    EXPECT_EQ(gCalls[3].receiver, gCalls[2].receiver);
  }
}

}  // namespace
