// The text that keeps handwriting candidates: its elements, characters and
// styles after typing, recognized characters, removals, choices and
// regeneration, over holders that take segments out of their arrays as the
// handwriting panel does (or, for the mended fault, keep them).
#include <gtest/gtest.h>

#include "JapaneseInputWorld.h"
#include "Locales/Japan/TextWithHWRCandidates.h"
#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"

namespace {

using namespace japanese_input_world;

// One text element flattened for comparison. The start counts from 0 in the own text or in the
// segment array, while segment numbers passed to the operations count from 1, so s(1, 1) is the
// single segment 2.
struct Triple {
  char kind;  // 'o' own text, 's' segments
  uint32_t start, length;
  friend bool operator==(const Triple&, const Triple&) = default;
};
// Found by argument-dependent lookup, so a failed comparison prints elements as s(0, 3) instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Triple& t) {
  return out << t.kind << "(" << t.start << ", " << t.length << ")";
}

// JapaneseInputWorld is the first base, so it is fully built before the constructor body uses sys
// to make the plain style.
class TextWithHWRCandidatesTest : public JapaneseInputWorld, public ::testing::Test {
 protected:
  TextWithHWRCandidatesTest() {
    plain = NewTextStyle(sys, 10);
    text = NewInputText();
  }
  // As the input buffer makes its text: its own base style, a shared copy
  // near the text, written into the field.
  RAMReference NewInputText() const {
    // The text has to exist before its style, because the shared copy is placed near it. The copy
    // is not bold, which is why typed characters read as '-' in Weights.
    const RAMReference made = Object_NewTransient(TextWithHWRCandidates_, 0);
    WriteReferenceField(made, _TextWithHWRCandidates_baseStyle_fixedOffset_, Object_CopySharedNear(plain, made));
    return made;
  }

  // Reads the elements in text order through their 1-based index. A container that is no segment
  // array, nil included, counts as own text.
  std::vector<Triple> Elements() const {
    std::vector<Triple> triples;
    for (uint32_t i = 1; i <= TextWithHWRCandidates_ElementCount(text); ++i) {
      CandidateElement e;
      TextWithHWRCandidates_ReadElement(text, i, &e);
      triples.push_back({IsA(e.container, SegmentArray_) ? 's' : 'o', e.start, e.length});
    }
    return triples;
  }
  // The nil test comes first, so that Object_Implements is asked about real objects only.
  static bool IsA(RAMReference object, ClassNumber kind) { return !object.IsNil() && Object_Implements(object, kind); }
  // 'b' for a bold character, '-' for any other.
  std::string Weights() const {
    // Builds one letter per character, not per run: a bold run of three appends "bbb". The lambda
    // captures nothing so that it can serve as a plain callback; the string reaches it through the
    // parameter instead. Its answer of 0 lets the enumeration go on to the next run.
    std::string weights;
    Text_EachTextRunInRange(
        text, nullptr, nilObject,
        [](const char16_t*, uint32_t count, RAMReference style, void* parameter) -> uint32_t {
          const bool bold = !style.IsNil() && Object_Implements(style, TextStyle_) && TextStyle_IsBold(style);
          static_cast<std::string*>(parameter)->append(count, bold ? 'b' : '-');
          return 0;
        },
        &weights);
    return weights;
  }
  // With replacing left at 0 the range is empty and the characters are inserted before offset at.
  // A backspace among the characters acts as a deletion and is not stored in the text.
  void Type(uint32_t at, const std::u16string& characters, uint32_t replacing = 0) {
    const TextRange range{at, replacing};
    HasText_ReplaceTextData(text, &range, characters.data(), uint32_t(characters.size()), nilObject);
  }
  // Offset at counts characters from 0, but segment counts from 1. The creator is the object that
  // CandidatesCreator later answers for this array and that gets the segments back on removal.
  void Insert(uint32_t at, RAMReference segments, uint32_t segment, RAMReference creator) {
    ObjectMethod(text.Value(), operation_InsertHWRCandidate, Arguments(at, segments.Value(), segment, creator.Value()));
  }
  // The accept flag travels on to the holder, where HandedSegments records it next to the number
  // of each segment given up.
  void Delete(uint32_t at, uint32_t length, bool accept) {
    const TextRange range{at, length};
    ObjectMethod(text.Value(), operation_DeleteTextData, Arguments(&range, accept));
  }

  RAMReference plain, text;
};

