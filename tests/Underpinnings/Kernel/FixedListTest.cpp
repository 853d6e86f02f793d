#include "Underpinnings/Kernel/FixedList.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "ListWorld.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/Kernel/ListGrowth.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace {

constexpr ClassNumber kStrideClass{1380};    // FixedList with a test-chosen stride
constexpr ClassNumber kOwningClass{1381};    // FixedList whose initial format is 13
constexpr ClassNumber kRecordingClass{1382};  // FixedList with ReplaceElementsAt overridden
constexpr ClassNumber kStuckClass{1383};     // FixedList whose SetObjectSize leaves the block as it is
constexpr uint32_t kFixedWords = 2;

// The test class's stride: gStride, or the one set for the receiver; every
// send is counted, so that a test sees what the stride cache asks.
uint32_t gStride = 4;
uint32_t gStrideSends = 0;
std::map<uint32_t, uint32_t> gStrideOf;
ArgumentWord TestStride(ArgumentWord self, const ArgumentWords&, uint32_t) {
  ++gStrideSends;
  auto found = gStrideOf.find(uint32_t(self));
  return found != gStrideOf.end() ? found->second : gStride;
}

// A resize routine that answers without resizing, as a damaged class's
// routine may.
ArgumentWord LeaveTheSize(ArgumentWord, const ArgumentWords&, uint32_t) { return 0; }

using Word = std::array<uint8_t, 4>;
Word W(uint32_t value) {
  return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

bool Marked(RAMReference object) { return CommonHeader::OfData(DataOf(object)).ExtraIsListBlock(); }

class FixedListTest : public ::testing::Test, public ListWorld {
 protected:
  FixedListTest() {
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4200), &TestStride);
    gStride = 4;
    gStrideSends = 0;
    gStrideOf.clear();
    world.classes.DefineClass(kStrideClass, {.precedence = {486, 1}, .operations = {NativeEntry(0x23, SystemCode(4200))}});
    world.classes.DefineClass(kOwningClass, {.precedence = {486, 1}, .operations = {NativeEntry(0xca6, MethodCode<13>())}});
    world.classes.DefineClass(kRecordingClass,
                              {.precedence = {486, 1}, .operations = {NativeEntry(0xa88, MethodCode<1>())}});
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4201), &LeaveTheSize);
    world.classes.DefineClass(kStuckClass, {.precedence = {486, 1},
                                            .operations = {NativeEntry(kSetObjectSizeOperation.Value(), SystemCode(4201))}});
    for (ClassNumber k : {kFixedListClass, kStrideClass, kOwningClass, kRecordingClass, kStuckClass})
      world.SetFixedWords(k, kFixedWords);
    gCurrentCluster = world.NewCluster();
    EnterListExceptions();
    ClassWorldFixture::ClearCalls();
  }

  RAMReference New(ClassNumber k = kFixedListClass, const NewFixedListParameters* parameters = nullptr) {
    return RAMReference(uint32_t(ClassMethod(k, kNewClassOperation, Arguments(parameters))));
  }
  // A list of class k holding the words.
  RAMReference ListOf(std::vector<uint32_t> words, ClassNumber k = kFixedListClass) {
    RAMReference list = New(k);
    for (uint32_t w : words) Send(list, kAddElementLastOperation, W(w).data());
    return list;
  }
  std::vector<uint32_t> Words(RAMReference list) {
    std::vector<uint32_t> words;
    uint32_t count = Send(list, kCountOperation);
    for (uint32_t i = 1; i <= count; ++i) words.push_back(Send(list, kValueAtOperation, i));
    return words;
  }
  uint32_t HeaderWord(RAMReference list) { return Board::Load32(DataOf(list) + 4 * kFixedWords); }

};

