#include "Environments/Windows/ActorStacks/CPUStateSwitch.h"

#include <gtest/gtest.h>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include <cfenv>
#include <csignal>
#include <cstring>
#include <utility>
#include <vector>

#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"

#if defined(__x86_64__)
extern "C" void* SwitchCarryingRegisters(void* next, uint64_t seed, uint64_t* mismatches);
extern "C" void* SwitchHoldingRegisters(void* next, uint64_t seed, uint64_t* restored);
#endif

namespace {

// A host word of a record.
uintptr_t WordAt(const void* record, uint32_t offset) {
  uintptr_t word;
  std::memcpy(&word, static_cast<const std::byte*>(record) + offset, sizeof word);
  return word;
}
void SetWordAt(void* record, uint32_t offset, uintptr_t word) {
  std::memcpy(static_cast<std::byte*>(record) + offset, &word, sizeof word);
}

#if defined(__mips__)
// Values made from the seed in every callee-saved register (s0 to s7, the
// frame pointer, and f20 to f30), a switch to `next`, and, when this
// context is resumed, a count into *mismatches of whether any changed.
// Register variables hold their registers at the empty asm statements;
// between them the compiler keeps them there across the call, which saves
// none of them.
[[gnu::noinline]] void* SwitchCarryingRegisters(void* next, uint32_t seed, uint64_t* mismatches) {
  register uint32_t s0 asm("$16") = seed;
  register uint32_t s1 asm("$17") = seed + 1;
  register uint32_t s2 asm("$18") = seed + 2;
  register uint32_t s3 asm("$19") = seed + 3;
  register uint32_t s4 asm("$20") = seed + 4;
  register uint32_t s5 asm("$21") = seed + 5;
  register uint32_t s6 asm("$22") = seed + 6;
  register uint32_t s7 asm("$23") = seed + 7;
  register uint32_t fp asm("$30") = seed + 8;
  register double f20 asm("$f20") = double(seed) + 0.5;
  register double f30 asm("$f30") = double(seed) + 0.25;
  asm volatile("" : "+r"(s0), "+r"(s1), "+r"(s2), "+r"(s3), "+r"(s4), "+r"(s5), "+r"(s6), "+r"(s7), "+r"(fp),
               "+f"(f20), "+f"(f30));
  void* result = TavelCPUStateSwitch(next);
  asm volatile("" : "+r"(s0), "+r"(s1), "+r"(s2), "+r"(s3), "+r"(s4), "+r"(s5), "+r"(s6), "+r"(s7), "+r"(fp),
               "+f"(f20), "+f"(f30));
  const uint32_t differ = (s0 ^ seed) | (s1 ^ (seed + 1)) | (s2 ^ (seed + 2)) | (s3 ^ (seed + 3)) |
                          (s4 ^ (seed + 4)) | (s5 ^ (seed + 5)) | (s6 ^ (seed + 6)) | (s7 ^ (seed + 7)) |
                          (fp ^ (seed + 8));
  *mismatches += differ != 0 || f20 != double(seed) + 0.5 || f30 != double(seed) + 0.25;
  return result;
}
#endif

// A stack from the arena and the record that starts it.
struct TestStack {
  Address bottom;
  void* record = nullptr;

  TestStack(ActorStackStart start, void* parameter, uint32_t size = 4096) : bottom(NewActorStackSegment(size)) {
    void* top = Board::HostPointer(bottom + ActorStackSegmentSize(bottom));
    record = PrepareActorStack(top, start, parameter);
  }
  ~TestStack() { FreeActorStackSegment(bottom); }
  bool Holds(const void* p) const { return ActorStackSegmentHolding(SimulatedAddressOf(p)).bottom == bottom; }
};

class CPUStateSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override { InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize); }
  void TearDown() override {
    gHighLevelStateSwitchHook = nullptr;
    ResetStackArena();
  }
};

TEST_F(CPUStateSwitchTest, ANewStacksRecordResumesAtItsEntryWithDefaultControlWords) {
  TestStack stack([](void*, void*) {}, nullptr);
  const void* record = stack.record;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % CPUStateRecordFields::alignment, 0u);
  EXPECT_TRUE(stack.Holds(record));
  EXPECT_TRUE(stack.Holds(static_cast<const std::byte*>(record) + CPUStateRecordFields::size + 7));
  EXPECT_EQ(uint32_t(WordAt(record, CPUStateRecordFields::markerOffset)), kNewStackMarker);
  EXPECT_EQ(WordAt(record, CPUStateRecordFields::framePointerOffset), 0u);
  EXPECT_NE(WordAt(record, CPUStateRecordFields::returnAddressOffset), 0u);
  EXPECT_EQ(WordAt(record, CPUStateRecordFields::returnAddressOffset), WordAt(record, CPUStateRecordFields::size));
