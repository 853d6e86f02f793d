// The conversion engines' contract in the linked image: the registry of
// prototypes by category, the two engine kinds keeping their input and
// result, and the segment array with its output pieces, read back through
// the intrinsics the input methods use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/ShortIntegerList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextInput/HandwritingRecognizer.h"
#include "ViewSystem/TextInput/OutputPieceArray.h"
#include "ViewSystem/TextInput/PatternMatchingEngine.h"
#include "ViewSystem/TextInput/SegmentArray.h"
#include "ViewSystem/TextInput/TextInputConverter.h"

namespace {

// Cuts the answer to its low 32 bits. An operation that answers yes or no is compared through &
// 0xFF by the callers, so just the low byte counts there.
uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, a));
}
// Nil is settled first: two nils are the same and a nil never equals an object. Otherwise the
// direct IDs are compared, so a reference through an indexical equals a direct one to the same
// object.
bool Same(RAMReference a, RAMReference b) {
  if (a.IsNil() || b.IsNil()) return a.IsNil() && b.IsNil();
  return Object_DirectID(a) == Object_DirectID(b);
}
RAMReference NewTextOf(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }

// world_ is a member, so it is built before the constructor body powers the device on and
// destroyed after the destructor body has powered it off.
class LinkedImageTextInputTest : public ::testing::Test {
 protected:
  LinkedImageTextInputTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageTextInputTest() override {
    // The registry is emptied while the device still runs, so prototypes that a test registered
    // are not left referenced when the power goes.
    iRegisteredPatternMatchingEngines = nilObject;
    PowerOffSimulatedDevice();
  }

  // An array of segments, each with its candidates text and one output
  // piece a candidate (or the one piece of a monolithic segment).
  struct Segment {
    // In order: where the segment's input starts and how long it is, the engine's choice, the
    // client's choice, the number of candidates, and the kind of information. Choices are stored
    // counting from 0.
    SegmentInfo info;
    std::u16string text;
    // Each piece gives the start of a whole candidate, then the lengths of its lead, its text
    // proper and its tail. {1, 1, 2, 1} on "kanji" is the whole "anji" with "nj" as its text.
    std::vector<OutputPieceRange> pieces;
  };
  // Builds the array by always adding at one past the last position, counting from 1, so the
  // segments keep the order of the vector.
  static RAMReference NewSegments(const std::vector<Segment>& segments) {
    const RAMReference array = Object_NewTransient(kSegmentArrayClass, 0);
    uint32_t k = 1;
    for (const Segment& s : segments) {
      // Every segment needs a piece list of its own, because destroying a segment destroys its
      // list too; a shared one would vanish under the other segments.
      const RAMReference pieces = Object_NewTransient(kOutputPieceArrayClass, 0);
      uint32_t p = 1;
      for (const OutputPieceRange& piece : s.pieces)
        Send(pieces, operation_AddBlockAt, Arguments(p++, HostWord(&piece)));
      Send(array, operation_AddCandidateAt, Arguments(k++, HostWord(&s.info), NewTextOf(s.text).Value(), pieces.Value()));
    }
    return array;
  }
  // Passes a as the intrinsic's own word and the rest as the argument block, with unused places 0.
  // The answer is cut to 32 bits, so a call whose answer is compared with a HostWord goes to
  // Intrinsic directly instead.
  static uint32_t Intrinsic2(IntrinsicNumber number, uint32_t a, uint32_t b, uint32_t c = 0, uint32_t d = 0) {
    return uint32_t(Intrinsic(number, a, Arguments(b, c, d)));
  }

  SimulatorWorld world_;
};