TEST_F(FixedListTest, HeaderWordHoldsCountFormatAndClassBitsAndIsMadeByTheFirstNonZeroCount) {
  RAMReference list = New(kOwningClass);
  ASSERT_FALSE(list.IsNil());
  EXPECT_EQ(Send(list, kCountOperation), 0u);
  EXPECT_FALSE(Marked(list));
  EXPECT_EQ(Object_ObjectSize(list), 4 * kFixedWords);

  Send(list, kAddElementLastOperation, W(0xA1B2C3D4).data());
  ASSERT_TRUE(Marked(list));
  // Header then element, written out by hand: format 13 in bits 24-27, count 1.
  const uint8_t expected[] = {0x0D, 0x00, 0x00, 0x01, 0xA1, 0xB2, 0xC3, 0xD4};
  for (uint32_t i = 0; i < sizeof expected; ++i)
    EXPECT_EQ(Board::Load8(DataOf(list) + 4 * kFixedWords + i), expected[i]) << i;
  EXPECT_EQ(Object_ExtraSize(list) % 4, 0u);

  // The class bits and the format survive later counts.
  Board::Store32(DataOf(list) + 4 * kFixedWords, 0xAE000001);
  Send(list, kAddElementLastOperation, W(5).data());
  EXPECT_EQ(HeaderWord(list), 0xAE000002u);
  EXPECT_EQ(Words(list), (std::vector<uint32_t>{0xA1B2C3D4, 5}));
}

// A list whose resize answers without growing its block has no room for
// new elements: growing it fails as a bad object format, and neither the
// zeroed elements nor the count land on what follows the block.
TEST_F(FixedListTest, GrowingAListWhoseBlockDidNotGrowIsRefusedWithoutWritingPastIt) {
  iBadObjectFormat = world.classes.World().NewObject(ClassNumber(600), 8);
  const std::function<void(RAMReference)> grows[] = {
      [](RAMReference list) { Send(list, kSetCountOperation, 16); },
      [](RAMReference list) { Send(list, kAddElementLastOperation, W(0xA1B2C3D4).data()); },
  };
  for (uint32_t i = 0; i < std::size(grows); ++i) {
    SCOPED_TRACE(i);
    RAMReference list = New(kStuckClass);
    const Address end = DataOf(list) + Object_ObjectSize(list);
    std::vector<uint8_t> after;
    for (uint32_t b = 0; b < 68; ++b) after.push_back(Board::Load8(end + b));
    EXPECT_EQ(Try([&] { grows[i](list); }), iBadObjectFormat);
    for (uint32_t b = 0; b < 68; ++b) EXPECT_EQ(Board::Load8(end + b), after[b]) << b;
    EXPECT_EQ(Object_ObjectSize(list), 4 * kFixedWords);
  }
}

// A list whose locator names a class of fewer fixed words than its block
// was made with (a damaged object) reads a smaller list than the block
// holds. Growing it keeps the block's length: cutting the block to the
// grown size freed the rest of it, which may still be in use.
TEST_F(FixedListTest, GrowingAListWhoseBlockHoldsMoreThanItsClassSaysKeepsTheBlock) {
  constexpr ClassNumber kShortClass{1975};
  world.classes.DefineClass(kShortClass, {.precedence = {486, 1}});
  world.SetFixedWords(kShortClass, 0);
  RAMReference list = ListOf({1, 2, 3, 4, 5, 6});
  const uint32_t size = Object_ObjectSize(list);
  ASSERT_GT(size, 4 * kFixedWords + 8);
  const Locator locator = Locator::Of(list);
  locator.SetFlagsAndClass((locator.FlagsAndClass() & ~Locator::classMask) | kShortClass.Value());
  ListGrowth growth;
  growth.GrowByOne(list);
  EXPECT_EQ(Object_ObjectSize(list), size);
}

TEST_F(FixedListTest, StabilizeDropsTheMarkOnlyOfAnEmptyListInItsInitialFormat) {
  RAMReference initial = ListOf({1, 2}, kOwningClass);
  Send(initial, kClearOperation);
  EXPECT_TRUE(Marked(initial));
  Send(initial, kStabilizeOperation);
  EXPECT_FALSE(Marked(initial));
  EXPECT_EQ(Object_ObjectSize(initial), 4 * kFixedWords);

  // A list switched to the non-owning format (14) keeps it when emptied.
  RAMReference other = ListOf({1, 2}, kOwningClass);
  Board::Store32(DataOf(other) + 4 * kFixedWords, 0x0E000002);
  Send(other, kClearOperation);
  Send(other, kStabilizeOperation);
  ASSERT_TRUE(Marked(other));
  EXPECT_EQ(HeaderWord(other), 0x0E000000u);
  EXPECT_EQ(Object_ExtraSize(other), 0u);

  // A non-empty list is trimmed to its elements.
  RAMReference full = ListOf({1, 2, 3});
  Send(full, kStabilizeOperation);
  EXPECT_EQ(Object_ExtraSize(full), 12u);
  EXPECT_EQ(Words(full), (std::vector<uint32_t>{1, 2, 3}));
}