#if defined(__x86_64__)
  EXPECT_EQ(WordAt(record, CPUStateRecordFields::mxcsrOffset) & 0xFFFFFFFF, kInitialMXCSR);
  uint16_t x87;
  std::memcpy(&x87, static_cast<const std::byte*>(record) + CPUStateRecordFields::x87ControlOffset, 2);
  EXPECT_EQ(x87, kInitialX87Control);
#else
  uint32_t fcsr;
  std::memcpy(&fcsr, static_cast<const std::byte*>(record) + CPUStateRecordFields::fcsrOffset, 4);
  EXPECT_EQ(fcsr, kInitialFCSR);
#endif
  for (uint32_t offset = 0; offset < 32; offset += sizeof(uintptr_t)) EXPECT_EQ(WordAt(record, offset), 0u) << offset;
}

struct FirstRun {
  void* previous = nullptr;
  void* parameter = nullptr;
  const void* frame = nullptr;
};
FirstRun gFirstRun;

TEST_F(CPUStateSwitchTest, SwitchingToANewStackStartsItWithThePreviousRecord) {
  gFirstRun = {};
  int parameter = 0;
  TestStack stack(
      [](void* previous, void* p) {
        gFirstRun = {previous, p, __builtin_frame_address(0)};
        LeaveActorStackForGood(previous);
      },
      &parameter);
  const void* hostFrame = __builtin_frame_address(0);
  void* result = CPUStateSwitch(stack.record);

  // The start routine ran on the new stack, handed the host's record (on
  // the host's stack, just below this frame) and its parameter.
  EXPECT_EQ(gFirstRun.parameter, &parameter);
  EXPECT_TRUE(stack.Holds(gFirstRun.frame));
  EXPECT_TRUE(SimulatedAddressOf(gFirstRun.previous).IsNil());
  EXPECT_LT(gFirstRun.previous, hostFrame);
  // Back here, the result is the record the stack left on itself, below
  // the start routine's frame.
  EXPECT_TRUE(stack.Holds(result));
  EXPECT_EQ(WordAt(result, CPUStateRecordFields::returnAddressOffset), WordAt(result, CPUStateRecordFields::size));
  EXPECT_LT(reinterpret_cast<uintptr_t>(result), reinterpret_cast<uintptr_t>(gFirstRun.frame));
}

TEST_F(CPUStateSwitchTest, AStackLeftForGoodCanBeFreedAndItsBytesUsedAgain) {
  for (int round = 0; round < 3; ++round) {
    int ran = 0;
    TestStack stack([](void* previous, void* p) {
      ++*static_cast<int*>(p);
      LeaveActorStackForGood(previous);
    }, &ran);
    CPUStateSwitch(stack.record);
    EXPECT_EQ(ran, 1);
  }
}

TEST_F(CPUStateSwitchTest, ExceptionsUnwindWithinAnActorStack) {
  struct Outcome {
    int caught = 0;
    bool destroyed = false;
  } outcome;
  TestStack stack([](void* previous, void* p) {
    auto* result = static_cast<Outcome*>(p);
    try {
      struct Owner {
        bool* destroyed;
        ~Owner() { *destroyed = true; }
      } owner{&result->destroyed};
      throw 42;
    } catch (int value) {
      result->caught = value;
    }
    LeaveActorStackForGood(previous);
  }, &outcome);
  CPUStateSwitch(stack.record);
  EXPECT_EQ(outcome.caught, 42);
  EXPECT_TRUE(outcome.destroyed);
}

// Two stacks switching to each other, each checking that its registers,
// control words and locals come back as it left them.
struct PingPong {
  void* host = nullptr;
  void* other = nullptr;  // the record of the stack not running
  uint64_t switches = 0;
  uint64_t limit = 0;
  uint64_t registerMismatches = 0;
  uint64_t controlWordMismatches = 0;
  uint64_t localMismatches = 0;
};
PingPong gPingPong;