// The registry: one prototype a category from 1 to 5; an instance is an
// accepted transient copy of it.
TEST_F(LinkedImageTextInputTest, TheRegistryHoldsOnePrototypeACategoryAndGivesOutCopies) {
  const RAMReference p = Object_NewTransient(kHandwritingRecognizerClass, 0);
  const RAMReference q = Object_NewTransient(kTextInputConverterClass, 0);
  // Answers the prototype that held the slot before, or nil when the slot was empty or the
  // category is out of range.
  const auto set = [](RAMReference prototype, uint32_t category) {
    return RAMReference(uint32_t(Intrinsic(intrinsic_SetCurrentPMEPrototype, prototype.Value(), Arguments(category))));
  };
  const auto get = [](uint32_t category) {
    return RAMReference(uint32_t(Intrinsic(intrinsic_GetCurrentPMEInstance, category)));
  };
  // The order of these calls matters: q fills the empty slot 3, p then replaces it and gets q
  // back, and setting p again gets p itself back. Slot 3 holds p from here on.
  EXPECT_TRUE(set(q, 3).IsNil()) << "an empty slot";
  EXPECT_TRUE(Same(set(p, 3), q)) << "the earlier prototype";
  EXPECT_TRUE(Same(set(p, 3), p)) << "the same one again";
  // 0 and 6 lie just outside the valid categories on either side, so both ends of the range check
  // are covered.
  EXPECT_TRUE(set(p, 0).IsNil());
  EXPECT_TRUE(set(p, 6).IsNil());
  // 1 is a valid category that this test never fills; it must answer nil just as the two invalid
  // ones do.
  for (uint32_t category : {0u, 6u, 1u}) {
    SCOPED_TRACE(category);
    EXPECT_TRUE(get(category).IsNil()) << "an invalid category or an empty slot";
  }
  const RAMReference instance = get(3);
  ASSERT_FALSE(instance.IsNil());
  EXPECT_FALSE(Same(instance, p)) << "a copy, not the prototype";
  EXPECT_TRUE(Object_Implements(instance, kHandwritingRecognizerClass));
  // The copy is asked for the values a recognizer answers when nothing has set them.
  EXPECT_EQ(Send(instance, operation_MatchingQuality), 1u);
  EXPECT_EQ(Send(instance, operation_CharacterKind), 0xFFFFFFFFu);
}

// The engine kinds keep their input from PMEGetReady to PMESleep: strokes
// copied one by one (an empty list is no input), text appended; PMEMatch
// records the hint's stretch.
TEST_F(LinkedImageTextInputTest, TheEngineKindsKeepTheirInputAndResultUntilTheySleep) {
  const RAMReference recognizer = Object_NewTransient(kHandwritingRecognizerClass, 0);
  EXPECT_EQ(Send(recognizer, operation_PMEGetReady) & 0xFF, 1u);
  // Kept so that the second PMEGetReady can be seen to destroy this list and not merely drop it.
  const RAMReference firstInput = HandwritingRecognizer_InputData(recognizer);
  ASSERT_FALSE(firstInput.IsNil());
  EXPECT_TRUE(Object_Implements(HandwritingRecognizer_RecognizedData(recognizer), kSegmentArrayClass));
  Send(recognizer, operation_PMEGetReady);
  EXPECT_FALSE(Object_HasObject(firstInput.Value())) << "the first input list destroyed";
  // Asks the recognizer for its input list on each call, since PMEGetReady replaces the list and a
  // stored reference would go stale.
  const auto strokes = [&] { return uint32_t(Send(HandwritingRecognizer_InputData(recognizer), operation_Count)); };
  EXPECT_EQ(strokes(), 0u);

  // A list of short integers given directly counts as one stroke, while an object list of them
  // counts as as many strokes as it holds.
  const RAMReference stroke = Object_NewTransient(kShortIntegerListClass, 0);
  EXPECT_EQ(Send(recognizer, operation_PMEInput, Arguments(stroke.Value())) & 0xFF, 1u);
  const RAMReference empty = ObjectList_NewList(), three = ObjectList_NewList();
  for (int i = 0; i < 3; ++i)
    Send(three, kAddToOperation, Arguments(Object_NewTransient(kShortIntegerListClass, 0).Value()));
  EXPECT_EQ(Send(recognizer, operation_PMEInput, Arguments(empty.Value())) & 0xFF, 0u) << "no strokes";
  // The refused empty list must leave the count alone: still the one stroke given before it.
  EXPECT_EQ(strokes(), 1u);
  EXPECT_EQ(Send(recognizer, operation_PMEInput, Arguments(three.Value())) & 0xFF, 1u);
  EXPECT_EQ(strokes(), 4u) << "three copies after the one there";
  // Position 1 holds the single stroke, so position 2 holds the copy of the first of the three.
  // The two must be different objects.
  EXPECT_FALSE(Same(ObjectList_At(HandwritingRecognizer_InputData(recognizer), 2), ObjectList_At(three, 1)));
  // The inner pair is the stretch to match, start 1 and length 3, which lies within the four
  // strokes held.
  const SegmentationHint hint{0, 0, {1, 3}};
  Send(recognizer, operation_PMEMatch, Arguments(HostWord(&hint)));
  // Starts at zero, so the 1 and 3 checked below can only have come from the recognizer.
  InputPieceRange range{};
  Send(recognizer, operation_HandwritingTargetRange, Arguments(HostWord(&range)));
  EXPECT_EQ(range.start, 1);
  EXPECT_EQ(range.length, 3);
  EXPECT_EQ(Send(recognizer, operation_PMESleep) & 0xFF, 1u);
  EXPECT_TRUE(HandwritingRecognizer_InputData(recognizer).IsNil());
  EXPECT_TRUE(HandwritingRecognizer_RecognizedData(recognizer).IsNil());

  const RAMReference converter = Object_NewTransient(kTextInputConverterClass, 0);
  EXPECT_EQ(Send(converter, operation_ConversionMode), 0xFFFFFFFFu);
  Send(converter, operation_PMEGetReady);
  // The second text joins the first: 3 + 2 = 5 characters, and the one after the first three is
  // the j of "ji".
  Send(converter, operation_PMEInput, Arguments(NewTextOf(u"kan").Value()));
  Send(converter, operation_PMEInput, Arguments(NewTextOf(u"ji").Value()));
  const RAMReference typed = TextInputConverter_InputData(converter);
  ASSERT_FALSE(typed.IsNil());
  EXPECT_EQ(HasText_TextLength(typed), 5u);
  EXPECT_EQ(CharacterAfter(typed, 3), u'j');
  const SegmentationHint whole{0, 0, {0, 5}};
  Send(converter, operation_PMEMatch, Arguments(HostWord(&whole)));
  EXPECT_EQ(TextInputConverter_TargetRange(converter).length, 5);
  Send(converter, operation_PMESleep);
  EXPECT_TRUE(TextInputConverter_InputData(converter).IsNil());
}

