// The intrinsics of the system's classes, reached by their numbers through
// the intrinsic table as package code and scripts reach them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <vector>

#include "FieldWorld.h"
#include "ObjectWorldFixture/ActorRecords.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkRoutines.h"
#include "Underpinnings/ObjectFramework/TryStack.h"
#include "Utilities/Checksums.h"
#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr ClassNumber kTwoWordClass{801};
constexpr ClassNumber kExceptionClass{620};

ArgumentWords Words(std::initializer_list<ArgumentWord> words) {
  ArgumentWords arguments;
  uint32_t i = 0;
  for (ArgumentWord word : words) arguments.words[i++] = word;
  return arguments;
}

// A world with the system's classes, a class of two fixed words with its
// abbreviated class, an exception class, and the board powered on for
// restarts.
class IntrinsicTableTest : public ::testing::Test {
 protected:
  IntrinsicTableTest() {
    Board::PowerOnBoard();
    fields.emplace();
    fields->world.DefineClass(kTwoWordClass, {.precedence = {1}});
    fields->world.DefineClass(kExceptionClass, {.precedence = {1}});
    uint32_t count = kTwoWordClass.Value();
    RAMReference table = Objects().NewObject(ClassNumber(1127), 4 + 4 * count);
    Board::Store32(Locator::Of(table).BlockPointer(), count);
    abbreviated = Objects().NewObject(ClassNumber(1127), 4);
    Board::Store8(Locator::Of(abbreviated).BlockPointer(), 2);
    Board::Store32(Locator::Of(table).BlockPointer() + 4 * count, abbreviated.Value());
    Object_SetAbbreviatedClassList(table);
    e1 = Objects().NewObject(kExceptionClass, 8);
    e2 = Objects().NewObject(kExceptionClass, 8);
    ClearDebugLog();
  }
  ~IntrinsicTableTest() override {
    fields.reset();
    Board::RestartBoard();
  }

  ObjectWorldFixture& Objects() { return fields->Objects(); }

  DebuggerOutputCapture quiet;  // provoked reports are echoed to the debugger
  std::optional<FieldWorld> fields;
  RAMReference abbreviated, e1, e2;
};

struct IntrinsicCase {
  const char* name;
  uint32_t number;
  ArgumentWord first;
  ArgumentWords arguments;
  ArgumentWord expected;
};

// Rows run in order, so a row may rely on what an earlier one changed.
void RunCases(const std::vector<IntrinsicCase>& cases) {
  for (const IntrinsicCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Intrinsic(IntrinsicNumber(c.number), c.first, c.arguments), c.expected) << std::hex << c.number;
  }
}

TEST_F(IntrinsicTableTest, IdentityClassesAndSizesOfObjects) {
  RAMReference object = Objects().NewObject(kTwoWordClass, 20);
  RAMReference inner = Objects().NewIndexical(object);
  RAMReference outer = Objects().NewIndexical(inner);
  RAMReference empty = Objects().NewIndexical(nilObject);
  RAMReference other = Objects().NewObject(kTwoWordClass, 8);
  RAMReference classObject = ClassListEntry(kTwoWordClass);
  RunCases({
      {"DirectID", 0x11, outer.Value(), {}, object.Value()},
      {"ShallowDirectID", 0x134, outer.Value(), {}, inner.Value()},
      {"ShallowDirectID of an object", 0x134, object.Value(), {}, object.Value()},
      {"HasObject", 0x3b, outer.Value(), {}, 1},
      {"HasObject of an empty indexical", 0x3b, empty.Value(), {}, 0},
      {"HasObject of a value that is no reference", 0x3b, 0x80000004, {}, 0},
      {"IsIndexical", 0x47, inner.Value(), {}, 1},
      {"IsIndexical of an object", 0x47, object.Value(), {}, 0},
      {"ClassNumberOfObject", 0x14, outer.Value(), {}, kTwoWordClass.Value()},
      {"Class", 0x36, object.Value(), {}, classObject.Value()},
      {"ClassFromNumber", 0x16f, kTwoWordClass.Value(), {}, classObject.Value()},
      {"AbbreviatedClassFromNumber", 0xf, kTwoWordClass.Value(), {}, abbreviated.Value()},
      {"AbbreviatedClassFromNumber of 0", 0xf, 0, {}, 0},
      {"FixedSizeByClassNumber", 0x170, kTwoWordClass.Value(), {}, 8},
      {"ObjectSize", 0x251, outer.Value(), {}, 20},
      {"FixedSize", 0x4b, object.Value(), {}, 8},
      {"ExtraSize", 0x234, outer.Value(), {}, 12},
      {"ExtraSize of nil", 0x234, 0, {}, 0},
      {"SetIndexical answers the previous target", 0xed, inner.Value(), Words({other.Value()}), object.Value()},
      {"the chain now ends at the new target", 0x11, outer.Value(), {}, other.Value()},
      {"SetIndexical refuses a loop", 0xed, inner.Value(), Words({outer.Value()}), other.Value()},
      {"SetIndexicalRaw", 0x433, empty.Value(), Words({object.Value()}), 0},
      {"the raw binding holds", 0x11, empty.Value(), {}, object.Value()},
  });
}

