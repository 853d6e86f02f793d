#include "Underpinnings/ObjectFramework/ObjectCallSite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/Packages/MethodPatch.h"

namespace {

constexpr uint32_t kFieldOffset = 4;
// The fixture's world has 256 locators: the run makes at most this many
// class objects, objects and indexicals.
constexpr uint32_t kLocatorBudget = 180;
constexpr size_t kMostClasses = 28;
constexpr uint32_t kGetter = 0x40;
constexpr uint32_t kSetter = 0x41;
constexpr uint32_t kBitSetter = 0x42;
// Native operations 0x30 to 0x37, then the accessors.
constexpr std::array<uint32_t, 11> kOperations = {0x30, 0x31, 0x32, 0x33, 0x34, 0x35,
                                                  0x36, 0x37, kGetter, kSetter, kBitSetter};

template <int... N>
std::array<CodeWord, sizeof...(N)> Codes(std::integer_sequence<int, N...>) {
  return {MethodCode<N>()...};
}

// What one call did: its answer, and the test method it ran (if any) with
// the receiver and cached register it got, and the field afterwards.
struct Outcome {
  ArgumentWord answer = 0;
  std::optional<RecordedCall> call;
  uint32_t field = 0;
};

bool SameCall(const std::optional<RecordedCall>& a, const std::optional<RecordedCall>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->method == b->method && a->receiver == b->receiver && a->cachedRegister == b->cachedRegister &&
                a->selector == b->selector && a->arguments.words[0] == b->arguments.words[0]);
}

class ObjectCallSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallAutoGetSetRoutines();
    codes = Codes(std::make_integer_sequence<int, 32>{});
    world.DefineClass(ClassNumber(1), {});
    // The class list is made long enough for every class of a test at
    // once, so that entering one later changes its entries without growing
    // it (growing flushes the cache, and hides a change that does not).
    world.DefineClass(ClassNumber(60), {.precedence = {1}, .operations = {NativeEntry(0x7F, codes[0])}});
  }

  // A class under a random chain of the classes defined so far, with a
  // random part of the operations (the native ones with methods 0 to 15).
  ClassParts RandomClass() {
    ClassParts parts;
    for (uint32_t c : defined)
      if (rng() % 3 == 0) parts.precedence.push_back(c);
    std::reverse(parts.precedence.begin(), parts.precedence.end());
    parts.precedence.push_back(1);
    for (uint32_t op : kOperations) {
      if (rng() % 5 >= 2) continue;
      if (op == kGetter) parts.operations.push_back(MethodEntry::Make(0, op, kFieldOffset));
      else if (op == kSetter) parts.operations.push_back(MethodEntry::Make(1, op, kFieldOffset));
      else if (op == kBitSetter) parts.operations.push_back(MethodEntry::Make(2 * 3 + 1, op, kFieldOffset));  // Bit0
      else parts.operations.push_back(NativeEntry(op, codes[rng() % 16]));
    }
    return parts;
  }

  bool Spend(uint32_t locators) {
    if (locatorsUsed + locators > kLocatorBudget) return false;
    locatorsUsed += locators;
    return true;
  }

  void DefineNewClass() {
    if (!Spend(4)) return;
    uint32_t number = nextClass++;
    world.DefineClass(ClassNumber(number), RandomClass());
    defined.push_back(number);
    for (int i = 0; i < 2; ++i) AddObject(number);
  }

  void AddObject(uint32_t classNumber) {
    RAMReference object = world.World().NewObject(ClassNumber(classNumber), 8);
    WriteWordField(object, kFieldOffset, 0x1000 + uint32_t(receivers.size()));
    receivers.push_back(object.Value());
    if (rng() % 4 == 0) receivers.push_back(world.World().NewIndexical(object).Value());
  }

  // A patch of one operation of one class, with a method of 16 to 31, in
  // the patched class list; cleared again by the next call half the time.
  void ChangePatches() {
    if (patched && rng() % 2 == 0) {
      PatchedObjectMethods().Set(0, kNilAddress);
      patched = false;
      return;
    }
    uint32_t classNumber = defined[rng() % defined.size()];
    uint32_t op = kOperations[rng() % 8];
    Address block = AllocatableBlock(world.World().NewNonrelocatableBlock(64, 0, nilObject, ClassNumber(1))).Data();
    Address methods = block + 16;
    Board::Store32(block, classNumber);
    Board::Store32(block + 4, methods.Value());
    Board::Store32(block + 8, kPatchedClassListSentinel);
    Board::Store32(block + 12, 0);
    Board::Store32(methods, MethodData::MakeHeader(true, 1, 8));
    Board::Store16(methods + 4, uint16_t(op));
    Board::Store16(methods + 6, uint16_t(op));
    Board::Store16(methods + 8, 0);
    Board::Store32(methods + 12, (uint32_t(kNativeMethodKind) << 24) | op);
    Board::Store32(methods + 16, codes[16 + rng() % 16]);
    PatchedObjectMethods().Set(1, block);
    patched = true;
  }

  // One of the changes the system makes to what dispatch finds. A class
  // that replaces another and a patch are followed by a cache flush, as
  // the system does after them; new classes change the class list and the
  // direct dispatch list with no flush.
  void RandomChange() {
    switch (rng() % 4) {
      case 0:
        FlushObjectMethodCache();
        break;
      case 1:
        if (defined.size() < kMostClasses) {
          DefineNewClass();
          break;
        }
        [[fallthrough]];
      case 2: {
        uint32_t number = defined[rng() % defined.size()];
        if (Spend(1)) world.DefineClass(ClassNumber(number), RandomClass());
        FlushObjectMethodCache();
        break;
      }
      case 3:
        ChangePatches();
        FlushObjectMethodCache();
        break;
    }
  }

  template <class Call>
  Outcome Run(ArgumentWord receiver, Call call) {
    ClassWorldFixture::ClearCalls();
    Outcome outcome;
    outcome.answer = call();
    EXPECT_LE(ClassWorldFixture::Calls().size(), 1u);
    if (!ClassWorldFixture::Calls().empty()) outcome.call = ClassWorldFixture::Calls().back();
    outcome.field = ReadWordField(RAMReference(uint32_t(receiver)), kFieldOffset);
    return outcome;
  }

  ClassWorldFixture world;
  std::mt19937 rng{20261227};
  std::array<CodeWord, 32> codes{};
  std::vector<uint32_t> defined;
  std::vector<ArgumentWord> receivers = {0, 0x12345};  // nil and a number
  uint32_t nextClass = 5;
  uint32_t locatorsUsed = 0;
  bool patched = false;
  std::array<ObjectCallSite, kOperations.size()> sites{};
};