// Segments, their candidates and the current choice, read through the
// intrinsics, one case a row.
TEST_F(LinkedImageTextInputTest, TheSegmentArrayAnswersItsChoicesAndWhereEachCandidateLies) {
  // Segment 1: three candidates of one character, engine choice 1, no
  // client choice. Segment 2: monolithic, (10, 1, 2, 1). Segment 3: one
  // two-character candidate chosen by the client.
  const RAMReference array = NewSegments({
      {{0, 2, 1, kPMEChoiceNotMade, 3, kPMESegInfoUnspecified}, u"abc", {{0, 0, 1, 0}, {1, 0, 1, 0}, {2, 0, 1, 0}}},
      {{2, 1, 0, kPMEChoiceNotMade, 4, kPMESegInfoMonolithic}, u"0123456789[xy][zw][uv][st]", {{10, 1, 2, 1}}},
      {{3, 4, 0, 0, 1, kPMESegInfoUnspecified}, u"kanji", {{1, 1, 2, 1}}},
  });
  ASSERT_EQ(Send(array, operation_BlockNumber), 3u);
  // Each segment takes six elements, so three segments make the 18 counted by the fixed list on
  // the next line.
  EXPECT_EQ(Send(array, operation_BlockElementNumber), 6u);
  EXPECT_EQ(FixedList_Count(array), 18u);
  const auto current = [&](uint32_t k) { return Intrinsic2(intrinsic_SegmentCurrentChoiceAt, array.Value(), k); };
  const auto character = [&](uint32_t k) { return Intrinsic2(intrinsic_HWRCurrentCharacterAt, array.Value(), k); };
  // The choice counts from 1 here, with 0 for none of them. A negative one travels as its 32-bit
  // pattern, so -1 arrives as 0xFFFFFFFF and must still be refused.
  const auto choose = [&](uint32_t k, int32_t choice) {
    return (Intrinsic2(intrinsic_SegmentSetCurrentChoiceAt, array.Value(), k, uint32_t(choice)) & 0xFF) != 0;
  };
  // No client choice is made in segment 1, so the engine's stored 1 decides. It counts from 0,
  // which makes it candidate 2, the b of "abc".
  EXPECT_EQ(current(1), 2u) << "the engine's choice + 1";
  EXPECT_EQ(character(1), u'b');
  EXPECT_EQ(current(3), 1u) << "the client's choice + 1";
  // This one code is the answer whenever no single character can be given: for a longer candidate
  // here, and below when no candidate is current.
  EXPECT_EQ(character(3), 0xFF1Fu) << "a candidate of two characters";

  struct Choice {
    const char* name;
    int32_t choice;
    bool answer;
    // What must be read back after the call: the stored choice counting from 0, the current choice
    // counting from 1 with 0 for none, and the current character.
    uint32_t clientChoice, current, character;
  };
  // The rows run in order on the same segment. The two refused ones expect what "the third" left
  // behind: stored 2, current 3, character c. The last row shows that an ordinary choice can still
  // follow "do not learn".
  const Choice choices[] = {
      {"none of them", 0, true, kPMEChoiceAllWrong, 0, 0xFF1F},
      {"the third", 3, true, 2, 3, u'c'},
      {"past the candidates", 4, false, 2, 3, u'c'},
      {"minus one", -1, false, 2, 3, u'c'},
      {"do not learn", int16_t(kPMEChoiceDontLearn), true, kPMEChoiceDontLearn, 0, 0xFF1F},
      {"the first", 1, true, 0, 1, u'a'},
  };
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choose(1, c.choice), c.answer);
    EXPECT_EQ(Send(array, operation_ClientChoiceAt, Arguments(1u)), c.clientChoice);
    // The operation counts segments from 1 and this intrinsic from 0, so 1 above and 0 here name
    // the same segment.
    EXPECT_EQ(Intrinsic2(intrinsic_ClientChoice, array.Value(), 0), c.clientChoice) << "the same segment from 0";
    EXPECT_EQ(current(1), c.current);
    EXPECT_EQ(character(1), c.character);
  }

  // The monolithic segment: candidate 3 lies at 19 (2 long), its whole
  // candidate at 18 (4 long).
  TextRange range{99, 99};
  // The intrinsic answers the very address it was given, and the 99s set before the call show that
  // both members get written.
  EXPECT_EQ(Intrinsic(intrinsic_SegmentChoiceTextRangeAt, array.Value(), Arguments(2u, 3u, HostWord(&range))),
            HostWord(&range));
  // One piece describes all the candidates of this segment. Each takes 1 + 2 + 1 = 4 characters
  // from 10 on, so candidate 3 begins at 10 + 2 * 4 = 18 and its text, after a lead of 1, at 19.
  EXPECT_EQ(range.start, 19u);
  EXPECT_EQ(range.length, 2u);
  const RAMReference pieces = RAMReference(Send(array, operation_CandidatesInformationAt, Arguments(2u)));
  // This asks the piece list itself, so the kind of information must be passed along; without it
  // the single piece could not be stepped to the third candidate.
  Intrinsic(intrinsic_CandidateRangeForSelectionAt, pieces.Value(),
            Arguments(uint32_t(kPMESegInfoMonolithic), 3u, HostWord(&range)));
  EXPECT_EQ(range.start, 18u);
  EXPECT_EQ(range.length, 4u);
  EXPECT_EQ(Intrinsic2(intrinsic_SegmentInputLengthAt, array.Value(), 2), 1u);
  EXPECT_EQ(Intrinsic2(intrinsic_SegmentInputLengthAt, array.Value(), 4), 0u) << "past the segments";
  EXPECT_EQ(Intrinsic2(intrinsic_SegmentInputLengthAt, array.Value(), 0), 0u);

  // The stored record, big-endian 16-bit elements, read where the
  // intrinsic points: segment 3 (n = 2).
  const uint32_t at = Intrinsic2(intrinsic_BeginReadNthSegment, array.Value(), 2);
  ASSERT_NE(at, 0u);
  // The six values given for segment 3, in the same order; the elements lie 2 bytes apart, so the
  // record takes 12 bytes.
  const uint16_t expected[6] = {3, 4, 0, 0, 1, 0};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(Board::Load16(Address(at + 2 * i)), expected[i]) << i;

  // Destroying segment 2 leaves segments 1 and 3 (now 2), 12 elements and
  // two entries in each list.
  const RAMReference pieces2 = RAMReference(Send(array, operation_CandidatesInformationAt, Arguments(2u)));
  EXPECT_EQ(Send(array, operation_DestroyCandidateAt, Arguments(2u)) & 0xFF, 1u);
  EXPECT_EQ(FixedList_Count(array), 12u);
  EXPECT_EQ(Send(array, operation_BlockNumber), 2u);
  EXPECT_FALSE(Object_HasObject(pieces2.Value())) << "its output pieces destroyed";
  EXPECT_TRUE(RAMReference(Send(array, operation_CandidatesTextAt, Arguments(3u))).IsNil()) << "two texts left";
  // Segment 2 was monolithic, so an unspecified kind at position 2 shows that the whole record
  // moved down, along with its input length of 4 and its text.
  EXPECT_EQ(Send(array, operation_InformationTypeAt, Arguments(2u)), kPMESegInfoUnspecified);
  EXPECT_EQ(SegmentInputLengthAt(array, 2), 4u) << "the third segment is the second now";
  const RAMReference text = RAMReference(Send(array, operation_CandidatesTextAt, Arguments(2u)));
  EXPECT_EQ(CharacterAfter(text, 0), u'k');
  // Removing leaves the text and the information to the caller.
  const RAMReference information = RAMReference(Send(array, operation_CandidatesInformationAt, Arguments(1u)));
  EXPECT_EQ(Send(array, operation_RemoveCandidateAt, Arguments(1u)) & 0xFF, 1u);
  EXPECT_EQ(Send(array, operation_BlockNumber), 1u);
  EXPECT_TRUE(Object_HasObject(information.Value()));
  EXPECT_EQ(Send(array, operation_DestroyCandidateAt, Arguments(5u)) & 0xFF, 0u) << "no such segment";
}

