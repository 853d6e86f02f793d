// The candidates holders over scripted engines: the defaults of a plain
// holder, forwarding along the creators, the engine controller's stepping
// past the last candidate and its engine calls, and the recognizer
// controller's lookup among its running recognizers.
#include <gtest/gtest.h>

#include "JapaneseInputWorld.h"
#include "Locales/Japan/PMEController.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

using namespace japanese_input_world;

// Segments, candidates and choices count from 1, and a current choice of 0 means none. NewSegments
// makes one candidate for each character: u"xyz" gives three, u"" none and u"pq" two. GoogleTest
// builds a new fixture for each test, so a choice changed in one does not reach the next.
class CandidateHolderTest : public JapaneseInputWorld, public ::testing::Test {
 protected:
  // Three segments: "xyz" with choice 1, one without candidates, "pq".
  RAMReference segments = NewSegments({{u"xyz"}, {u""}, {u"pq"}});
};

TEST_F(CandidateHolderTest, APlainHolderHoldsEveryArrayAndStepsThroughItsCandidates) {
  const RAMReference holder = Object_NewTransient(kPlainHolderClass, 0);
  // The holder was never given this array, yet it says it holds it and names itself as the holder.
  // It has no creator to name.
  EXPECT_TRUE(SendTrue(holder, operation_HoldingCandidates, segments.Value()));
  EXPECT_TRUE(Same(SendRef(holder, operation_CandidatesHolder, segments.Value()), holder));
  EXPECT_TRUE(SendRef(holder, operation_CandidatesCreator, segments.Value()).IsNil());
  // The segment without candidates is counted too.
  EXPECT_EQ(Send(holder, operation_UnfixedSegmentNumber, segments.Value()), 3u);
  EXPECT_EQ(Send(holder, operation_CandidateNumberAt, segments.Value(), 1), 3u);

  struct Step {
    const char* name;
    OperationNumber operation;
    // The index is the segment number, and `from` is the choice to start on.
    uint32_t index, from;
    bool wrap, answer;
    uint32_t choice;
  } steps[] = {
      {"next on the last, no wrap", operation_SelectNextChoiceAt, 1, 3, false, false, 3},
      {"next on the last, wrap", operation_SelectNextChoiceAt, 1, 3, true, true, 1},
      {"next in the middle", operation_SelectNextChoiceAt, 1, 2, false, true, 3},
      {"previous on the first, wrap", operation_SelectPreviousChoiceAt, 1, 1, true, true, 3},
      {"previous on the first, no wrap", operation_SelectPreviousChoiceAt, 1, 1, false, false, 1},
      {"next without candidates, wrap", operation_SelectNextChoiceAt, 2, 0, true, false, 0},
      {"previous without candidates, wrap", operation_SelectPreviousChoiceAt, 2, 0, true, false, 0},
  };
  // The rows share one array. A row with a start of its own sets it first, so it does not depend
  // on the choice the row before left behind.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Segment 2 has no candidate to select, and its choice already reads 0, so its rows start from
    // there.
    if (step.from != 0) {
      ASSERT_TRUE(SendTrue(holder, operation_SelectChoiceAt, segments.Value(), step.index, step.from));
    }
    // False means that the choice did not move: from 3 of 3 without wrapping it stays 3, while
    // wrapping answers true and lands on 1.
    EXPECT_EQ(SendTrue(holder, step.operation, segments.Value(), step.index, step.wrap), step.answer);
    EXPECT_EQ(Send(holder, operation_CurrentChoiceAt, segments.Value(), step.index), step.choice);
  }

  // The choice's text, then the don't-learn choice, which reads as none.
  SendTrue(holder, operation_SelectChoiceAt, segments.Value(), 1, 2);
  EXPECT_EQ(Of(SendRef(holder, operation_CurrentChoiceTextAt, segments.Value(), 1)), u"y");
  EXPECT_EQ(Send(holder, operation_CurrentChoiceLengthAt, segments.Value(), 1), 1u);
  EXPECT_TRUE(SendTrue(holder, operation_RequestDontLearnChoice, segments.Value(), 1));
  // The segment still has its three candidates; only the choice reads as 0, and so both texts
  // below are nil.
  EXPECT_EQ(Send(holder, operation_CurrentChoiceAt, segments.Value(), 1), 0u);
  EXPECT_TRUE(SendRef(holder, operation_CurrentChoiceTextAt, segments.Value(), 1).IsNil());
  EXPECT_TRUE(SendRef(holder, operation_CurrentChoiceTextForSelectionAt, segments.Value(), 1).IsNil());
  // With no creator to ask for more, the array comes back as it is.
  EXPECT_TRUE(Same(SendRef(holder, operation_MakeAllCandidatesAt, segments.Value(), 1), segments));
}

