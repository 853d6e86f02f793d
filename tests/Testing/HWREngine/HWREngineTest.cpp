// The simulated recognizer through the engine protocol: its states, the
// one candidate-less segment each match leaves over the strokes matched,
// its answers to accept and rematch, and the prototype its class installs.
#include <gtest/gtest.h>

#include "../../Locales/Japan/JapaneseInputWorld.h"
#include "Testing/HWREngine/HWREngine.h"

namespace {

class HWREngineTest : public JapaneseInputWorld, public ::testing::Test {
 protected:
  // The list of registered engines is a global, so a prototype left in it would reach the next
  // test. This body runs before the base classes are destroyed, so the list is let go while the
  // input world still stands.
  ~HWREngineTest() override { iRegisteredPatternMatchingEngines = nilObject; }

  // Each stroke is a list holding just its own index, so Strokes(2) gives {0} and {1}; the numbers
  // are only there to make the strokes distinct.
  static RAMReference Strokes(uint32_t count) {
    const RAMReference strokes = Object_NewTransient(ObjectList_, 0);
    for (uint32_t i = 0; i < count; ++i) {
      const RAMReference stroke = Object_NewTransient(IntegerList_, 0);
      ObjectMethod(stroke.Value(), operation_AddIntegerLast, Arguments(i));
      ObjectMethod(strokes.Value(), kAddLastOperation, Arguments(stroke.Value()));
    }
    return strokes;
  }
  // The engine gets the address of this by-value parameter, which is valid only until Match
  // returns.
  static bool Match(RAMReference engine, SegmentationHint hint) {
    return SendTrue(engine, operation_PMEMatch, HostWord(&hint));
  }
  // Block numbers start at 1. A wrong count is recorded without ending the test, since gtest's
  // ASSERT macros cannot be used in a function that returns a value.
  static SegmentInfo Only(RAMReference engine) {
    const RAMReference segments = HandwritingRecognizer_RecognizedData(engine);
    EXPECT_EQ(SegmentArray_BlockNumber(segments), 1u);
    SegmentInfo info;
    SegmentArray_BlockAt(segments, 1, &info);
    return info;
  }
};

// Walks one engine through its states in order: 0x10 once initialized, 0x20 when ready, 0x30 after
// a match, and 0x10 again after sleep. The steps share that engine, so each depends on the ones
// before it.
TEST_F(HWREngineTest, EveryMatchLeavesOneSegmentWithoutCandidatesOverTheStrokesMatched) {
  const RAMReference engine = Object_NewTransient(HWREngine_, 0);
  ASSERT_TRUE(SendTrue(engine, operation_PMEInitialize));
  EXPECT_EQ(PatternMatchingEngine_EngineState(engine), 0x10u);
  EXPECT_EQ(Send(engine, operation_InputTiming), 1u);
  EXPECT_EQ(Send(engine, operation_MatchingQuality), 1u);
  EXPECT_EQ(Send(engine, operation_CharacterKind), 0xFFFFFFFFu);
  EXPECT_TRUE(SendTrue(engine, operation_AcceptHiraganaOnlyRecognition));

  ASSERT_TRUE(SendTrue(engine, operation_PMEGetReady));
  EXPECT_EQ(PatternMatchingEngine_EngineState(engine), 0x20u);
  ASSERT_TRUE(SendTrue(engine, operation_PMEInput, Strokes(4).Value()));
  ASSERT_TRUE(Match(engine, {0, 0, {0, 0}}));
  EXPECT_EQ(PatternMatchingEngine_EngineState(engine), 0x30u);
  const SegmentInfo all = Only(engine);
  // The hint's range {0, 0} stands for the whole input: the segment starts at stroke 0 and covers
  // all 4.
  EXPECT_EQ(all, (SegmentInfo{0, 4, 0, kPMEChoiceNotMade, 0, kPMESegInfoMonolithic}));
  const RAMReference segments = HandwritingRecognizer_RecognizedData(engine);
  EXPECT_EQ(Of(SegmentArray_CandidatesTextAt(segments, 1)), u"");
  OutputPieceRange piece;
  ASSERT_TRUE(OutputPieceArray_BlockAt(SegmentArray_CandidatesInformationAt(segments, 1), 1, &piece));
  EXPECT_EQ(piece, (OutputPieceRange{0, 0, 1, 0}));
  // With no candidate to show, the current character is the fullwidth question mark.
  EXPECT_EQ(HWRCurrentCharacterAt(segments, 1), u'\uFF1F');
  // In the input text the character shows as the placeholder.
  const RAMReference text = Object_NewTransient(TextWithHWRCandidates_, 0);
  WriteReferenceField(text, _TextWithHWRCandidates_baseStyle_fixedOffset_,
                      Object_CopySharedNear(NewTextStyle(sys, 10), text));
  ObjectMethod(text.Value(), operation_InsertHWRCandidate, Arguments(0, segments.Value(), 1, nilObject.Value()));
  EXPECT_EQ(Of(text), u"\uFF1F");

  // Again without getting ready: the segment is replaced, not added to.
  ASSERT_TRUE(Match(engine, {1, 0, {2, 3}}));
  // The range is kept as given: {2, 3} becomes start 2 and length 3, although only four strokes
  // were input.
  EXPECT_EQ(Only(engine), (SegmentInfo{2, 3, 0, kPMEChoiceNotMade, 0, kPMESegInfoMonolithic}));

  // Accept compares the index with the array's 16-bit words (six with one
  // segment); rematch always declines.
  struct Ask {
    uint32_t index;
    bool answer;
  } asks[] = {{0, true}, {5, true}, {6, false}};
  // Index 5 is the last accepted and 6 the first refused, which pins both sides of the limit. The
  // index is printed because every case fails on the same line.
  for (const Ask& a : asks) EXPECT_EQ(SendTrue(engine, operation_PMEAccept, a.index), a.answer) << a.index;
  EXPECT_FALSE(SendTrue(engine, operation_PMERematch, 0));
  EXPECT_EQ(Only(engine).inputPieceStart, 2u) << "rematch changes nothing";

  ASSERT_TRUE(SendTrue(engine, operation_PMESleep));
  EXPECT_EQ(PatternMatchingEngine_EngineState(engine), 0x10u);
  // Sleeping also drops the recognized data, so the segments have to be read before it.
  EXPECT_TRUE(HandwritingRecognizer_RecognizedData(engine).IsNil());
}

TEST_F(HWREngineTest, InitializingTheClassAgainLeavesOnePrototype) {
  HWREngine_ReinitializeClass();
  // The engine's category is its index in the list, so a new prototype takes the place of the old
  // one.
  const RAMReference first = ObjectList_At(iRegisteredPatternMatchingEngines, kHandwritingEngineCategory);
  ASSERT_TRUE(Object_Implements(first, HWREngine_));
  HWREngine_ReinitializeClass();
  const RAMReference second = ObjectList_At(iRegisteredPatternMatchingEngines, kHandwritingEngineCategory);
  ASSERT_TRUE(Object_Implements(second, HWREngine_));
  EXPECT_FALSE(Same(first, second));
  // Holding `first` does not keep its object alive; the old value is still there to ask whether an
  // object remains behind it.
  EXPECT_FALSE(Object_HasObject(first.Value())) << "the first destroyed";

  // The panel's engine: an initialized copy of the prototype.
  const RAMReference engine = GetCurrentPMEInstance(kHandwritingEngineCategory);
  ASSERT_TRUE(Object_Implements(engine, HWREngine_));
  // The test never sends operation_PMEInitialize here, so state 0x10 shows that
  // GetCurrentPMEInstance had it done.
  EXPECT_EQ(PatternMatchingEngine_EngineState(engine), 0x10u);
}

}  // namespace