// Seeded random calls through call sites, each against the full path with
// the same receiver and operation, interleaved with flushes, class-list and
// direct-list changes and patches: the same method, receiver, cached
// register and answer, call by call, and the same field after a setter.
TEST_F(ObjectCallSiteTest, EveryCallRunsWhatTheFullPathRuns) {
  for (int i = 0; i < 12; ++i) DefineNewClass();
  uint32_t hits = 0, skipped = 0;
  for (int step = 0; step < 20000; ++step) {
    if (rng() % 50 == 0) RandomChange();
    uint32_t s = rng() % kOperations.size();
    OperationNumber operation(kOperations[s]);
    ArgumentWord receiver = receivers[rng() % receivers.size()];
    ArgumentWords arguments = Arguments(rng() % 3);
    uint32_t field = ReadWordField(RAMReference(uint32_t(receiver)), kFieldOffset);
    auto full = [&] { return Run(receiver, [&] { return ObjectMethod(receiver, operation, arguments); }); };
    auto site = [&] { return Run(receiver, [&] { return sites[s].Call(receiver, operation, arguments); }); };
    bool siteFirst = rng() % 2 == 0;
    Outcome first = siteFirst ? site() : full();
    // The setter's store is undone, so that both calls start from the same field.
    if (IsUsableReference(uint32_t(receiver))) WriteWordField(RAMReference(uint32_t(receiver)), kFieldOffset, field);
    Outcome second = siteFirst ? full() : site();
    const Outcome& bySite = siteFirst ? first : second;
    const Outcome& byFullPath = siteFirst ? second : first;
    ASSERT_EQ(bySite.answer, byFullPath.answer) << "step " << step;
    ASSERT_TRUE(SameCall(bySite.call, byFullPath.call)) << "step " << step;
    ASSERT_EQ(bySite.field, byFullPath.field) << "step " << step;
    uint32_t reference = uint32_t(receiver);
    if (!IsUsableReference(reference)) continue;
    uint32_t classNumber = Locator::Of(RAMReference(reference)).FlagsAndClass() & 0x1FFFFF;
    if (sites[s].HoldsClass(classNumber)) ++hits;
    if (sites[s].SkipsTheCall(classNumber)) ++skipped;
  }
  // The run exercised the sites' own paths, not only their misses.
  EXPECT_GT(hits, 2000u);
  EXPECT_GT(skipped, 500u);
}

ArgumentWord ViaMacro(ArgumentWord receiver) { return TAVEL_OBJECT_METHOD(receiver, OperationNumber(0x30)); }