TEST_F(CandidateHolderTest, TheSelectionTextsOfAMonolithicSegmentFollowOneAnotherWithTheirOuterParts) {
  // Three candidates shaped as the first piece {10, 1, 2, 1}: 4 characters
  // each, from 10.
  const RAMReference array = Object_NewTransient(SegmentArray_, 0);
  const RAMReference pieces = Object_NewTransient(OutputPieceArray_, 0);
  // One piece serves all three candidates. Each block is 1 + 2 + 1 = 4 characters long, so
  // candidate n starts at 10 + 4 * (n - 1): at 10, 14 and 18.
  OutputPieceArray_AddBlockAt(pieces, 1, {10, 1, 2, 1});
  const SegmentInfo info{0, 2, 0, kPMEChoiceNotMade, 3, kPMESegInfoMonolithic};
  SegmentArray_AddCandidateAt(array, 1, info, Text(u"0123456789(AB)(CD)(EF)"), pieces);
  // The middle candidate is chosen, so that a lookup that ignored the choice and read the first
  // block would show up in the last two checks.
  ASSERT_TRUE(SegmentSetCurrentChoiceAt(array, 1, 2));
  const RAMReference holder = Object_NewTransient(kPlainHolderClass, 0);
  const RAMReference list = Object_NewTransient(ObjectList_, 0);
  // An entry left in the list beforehand tells replacing from appending: appending would give a
  // count of 4.
  ObjectMethod(list.Value(), kAddLastOperation, Arguments(Text(u"old").Value()));
  Send(holder, operation_CreateTextListForSelectionAt, array.Value(), 1, list.Value());
  ASSERT_EQ(Send(list, operation_Count), 3u) << "the old contents gone";
  EXPECT_EQ(Of(ObjectList_At(list, 1)), u"(AB)");
  EXPECT_EQ(Of(ObjectList_At(list, 2)), u"(CD)");
  EXPECT_EQ(Of(ObjectList_At(list, 3)), u"(EF)");
  // The text for selection is the whole block, characters 14 to 17. The plain choice text leaves
  // out the outer part on each side and keeps 15 and 16.
  EXPECT_EQ(Of(SendRef(holder, operation_CurrentChoiceTextForSelectionAt, array.Value(), 1)), u"(CD)");
  EXPECT_EQ(Of(SendRef(holder, operation_CurrentChoiceTextAt, array.Value(), 1)), u"CD");
}