// The floating-point control word: each side rounds its own way.
#if defined(__x86_64__)
uint32_t ControlWord() { return _mm_getcsr(); }
void SetControlWord(uint32_t word) { _mm_setcsr(word); }
const uint32_t kDefaultControlWord = kInitialMXCSR;
const uint32_t kTowardZero = kInitialMXCSR | _MM_ROUND_TOWARD_ZERO;
#else
uint32_t ControlWord() { return uint32_t(std::fegetround()); }
void SetControlWord(uint32_t word) { std::fesetround(int(word)); }
const uint32_t kDefaultControlWord = FE_TONEAREST;
const uint32_t kTowardZero = FE_TOWARDZERO;
#endif

void PingPongSide(void* previous, void* parameter) {
  const auto side = reinterpret_cast<uintptr_t>(parameter);
  const uint32_t mxcsr = side == 1 ? kTowardZero : kDefaultControlWord;
  SetControlWord(mxcsr);
  if (side == 1) {
    gPingPong.host = previous;
  } else {
    gPingPong.other = previous;
  }
  uint64_t local = side * 0x1000000;
  while (gPingPong.switches < gPingPong.limit) {
    ++gPingPong.switches;
    ++local;
    const uint64_t expected = local;
    void* next = gPingPong.other;
    gPingPong.other = SwitchCarryingRegisters(next, side * 0x100 + (local << 8), &gPingPong.registerMismatches);
    gPingPong.controlWordMismatches += ControlWord() != mxcsr;
    gPingPong.localMismatches += local != expected;
  }
  SetControlWord(kDefaultControlWord);
  LeaveActorStackForGood(gPingPong.host);
}

TEST_F(CPUStateSwitchTest, APingPongOfAHundredThousandSwitchesKeepsEveryRegister) {
  gPingPong = {};
  gPingPong.limit = 100000;
  TestStack first(&PingPongSide, reinterpret_cast<void*>(1));
  TestStack second(&PingPongSide, reinterpret_cast<void*>(2));
  gPingPong.other = second.record;
  const uint32_t hostCSR = ControlWord();
  CPUStateSwitch(first.record);
  EXPECT_EQ(ControlWord(), hostCSR);
  EXPECT_EQ(gPingPong.switches, 100000u);
  EXPECT_EQ(gPingPong.registerMismatches, 0u);
  EXPECT_EQ(gPingPong.controlWordMismatches, 0u);
  EXPECT_EQ(gPingPong.localMismatches, 0u);
}

std::vector<std::pair<void*, void*>> gHookCalls;

TEST_F(CPUStateSwitchTest, TheHighLevelStateHookSeesTheSavedAndTheResumedRecord) {
  gHookCalls.clear();
  // As the kernel will: a record on an actor stack is stored through the
  // memory API at its address in the space.
  gHighLevelStateSwitchHook = [](void* saved, void* next) {
    gHookCalls.emplace_back(saved, next);
    Address record = SimulatedAddressOf(saved);
    if (!record.IsNil()) Board::Store32(record + CPUStateRecordFields::highLevelStateOffset, 0x0C0FFEE0);
  };
  TestStack stack([](void* previous, void*) { LeaveActorStackForGood(previous); }, nullptr);
  void* target = stack.record;
  void* result = CPUStateSwitch(target);
  ASSERT_EQ(gHookCalls.size(), 2u);
  void* hostRecord = gHookCalls[0].first;
  EXPECT_EQ(gHookCalls[0].second, target);
  EXPECT_EQ(gHookCalls[1], std::make_pair(result, hostRecord));
  EXPECT_EQ(Board::Load32(SimulatedAddressOf(result)), 0x0C0FFEE0u);
}

Address gHookStoresAt;

#if defined(__x86_64__)
TEST_F(CPUStateSwitchTest, APowerLossInTheHookUnwindsWithTheCallersRegisters) {
  // The hook stores, as the kernel's saves the actor state; the power fails
  // at that store, before anything switched.
  TestStack stack([](void* previous, void*) { LeaveActorStackForGood(previous); }, nullptr);
  gHookStoresAt = stack.bottom;
  gHighLevelStateSwitchHook = [](void*, void*) { Board::Store32(gHookStoresAt, 1); };
  constexpr uint64_t kSeed = 0x5EED00001234AB00ull;
  uint64_t restored[6] = {};
  Board::ArmPowerLoss(0);
  bool lost = false;
  try {
    SwitchHoldingRegisters(stack.record, kSeed, restored);
  } catch (const Board::PowerLoss&) {
    lost = true;
  }
  Board::DisarmPowerLoss();
  ASSERT_TRUE(lost);
  const char* names[] = {"rbx", "r12", "r13", "r14", "r15", "rbp"};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(restored[i], kSeed + i) << names[i];
}
#endif