TEST_F(IntrinsicTableTest, CommittedIndexicalsAreShadowedWhenReboundByNumber) {
  RAMReference object = Objects().NewObject(kTwoWordClass, 8);
  RAMReference indexical = Objects().NewIndexical(nilObject);
  Locator::Of(indexical).SetCommitted();
  EXPECT_EQ(Intrinsic(IntrinsicNumber(0xed), indexical.Value(), Words({object.Value()})), 0u);
  ASSERT_EQ(fields->shadowCalls.size(), 1u);
  EXPECT_EQ(fields->shadowCalls[0].dataWord, 0u);
  EXPECT_EQ(Locator::Of(indexical).Generation(), Locator::kGenerationUncommitted);
}

// A native caller hands Try and the catching intrinsics its body by a host
// pointer; the body runs inside the frame.
struct Body {
  ArgumentWord intrinsic;
  ArgumentWord argument;
  uint32_t framesInside = 0;

  TryBody Record() {
    return {[](void* self) {
              Body& body = *static_cast<Body*>(self);
              body.framesInside = OpenTryFrameCount();
              Intrinsic(IntrinsicNumber(uint32_t(body.intrinsic)), body.argument);
            },
            this};
  }
};

TEST_F(IntrinsicTableTest, ExceptionsRaiseAndCatchByNumber) {
  Body fail{0x34, e1.Value()}, warn{0x64, e2.Value()}, commit{0x33, 0}, nothing{0x131, 1};
  TryBody failing = fail.Record(), warning = warn.Record(), committing = commit.Record(), quiet = nothing.Record();
  RunCases({
      {"Try resumed by Fail", 0x32, reinterpret_cast<ArgumentWord>(&failing), {}, e1.Value()},
      {"Try with an empty body", 0x32, 0, {}, 0},
      {"Try whose body commits", 0x32, reinterpret_cast<ArgumentWord>(&committing), {}, 0},
      {"CatchException catches its warning", 0xb, e2.Value(), Words({reinterpret_cast<ArgumentWord>(&warning)}),
       e2.Value()},
      {"CatchByClass catches a failure of the class", 0xe, kExceptionClass.Value(),
       Words({reinterpret_cast<ArgumentWord>(&failing)}), e1.Value()},
      {"CatchByClass of class 0 catches every failure", 0xe, 0, Words({reinterpret_cast<ArgumentWord>(&failing)}),
       e1.Value()},
      {"Warn with no frame naming it returns", 0x64, e2.Value(), {}, 0},
      {"SetCanFailWithoutRevert outside a user actor changes nothing and answers 1", 0x131, 1, {}, 1},
      {"RecoverAfter a silent exception", 0x11c, iSilentException.Value(), Words({7}), 0},
      {"Try around a body that changes nothing", 0x32, reinterpret_cast<ArgumentWord>(&quiet), {}, 0},
  });
  EXPECT_EQ(fail.framesInside, 1u);
  EXPECT_EQ(commit.framesInside, 1u);
  EXPECT_EQ(OpenTryFrameCount(), 0u);
  EXPECT_EQ(canFailWithoutRevert, 0u);
  // Commit with no frame open changes nothing; the simulator reports it.
  EXPECT_EQ(Intrinsic(IntrinsicNumber(0x33)), 0u);
  EXPECT_EQ(OpenTryFrameCount(), 0u);
  EXPECT_EQ(DebugLogContains("Try stack underflow - over Commit()-ed"), kSimulatorBuild);
}

TEST_F(IntrinsicTableTest, ActorsAndTheShutdownReasonByNumber) {
  RAMReference waiting = NewActorRecord(Objects());
  RunCases({
      {"SetCurrentExceptionReason", 0x12d, 0x2A, {}, 0},
      {"CurrentExceptionReason", 0x12c, 0, {}, 0x2A},
      {"FailSoon on an actor that is not running", 0x111, waiting.Value(), Words({e1.Value()}), 0},
      // The exception's record makes the reason "EXPT": the reason set
      // after it is the one that stays.
      {"SetShutdownExceptionAndReason", 0x376, e2.Value(), Words({9}), 0},
      {"SetShutdownReason", 0x375, 0x54455354, {}, 0},
  });
  EXPECT_EQ(Actor(waiting).Exception(), e1);
  EXPECT_EQ(TheVault().ShutdownReason(), 0x54455354u);
  EXPECT_EQ(TheVault().Exception(), e2.Value());
  EXPECT_EQ(TheVault().ExceptionReason(), 9u);
}