// A site keeps its class and epoch: a change of what dispatch finds (here a
// new class that makes a unique operation shared, which changes only the
// direct dispatch list) reaches the next call, and a restart's bring-up
// empties every site.
TEST_F(ObjectCallSiteTest, AChangeOfTheListsReachesTheNextCall) {
  world.DefineClass(ClassNumber(5), {.precedence = {1}, .operations = {NativeEntry(0x30, codes[1])}});
  world.DefineClass(ClassNumber(6), {.precedence = {1}});
  world.DefineClass(ClassNumber(7), {.precedence = {1}});
  ArgumentWord six = world.World().NewObject(ClassNumber(6), 8).Value();
  EXPECT_EQ(ViaMacro(six), 1u);  // the direct list answers class 5's method for any receiver
  EXPECT_EQ(ViaMacro(six), 1u);
  world.DefineClass(ClassNumber(7), {.precedence = {1}, .operations = {NativeEntry(0x30, codes[2])}});
  EXPECT_EQ(ViaMacro(six), 0u);  // shared now: class 6 has no method
  ObjectCallSite site;
  site.Call(six, OperationNumber(0x30));
  EXPECT_TRUE(site.HoldsClass(6));
  InstallDispatcherRoutines();
  EXPECT_FALSE(site.HoldsClass(6));
}

// A site reads the field itself for getters of every width, each as its
// routine reads it: the word getter's own key must not catch the narrower
// ones, which would then answer the whole word.
TEST_F(ObjectCallSiteTest, EachGetterReadsItsOwnWidth) {
  const struct {
    const char* what;
    uint8_t kind;
  } cases[] = {
      {"a word", 0},
      {"a halfword", 2},
      {"a byte", 4},
      {"a bit", 6},
  };
  ClassParts parts{.precedence = {1}};
  for (uint32_t i = 0; i < std::size(cases); ++i)
    parts.operations.push_back(MethodEntry::Make(cases[i].kind, 0x50 + i, kFieldOffset));
  world.DefineClass(ClassNumber(5), parts);
  RAMReference five = world.World().NewObject(ClassNumber(5), 8);
  WriteWordField(five, kFieldOffset, 0x8182F3A5);
  std::vector<ArgumentWord> answers;
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    OperationNumber operation(0x50 + i);
    ArgumentWord expected = ObjectMethod(five.Value(), operation);
    ObjectCallSite site;
    EXPECT_EQ(site.Call(five.Value(), operation), expected) << cases[i].what;  // fills the site
    ASSERT_TRUE(site.SkipsTheCall(5)) << cases[i].what;
    EXPECT_EQ(site.Call(five.Value(), operation), expected) << cases[i].what;
    answers.push_back(expected);
  }
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(std::unique(answers.begin(), answers.end()), answers.end()) << "the widths read alike";
}

// The field's address is the data word plus the offset in the space's 32
// bits, as the routine adds them: a data word at the top of the space
// wraps round to its bottom (here the word at address 0), for the site's
// own read of the field too.
TEST_F(ObjectCallSiteTest, AWordGetterAddsTheOffsetAsItsRoutineDoes) {
  world.DefineClass(ClassNumber(5), {.precedence = {1}, .operations = {MethodEntry::Make(0, kGetter, kFieldOffset)}});
  RAMReference five = world.World().NewObject(ClassNumber(5), 8);
  Board::Store32(Address(five.Value()), 0u - kFieldOffset);  // the data word, just after the flags word
  ArgumentWord expected = ObjectMethod(five.Value(), OperationNumber(kGetter));
  EXPECT_EQ(expected, Board::Load32(Address(0)));
  ObjectCallSite site;
  EXPECT_EQ(site.Call(five.Value(), OperationNumber(kGetter)), expected);
  ASSERT_TRUE(site.SkipsTheCall(5));
  EXPECT_EQ(site.Call(five.Value(), OperationNumber(kGetter)), expected);
}

// A locator whose class field names a class that a getter's site holds,
// with its read hitch set (here an indexical that carries the class of its
// target), is read by the routine, which follows it: the site does not
// take its data word for the object's own.
TEST_F(ObjectCallSiteTest, AGetterSiteLeavesAHitchedReadToItsRoutine) {
  world.DefineClass(ClassNumber(5), {.precedence = {1}, .operations = {MethodEntry::Make(0, kGetter, kFieldOffset)}});
  RAMReference five = world.World().NewObject(ClassNumber(5), 8);
  WriteWordField(five, kFieldOffset, 0x5151);
  RAMReference hitched =
      world.World().NewLocator((Locator::kIndirect << Locator::kindPos) | Locator::hitchesMask | 5, five.Value());
  ObjectCallSite site;
  EXPECT_EQ(site.Call(five.Value(), OperationNumber(kGetter)), 0x5151u);
  ASSERT_TRUE(site.SkipsTheCall(5));
  EXPECT_EQ(ObjectMethod(hitched.Value(), OperationNumber(kGetter)), 0x5151u);
  EXPECT_EQ(site.Call(hitched.Value(), OperationNumber(kGetter)), 0x5151u);
}