TEST_F(CandidateHolderTest, AHolderForwardsToTheHolderAlongItsCreatorsAndAnswersNothingWithoutOne) {
  const RAMReference plain = Object_NewTransient(kPlainHolderClass, 0);
  // Two links, so the search has to go on past a creator that only forwards itself.
  const RAMReference forwarding = NewForwarding(NewForwarding(plain));
  EXPECT_TRUE(Same(SendRef(forwarding, operation_CandidatesHolder, segments.Value()), plain));
  EXPECT_EQ(Send(forwarding, operation_CandidateNumberAt, segments.Value(), 3), 2u);
  EXPECT_TRUE(SendTrue(forwarding, operation_SelectChoiceAt, segments.Value(), 3, 2));
  // Read from the array directly, not through the chain, to show that the forwarded call changed
  // the array itself.
  EXPECT_EQ(SegmentCurrentChoiceAt(segments, 3), 2u) << "selected in the holder's array";
  EXPECT_EQ(Send(forwarding, operation_UnfixedSegmentNumber, segments.Value()), 3u);

  // A chain ending in an engine: no holder, and nothing changes.
  const RAMReference engine = NewEngine(kScriptedRecognizerClass, segments);
  const RAMReference orphan = NewForwarding(engine);
  DebuggerOutputCapture quiet;  // the choice checked against no candidates
  EXPECT_TRUE(SendRef(orphan, operation_CandidatesHolder, segments.Value()).IsNil());
  // Without a holder numbers read as 0, texts as nil and changes answer false, although the array
  // passed in has three segments and a choice in the first.
  EXPECT_EQ(Send(orphan, operation_UnfixedSegmentNumber, segments.Value()), 0u);
  EXPECT_EQ(Send(orphan, operation_CandidateNumberAt, segments.Value(), 1), 0u);
  EXPECT_EQ(Send(orphan, operation_CurrentChoiceAt, segments.Value(), 1), 0u);
  EXPECT_EQ(Send(orphan, operation_InputLengthAt, segments.Value(), 1), 0u);
  EXPECT_TRUE(SendRef(orphan, operation_CurrentChoiceTextAt, segments.Value(), 1).IsNil());
  EXPECT_FALSE(SendTrue(orphan, operation_SelectChoiceAt, segments.Value(), 1, 2));
  EXPECT_FALSE(SendTrue(orphan, operation_SelectNextChoiceAt, segments.Value(), 1, true));
  EXPECT_FALSE(SendTrue(orphan, operation_AcceptCurrentChoiceAt, segments.Value(), 1));
  EXPECT_EQ(SegmentCurrentChoiceAt(segments, 1), 1u);
  // The engine ends the chain, but the accept call sent through it did not arrive there.
  EXPECT_TRUE(ScriptOf(engine).accepted.empty());
}

TEST_F(CandidateHolderTest, TheRecognizerControllerHoldsOnlyTheArraysOfItsRunningRecognizers) {
  // The second argument says how many recognizers run, counted from the front of the list.
  const RAMReference none = NewPool({}, 0);
  EXPECT_FALSE(SendTrue(none, operation_HoldingCandidates, segments.Value()));
  EXPECT_TRUE(SendRef(none, operation_CandidatesCreator, segments.Value()).IsNil());
  EXPECT_EQ(Send(none, operation_CurrentRecognizerNumber), 0u);

  // The arrays have equal contents, so only the identity of the array can lead to the right
  // recognizer.
  std::vector<RAMReference> arrays, recognizers;
  for (int i = 0; i < 4; ++i) {
    arrays.push_back(NewSegments({{u"ab"}}));
    recognizers.push_back(NewEngine(kScriptedRecognizerClass, arrays.back()));
  }
  const RAMReference pool = NewPool(recognizers, 2);
  // All four are counted here, though only two run.
  EXPECT_EQ(Send(pool, operation_CurrentRecognizerNumber), 4u);
  EXPECT_TRUE(SendTrue(pool, operation_HoldingCandidates, arrays[1].Value()));
  EXPECT_TRUE(Same(SendRef(pool, operation_CandidatesCreator, arrays[1].Value()), recognizers[1]));
  // Holder and creator differ for a pool: the pool answers for the array, and the recognizer is
  // the engine behind it.
  EXPECT_TRUE(Same(SendRef(pool, operation_CandidatesHolder, arrays[1].Value()), pool));
  // The lookup the other way round, from an engine to the array it made.
  EXPECT_TRUE(Same(SendRef(pool, operation_CurrentCandidates, recognizers[1].Value()), arrays[1]));
  EXPECT_FALSE(SendTrue(pool, operation_HoldingCandidates, arrays[2].Value())) << "the third is not running";
  EXPECT_TRUE(SendRef(pool, operation_CandidatesCreator, arrays[2].Value()).IsNil());

  {
    // The capture covers the question about nil alone and ends with the braces.
    DebuggerOutputCapture quiet;
    EXPECT_TRUE(SendRef(pool, operation_CurrentCandidates, nilObject.Value()).IsNil()) << "no engine: no candidates";
  }

  // Two running recognizers with one array: the earlier is the creator.
  WriteWordField(recognizers[1], ResultField(recognizers[1]), arrays[0].Value());
  // Recognizers 1 and 2 both run and now both have the first array as their result, so the order
  // in the pool decides.
  EXPECT_TRUE(Same(SendRef(pool, operation_CandidatesCreator, arrays[0].Value()), recognizers[0]));
}