// The checksums continue a register the native caller passes by pointer;
// by number they answer what the direct calls answer.
TEST_F(IntrinsicTableTest, ChecksumsByNumber) {
  RAMReference holder = Objects().NewObject(kTwoWordClass, 16);
  Address bytes = Locator::Of(holder).BlockPointer();
  const char digits[] = "123456789";
  for (uint32_t i = 0; i < 9; ++i) Board::Store8(bytes + i, uint8_t(digits[i]));
  uint32_t reg = 0xFFFFFFFF;
  auto regWord = ArgumentWord(&reg);
  RunCases({
      {"CalcCRC32 of the nine digits", 0x5e, bytes.Value(), Words({9}), 0x340BC6D9},
      {"UpdateCRC32 with the first digit", 0xd2, '1', Words({0xFFFFFFFF}), UpdateCRC32('1', 0xFFFFFFFF)},
      {"AccumulateCRC32 of the first eight digits", 0x7c, bytes.Value(), Words({8, regWord}), 0},
      {"AccumulateByteCRC32 of the ninth", 0x18c, '9', Words({regWord}), 0},
  });
  EXPECT_EQ(reg, 0x340BC6D9u);
  // The wider forms take their bytes most significant first, as they stand
  // in memory.
  struct Wide {
    const char* name;
    uint32_t number;
    ArgumentWord first;
    ArgumentWords arguments;
    uint32_t count;  // bytes the form covers, from the start of the digits
  };
  for (const Wide& w : std::vector<Wide>{
           {"AccumulateHalfwordCRC32", 0x18d, 0x3132, Words({regWord}), 2},
           {"AccumulateWordCRC32", 0x18e, 0x31323334, Words({regWord}), 4},
           {"AccumulateDoublewordCRC32", 0x18f, bytes.Value(), Words({regWord}), 8},
           {"AccumulateHalfwordsCRC32", 0x190, bytes.Value(), Words({3, regWord}), 6},
           {"AccumulateWordsCRC32", 0x191, bytes.Value(), Words({2, regWord}), 8},
       }) {
    SCOPED_TRACE(w.name);
    reg = 0xFFFFFFFF;
    EXPECT_EQ(Intrinsic(IntrinsicNumber(w.number), w.first, w.arguments), 0u);
    EXPECT_EQ(reg, CalcCRC32(bytes, w.count));
  }
}

// With no actor running, ending the running actor and recovering from an
// exception that is not out-of-memory both restart the system.
TEST_F(IntrinsicTableTest, DestroyCurrentActorAndRecoverFromRestartByNumber) {
  currentActor = nilObject;
  EXPECT_EQ(Board::RunUntilStopped([] { Intrinsic(IntrinsicNumber(0x2f)); }), Board::BoardStop::kWarmReset);
  RAMReference exception = e1;
  EXPECT_EQ(Board::RunUntilStopped([&] { Intrinsic(IntrinsicNumber(0x19), exception.Value()); }),
            Board::BoardStop::kWarmReset);
  EXPECT_EQ(TheVault().Exception(), exception.Value());
}

// Every intrinsic these linked classes carry reaches a routine of its own:
// none runs the fallback that an unused code word runs, nor is left unbound.
// Power's ShutDownProperly (0x703) and EveryPowerUp (0x766) are the power
// manager's, in its library above the core, which this program does not link.
TEST_F(IntrinsicTableTest, EveryIntrinsicOfTheRuntimesClassesHasItsRoutine) {
  const NativeRoutine unentered = NativeCodeTable::Routine(SystemCode(kSystemRoutineCapacity - 1));
  constexpr uint32_t kPowerClass = 1141;
  constexpr uint32_t kShutDownProperlyIntrinsic = 0x703;
  constexpr uint32_t kEveryPowerUpIntrinsic = 0x766;
  for (uint32_t number : {1, 3, 4, 5, 167, 1141, 1300, 1301}) {
    const LinkedSystemClass* linked = FindLinkedSystemClass(ClassNumber(number));
    ASSERT_NE(linked, nullptr) << number;
    ASSERT_FALSE(linked->intrinsics.empty()) << number;
    for (const MethodEntry& intrinsic : linked->intrinsics) {
      SCOPED_TRACE(testing::Message() << number << " " << std::hex << intrinsic.Number());
      if (number == kPowerClass &&
          (intrinsic.Number() == kShutDownProperlyIntrinsic || intrinsic.Number() == kEveryPowerUpIntrinsic))
        continue;
      EXPECT_NE(intrinsic.codeAddress, kLinkedRoutineAbsent);
      EXPECT_NE(NativeCodeTable::Routine(intrinsic.codeAddress), unentered);
      // The field world stands in for the owning cluster with a test cluster.
      if (intrinsic.Number() == kShallowClusterIntrinsic.Value()) continue;
      EXPECT_EQ(IntrinsicList().Entry(intrinsic.Number()).code, intrinsic.codeAddress);
    }
  }
}

}  // namespace