struct ReplaceCase {
  const char* name;
  std::vector<uint32_t> before;
  std::function<void(RAMReference)> operation;
  std::vector<uint32_t> after;
};

TEST_F(FixedListTest, InsertionRemovalAndReplacementAllRestOnReplaceElementsAt) {
  Word e = W(0xEEEEEEEE);
  Word two[2] = {W(8), W(9)};
  const ReplaceCase cases[] = {
      {"AddElementAt(count + 3)", {1, 2},
       [&](RAMReference l) { Send(l, kAddElementAtOperation, 5, e.data()); },
       {1, 2, 0, 0, 0xEEEEEEEE}},
      {"RemoveElementsAt(2, 100)", {1, 2, 3, 4, 5},
       [](RAMReference l) { Send(l, kRemoveElementsAtOperation, 2, 100); }, {1}},
      {"RemoveAt(0)", {1, 2, 3}, [](RAMReference l) { Send(l, kRemoveAtOperation, 0); },
       {1, 2, 3}},
      {"RemoveAt(2)", {1, 2, 3}, [](RAMReference l) { Send(l, kRemoveAtOperation, 2); },
       {1, 3}},
      {"AddElementFirst", {1, 2},
       [&](RAMReference l) { Send(l, kAddElementFirstOperation, e.data()); },
       {0xEEEEEEEE, 1, 2}},
      {"AddElementsAt(2, 2)", {1, 2, 3},
       [&](RAMReference l) { Send(l, kAddElementsAtOperation, 2, 2, two[0].data()); },
       {1, 8, 9, 2, 3}},
      {"ReplaceElementsAt(2, 1, 2)", {1, 2, 3},
       [&](RAMReference l) { Send(l, kReplaceElementsAtOperation, 2, 1, 2, two[0].data()); },
       {1, 8, 9, 3}},
      {"ReplaceElementsAt nil elements", {1, 2, 3},
       [](RAMReference l) { Send(l, kReplaceElementsAtOperation, 1, 2, 1, uintptr_t(0)); }, {0, 3}},
      {"ReplaceElementAt in place", {1, 2, 3},
       [&](RAMReference l) { Send(l, kReplaceElementAtOperation, 3, e.data()); },
       {1, 2, 0xEEEEEEEE}},
      {"ReplaceElementAt past the end", {1},
       [&](RAMReference l) { Send(l, kReplaceElementAtOperation, 3, e.data()); },
       {1, 0, 0xEEEEEEEE}},
      {"RemoveElement first occurrence", {7, 8, 7},
       [](RAMReference l) { Send(l, kRemoveElementOperation, W(7).data()); }, {8, 7}},
      {"AddUniqueElement present", {7, 8},
       [](RAMReference l) { Send(l, kAddUniqueElementOperation, W(8).data()); }, {7, 8}},
      {"AddUniqueElement absent", {7, 8},
       [](RAMReference l) { Send(l, kAddUniqueElementOperation, W(9).data()); }, {7, 8, 9}},
      {"Reverse", {1, 2, 3, 4, 5}, [](RAMReference l) { Send(l, kReverseOperation); },
       {5, 4, 3, 2, 1}},
  };
  for (const ReplaceCase& c : cases) {
    RAMReference list = ListOf(c.before);
    c.operation(list);
    EXPECT_EQ(Words(list), c.after) << c.name;
  }
}