// Stepping past the last of 3 candidates asks the engine for more first.
TEST_F(CandidateHolderTest, StepsPastTheLastCandidateAskTheEngineForMore) {
  struct Case {
    const char* name;
    // Each entry is the number of candidates that one rematch adds; once the entries are used up,
    // the engine declines.
    std::vector<uint32_t> adds;
    bool next, wrap;
    uint32_t from, choice, rematches;
    // The engine claims success but the number of candidates stays the same. It has to count as
    // declining, or asking until the engine stops would not end.
    bool trueWithoutAdding = false;
  } cases[] = {
      {"next, the engine adds 2", {2}, true, false, 3, 4, 1},
      {"next, the engine declines, wrap", {}, true, true, 3, 1, 1},
      {"next, the engine declines, no wrap", {}, true, false, 3, 3, 1},
      {"next, the engine answers true adding nothing, wrap", {}, true, true, 3, 1, 1, true},
      {"next, the engine answers true adding nothing, no wrap", {}, true, false, 3, 3, 1, true},
      {"next in the middle asks nothing", {2}, true, false, 2, 3, 0},
      {"previous on 1, wrap, the engine adds twice", {1, 2}, false, true, 1, 6, 3},
      {"previous on 1, no wrap", {1, 2}, false, false, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference array = NewSegments({{u"abc"}, {u"de"}});
    // Each case has its own array and engine, since a rematch adds to the array and uses up the
    // script.
    const RAMReference engine = NewEngine(kScriptedRecognizerClass, array, {.adds = c.adds, .answerTrueWithoutAdding = c.trueWithoutAdding});
    const RAMReference pool = NewPool({engine}, 1);
    ASSERT_TRUE(SendTrue(pool, operation_SelectChoiceAt, array.Value(), 1, c.from));
    // The pool answers true in each of these cases, even where the choice stays on 3 or 1. The
    // plain holder answers false there.
    EXPECT_TRUE(SendTrue(pool, c.next ? operation_SelectNextChoiceAt : operation_SelectPreviousChoiceAt, array.Value(),
                         1, c.wrap));
    // Going forward asks once: 3 + 2 candidates, and the choice moves to 4. Wrapping backwards
    // needs the true last candidate, so it asks until the engine declines: 3 + 1 + 2 = 6, after
    // three calls.
    EXPECT_EQ(Send(pool, operation_CurrentChoiceAt, array.Value(), 1), c.choice);
    EXPECT_EQ(ScriptOf(engine).rematchHints.size(), c.rematches);
    for (uint32_t hint : ScriptOf(engine).rematchHints) EXPECT_EQ(hint, 0u) << "segment 0, delta 0";
  }
}

TEST_F(CandidateHolderTest, TheEngineCallsCountSegmentsFromZeroAndCarryTheDeltaInTheHighHalf) {
  const RAMReference array = NewSegments({{u"abc"}, {u"de"}});
  const RAMReference engine = NewEngine(kScriptedRecognizerClass, array);
  const RAMReference pool = NewPool({engine}, 1);
  EXPECT_TRUE(SendTrue(pool, operation_EngineRematchAt, engine.Value(), 2, uint32_t(-1)));
  ASSERT_EQ(ScriptOf(engine).rematchHints.size(), 1u);
  // Segment 2 becomes 1 in the low half, and the delta of -1 becomes 0xFFFF in the high half.
  EXPECT_EQ(ScriptOf(engine).rematchHints[0], 0xFFFF0001u);
  EXPECT_EQ(ResegmentationHint(3, 1), 0x00010002u);
  EXPECT_TRUE(SendTrue(pool, operation_EngineAcceptChoiceAt, engine.Value(), 1));
  EXPECT_TRUE(SendTrue(pool, operation_EngineCancelChoiceAt, engine.Value(), 1));
  // The calls above name the engine; these two name the array, and the pool finds the engine that
  // made it.
  EXPECT_TRUE(SendTrue(pool, operation_AcceptCurrentChoiceAt, array.Value(), 2));
  EXPECT_TRUE(SendTrue(pool, operation_UnuseCandidatesAt, array.Value(), 1));
  // The script logs all four calls in one list, cancelling and unusing included, with segments
  // counted from zero: 1, 1, 2, 1 become 0, 0, 1, 0.
  EXPECT_EQ(ScriptOf(engine).accepted, (std::vector<uint32_t>{0, 0, 1, 0}));

  // Without a holder neither reaches an engine.
  const RAMReference idle = NewPool({engine}, 0);
  EXPECT_FALSE(SendTrue(idle, operation_AcceptCurrentChoiceAt, array.Value(), 1));
  // Still the four calls from above, though the same engine is in the idle pool.
  EXPECT_EQ(ScriptOf(engine).accepted.size(), 4u);
}

TEST_F(CandidateHolderTest, MakingAllCandidatesEndsWhenTheEngineStopsAddingThem) {
  const RAMReference array = NewSegments({{u"abc"}, {u""}});
  const RAMReference engine = NewEngine(kScriptedRecognizerClass, array, {.adds = {2, 1}});
  const RAMReference pool = NewPool({engine}, 1);
  EXPECT_TRUE(Same(SendRef(pool, operation_MakeAllCandidatesAt, array.Value(), 1), array));
  // 3 candidates at first, then 2 and 1 more.
  EXPECT_EQ(Send(pool, operation_CandidateNumberAt, array.Value(), 1), 6u);
  EXPECT_EQ(ScriptOf(engine).rematchHints.size(), 3u) << "two that added, the one declined";

  // A segment without candidates asks nothing.
  ScriptOf(engine).rematchHints.clear();
  EXPECT_TRUE(Same(SendRef(pool, operation_MakeAllCandidatesAt, array.Value(), 2), array));
  EXPECT_TRUE(ScriptOf(engine).rematchHints.empty());

  // An engine that answers true and adds nothing is asked once, not for
  // ever; so is wrapping backwards over it.
  ScriptOf(engine).answerTrueWithoutAdding = true;
  EXPECT_TRUE(Same(SendRef(pool, operation_MakeAllCandidatesAt, array.Value(), 1), array));
  // The script's adds are used up by now, so this one call is the one that answers true and adds
  // nothing.
  EXPECT_EQ(ScriptOf(engine).rematchHints.size(), 1u);
  // Starting on 1 makes the step back wrap, which asks the engine once more before it settles on
  // the last candidate, 6.
  ASSERT_TRUE(SendTrue(pool, operation_SelectChoiceAt, array.Value(), 1, 1));
  EXPECT_TRUE(SendTrue(pool, operation_SelectPreviousChoiceAt, array.Value(), 1, true));
  EXPECT_EQ(Send(pool, operation_CurrentChoiceAt, array.Value(), 1), 6u);
  EXPECT_EQ(ScriptOf(engine).rematchHints.size(), 2u);
}

}  // namespace