// A switch whose hook the power loss cut was never made: the context that
// began it goes on on its own stack (the sanitizer's view of it included),
// and its next switch, to the same record, runs as any other. Cut once on
// the host's stack, once on an actor stack.
int gStarted = 0;

void CutThenSwitch(void* next) {
  Board::ArmPowerLoss(0);
  EXPECT_THROW(CPUStateSwitch(next), Board::PowerLoss);
  Board::DisarmPowerLoss();
  const int before = gStarted;
  CPUStateSwitch(next);
  EXPECT_EQ(gStarted, before + 1);
}

TEST_F(CPUStateSwitchTest, ASwitchCutInItsHookLeavesTheNextSwitchWorking) {
  gStarted = 0;
  auto started = [](void* previous, void*) {
    ++gStarted;
    LeaveActorStackForGood(previous);
  };
  TestStack fromHost(started, nullptr);
  TestStack fromActor(started, nullptr);
  TestStack actor([](void* previous, void* next) {
    CutThenSwitch(next);
    LeaveActorStackForGood(previous);
  }, fromActor.record);
  gHookStoresAt = actor.bottom;
  gHighLevelStateSwitchHook = [](void*, void*) { Board::Store32(gHookStoresAt, 1); };
  CutThenSwitch(fromHost.record);
  CPUStateSwitch(actor.record);
  EXPECT_EQ(gStarted, 2);
}

TEST_F(CPUStateSwitchTest, AnOverwrittenWordAboveASavedRecordStopsTheSwitchWithABreakpointTrap) {
  TestStack stack([](void* previous, void*) {
    for (;;) previous = CPUStateSwitch(previous);
  }, nullptr);
  void* saved = CPUStateSwitch(stack.record);  // the stack is now stopped in its loop
  // Resuming it works while its stack is intact...
  saved = CPUStateSwitch(saved);
  ASSERT_TRUE(stack.Holds(saved));
  // ...and traps once the word above its record is overwritten.
  SetWordAt(saved, CPUStateRecordFields::size, WordAt(saved, CPUStateRecordFields::size) ^ 0x10);
  EXPECT_EXIT(CPUStateSwitch(saved), ::testing::KilledBySignal(SIGTRAP), "");
}

TEST_F(CPUStateSwitchTest, AnOverwrittenNewRecordTrapsToo) {
  TestStack stack([](void*, void*) {}, nullptr);
  SetWordAt(stack.record, CPUStateRecordFields::size, 0x1234);
  EXPECT_EXIT(CPUStateSwitch(stack.record), ::testing::KilledBySignal(SIGTRAP), "");
}

TEST_F(CPUStateSwitchTest, TheSpillHoldsTheCalleeSavedRegisters) {
#if defined(__x86_64__)
  constexpr uint64_t kMarker = 0x5EED0000CAFEF00Dull;
  register uint64_t inR15 asm("r15") = kMarker;
  register uint64_t inRbx asm("rbx") = kMarker + 1;
#else
  constexpr uint32_t kMarker = 0xCAFEF00Du;
  register uint32_t inR15 asm("$23") = kMarker;
  register uint32_t inRbx asm("$16") = kMarker + 1;
#endif
  asm volatile("" : "+r"(inR15), "+r"(inRbx));
  CalleeSavedRegisters spilled{};
  SpillCalleeSavedRegisters(&spilled);
  asm volatile("" : "+r"(inR15), "+r"(inRbx));
#if defined(__x86_64__)
  EXPECT_EQ(spilled.r15, kMarker);
  EXPECT_EQ(spilled.rbx, kMarker + 1);
#else
  EXPECT_EQ(spilled.s[7], kMarker);
  EXPECT_EQ(spilled.s[0], kMarker + 1);
#endif
}

TEST(SimulatedAddressOfTest, AnswersAddressesInTheSpaceOnly) {
  EXPECT_EQ(SimulatedAddressOf(Board::HostPointer(Board::kActorStackArena.base + 0x40)),
            Board::kActorStackArena.base + 0x40);
  int onHostStack = 0;
  EXPECT_TRUE(SimulatedAddressOf(&onHostStack).IsNil());
}

}  // namespace