// In the last case the own text grows in typing order to "acb", while the elements o(0, 1), o(2,
// 1), o(1, 1) pick positions 0, 2 and 1 and so show "abc". Typing that continues at the end
// extends the one element instead of adding another.
TEST_F(TextWithHWRCandidatesTest, TypingKeepsOneOwnTextElementAndBackspacesTakeCharactersBack) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, std::u16string>> typed;
    std::u16string characters;
    std::vector<Triple> elements;
  } cases[] = {
      {"a, b, c one at a time", {{0, u"a"}, {1, u"b"}, {2, u"c"}}, u"abc", {{'o', 0, 3}}},
      {"a, b, backspace, c", {{0, u"ab\bc"}}, u"ac", {{'o', 0, 2}}},
      {"a backspace at 3 deletes character 2", {{0, u"abc"}, {3, u"\b"}}, u"ab", {{'o', 0, 2}}},
      {"a backspace at 0 deletes nothing", {{0, u"abc"}, {0, u"\b"}}, u"abc", {{'o', 0, 3}}},
      {"typing in the middle", {{0, u"ac"}, {1, u"b"}}, u"abc", {{'o', 0, 1}, {'o', 2, 1}, {'o', 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh text for each case: own text left from an earlier one would shift the starts
    // expected here.
    text = NewInputText();
    for (const auto& [at, characters] : c.typed) Type(at, characters);
    EXPECT_EQ(Of(text), c.characters);
    EXPECT_EQ(Elements(), c.elements);
    EXPECT_EQ(Weights(), std::string(c.characters.size(), '-'));
    EXPECT_FALSE(TextWithHWRCandidates_TextChangedFlag(text));
  }
  // The own text keeps every typed character, deleted or not.
  EXPECT_EQ(Of(TextWithHWRCandidates_OwnText(text)), u"acb");
}

// Inserting at 1 cuts o(0, 2) into o(0, 1) and o(1, 1) and puts s(0, 1) between them. The own text
// itself is not rearranged; only the elements carry the order.
TEST_F(TextWithHWRCandidatesTest, ARecognizedCharacterSplitsTheTypedOnesAndShowsInBold) {
  const RAMReference holder = NewRemovingHolder(true);
  // Segment 1 has two candidates and shows its first, X. Segment 2 has none, which brings out the
  // placeholder.
  const RAMReference segments = NewSegments({{u"XY"}, {u""}});
  Type(0, u"ab");
  Insert(1, segments, 1, holder);
  EXPECT_EQ(Of(text), u"aXb");
  EXPECT_EQ(Elements(), (std::vector<Triple>{{'o', 0, 1}, {'s', 0, 1}, {'o', 1, 1}}));
  EXPECT_EQ(Weights(), "-b-");
  EXPECT_TRUE(TextStyle_IsBold(TextWithHWRCandidates_BoldStyle(text)));

  // Without candidates: the placeholder, in bold.
  Insert(3, segments, 2, holder);
  EXPECT_EQ(Of(text), u"aXb\uFF1F");
  EXPECT_EQ(Weights(), "-b-b");
  // Answers are character positions counted from 1: in "aXb" plus placeholder, segment 1 stands at
  // 2 and segment 2 at 4.
  EXPECT_EQ(Send(text, operation_HWRCandidateIndex, segments.Value(), 1), 2u);
  EXPECT_EQ(Send(text, operation_HWRCandidateIndex, segments.Value(), 2), 4u);
  EXPECT_TRUE(Same(SendRef(text, operation_CandidatesCreator, segments.Value()), holder));
  EXPECT_FALSE(SendTrue(text, operation_HoldingCandidates, segments.Value()));

  // The segment behind a character, or the typed character's place.
  uint32_t segment = 0;
  // The reverse lookup: position 4 leads back to the array as the result and to segment 2 through
  // the pointer. For a typed character the result is nil and the pointer receives its place in the
  // own text, also counted from 1.
  EXPECT_TRUE(Same(SendRef(text, operation_HWRCandidatesAt, 4, HostWord(&segment)), segments));
  EXPECT_EQ(segment, 2u);
  EXPECT_TRUE(SendRef(text, operation_HWRCandidatesAt, 3, HostWord(&segment)).IsNil());
  EXPECT_EQ(segment, 2u) << "own text position 2";
  // Cleared because it still holds 2; a 0 afterwards shows that position 5, one past the four
  // characters, wrote nothing.
  segment = 0;
  EXPECT_TRUE(SendRef(text, operation_HWRCandidatesAt, 5, HostWord(&segment)).IsNil());
  EXPECT_EQ(segment, 0u) << "past the end: left alone";

  // Regenerated from the elements: the same characters and weights.
  TextWithHWRCandidates_TextChanged(text);
  EXPECT_EQ(Of(text), u"aXb\uFF1F");
  EXPECT_EQ(Weights(), "-b-b");
}

// Choosing changes the character in place: its position, its bold style and the typed "a" before
// it stay as they were.
TEST_F(TextWithHWRCandidatesTest, ChoosingAnotherCandidateRewritesItsCharacter) {
  const RAMReference holder = NewRemovingHolder(true);
  const RAMReference segments = NewSegments({{u"XYZ"}, {u""}});
  Type(0, u"a");
  Insert(1, segments, 1, holder);
  // Choices count from 1, so 3 picks Z out of "XYZ".
  EXPECT_TRUE(SendTrue(text, operation_SelectChoiceAt, segments.Value(), 1, 3));
  EXPECT_EQ(Of(text), u"aZ");
  // The steps share one text and depend on their order, each starting from the choice the previous
  // one left: Z stays Z without wrapping, wraps to X, wraps back to Z, then moves to Y. The answer
  // is false only where the choice could not move.
  struct Step {
    const char* name;
    OperationNumber operation;
    uint32_t segment;
    bool wrap, answer;
    std::u16string characters;
  } steps[] = {
      {"next on the last, no wrap", operation_SelectNextChoiceAt, 1, false, false, u"aZ"},
      {"next on the last, wrap", operation_SelectNextChoiceAt, 1, true, true, u"aX"},
      {"previous on the first, wrap", operation_SelectPreviousChoiceAt, 1, true, true, u"aZ"},
      {"previous", operation_SelectPreviousChoiceAt, 1, false, true, u"aY"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(SendTrue(text, s.operation, segments.Value(), s.segment, s.wrap), s.answer);
    EXPECT_EQ(Of(text), s.characters);
    EXPECT_EQ(Weights(), "-b");
  }
  // A segment the text does not show: nothing.
  DebuggerOutputCapture quiet;
  // Segment 2 exists in the array but was never inserted, so there is no character to rewrite; the
  // answer is false and Y stays.
  EXPECT_FALSE(SendTrue(text, operation_SelectChoiceAt, segments.Value(), 2, 1));
  EXPECT_EQ(Of(text), u"aY");

  // The caller supplies the list and the operation fills it with one text per candidate, in
  // candidate order. Entry 3 is Z although Y is the current choice.
  const RAMReference list = Object_NewTransient(ObjectList_, 0);
  Send(text, operation_CreateTextListForSelectionAt, segments.Value(), 1, list.Value());
  ASSERT_EQ(Send(list, operation_Count), 3u);
  EXPECT_EQ(Of(ObjectList_At(list, 3)), u"Z");
}

// Removing recognized characters hands their segments to the creator; the
// later elements of the same array move down by the segments that went.
// A holder that keeps a segment it answered for leaves the later elements
// where they are, so that they still show their own segments.
TEST_F(TextWithHWRCandidatesTest, RemovingRecognizedCharactersReleasesTheirSegments) {
  // Both cases delete Y from "XYZ". When its segment leaves the array, Z becomes segment 2 and its
  // element must start at 1; when the segment stays, Z is still segment 3 and its element must
  // start at 2.
  struct Case {
    const char* name;
    bool holderRemoves;
    uint32_t segmentsLeft;
    std::vector<Triple> elements;
  } cases[] = {
      {"the holder takes the segment out", true, 2, {{'s', 0, 1}, {'s', 1, 1}, {'o', 0, 1}}},
      {"the holder keeps it", false, 3, {{'s', 0, 1}, {'s', 2, 1}, {'o', 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is shared by both cases, and the count of 3 at the end holds only if it starts
    // empty.
    HandedSegments().clear();
    text = NewInputText();
    const RAMReference holder = NewRemovingHolder(c.holderRemoves);
    const RAMReference segments = NewSegments({{u"X"}, {u"Y"}, {u"Z"}});
    // An empty range at the front makes this a pure insertion. Segment 0 names no single segment:
    // the whole array goes in, as the one element s(0, 3).
    const TextRange none{0, 0};
    ObjectMethod(text.Value(), operation_ReplaceHWRTextData, Arguments(&none, segments.Value(), 0, holder.Value()));
    EXPECT_EQ(Of(text), u"XYZ");
    EXPECT_EQ(Elements(), (std::vector<Triple>{{'s', 0, 3}}));
    Type(3, u"b");
    EXPECT_EQ(Weights(), "bbb-");

    // Offset 1 lies inside s(0, 3), so the element is split around the deleted character. The
    // holder is handed segment 2, counted from 1, with the accept flag false.
    Delete(1, 1, false);
    EXPECT_EQ(HandedSegments(), (std::vector<Handed>{{false, 2}}));
    EXPECT_EQ(SegmentArray_BlockNumber(segments), c.segmentsLeft);
    EXPECT_EQ(Elements(), c.elements);
    EXPECT_EQ(Of(text), u"XZb");
    // Forces the characters to be rebuilt from the elements. A start that had not followed the
    // array would show up here as a wrong or lost character, though the text looked right before.
    TextWithHWRCandidates_TextChanged(text);
    EXPECT_EQ(Of(text), u"XZb") << "the elements still stand for the characters shown";
    EXPECT_EQ(Weights(), "bb-");

    // Everything: every segment handed back, no elements, no characters.
    ObjectMethod(text.Value(), operation_DeleteTextData, Arguments(nullptr, true));
    EXPECT_EQ(Of(text), u"");
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(HandedSegments().size(), 3u);
    EXPECT_TRUE(HandedSegments().back().accepted);
  }
}

// A mark over the whole text yields a pair of styles from the one given: a base that is never bold
// and a bold one for recognized characters. Characters already typed keep their look, even when
// the given style is bold.
TEST_F(TextWithHWRCandidatesTest, MarkingTheWholeTextSetsBothStylesAndAPartIsIgnored) {
  Type(0, u"abc");
  const RAMReference bold = NewTextStyle(sys, 10, kFontBoldBit);
  // Covers two of the three characters, so neither style may change; the bold style is still nil
  // after plain typing.
  const TextRange part{1, 2};
  Send(text, operation_MarkTextRange, HostWord(&part), bold.Value());
  const RAMReference base = TextWithHWRCandidates_BaseStyle(text);
  EXPECT_FALSE(TextStyle_IsBold(base));
  EXPECT_TRUE(TextWithHWRCandidates_BoldStyle(text).IsNil());
  EXPECT_EQ(Weights(), "---") << "the characters keep their styles";

  // Offset 0 and length 3 span the text exactly, which counts as the whole.
  const TextRange all{0, 3};
  Send(text, operation_MarkTextRange, HostWord(&all), bold.Value());
  EXPECT_TRUE(TextStyle_IsBold(TextWithHWRCandidates_BoldStyle(text)));
  EXPECT_FALSE(TextStyle_IsBold(TextWithHWRCandidates_BaseStyle(text)));
  EXPECT_EQ(Weights(), "---");

  // Zero in place of a range also stands for the whole text. Given a plain style this time, the
  // pair still comes out as one plain and one bold.
  Send(text, operation_MarkTextRange, 0, plain.Value());
  EXPECT_FALSE(TextStyle_IsBold(TextWithHWRCandidates_BaseStyle(text)));
  EXPECT_TRUE(TextStyle_IsBold(TextWithHWRCandidates_BoldStyle(text)));
}

// The request goes to the creator recorded at insertion, so the same array operation behaves
// differently for a pool and for a simple holder.
TEST_F(TextWithHWRCandidatesTest, MakingAllCandidatesGoesToTheRecognizerControllerThatMadeTheSegment) {
  const RAMReference segments = NewSegments({{u"XY"}});
  // The script lets the engine add one candidate on its first call and none after that. Starting
  // from X and Y this gives 3 candidates, and the engine is asked twice because the second call is
  // what ends the round.
  const RAMReference engine = NewEngine(kScriptedRecognizerClass, segments, {.adds = {1}});
  const RAMReference pool = NewPool({engine}, 1);
  Insert(0, segments, 1, pool);
  EXPECT_TRUE(Same(SendRef(text, operation_CandidatesCreator, segments.Value()), pool));
  EXPECT_TRUE(Same(SendRef(text, operation_MakeAllCandidatesAt, segments.Value(), 1), segments));
  EXPECT_EQ(SegmentArray_Field(segments, 1, kCandidatesNumberOffset), 3u) << "one added, then the engine declined";
  EXPECT_EQ(ScriptOf(engine).rematchHints.size(), 2u);

  // A segment from a creator that is no recognizer controller: reported,
  // and the array answered as it is.
  const RAMReference other = NewSegments({{u"Q"}});
  Insert(1, other, 1, NewRemovingHolder(true));
  // Taken before the call because the reports accumulate; only the difference belongs to this
  // request.
  const size_t before = FailedChecksReported().size();
  DebuggerOutputCapture quiet;
  EXPECT_TRUE(Same(SendRef(text, operation_MakeAllCandidatesAt, other.Value(), 1), other));
  // The device build checks nothing, so it reports nothing either.
  ASSERT_EQ(FailedChecksReported().size(), before + (kSimulatorBuild ? 1 : 0));
  // The fatal assertion above guarantees at least one report in a simulator build, so back() is
  // not called on an empty list.
  if (kSimulatorBuild) {
    EXPECT_NE(FailedChecksReported().back().find("Implements(creator, HWRController_)"), std::string::npos);
  }
}

}  // namespace