// The feedback function is one routine of the native table, kept by its
// code word: a second is refused while the first is registered, and a
// yield calls the registered one as many times as asked, with 0.
uint32_t gFeedbackCalls = 0, gFeedbackArgument = 99;
TEST_F(LinkedImageTextInputTest, OneFeedbackFunctionAtATimeIsCalledByItsCodeWord) {
  constexpr CodeWord kFirst = SystemCode(37797), kSecond = SystemCode(37798);
  const NativeRoutine counting = [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    ++gFeedbackCalls;
    gFeedbackArgument = uint32_t(a.words[0]);
    return 0;
  };
  // Adds 100 where the other adds 1, so the total tells which routine ran and how often.
  const NativeRoutine other = [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    gFeedbackCalls += 100;
    return 0;
  };
  NativeCodeTable::RegisterSystemRoutine(kFirst, counting);
  NativeCodeTable::RegisterSystemRoutine(kSecond, other);
  const auto registering = [](CodeWord code) {
    return (Intrinsic(intrinsic_RegisterFeedBackFunction, code) & 0xFF) != 0;
  };
  gFeedbackCalls = 0;
  Intrinsic(intrinsic_YieldToFeedBackFunction, 3u);
  EXPECT_EQ(gFeedbackCalls, 0u) << "none registered";
  EXPECT_TRUE(registering(kFirst));
  // The refusal must also leave the first in place: the next yield of 3 gives 3, where the second
  // routine would have given 300.
  EXPECT_FALSE(registering(kSecond)) << "one at a time";
  Intrinsic(intrinsic_YieldToFeedBackFunction, 3u);
  EXPECT_EQ(gFeedbackCalls, 3u) << "the first kept its place";
  EXPECT_EQ(gFeedbackArgument, 0u);
  // Code word 0 clears the registration, and only then is the second accepted. Its one call brings
  // the total to 3 + 100 = 103.
  EXPECT_TRUE(registering(0)) << "cleared";
  EXPECT_TRUE(registering(kSecond));
  Intrinsic(intrinsic_YieldToFeedBackFunction, 1u);
  EXPECT_EQ(gFeedbackCalls, 103u);
  // Unregistered before the table entries are emptied, so the registration never names a code word
  // without a routine.
  registering(0);
  NativeCodeTable::RegisterSystemRoutine(kFirst, nullptr);
  NativeCodeTable::RegisterSystemRoutine(kSecond, nullptr);
}

}  // namespace