// Sites are not filled where the full path depends on more than the class:
// an indexical, nil, and operations outside 1 to 0xFFFF.
TEST_F(ObjectCallSiteTest, IndexicalsAndNilAreNeverHeld) {
  world.DefineClass(ClassNumber(5), {.precedence = {1}, .operations = {NativeEntry(0x30, codes[1])}});
  world.DefineClass(ClassNumber(6), {.precedence = {1}, .operations = {NativeEntry(0x30, codes[2])}});
  RAMReference object = world.World().NewObject(ClassNumber(5), 8);
  RAMReference indexical = world.World().NewIndexical(object);
  ObjectCallSite site;
  EXPECT_EQ(site.Call(indexical.Value(), OperationNumber(0x30)), 1u);
  EXPECT_EQ(ClassWorldFixture::Calls().back().receiver, object.Value());
  EXPECT_FALSE(site.HoldsClass(0));
  EXPECT_EQ(site.Call(0, OperationNumber(0x30)), 0u);
  EXPECT_FALSE(site.HoldsClass(0));
  EXPECT_EQ(site.Call(object.Value(), OperationNumber(0x30)), 1u);
  EXPECT_TRUE(site.HoldsClass(5));
}

// The run-soon hook in slot 9 runs for calls through a site too.
ArgumentWord gHookCalls = 0;
ArgumentWord CountingHook(ArgumentWord, const ArgumentWords&, uint32_t) { return ++gHookCalls; }

TEST_F(ObjectCallSiteTest, TheRunSoonSlotIsHonoured) {
  world.DefineClass(ClassNumber(5), {.precedence = {1}, .operations = {NativeEntry(0x30, codes[1])}});
  ArgumentWord five = world.World().NewObject(ClassNumber(5), 8).Value();
  ObjectCallSite site;
  EXPECT_EQ(site.Call(five, OperationNumber(0x30)), 1u);
  NativeCodeTable::RegisterSystemRoutine(SystemCode(3990), &CountingHook);
  SetObjectDispatchSlot(SystemCode(3990));
  EXPECT_EQ(site.Call(five, OperationNumber(0x30)), 1u);  // the hook's answer
  EXPECT_EQ(gHookCalls, 1u);
  SetObjectDispatchSlot(DispatcherCode::kDispatchObjectMethod);
  EXPECT_EQ(site.Call(five, OperationNumber(0x30)), 1u);
  EXPECT_EQ(gHookCalls, 1u);
  EXPECT_EQ(DispatcherRecord().operationSelector, 0x30u);
}

// The hook set and taken away again with nothing else changing, for a site
// that calls its routine and for sites that read or write the field
// themselves: while it is set every call runs it (the field untouched), and
// afterwards the sites answer from what they held before.
TEST_F(ObjectCallSiteTest, TheRunSoonSlotIsHonouredWhenNothingElseChanges) {
  NativeCodeTable::RegisterSystemRoutine(SystemCode(3991), &CountingHook);
  world.DefineClass(ClassNumber(5), {.precedence = {1},
                                     .operations = {NativeEntry(0x30, codes[1]), MethodEntry::Make(0, kGetter, kFieldOffset),
                                                    MethodEntry::Make(1, kSetter, kFieldOffset)}});
  RAMReference five = world.World().NewObject(ClassNumber(5), 8);
  WriteWordField(five, kFieldOffset, 0x77);
  const struct {
    const char* what;
    uint32_t operation;
    ArgumentWord answer;  // without the hook
    bool skipsTheCall;
  } cases[] = {
      {"a routine", 0x30, 1, false},
      {"a getter", kGetter, 0x77, true},
      {"a setter", kSetter, 0, true},
  };
  for (const auto& c : cases) {
    ObjectCallSite site;
    ArgumentWords arguments = Arguments(0x77);
    EXPECT_EQ(site.Call(five.Value(), OperationNumber(c.operation), arguments), c.answer) << c.what;
    ASSERT_EQ(site.SkipsTheCall(5), c.skipsTheCall) << c.what;
    ArgumentWord hookCalls = gHookCalls;
    SetObjectDispatchSlot(SystemCode(3991));
    EXPECT_EQ(site.Call(five.Value(), OperationNumber(c.operation), Arguments(0x99)), hookCalls + 1) << c.what;
    EXPECT_EQ(ReadWordField(five, kFieldOffset), 0x77u) << c.what;
    SetObjectDispatchSlot(DispatcherCode::kDispatchObjectMethod);
    EXPECT_TRUE(site.HoldsClass(5)) << c.what;
    EXPECT_EQ(site.Call(five.Value(), OperationNumber(c.operation), arguments), c.answer) << c.what;
    EXPECT_EQ(gHookCalls, hookCalls + 1) << c.what;
  }
}

}  // namespace