// A damaged count word larger than the block: an edit takes the list as
// holding what its block holds, moves nothing past the block, and stores
// the count it leaves.
TEST_F(FixedListTest, AnEditOfAListWhoseCountPassesItsBlockStaysInTheBlock) {
  RAMReference list = ListOf({1, 2, 3});
  RAMReference neighbour = ListOf({7, 8, 9});
  const uint32_t held = Object_ExtraSize(list) / 4;
  ASSERT_GE(held, 3u);
  const Address header = DataOf(list) + 4 * kFixedWords;
  Board::Store32(header, (HeaderWord(list) & ~ObjectExtraListFormat::numElementsMask) | 973048);
  Send(list, kRemoveAtOperation, 1);
  EXPECT_EQ(Send(list, kCountOperation), held - 1);
  std::vector<uint32_t> words = Words(list);
  ASSERT_GE(words.size(), 2u);
  EXPECT_EQ(words[0], 2u);
  EXPECT_EQ(words[1], 3u);
  EXPECT_EQ(Words(neighbour), (std::vector<uint32_t>{7, 8, 9}));
}

TEST_F(FixedListTest, AppendsGrowByEightStridesRemovalNeverShrinksAndSetCountSizesExactly) {
  RAMReference list = New();
  Send(list, kSetCountOperation, 4);
  EXPECT_EQ(Object_ExtraSize(list), 16u);
  Send(list, kAddElementLastOperation, W(1).data());
  EXPECT_EQ(Object_ExtraSize(list), 16u + 8 * 4);
  Send(list, kRemoveElementsAtOperation, 1, 5);
  EXPECT_EQ(Send(list, kCountOperation), 0u);
  EXPECT_EQ(Object_ExtraSize(list), 48u);

  // SetCount: exact sizes, and the elements it adds are zero even where
  // earlier elements lay.
  for (uint32_t i = 1; i <= 6; ++i) Send(list, kAddElementLastOperation, W(0x11 * i).data());
  Send(list, kSetCountOperation, 2);
  EXPECT_EQ(Object_ExtraSize(list), 8u);
  Send(list, kSetCountOperation, 5);
  EXPECT_EQ(Object_ExtraSize(list), 20u);
  EXPECT_EQ(Words(list), (std::vector<uint32_t>{0x11, 0x22, 0, 0, 0}));

  NewFixedListParameters parameters{3};
  RAMReference initial = New(kFixedListClass, &parameters);
  EXPECT_EQ(Words(initial), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(Object_ExtraSize(initial), 12u);
}

// Every edit opens and closes a modify bracket on the block it writes,
// whether it finds room or grows first: inside a read bracket it is
// reported, inside BeginModifyMultiple it counts as a read bracket, and on
// its own it leaves no bracket open behind it.
TEST_F(FixedListTest, EveryEditOpensAndClosesTheModifyBracketOfTheBlockItWrites) {
  if constexpr (!kSimulatorBuild) GTEST_SKIP();
  const struct {
    const char* what;
    std::function<void(RAMReference)> edit;
    std::vector<uint32_t> after;  // of the list {1, 2}
  } cases[] = {
      {"an append with room", [this](RAMReference l) { Send(l, kAddElementLastOperation, W(3).data()); }, {1, 2, 3}},
      {"an insertion at the front", [this](RAMReference l) { Send(l, kAddElementAtOperation, 1, W(3).data()); },
       {3, 1, 2}},
      {"a removal", [this](RAMReference l) { Send(l, kRemoveElementsAtOperation, 1, 1); }, {2}},
      {"a replacement", [this](RAMReference l) { Send(l, kReplaceElementAtOperation, 2, W(3).data()); }, {1, 3}},
      {"an append that grows",
       [this](RAMReference l) {
         for (uint32_t w = 3; w <= 12; ++w) Send(l, kAddElementLastOperation, W(w).data());
       },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  enum Around { kNothing, kReadBracket, kModifyMultiple };
  for (const auto& c : cases) {
    for (Around around : {kNothing, kReadBracket, kModifyMultiple}) {
      RAMReference list = ListOf({1, 2});
      ClearDebugLog();
      gBracketState = BracketState();
      if (around == kReadBracket) Object_BeginReadFlavor(list);
      if (around == kModifyMultiple) Object_BeginModifyMultiple(list);
      c.edit(list);
      EXPECT_EQ(DebugLogContains("trying to lock memory for write when memory is already locked"),
                around == kReadBracket)
          << c.what << ", around " << around;
      EXPECT_EQ(gBracketState.writeBracket, false) << c.what << ", around " << around;
      EXPECT_EQ(gBracketState.readBrackets, around == kReadBracket ? 1u : 0u) << c.what << ", around " << around;
      if (around == kReadBracket) Object_EndReadFields(list);
      if (around == kModifyMultiple) Object_EndModifyMultiple(list);
      EXPECT_EQ(Words(list), c.after) << c.what << ", around " << around;
      EXPECT_FALSE(DebugLogContains("nothing is locked")) << c.what << ", around " << around;
    }
  }
}

TEST_F(FixedListTest, ReadsOutOfRangeWarnOnlyAHandlerOfThatVeryException) {
  RAMReference list = New();
  uint32_t value = 0xFFFFFFFF;
  EXPECT_EQ(CatchException(iCannotFindIndex, [&] { value = Send(list, kValueAtOperation, 1); }), iCannotFindIndex);
  value = 0xFFFFFFFF;
  EXPECT_EQ(Try([&] { value = Send(list, kValueAtOperation, 1); }), nilObject);
  EXPECT_EQ(value, 0u);

  // FindElement of an empty list is not an index error.
  uint32_t found = 0xFFFFFFFF;
  EXPECT_EQ(CatchException(iCannotFindIndex, [&] { found = Send(list, kFindElementOperation, W(0).data()); }),
            nilObject);
  EXPECT_EQ(found, 0u);

  RAMReference three = ListOf({1, 2, 3});
  EXPECT_EQ(CatchException(iCannotFindIndex, [&] { Send(three, kFindElementAfterOperation, W(1).data(), 4); }),
            iCannotFindIndex);
  EXPECT_EQ(Send(three, kFindElementAfterOperation, W(1).data(), 1), 0u);
  EXPECT_EQ(Send(three, kFindElementAfterOperation, W(3).data(), 1), 3u);

  // ElementsAt out of range zero-fills the whole buffer.
  for (uint32_t index : {0u, 3u, 4u}) {
    uint8_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    EXPECT_EQ(CatchException(iCannotFindIndex, [&] { Send(three, kElementsAtOperation, index, 2, buffer); }),
              iCannotFindIndex)
        << index;
    for (uint8_t b : buffer) EXPECT_EQ(b, 0) << index;
  }
  uint8_t two[8] = {};
  Send(three, kElementsAtOperation, 2, 2, two);
  EXPECT_EQ(two[3], 2);
  EXPECT_EQ(two[7], 3);

  EXPECT_EQ(CatchException(iCannotFindElement, [&] { Send(three, kRemoveElementOperation, W(9).data()); }),
            iCannotFindElement);
  EXPECT_EQ(Words(three), (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(FixedListTest, SwapElementsExchangesWholeRunsWithinTheCountOnly) {
  struct Case {
    uint32_t first, second, number;
    std::vector<uint32_t> after;
  };
  const Case cases[] = {
      {2, 4, 2, {1, 2, 3, 4}}, {1, 3, 2, {3, 4, 1, 2}}, {2, 2, 1, {1, 2, 3, 4}},
      {0, 2, 1, {1, 2, 3, 4}}, {1, 4, 1, {4, 2, 3, 1}},
  };
  for (const Case& c : cases) {
    RAMReference list = ListOf({1, 2, 3, 4});
    Send(list, kSwapElementsOperation, c.first, c.second, c.number);
    EXPECT_EQ(Words(list), c.after) << c.first << "," << c.second << "," << c.number;
  }
}

struct Walk {
  uint32_t calls = 0;
};
uint32_t SevenAtThird(uint8_t* element, void* parameters) {
  auto& walk = *static_cast<Walk*>(parameters);
  element[3] = 0x99;  // a change to the copy only
  return ++walk.calls == 3 ? 7 : 0;
}

TEST_F(FixedListTest, EachElementEndsAtTheFirstNonZeroAnswerAndHandsOutCopies) {
  RAMReference list = ListOf({1, 2, 3, 4, 5});
  Walk walk;
  EXPECT_EQ(Send(list, kEachElementOperation, &SevenAtThird, &walk), 7u);
  EXPECT_EQ(walk.calls, 3u);
  EXPECT_EQ(Words(list), (std::vector<uint32_t>{1, 2, 3, 4, 5}));

  Walk after;
  EXPECT_EQ(Send(list, kEachElementAfterOperation, &SevenAtThird, &after, 3), 0u);
  EXPECT_EQ(after.calls, 2u);
  EXPECT_EQ(Send(list, kEachElementAfterOperation, &SevenAtThird, &after, 5), 0u);
  EXPECT_EQ(after.calls, 2u);
}

TEST_F(FixedListTest, AnOverriddenStrideOrReplaceElementsAtChangesTheOtherOperations) {
  gStride = 2;
  RAMReference halves = New(kStrideClass);
  uint8_t a[2] = {0x12, 0x34}, b[2] = {0x56, 0x78};
  Send(halves, kAddElementLastOperation, a);
  EXPECT_EQ(Object_ExtraSize(halves), 8u * 2);
  Send(halves, kAddElementFirstOperation, b);
  EXPECT_EQ(Send(halves, kValueAtOperation, 1), 0x56780000u);  // the element in the buffer's first word
  EXPECT_EQ(Send(halves, kFindElementOperation, a), 2u);
  Send(halves, kReverseOperation);
  EXPECT_EQ(Send(halves, kValueAtOperation, 1), 0x12340000u);
  EXPECT_EQ(Send(halves, kExtraSizeActuallyUsedOperation), 4u);

  RAMReference recording = New(kRecordingClass);
  ClassWorldFixture::ClearCalls();
  Send(recording, kAddElementLastOperation, W(1).data());
  Send(recording, kRemoveAtOperation, 1);
  ASSERT_EQ(ClassWorldFixture::Calls().size(), 2u);
  EXPECT_EQ(ClassWorldFixture::Calls()[0].arguments.words[0], 1u);  // AddElementAt(count + 1, ...)
  EXPECT_EQ(ClassWorldFixture::Calls()[1].arguments.words[1], 1u);  // one old element
  EXPECT_EQ(Send(recording, kCountOperation), 0u);
}

TEST_F(FixedListTest, FinalizeForgetsTheStrideCacheOfItsList) {
  RAMReference list = ListOf({1});
  RAMReference other = ListOf({2});
  EXPECT_EQ(FixedListStride(list), 4u);
  Send(other, kFinalizeOperation);
  EXPECT_EQ(lastSelf, list);
  Send(list, kFinalizeOperation);
  EXPECT_EQ(lastSelf, nilObject);
}

// A reference the cache holds may name a list of another stride after a
// restart.
TEST(FixedListStrideCacheTest, ARestartForgetsTheCache) {
  lastSelf = RAMReference(0x01000004);
  lastStride = 20;
  earlierStrides[kEarlierStrideEntries - 1] = {RAMReference(0x01000008), 5, 24};
  Board::RebuildSystemGlobals();
  EXPECT_EQ(lastSelf, nilObject);
  EXPECT_EQ(lastStride, 0u);
  EXPECT_EQ(earlierStrides[kEarlierStrideEntries - 1].list, nilObject);
  EXPECT_EQ(earlierStrides[kEarlierStrideEntries - 1].stride, 0u);
}

TEST_F(FixedListTest, TheStrideCacheAsksEachOfTheListsThatTakeTurnsOnce) {
  // As many lists as the cache holds, asked in turn as a ready list and two
  // waiting lists are.
  std::vector<RAMReference> lists;
  for (uint32_t i = 0; i <= kEarlierStrideEntries; ++i) {
    lists.push_back(New(kStrideClass));
    gStrideOf[lists.back().Value()] = 8 + 4 * i;
  }
  for (int round = 0; round < 3; ++round)
    for (uint32_t i : {0u, 1u, 0u, 2u, 0u, 3u}) {
      if (i < lists.size()) {
        EXPECT_EQ(FixedListStride(lists[i]), 8 + 4 * i) << round << " " << i;
      }
    }
  EXPECT_EQ(gStrideSends, lists.size());
}

TEST_F(FixedListTest, ListsBeyondTheStrideCacheAreAskedAgainAndAnsweredRight) {
  std::vector<RAMReference> lists;
  for (uint32_t i = 0; i < kEarlierStrideEntries + 3; ++i) {
    lists.push_back(New(kStrideClass));
    gStrideOf[lists.back().Value()] = 4 + 4 * i;
  }
  for (int round = 0; round < 2; ++round)
    for (uint32_t i = 0; i < lists.size(); ++i) EXPECT_EQ(FixedListStride(lists[i]), 4 + 4 * i) << round << " " << i;
  // In a cycle longer than the cache, the list asked is always the oldest.
  EXPECT_EQ(gStrideSends, 2 * lists.size());
}

// A cached stride is never answered for a list whose class changed, nor
// kept for one that was finalized or initialized again, whether the list is
// the last one asked or further back in the cache.
struct StaleStrideCase {
  const char* name;
  bool furtherBack;
  std::function<void(RAMReference)> change;
  uint32_t strideAfter;  // 0: the list is no longer in the cache
};

TEST_F(FixedListTest, AStaleStrideIsNeverUsed) {
  const std::vector<StaleStrideCase> cases = {
      {"class changed, last asked", false, [](RAMReference l) { Object_SetClassNumber(l, kFixedListClass); }, 4},
      {"class changed, further back", true, [](RAMReference l) { Object_SetClassNumber(l, kFixedListClass); }, 4},
      {"finalized, last asked", false, [](RAMReference l) { Send(l, kFinalizeOperation); }, 0},
      {"finalized, further back", true, [](RAMReference l) { Send(l, kFinalizeOperation); }, 0},
      {"initialized again, further back", true,
       [](RAMReference l) {
         gStrideOf[l.Value()] = 16;
         ObjectMethod(l.Value(), kInitOperation, Arguments(nullptr));
       },
       16},
  };
  for (const StaleStrideCase& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference list = New(kStrideClass);
    RAMReference other = New(kStrideClass);
    gStrideOf[list.Value()] = 12;
    ASSERT_EQ(FixedListStride(list), 12u);
    if (c.furtherBack) {
      ASSERT_EQ(FixedListStride(other), 4u);
    }
    c.change(list);
    if (c.strideAfter != 0) {
      EXPECT_EQ(FixedListStride(list), c.strideAfter);
      continue;
    }
    EXPECT_NE(lastSelf, list);
    for (const FixedListStrideEntry& entry : earlierStrides) EXPECT_NE(entry.list, list);
  }
}

TEST_F(FixedListTest, ListsTooLongForTheHeaderOrTheAddressSpaceFailAndChangeNothing) {
  RAMReference list = ListOf({1, 2});
  uint32_t size = Object_ObjectSize(list);
  EXPECT_EQ(Try([&] { Send(list, kSetCountOperation, kMaxListCount + 1); }), iCannotAllocateMemory);
  EXPECT_EQ(Try([&] { Send(list, kAddElementsAtOperation, 3, kMaxListCount, uintptr_t(0)); }), iCannotAllocateMemory);
  EXPECT_EQ(Object_ObjectSize(list), size);
  EXPECT_EQ(Words(list), (std::vector<uint32_t>{1, 2}));

  // Within the count, but the bytes overflow 32 bits.
  gStride = 0x1000;
  RAMReference wide = New(kStrideClass);
  EXPECT_EQ(Try([&] { Send(wide, kAddElementsAtOperation, 1, 0x100000, uintptr_t(0)); }), iCannotAllocateMemory);
  EXPECT_EQ(Try([&] { Send(wide, kSetCountOperation, 0x100000); }), iCannotAllocateMemory);
  EXPECT_EQ(Send(wide, kCountOperation), 0u);
  EXPECT_FALSE(Marked(wide));
}

}  // namespace

// A class between FixedList and Object whose Finalize records its call, so
// that FixedList's Finalize is seen to pass the call on.
TEST_F(FixedListTest, FinalizePassesTheCallOnToTheInheritedFinalize) {
  constexpr ClassNumber kBelow{1383};
  constexpr ClassNumber kListAbove{1384};
  world.classes.DefineClass(kBelow, {.precedence = {1}, .operations = {NativeEntry(0x10dc, MethodCode<20>())}});
  world.classes.DefineClass(kListAbove, {.precedence = {486, 1383, 1}});
  world.SetFixedWords(kListAbove, kFixedWords);
  RAMReference list = New(kListAbove);
  Send(list, kAddElementLastOperation, W(5).data());
  EXPECT_EQ(FixedListStride(list), 4u);
  ClassWorldFixture::ClearCalls();
  Send(list, kFinalizeOperation);
  ASSERT_EQ(ClassWorldFixture::Calls().size(), 1u);
  EXPECT_EQ(ClassWorldFixture::Calls()[0].method, 20);
  EXPECT_EQ(ClassWorldFixture::Calls()[0].receiver, list.Value());
  EXPECT_EQ(lastSelf, nilObject);
}

// The plain functions read the header word wherever the caller says it is.
TEST_F(FixedListTest, PlainListCountAndListAtReadTheHeaderAtTheOffsetGiven) {
  constexpr uint32_t kOffset = 4 * kFixedWords;
  RAMReference list = ListOf({0x11, 0x22, 0x33});
  // A block whose header word claims more elements than it holds.
  RAMReference overclaiming = world.classes.World().NewObject(ClassNumber(600), 12, BlockHeaderBits::extraIsListMask);
  Board::Store32(DataOf(overclaiming) + 4, 0x07000005);
  Board::Store32(DataOf(overclaiming) + 8, 0xAB);
  RAMReference unmarked = world.classes.World().NewObject(ClassNumber(600), 12);
  Board::Store32(DataOf(unmarked), 2);
  RAMReference tooShort = world.classes.World().NewObject(ClassNumber(600), 2, BlockHeaderBits::extraIsListMask);
  struct Case {
    const char* name;
    RAMReference handle;
    uint32_t offset;
    uint32_t count;
    std::vector<uint32_t> at;  // ListAt of 0, 1, 2, ...
  };
  const Case cases[] = {
      {"a fixed list", list, kOffset, 3, {0, 0x11, 0x22, 0x33, 0}},
      {"a count past the block's end", overclaiming, 4, 5, {0, 0xAB, 0, 0, 0, 0, 0}},
      {"a header offset past the block's end", list, 0x1000, 0, {0, 0}},
      {"a block not marked as a list", unmarked, 0, 0, {0, 0}},
      {"a block too short for a header", tooShort, 0, 0, {0, 0}},
      {"nil", nilObject, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListCount(c.handle, c.offset), c.count);
    for (uint32_t i = 0; i < c.at.size(); ++i) EXPECT_EQ(ListAt(c.handle, i, c.offset), c.at[i]) << "index " << i;
  }
  EXPECT_EQ(ListAt(list, 0xFFFFFFFF, 0xFFFFFFF0), 0u);
}

class RAMOnlyVolumeProxy : public EarlyVolumeProxy {
 public:
  using EarlyVolumeProxy::EarlyVolumeProxy;
  RAMReference EarlyMakeSlowUsableReference(EarlyGeneralReference) override { return nilObject; }
  RAMReference EarlyMakeFastUsableReference(EarlyGeneralReference) override { return nilObject; }
  void EarlyMakeDomesticReference(RAMReference, EarlyGeneralReference&, EarlyGeneralReference&) override {}
};

TEST_F(FixedListTest, EarlyFixedListCountReadsTheCountThroughTheVolumeProxy) {
  RAMOnlyVolumeProxy proxy(Board::kROMImage.base);
  RAMReference list = ListOf({1, 2, 3, 4});
  EXPECT_EQ(EarlyFixedListCount(proxy, list, 4 * kFixedWords), 4u);
  EXPECT_EQ(EarlyFixedListCount(proxy, New(), 4 * kFixedWords), 0u);  // never marked
  // Like the other early accessors, no object is a failure.
  EXPECT_EQ(Try([&] { EarlyFixedListCount(proxy, nilObject, 4 * kFixedWords); }), iCannotFindObject);
}
