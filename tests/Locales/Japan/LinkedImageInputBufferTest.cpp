// The Japanese input buffer in the linked image: an InputBuffer of the
// image's class on the screen view, its converter the image's text input
// converter whose match, rematch and accept follow a script (segments of
// the reading with the candidates given). Typing, converting, stepping
// candidates, accepting and cancelling, with the buffer's fields checked
// after every command, and the text typed out reaching a field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../Environments/Windows/SimulatorWorld.h"
#include "../../Environments/Windows/SwappedRoutine.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Platform/Host/HostWindow.h"
#include "TestSupport/PicturePng.h"
#include "Hardware/Sound/Sound.h"
#include "Input/AcceptsTyping.h"
#include "Input/TouchInput.h"
#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "Locales/Japan/CandidatesListView.h"
#include "Locales/Japan/InputBuffer.h"
#include "Locales/Japan/KKCController.h"
#include "Locales/Japan/SegmentArrayHolder.h"
#include "Locales/Japan/TextWithHWRCandidates.h"
#include "Locales/Japan/Wk7KKCEngine.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "ViewSystem/Keyboards/Keyboard.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/ListViewsMessaging.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/TextInput/EngineData.h"
#include "ViewSystem/TextInput/OutputPieceArray.h"
#include "ViewSystem/TextInput/PatternMatchingEngine.h"
#include "ViewSystem/TextInput/SegmentArray.h"
#include "ViewSystem/TextInput/TextInputConverter.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

// The generated header's name must be defined before each include of BuiltInHeader.h, which is
// included again for each name. Each define and the include after it form a pair that has to stay
// together, in this order.
#define TAVEL_GENERATED_HEADER "InputBuffer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PatternMatchingEngine.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TextInputConverter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The fields as a failed comparison shows them.
void PrintTo(const InputBufferState& s, std::ostream* out) {
  *out << "{list " << s.listSegmentIndex << " caret " << s.insertionPoint << " target " << s.targetStart << "+"
       << s.targetLength << " segments " << s.candidatesDisplayStart << "+" << s.candidatesDisplayLength << " input "
       << s.inputDisplayStart << "+" << s.inputDisplayLength << " before " << s.beforeCandidates
       << (s.converting ? " converting" : "") << (s.allStyleMade ? " styled" : "") << " current " << s.currentSegment
       << " select " << s.selectNumber << "}";
}

namespace {

// Positions and sizes here are fixed point with 256 units to a pixel, so Px(40) is 10240. The
// drawing tests divide by 256 to come back to whole pixels.
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr char16_t kBackspace = 8;

// What the scripted converter makes and was asked.
struct ConverterScript {
  // The segments a match makes: each its reading length and candidates.
  struct Made {
    // Counted in characters of the reading, not of the candidates: a segment of two letters may
    // show one character, or three.
    uint16_t length;
    // AddSegment makes the first one the current choice. An empty list leaves the segment with no
    // choice at all, which one test uses on purpose.
    std::vector<std::u16string> candidates;
  };
  // Taken in order from the start of the reading, each beginning where the one before it ended.
  std::vector<Made> segments;
  // Accepted holds the low 16 bits of each accept argument, a segment number counted from zero.
  // Rematches holds the whole hint word, with the signed length change in its upper half and the
  // segment number, also from zero, in its lower half.
  std::vector<uint32_t> accepted, rematches;
  // Unlike accepted and rematches, these also count calls made on the kana-kanji engine, because
  // Sleep and Ready do not ask which engine is calling.
  uint32_t sleeps = 0, readies = 0;
};
// Global because the replacement routines are static functions with nowhere else to find their
// script. The fixture's constructor resets it, so no test sees the calls of the one before.
ConverterScript gScript;


// A segment of the converted data: its candidates one after another in one
// text, each a piece of its own.
void AddSegment(RAMReference array, uint32_t k, uint16_t start, uint16_t length,
                const std::vector<std::u16string>& candidates) {
  // Each piece tells where a candidate lies in the joined text. For X, X2 and X3 the text is
  // "XX2X3" and the pieces start at 0, 1 and 3 with lengths 1, 2 and 2.
  const RAMReference pieces = Object_NewTransient(OutputPieceArray_, 0);
  std::u16string all;
  for (uint32_t c = 0; c < candidates.size(); ++c) {
    // The piece starts at the text's length before the candidate is appended, so this has to come
    // before the append below. Pieces are numbered from 1, hence c + 1.
    OutputPieceArray_AddBlockAt(pieces, c + 1, {uint16_t(all.size()), 0, uint16_t(candidates[c].size()), 0});
    all += candidates[c];
  }
  SegmentInfo info{start, length, 0, kPMEChoiceNotMade, uint16_t(candidates.size()), 0};
  SegmentArray_AddCandidateAt(array, k, info, NewTextFromCharacters(all.data(), uint32_t(all.size())), pieces);
  // The segment is added with its choice not made and then gets candidate 1. Without candidates
  // there is nothing to choose and the segment stays unchosen.
  if (!candidates.empty()) SegmentSetCurrentChoiceAt(array, k, 1);
}

// Changes the letters a to z and nothing else, so the result is as long as the input. Rematch
// relies on this, since its candidates then cover as many characters as their part of the reading.
std::u16string Upper(std::u16string s) {
  for (char16_t& c : s) c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
  return s;
}

// The whole state expected during a conversion. Fields not set here, such as the list's segment
// and the target's start, keep the struct's defaults, so a command that disturbs one of them fails
// the comparison too.
InputBufferState Converting(uint32_t current, uint32_t start, uint32_t count, uint32_t inputStart, uint32_t inputLength,
                            uint32_t targetLength, uint32_t caret, uint32_t selectNumber = 0) {
  InputBufferState s;
  s.converting = true;
  s.allStyleMade = true;
  s.currentSegment = current;
  s.candidatesDisplayStart = start;
  s.candidatesDisplayLength = count;
  s.inputDisplayStart = inputStart;
  s.inputDisplayLength = inputLength;
  s.targetLength = targetLength;
  s.insertionPoint = caret;
  s.selectNumber = selectNumber;
  return s;
}
// The whole state expected while no conversion is on. The current segment, the candidates' range
// and the select number stay at their defaults, so a comparison with this also shows that a
// conversion left nothing behind.
InputBufferState Editing(uint32_t inputLength, uint32_t targetLength, uint32_t caret) {
  InputBufferState s;
  s.allStyleMade = true;
  s.inputDisplayLength = inputLength;
  s.targetLength = targetLength;
  s.insertionPoint = caret;
  return s;
}


// Sets up the simulated device, the buffer on the screen and a text field for it to type into, and
// holds the scripted converter routines with the helpers that send commands and read the results
// back.
class LinkedImageInputBufferTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so the window and the world exist before any
  // routine is swapped, whatever the order written here.
  LinkedImageInputBufferTest()
      : match_("TextInputConverter_PMEMatch", &Match),
        rematch_("TextInputConverter_PMERematch", &Rematch),
        accept_("TextInputConverter_PMEAccept", &Accept),
        sleep_("TextInputConverter_PMESleep", &Sleep),
        ready_("TextInputConverter_PMEGetReady", &Ready) {
    // Set before any engine can be called, because Match, Sleep and Ready go through this pointer
    // to the saved routines.
    gSwaps = this;
    gScript = {};
    // With this script "abcdef" converts to "XYZ", two letters to a segment. The different numbers
    // of candidates, three, two and one, let tests step, wrap and lengthen the display.
    gScript.segments = {{2, {u"X", u"X2", u"X3"}}, {2, {u"Y", u"YYY"}}, {2, {u"Z"}}};
    // A colour that is neither black nor white, so a pixel that was never drawn cannot pass for
    // ink or for the inside of the buffer.
    std::fill(window_.Pixels().begin(), window_.Pixels().end(), 0x123456u);
    SetScreenImageWindow(&window_);
    PowerOnSimulatedDevice();
    iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
    ReinitializeTextSelection();
    // A plain converter and not the kana-kanji engine, so that RealEngine answers false and the
    // swapped routines follow the script.
    SetCurrentPMEPrototype(Object_NewTransient(TextInputConverter_, 0), kKanaKanjiEngineCategory);
    // The package's own buffer, emptied as at start-up and put on the
    // screen where the keyboard would hold it.
    EXPECT_TRUE(Object_Implements(iInputBuffer, InputBuffer_));
    buffer = Object_DirectID(iInputBuffer);
    // The plain style in the buffer's own cluster, as the package's buffer
    // has it.
    WriteReferenceField(buffer, _InputBuffer_baseStyle_fixedOffset_, Object_CopySharedNear(iBook14, buffer));
    InputBuffer_Reinitialize(buffer);
    Viewable_SwitchContainer(buffer, Object_DirectID(iScreen));
    Box content{};
    Viewable_ContentBox(buffer, &content);
    // The move is relative, so the delta is the wanted corner less the present one. The content
    // box ends with its corner at (0, 40) pixels wherever the buffer stood before.
    Dot delta{Px(0) - content.left, Px(40) - content.top};
    ObjectMethod(buffer.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
    ObjectMethod(buffer.Value(), operation_AboutToShow);
    // Placed below the buffer, which begins at row 40, so that the text typed out has a field of
    // its own to arrive in.
    target = NewView(TextField_, {Px(0), Px(100)}, {Px(300), Px(30)});
    iCurrentKeyboard = iBuiltInKeyboard;
    EditTarget();
  }
  // The field the buffer types into, empty, its caret at the start.
  void EditTarget() {
    // A nil data store empties the field. Tests with several cases call this again so that one
    // case's text is not found in the next.
    TextField_SetDataStore(target, nilObject);
    SetCurrentTypingTarget(target);
    const TextRange start{0, 0};
    ObjectMethod(target.Value(), operation_SelectTextRange, Arguments(HostWord(&start)));
  }
  // The body runs before the members are destroyed, so the globals let go of the test's objects
  // and the screen lets go of window_ while these still exist.
  ~LinkedImageInputBufferTest() override {
    iCurrentKeyboard = nilObject;
    SetCurrentTypingTarget(nilObject);
    iRegisteredPatternMatchingEngines = nilObject;
    iTextSelectionOwner = iTextFieldInternals = iCurrentTextFormatter = nilObject;
    PowerOffSimulatedDevice();
    SetScreenImageWindow(nullptr);
    gSwaps = nullptr;
  }

  static RAMReference NewView(ClassNumber kind, Dot origin, Dot size) {
    const NewViewableParameters parameters{iScreen.Value(), origin};
    const RAMReference v = Object_NewTransient(kind, HostWord(&parameters));
    Viewable_SetContentSize(v, size);
    ObjectMethod(v.Value(), operation_SetTextStyle, Arguments(iBook14.Value(), 7u));
    return v;
  }

  // The kana-kanji engine's inherited calls go to the converter's own
  // routines, not the script.
  static bool RealEngine(ArgumentWord s) { return Object_Implements(RAMReference(uint32_t(s)), kWk7KKCEngineClass); }
  // The converter's routines: readying and sleeping counted, a match
  // segments the reading (or the hint's range of it) as the script says,
  // a rematch with a delta moves the segment's end and segments the rest
  // anew (each new candidate the reading in capitals), accepting notes
  // the segment.
  static ArgumentWord Match(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    // The saved routine runs first for either kind of engine and its answer is what is returned.
    // The scripted segments are added to the converted data after it has run.
    const ArgumentWord answer = gSwaps->match_.Saved(s, a, n);
    if (RealEngine(s)) return answer;
    const RAMReference converted = TextInputConverter_ConvertedData(RAMReference(uint32_t(s)));
    const auto* hint = native_routine_table::P<const SegmentationHint>(a.words[0]);
    // A hint limits the match to the end of its range; without one the limit is 0xFFFF, in effect
    // the script's own length. The reading's length is not looked at here.
    const uint32_t limit = hint != nullptr ? uint32_t(hint->inputPiece.start) + hint->inputPiece.length : 0xFFFF;
    uint16_t start = 0;
    uint32_t k = 1;
    for (const ConverterScript::Made& m : gScript.segments) {
      // Stops at the first segment that does not fit and does not try later ones, so the segments
      // leave no gap. With limit 4 and lengths 2, 2 and 2, the ends 2 and 4 pass and 6 stops the
      // loop, which gives two segments.
      if (start + m.length > limit) break;
      AddSegment(converted, k++, start, m.length, m.candidates);
      start = uint16_t(start + m.length);
    }
    return answer;
  }
  static ArgumentWord Rematch(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    if (RealEngine(s)) return gSwaps->rematch_.Saved(s, a, n);
    // The hint is noted before anything is decided, so a request with a delta of zero is on record
    // as well although it changes nothing.
    const uint32_t hint = uint32_t(a.words[0]);
    gScript.rematches.push_back(hint);
    // The cast brings back the sign: the hint 0xFFFF0000 has the upper half 0xFFFF, which is -1,
    // and the lower half 0, the first segment.
    const int16_t delta = int16_t(hint >> 16);
    if (delta == 0) return 1;
    const RAMReference engine = RAMReference(uint32_t(s));
    const RAMReference array = TextInputConverter_ConvertedData(engine);
    const RAMReference reading = TextInputConverter_InputData(engine);
    // The hint counts segments from zero and the segment array from one.
    const uint32_t index = (hint & 0xFFFF) + 1;
    // Start and length are read before the loop below destroys this segment and those after it.
    // That loop removes at the same index until the array is shorter than the index.
    const uint32_t start = SegmentArray_Field(array, index, kInputStartOffset);
    const uint32_t length = uint32_t(int32_t(SegmentArray_Field(array, index, kInputLengthOffset)) + delta);
    // The length of the whole reading, not of the target. After a target of four letters out of
    // six is rematched, the new segments therefore cover all six.
    const uint32_t total = HasText_TextLength(reading);
    while (SegmentArray_BlockNumber(array) >= index) SegmentArray_DestroyCandidateAt(array, index);
    const auto piece = [&](uint32_t from, uint32_t count) {
      std::u16string text(count, u'\0');
      TextRange r{from, count};
      CopyTextRangeToBuffer(reading, &r, text.data());
      return Upper(text);
    };
    AddSegment(array, index, uint16_t(start), uint16_t(length), {piece(start, length)});
    // Whatever is left becomes one segment. For "abcdef" shortened to one letter that gives "A"
    // and "BCDEF". When nothing is left no second segment is made, as it would be empty.
    if (start + length < total)
      AddSegment(array, index + 1, uint16_t(start + length), uint16_t(total - start - length),
                 {piece(start + length, total - start - length)});
    return 1;
  }
  // Notes the segment number and reports success without touching the converted data, so tests can
  // still look at the segments after an accept.
  static ArgumentWord Accept(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    if (RealEngine(s)) return gSwaps->accept_.Saved(s, a, n);
    gScript.accepted.push_back(uint32_t(a.words[0]) & 0xFFFF);
    return 1;
  }
  static ArgumentWord Sleep(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    ++gScript.sleeps;
    return gSwaps->sleep_.Saved(s, a, n);
  }
  static ArgumentWord Ready(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    ++gScript.readies;
    return gSwaps->ready_.Saved(s, a, n);
  }

  // Nil, and a reference to an object that no longer exists, both read as empty text, so a check
  // can compare strings without testing for a data store first.
  static std::u16string Characters(RAMReference text) {
    if (text.IsNil() || !Object_HasObject(text.Value())) return u"";
    std::u16string out(HasText_TextLength(text), u'\0');
    TextRange all{0, uint32_t(out.size())};
    if (!out.empty()) CopyTextRangeToBuffer(text, &all, out.data());
    return out;
  }
  std::u16string Shown() const { return Characters(TextField_DataStore(buffer)); }
  std::u16string ReadingText() const { return Characters(Reading()); }
  RAMReference Reading() const { return RAMReference(Send(operation_InputText)); }
  RAMReference Engine() const { return RAMReference(Send(operation_KKCEngine)); }
  // Goes through the buffer's engine each time, so it follows a change of engine. The buffer must
  // have one, which it has not just after being reinitialized.
  RAMReference Converted() const { return TextInputConverter_ConvertedData(Engine()); }
  InputBufferState State() const { return InputBuffer_State(buffer); }

  uint32_t Send(OperationNumber operation, const ArgumentWords& a = kNoArguments) const {
    return uint32_t(ObjectMethod(buffer.Value(), operation, a));
  }
  // Looks at the low byte of the answer alone, since that is where a truth value is returned. The
  // bits above it are masked off and cannot make a false answer look true.
  bool SendTrue(OperationNumber operation, const ArgumentWords& a = kNoArguments) const {
    return (Send(operation, a) & 0xFF) != 0;
  }
  // Typed at the caret, as the panels type.
  void Type(const std::u16string& keys) {
    // A range of length zero at the caret makes the replacement an insertion. The caret is read
    // from the buffer on each call, so text typed in several calls is joined.
    TextRange at{State().insertionPoint, 0};
    Send(operation_ReplaceTextData, Arguments(&at, keys.data(), uint32_t(keys.size()), 0u));
  }
  // Everything the buffer holds replaced by nothing.
  void Clear() {
    // A null range stands for the whole contents, so this also clears what lies outside the target
    // or after the caret.
    Send(operation_ReplaceTextData, Arguments(static_cast<const TextRange*>(nullptr),
                                              static_cast<const char16_t*>(nullptr), 0u, 0u));
    // A failed ASSERT leaves just this helper and the calling test runs on. The same holds for the
    // one in TypeReading.
    ASSERT_EQ(State(), Editing(0, 0, 0));
  }
  // The check makes sure that the reading went in complete, so that a later failure can be put
  // down to the command under test and not to the typing.
  void TypeReading(const std::u16string& reading) {
    Type(reading);
    ASSERT_EQ(ReadingText(), reading);
  }

  // Underlined and bold, one a character of the display.
  std::string Marks() const {
    // One mark for each character, '_' for underlined and '.' for not. Bold plays no part in the
    // result.
    std::string marks;
    const RAMReference display = TextField_DataStore(buffer);
    for (uint32_t i = 0; i < HasText_TextLength(display); ++i) {
      TextRange at{i, 1}, extent{};
      RAMReference style = HasText_TextRangeMark(display, &at, &extent);
      // A character with no style of its own gives nil here and is judged by the buffer's own text
      // style.
      if (style.IsNil()) style = TextField_TextStyleOfPart(buffer, 7);
      marks += TextStyle_IsUnderlined(style) ? '_' : '.';
    }
    return marks;
  }

  // Taken before a command and handed to ReportedSince afterwards, so checks reported earlier are
  // left out.
  size_t Reported() const { return FailedChecksReported().size(); }
  std::vector<std::string> ReportedSince(size_t before) const {
    const auto& all = FailedChecksReported();
    return {all.begin() + long(before), all.end()};
  }

  // The screen's pixel (h, v), as the host window shows it one row down.
  uint32_t At(int32_t h, int32_t v) { return window_.Pixels()[size_t(v + 1) * 480 + size_t(h)] & 0xFFFFFF; }
  // Whether some row of the box is black from its left to its right.
  bool BlackLineIn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // A row counts when every pixel from left up to, but not including, right is pure black. The
    // stretch must not be empty, for then the first row would count as a line.
    for (int32_t v = top; v < bottom; ++v) {
      bool all = true;
      for (int32_t h = left; h < right && all; ++h) all = At(h, v) == 0;
      if (all) return true;
    }
    return false;
  }
  void WritePicture(const std::string& name) {
    // Pictures are for looking at and are written on request. No check depends on them.
    if (!testsupport::PicturesWanted()) return;
    std::vector<uint8_t> ink;
    // Ink runs opposite to brightness: a white pixel's low byte 255 becomes 0 and a black one's 0
    // becomes 255.
    for (int32_t v = 0; v < 320; ++v)
      for (int32_t h = 0; h < 480; ++h) ink.push_back(uint8_t(255 - (At(h, v) & 0xFF)));
    testsupport::WritePicturePng(name, 480, 320, ink);
  }

  // Leads the static replacement routines to the saved ones. It is set at the start of the
  // constructor and nil outside a test.
  static LinkedImageInputBufferTest* gSwaps;
  // Declared first and so destroyed last, after the world and the swapped routines that are built
  // once it exists.
  Host::HeadlessWindow window_{{"screen", 0, 0, 480, 320}};
  SimulatorWorld world;
  SwappedRoutine match_, rematch_, accept_, sleep_, ready_;
  RAMReference buffer, target;
};
LinkedImageInputBufferTest* LinkedImageInputBufferTest::gSwaps = nullptr;

// Cuts each character to one byte, which keeps ASCII and makes failures readable. Kanji would be
// lost, so the kana-kanji test compares the wide strings directly.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST_F(LinkedImageInputBufferTest, StylesAreMadeOnceAndTheLookFollowsOpeningAndClosing) {
  // The references are kept to compare identity later: after a second showing the fields must name
  // these very objects, not new ones that look alike.
  const RAMReference bold = ReadReferenceField(buffer, _InputBuffer_boldStyle_fixedOffset_);
  const RAMReference underlined = ReadReferenceField(buffer, _InputBuffer_underlinedStyle_fixedOffset_);
  const RAMReference boldUnderlined = ReadReferenceField(buffer, _InputBuffer_boldUnderlinedStyle_fixedOffset_);
  ASSERT_TRUE(State().allStyleMade);
  EXPECT_TRUE(TextStyle_IsBold(bold) && !TextStyle_IsUnderlined(bold));
  EXPECT_TRUE(!TextStyle_IsBold(underlined) && TextStyle_IsUnderlined(underlined));
  EXPECT_TRUE(TextStyle_IsBold(boldUnderlined) && TextStyle_IsUnderlined(boldUnderlined));
  for (RAMReference style : {bold, underlined, boldUnderlined}) EXPECT_TRUE(Object_Near(style, buffer));
  const RAMReference readingBold = TextWithHWRCandidates_BoldStyle(Reading());
  ASSERT_FALSE(readingBold.IsNil());
  EXPECT_TRUE(Object_Near(readingBold, Reading())) << "the reading's bold style is its own copy";

  // Shown again: the same styles, nothing made.
  ObjectMethod(buffer.Value(), operation_AboutToShow);
  EXPECT_EQ(ReadReferenceField(buffer, _InputBuffer_boldStyle_fixedOffset_), bold);
  EXPECT_EQ(ReadReferenceField(buffer, _InputBuffer_underlinedStyle_fixedOffset_), underlined);
  EXPECT_EQ(ReadReferenceField(buffer, _InputBuffer_boldUnderlinedStyle_fixedOffset_), boldUnderlined);
  EXPECT_EQ(TextWithHWRCandidates_BoldStyle(Reading()), readingBold);

  // Open: black and bordered; closed: the alternate colour, not the one
  // before opening, and no border.
  WriteWordField(buffer, _Viewable_color_fixedOffset_, 0xFF123456);
  Send(operation_OpenInputBuffer);
  EXPECT_EQ(ReadWordField(buffer, _Viewable_color_fixedOffset_), 0xFF000000u);
  EXPECT_FALSE(RAMReference(Send(operation_Border)).IsNil());
  Send(operation_CloseInputBuffer);
  EXPECT_EQ(ReadWordField(buffer, _Viewable_color_fixedOffset_), 0xFF555555u);
  EXPECT_TRUE(RAMReference(Send(operation_Border)).IsNil());
}

struct TypingCase {
  const char* name;
  std::u16string before;  // typed first, the caret then at its end
  std::u16string keys;
  bool wholeRange;  // the keys replace the whole reading
  std::u16string reading;
};

TEST_F(LinkedImageInputBufferTest, TypingAppliesBackspacesAndKeepsDisplayReadingAndFieldsInStep) {
  // The keys are applied one by one. "ab", backspace, "c" gives a, ab, a, ac. After "xy", the keys
  // "a", backspace, backspace give xya, xy, x, so the second one reaches into text typed earlier.
  const TypingCase cases[] = {
      {"a backspace erases the key before it", u"", u"ab\bc", false, u"ac"},
      {"a second backspace erases the character before the caret", u"xy", u"a\b\b", false, u"x"},
      {"a backspace at the start erases nothing", u"", u"\b", false, u""},
      {"no range replaces everything", u"abc", u"de", true, u"de"},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    if (!c.before.empty()) Type(c.before);
    // The text fields' flags word is the buffer's edits' to keep.
    StoredSelection stored = ReadStoredSelection();
    stored.flags = 0x5A;
    WriteStoredSelection(stored);
    if (c.wholeRange)
      Send(operation_ReplaceTextData, Arguments(static_cast<const TextRange*>(nullptr), c.keys.data(),
                                                uint32_t(c.keys.size()), 0u));
    else
      Type(c.keys);
    EXPECT_EQ(ReadStoredSelection().flags, 0x5Au);
    EXPECT_EQ(Narrow(ReadingText()), Narrow(c.reading));
    EXPECT_EQ(Narrow(Shown()), Narrow(c.reading));
    // Typing at the end of the target lengthens it, so display, target and caret all come to the
    // reading's length.
    const uint32_t n = uint32_t(c.reading.size());
    EXPECT_EQ(State(), Editing(n, n, n));
    EXPECT_EQ(Marks(), std::string(n, '_')) << "typing at the target's end joins it";
  }

  // Typed after a shortened target: plain, outside the target.
  Clear();
  Type(u"abc");
  Send(operation_ShrinkTargetRange);
  EXPECT_EQ(Marks(), "__.") << "only the third character lost its underline";
  // The target goes from 3 to 2 with the first shrink and to 1 with the second. The third finds a
  // target of one and changes nothing.
  Send(operation_ShrinkTargetRange);
  Send(operation_ShrinkTargetRange);
  EXPECT_EQ(State(), Editing(3, 1, 3)) << "a target of one stays";
  // The caret is at 3 but the target ends at 1, so the new character does not touch the target and
  // stays plain.
  Type(u"d");
  EXPECT_EQ(Marks(), "_...");
  EXPECT_EQ(State(), Editing(4, 1, 4));
  // Three of these take the target from 1 to 4, the length of the display. The fourth is there to
  // show that it stops.
  for (int i = 0; i < 4; ++i) Send(operation_ExtendTargetRange);
  EXPECT_EQ(State(), Editing(4, 4, 4)) << "the target never reaches past the display";
  EXPECT_EQ(Marks(), "____");

  // The characters before the caret, and deleting them.
  EXPECT_EQ(Send(operation_NthCharacterBeforeInsertionPoint, Arguments(1u)) & 0xFFFF, uint32_t(u'd'));
  // Counted backward from the caret at 4: 1 is d and 4 is a. Asking for a fifth passes the start
  // and gives 0.
  EXPECT_EQ(Send(operation_NthCharacterBeforeInsertionPoint, Arguments(4u)) & 0xFFFF, uint32_t(u'a'));
  EXPECT_EQ(Send(operation_NthCharacterBeforeInsertionPoint, Arguments(5u)) & 0xFFFF, 0u);
  // The request is not cut down to the four characters there are. It is refused whole, so the text
  // is unchanged when two are deleted next.
  Send(operation_DeleteCharactersBeforeInsertionPoint, Arguments(9u));
  EXPECT_EQ(Narrow(ReadingText()), "abcd") << "more than the caret's offset deletes nothing";
  Send(operation_DeleteCharactersBeforeInsertionPoint, Arguments(2u));
  EXPECT_EQ(Narrow(ReadingText()), "ab");
  EXPECT_EQ(Narrow(Shown()), "ab");
  EXPECT_EQ(State(), Editing(2, 2, 2));
}

TEST_F(LinkedImageInputBufferTest, AFullFieldHonksOncePerDroppedCharacterAndTheReadingKeepsWhatIsShown) {
  const std::u16string many(120, u'm');
  // The count may not be zero at this point, so the test works with the difference.
  const uint32_t honks = HonkCount();
  Type(many);
  const uint32_t kept = uint32_t(Shown().size());
  ASSERT_GT(kept, 0u);
  // Unless some characters are dropped, the honk check below would compare zero with zero and
  // prove nothing.
  ASSERT_LT(kept, many.size());
  EXPECT_EQ(HonkCount() - honks, many.size() - kept);
  EXPECT_EQ(ReadingText(), Shown());
  EXPECT_EQ(State(), Editing(kept, kept, kept));
}

TEST_F(LinkedImageInputBufferTest, ConvertingShowsTheCandidatesAndAChoiceReplacesOnlyItsSegment) {
  TypeReading(u"abcdef");
  ASSERT_TRUE(SendTrue(operation_ConvertTargetRange));
  EXPECT_EQ(Narrow(Shown()), "XYZ");
  EXPECT_EQ(Marks(), "_..") << "the current segment's candidate underlined";
  // Segment 1 is current, three segments are shown, all six letters are input and target, and the
  // caret is at the end of the three characters displayed. Lengths of the reading and places in
  // the display are separate counts.
  EXPECT_EQ(State(), Converting(1, 0, 3, 0, 6, 6, 3));
  const RAMReference sa = Converted();
  EXPECT_TRUE(SendTrue(operation_HoldingCandidates, Arguments(sa.Value())));

  // A longer candidate of segment 2 moves what follows it.
  EXPECT_TRUE(SendTrue(operation_SelectChoiceAt, Arguments(sa.Value(), 2u, 2u)));
  EXPECT_EQ(Narrow(Shown()), "XYYYZ");
  EXPECT_EQ(Marks(), "____.");
  EXPECT_EQ(State(), Converting(1, 0, 3, 0, 6, 6, 5));
  // Marked don't-learn, the segment changes and the display stays.
  EXPECT_TRUE(SendTrue(operation_RequestDontLearnChoice, Arguments(sa.Value(), 3u)));
  EXPECT_EQ(SegmentCurrentChoiceAt(sa, 3), 0u);
  EXPECT_EQ(Narrow(Shown()), "XYYYZ");

  // Moving left asks first and leaves the caret; moving right moves it.
  Send(operation_MoveInsertionPoint, Arguments(uint32_t(-1)));
  EXPECT_EQ(State().insertionPoint, 5u);
  // The question is looked at if the confirmation window exists, and then hidden so that it does
  // not stay up for the commands that follow.
  if (Object_HasObject(iConfirmationWindow.Value())) {
    EXPECT_EQ(uint32_t(ObjectMethod(iConfirmationWindow.Value(), operation_OperationToConfirm)),
              operation_FixCandidatesAndMoveInsertionPoint.Value());
    ObjectMethod(iConfirmationWindow.Value(), operation_Hide);
  }
  Send(operation_MoveInsertionPoint, Arguments(1u));
  EXPECT_EQ(State().insertionPoint, 5u) << "the caret stops at the end";
  EXPECT_TRUE(State().converting);
}

TEST_F(LinkedImageInputBufferTest, ASegmentWithoutACurrentChoiceIsReportedAndShowsNothing) {
  // The middle segment has no candidates, so AddSegment leaves it without a choice. The display
  // has to close up around it.
  gScript.segments = {{2, {u"X"}}, {2, {}}, {2, {u"Z"}}};
  TypeReading(u"abcdef");
  const size_t before = Reported();
  DebuggerOutputCapture quiet;
  ASSERT_TRUE(SendTrue(operation_ConvertTargetRange));
  EXPECT_EQ(Narrow(Shown()), "XZ");
  EXPECT_EQ(Marks(), "_.");
  const std::vector<std::string> reported = ReportedSince(before);
  if (kSimulatorBuild) {
    ASSERT_FALSE(reported.empty());
    EXPECT_NE(reported.front().find("choice != 0"), std::string::npos) << reported.front();
  }
}

TEST_F(LinkedImageInputBufferTest, ATargetShorterThanTheReadingConvertsOnlyItsSegments) {
  TypeReading(u"abcdef");
  Send(operation_ShrinkTargetRange);
  Send(operation_ShrinkTargetRange);
  // Two shrinks leave the first four of the six letters in the target, so the match gets a limit
  // of 4 and makes two segments.
  ASSERT_EQ(State(), Editing(6, 4, 6));
  ASSERT_TRUE(SendTrue(operation_ConvertTargetRange));
  // The segments "ab" and "cd" show as X and Y, and "ef" outside the target stays as typed. The
  // caret follows the display, now four characters long.
  EXPECT_EQ(Narrow(Shown()), "XYef");
  EXPECT_EQ(Marks(), "_...");
  EXPECT_EQ(State(), Converting(1, 0, 2, 0, 6, 4, 4));

  // The first segment made one character shorter and segmented again.
  ASSERT_TRUE(SendTrue(operation_ShrinkCurrentSegmentAndRematch));
  ASSERT_EQ(gScript.rematches.size(), 1u);
  EXPECT_EQ(gScript.rematches[0], 0xFFFF0000u) << "segment 0 of the converter, delta -1";
  // Segment 1 went from two letters to one, and the script made "A" and "BCDEF" out of the whole
  // reading. That is why the display has six characters although the target is still 4.
  EXPECT_EQ(Narrow(Shown()), "ABCDEF");
  EXPECT_EQ(Marks(), "_.....");
  EXPECT_EQ(State(), Converting(1, 0, 2, 0, 6, 4, 6));
  // A one-character segment stays without asking the converter.
  EXPECT_TRUE(SendTrue(operation_ShrinkCurrentSegmentAndRematch));
  EXPECT_EQ(gScript.rematches.size(), 1u);
  // The first segment grows from one letter to two, giving "AB" and "CDEF". The display reads the
  // same as before and the underline shows the change.
  ASSERT_TRUE(SendTrue(operation_ExtendCurrentSegmentAndRematch));
  EXPECT_EQ(Narrow(Shown()), "ABCDEF");
  EXPECT_EQ(Marks(), "__....");
}

TEST_F(LinkedImageInputBufferTest, AcceptingTypesTheSegmentsOutAndCancellingShowsTheRestOfTheReading) {
  TypeReading(u"abcdef");
  ASSERT_TRUE(SendTrue(operation_ConvertTargetRange));
  // Segment 2 current, as a tap on it leaves the buffer.
  WriteWordField(buffer, _InputBuffer_currentSegment_fixedOffset_, 2);
  // With the argument 0, the segments up to the current one are accepted. These are segments 1 and
  // 2, which the converter is given as 0 and 1.
  ASSERT_TRUE(SendTrue(operation_AcceptConversion, Arguments(0u)));
  EXPECT_EQ(Narrow(Characters(TextField_DataStore(target))), "XY") << "typed into the field being edited";
  EXPECT_EQ(gScript.accepted, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(Narrow(Shown()), "Z");
  EXPECT_EQ(Narrow(ReadingText()), "ef");
  EXPECT_EQ(Marks(), "_");
  // The converted data still holds all three segments, so what is shown starts after two of them,
  // and the input after the four letters typed out. Z is segment 3 and is now the current one.
  EXPECT_EQ(State(), Converting(3, 2, 1, 4, 2, 2, 1));
  // A segment is still open, so the converter must stay awake. It sleeps once the last one has
  // been accepted.
  EXPECT_EQ(gScript.sleeps, 0u);

  ASSERT_TRUE(SendTrue(operation_CancelConversion));
  EXPECT_EQ(Narrow(Shown()), "ef");
  EXPECT_EQ(Marks(), "__");
  EXPECT_EQ(State(), Editing(2, 2, 2));
  // The segment is still number 3 in the converted data, because accepting the first two did not
  // renumber it.
  EXPECT_EQ(SegmentCurrentChoiceAt(Converted(), 3), 0u) << "the cancelled segment marked don't-learn";

  // Converted again and accepted whole: the converter sleeps.
  ASSERT_TRUE(SendTrue(operation_ConvertTargetRange));
  EXPECT_EQ(Narrow(Shown()), "X") << "the two characters left make one segment";
  ASSERT_TRUE(SendTrue(operation_AcceptConversion, Arguments(1u)));
  EXPECT_EQ(Narrow(Characters(TextField_DataStore(target))), "XYX");
  EXPECT_EQ(gScript.sleeps, 1u);
  EXPECT_EQ(Narrow(Shown()), "");
  EXPECT_EQ(Narrow(ReadingText()), "");
  EXPECT_EQ(State(), Editing(0, 0, 0));
}

TEST_F(LinkedImageInputBufferTest, TappingTheCurrentSegmentStepsItsCandidateThenOpensItsList) {
  TypeReading(u"abcdef");
  ASSERT_TRUE(SendTrue(operation_ConvertTargetRange));
  const RAMReference sa = Converted();
  // The argument gives the direction, 0 for the next candidate and 1 for the one before.
  Send(operation_TapOnCurrentSegment, Arguments(0u));
  EXPECT_EQ(SegmentCurrentChoiceAt(sa, 1), 2u);
  EXPECT_EQ(Narrow(Shown()), "X2YZ");
  EXPECT_EQ(Marks(), "__..");
  // X2 is one character longer than X, so the caret goes from 3 to 4. The last 1 is the select
  // number after a single press.
  EXPECT_EQ(State(), Converting(1, 0, 3, 0, 6, 6, 4, 1));
  Send(operation_TapOnCurrentSegment, Arguments(0u));
  EXPECT_EQ(SegmentCurrentChoiceAt(Converted(), 1), 3u);
  EXPECT_EQ(Narrow(Shown()), "X3YZ");
  // The second press brings the select number to 2, and with it the list for the segment is made.
  InputBufferState opened = Converting(1, 0, 3, 0, 6, 6, 4, 2);
  opened.listSegmentIndex = 1;
  EXPECT_EQ(State(), opened) << "the list made for segment 1";
  EXPECT_TRUE(ReadReferenceField(buffer, _InputBuffer_listSegmentArray_fixedOffset_) == Converted());
  // Backward from the first candidate wraps to the last.
  SelectChoiceAt(buffer, Converted(), 1, 1);
  EXPECT_EQ(Narrow(Shown()), "XYZ");
  // With the select number back at 0, the next press counts as a first one again.
  WriteHalfwordField(buffer, _InputBuffer_selectNumber_fixedOffset_, 0);
  Send(operation_TapOnCurrentSegment, Arguments(1u));
  EXPECT_EQ(Narrow(Shown()), "X3YZ");
  // A row tapped in the list shows that candidate in its segment's place.
  Send(operation_OnCandidateTapped, Arguments(2u));
  EXPECT_EQ(Narrow(Shown()), "X2YZ");
}

// The package's candidates window: its list view's rows are the segment's
// candidates, the current one selected; a press with the list open steps
// the choice inside it, and a row touched with the pen is the choice.
TEST_F(LinkedImageInputBufferTest, TheCandidatesWindowListsTheSegmentAndItsTouchedRowIsTheChoice) {
  ASSERT_FALSE(iCandidatesListWindow.IsNil());
  const RAMReference window = Object_DirectID(iCandidatesListWindow);
  // The list view is the window's first subview. Its class is asserted first, since the rows and
  // the selection are asked of it below.
  const RAMReference view(uint32_t(ObjectMethod(window.Value(), operation_FirstSubview)));
  ASSERT_TRUE(Object_Implements(view, kCandidatesListViewClass));
  const auto onScreen = [&] { return (ObjectMethod(window.Value(), operation_OnScreen) & 0xFF) != 0; };
  const auto selectedRow = [&] { return uint32_t(ObjectMethod(view.Value(), operation_SelectedRow)); };
  // Reads the rows from the list view itself and not from the segment, so the comparison shows
  // what the window was really given. List elements are numbered from 1.
  const auto rows = [&] {
    const RAMReference list(uint32_t(ObjectMethod(view.Value(), operation_List)));
    std::string out;
    for (uint32_t i = 1; i <= list_views::CountOf(list); ++i) out += (i > 1 ? "," : "") + Narrow(Characters(list_views::ElementAt(list, i)));
    return out;
  };
  TypeReading(u"abcdef");
  ASSERT_TRUE(SendTrue(operation_ConvertTargetRange));
  struct Press {
    bool backward;
    const char* shown;
    uint32_t selectNumber;
    bool listShown;
    uint32_t selectedRow;
  };
  // First presses step in place; from the second on the list is open and a
  // press steps inside it (wrapping), backward with the option key.
  const Press presses[] = {
      {false, "X2YZ", 1, false, 0}, {false, "X3YZ", 2, true, 3}, {false, "XYZ", 2, true, 1},
      {true, "X3YZ", 2, true, 3},   {true, "X2YZ", 2, true, 2},
  };
  // The presses build on one another and their order matters: the choice goes from 1 to 2, 3,
  // around to 1, back around to 3, and then to 2.
  for (const Press& p : presses) {
    Send(operation_TapOnCurrentSegment, Arguments(uint32_t(p.backward)));
    SCOPED_TRACE(p.shown);
    EXPECT_EQ(Narrow(Shown()), p.shown);
    EXPECT_EQ(State().selectNumber, p.selectNumber);
    EXPECT_EQ(onScreen(), p.listShown);
    // While the window is hidden its rows and selection are not looked at, so the selected row of
    // 0 in the first press is never compared.
    if (p.listShown) {
      EXPECT_EQ(rows(), "X,X2,X3");
      EXPECT_EQ(selectedRow(), p.selectedRow);
      EXPECT_EQ(State().listSegmentIndex, 1u);
    }
  }
  // The pen on the third row: its candidate in the segment's place, the
  // window gone.
  Box row{};
  ASSERT_TRUE(GridView_RowBounds(view, 3, &row, false));
  // Ten pixels in from the row's left edge and halfway down, so the touch is well inside row 3 and
  // not on a border between rows.
  Viewable_TapHere(view, {row.left + Px(10), (row.top + row.bottom) / 2}, false);
  EXPECT_EQ(Narrow(Shown()), "X3YZ");
  EXPECT_EQ(SegmentCurrentChoiceAt(Converted(), 1), 3u);
  EXPECT_FALSE(onScreen());

  // A tap on the second segment opens its list at once, its choice
  // selected.
  Box content{};
  Viewable_ContentBox(buffer, &content);
  // The display is "X3YZ", so its first two characters are segment 1. One pixel past their width
  // lies on Y, which belongs to segment 2.
  TextRange first{0, 2};
  const int32_t w = TextToTotalWidth(TextField_DataStore(buffer), &first, iBook14);
  Viewable_TapHere(buffer, {content.left + w + Px(1), (content.top + content.bottom) / 2}, false);
  EXPECT_EQ(State().currentSegment, 2u);
  EXPECT_TRUE(onScreen());
  EXPECT_EQ(rows(), "Y,YYY");
  EXPECT_EQ(selectedRow(), 1u);
  // Accepting takes the window down.
  ASSERT_TRUE(SendTrue(operation_AcceptConversion, Arguments(1u)));
  EXPECT_FALSE(onScreen());
}

// On the screen: the open buffer's caret, two pixels wide from one pixel
// left of the text box, and its border; closed, neither. During a
// conversion only the current segment's candidate is underlined.
TEST_F(LinkedImageInputBufferTest, TheScreenShowsTheCaretOnlyWhenOpenAndUnderlinesTheCurrentSegment) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  Box box{}, second{};
  TextField_TextFormattingBoxes(buffer, &box, &second);
  const int32_t left = box.left / 256, top = box.top / 256, bottom = box.bottom / 256;
  // Counts the black pixels in the two columns on either side of the box's left edge, leaving out
  // its top and bottom rows.
  const auto caretPixels = [&] {
    uint32_t black = 0;
    for (int32_t v = top + 1; v < bottom - 1; ++v)
      for (int32_t h = left - 1; h < left + 1; ++h) black += At(h, v) == 0 ? 1 : 0;
    return black;
  };
  // Two columns times the rows that are counted: a box 20 rows high expects 2 times 18, or 36. The
  // equal count below means that the caret has no gap.
  const uint32_t caretArea = uint32_t(2 * (bottom - 1 - (top + 1)));
  Send(operation_OpenInputBuffer);
  RedrawNow();
  EXPECT_EQ(caretPixels(), caretArea) << "the caret at 0";
  EXPECT_EQ(At(left + 100, top - 2), 0u) << "the border's two rows above the text";
  EXPECT_EQ(At(left + 100, top - 1), 0u);
  EXPECT_EQ(At(left + 100, top + 2), 0xFFFFFFu) << "white inside";
  WritePicture("input-buffer-open");
  // Closed, and the screen drawn again whole, as the keyboard that closes
  // it redraws itself with the buffer.
  Send(operation_CloseInputBuffer);
  // The whole screen is marked for drawing, so that what the open buffer left around itself is
  // painted over before the pixels are read.
  ObjectMethod(iScreen.Value(), operation_DirtyContent);
  RedrawNow();
  WritePicture("input-buffer-closed");
  EXPECT_EQ(caretPixels(), 0u);
  EXPECT_NE(At(left + 100, top - 2), 0u) << "no border";
  EXPECT_NE(At(left + 100, top - 1), 0u);

  TypeReading(u"abcdef");
  ASSERT_TRUE(SendTrue(operation_ConvertTargetRange));
  Send(operation_TapOnCurrentSegment, Arguments(0u));
  Send(operation_TapOnCurrentSegment, Arguments(0u));
  RedrawNow();
  WritePicture("input-buffer-candidates");
  // The display is "X3YZ" after two steps: the first two characters are the current segment and
  // the character at offset 2 is Y.
  TextRange first{0, 2}, third{2, 1};
  const int32_t x2 = left + TextToTotalWidth(TextField_DataStore(buffer), &first, iBook14) / 256;
  const int32_t yWidth = TextToTotalWidth(TextField_DataStore(buffer), &third, iBook14) / 256;
  EXPECT_TRUE(BlackLineIn(left, top, x2, bottom)) << "the first segment's X3 underlined";
  EXPECT_FALSE(BlackLineIn(x2, top, x2 + yWidth, bottom)) << "Y is not";
}

TEST_F(LinkedImageInputBufferTest, ATapOnASegmentMakesItCurrentAndOpensItsListAndATapBeyondDoesNothing) {
  TypeReading(u"abcdef");
  ASSERT_TRUE(SendTrue(operation_ConvertTargetRange));
  Box content{};
  Viewable_ContentBox(buffer, &content);
  // A dot over the display's first characters' end, halfway down.
  const auto over = [&](uint32_t characters, int32_t beyond) {
    // Measured in the buffer's own text style, so the point follows the widths of the characters
    // displayed and not a fixed number of pixels.
    TextRange first{0, characters};
    const int32_t w = TextToTotalWidth(TextField_DataStore(buffer), &first, iBook14);
    const Dot at{content.left + w + beyond, (content.top + content.bottom) / 2};
    const TouchInputParameters parameters{0, at, 0, 1};
    ObjectMethod(buffer.Value(), operation_Tap,
                 Arguments(Object_NewTransient(kTouchInputClass, HostWord(&parameters)).Value()));
  };
  // One pixel past X lies on Y, the candidate of segment 2.
  over(1, Px(1));
  EXPECT_EQ(Marks(), "._.") << "the underline moved to segment 2";
  // A tap on another segment opens its list at once, with the select number 2 that the current
  // segment reaches after two presses. The text and the caret stay as they were.
  InputBufferState opened = Converting(2, 0, 3, 0, 6, 6, 3, 2);
  opened.listSegmentIndex = 2;
  EXPECT_EQ(State(), opened);
  over(3, Px(40));
  EXPECT_EQ(State(), opened) << "nothing beyond the last candidate";
  EXPECT_EQ(Narrow(Shown()), "XYZ");

  // Outside a conversion a tap places the caret.
  ASSERT_TRUE(SendTrue(operation_CancelConversion));
  ASSERT_EQ(State().insertionPoint, 6u);
  // Checked just for having moved left from the end, since the exact place depends on how the
  // point falls between the characters.
  over(2, Px(1));
  EXPECT_LT(State().insertionPoint, 6u);
  EXPECT_FALSE(State().converting);
}

TEST_F(LinkedImageInputBufferTest, FixingTheConversionKeepsItsTextAsReadingAndMovesTheCaretLeft) {
  TypeReading(u"abcdef");
  ASSERT_TRUE(SendTrue(operation_ConvertTargetRange));
  // Choosing "YYY" makes the converted text differ in length from the six letters typed, so the
  // test can tell which of the two becomes the reading.
  SelectChoiceAt(buffer, Converted(), 2, 2);
  Send(operation_FixCandidatesAndMoveInsertionPoint);
  EXPECT_EQ(Narrow(ReadingText()), "XYYYZ");
  EXPECT_EQ(Narrow(Shown()), "XYYYZ");
  EXPECT_EQ(Marks(), "_____");
  // The five characters shown are now reading, display and target alike, and the caret went one to
  // the left from the end at 5.
  EXPECT_EQ(State(), Editing(5, 5, 4));
  EXPECT_EQ(gScript.accepted, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(gScript.sleeps, 1u);
  // No conversion: nothing happens.
  Send(operation_FixCandidatesAndMoveInsertionPoint);
  EXPECT_EQ(State(), Editing(5, 5, 4));
}

TEST_F(LinkedImageInputBufferTest, FixingMoreTextThanTheOwnBufferHoldsKeepsItAll) {
  // Six segments of six characters, each shown as six capitals: 36
  // characters of fixed text.
  gScript.segments.clear();
  std::u16string reading, fixed;
  // Each letter from a to f is repeated six times, so every segment has its own text and one that
  // is lost or out of place shows in the comparison.
  for (char16_t k = 0; k < 6; ++k) {
    const std::u16string six(6, char16_t(u'a' + k));
    reading += six;
    fixed += Upper(six);
    gScript.segments.push_back({6, {Upper(six)}});
  }
  TypeReading(reading);
  ASSERT_TRUE(SendTrue(operation_ConvertTargetRange));
  ASSERT_EQ(Narrow(Shown()), Narrow(fixed));
  Send(operation_FixCandidatesAndMoveInsertionPoint);
  EXPECT_EQ(Narrow(ReadingText()), Narrow(fixed));
  EXPECT_EQ(Narrow(Shown()), Narrow(fixed));
  // Display and target are both 6 times 6 characters, and the caret is one place left of the end
  // at 36.
  EXPECT_EQ(State(), Editing(36, 36, 35));
}

struct TypeOutCase {
  // The caret after typing out is its old place less the target's length, and no less than 0: 45
  // less 40 is 5, while a caret at 10 ends at 0.
  uint32_t readingLength, targetLength, caret, caretAfter;
};

TEST_F(LinkedImageInputBufferTest, TypingTheTargetOutSendsItToTheFieldAndTheRestBecomesTheTarget) {
  const TypeOutCase cases[] = {
      {45, 40, 45, 5},  // longer than the command's own buffer
      {45, 40, 10, 0},  // the caret inside the range goes to its start
      {40, 32, 40, 8},  // as long as the command's own buffer
  };
  for (const TypeOutCase& c : cases) {
    SCOPED_TRACE(c.targetLength);
    Clear();
    EditTarget();
    std::u16string reading;
    // The alphabet repeats after 26 letters, so a piece cut at the wrong place does not compare
    // equal.
    for (uint32_t i = 0; i < c.readingLength; ++i) reading += char16_t(u'a' + i % 26);
    TypeReading(reading);
    // One shrink for each character the reading has beyond the target, which keeps the target at
    // the start of the reading.
    for (uint32_t i = c.readingLength; i > c.targetLength; --i) Send(operation_ShrinkTargetRange);
    // The caret is moved from the reading's end by a signed distance. For the second case this is
    // 10 less 45, or -35.
    Send(operation_MoveInsertionPoint, Arguments(uint32_t(int32_t(c.caret) - int32_t(c.readingLength))));
    ASSERT_EQ(State(), Editing(c.readingLength, c.targetLength, c.caret));
    Send(operation_TypeOutTargetRange);
    EXPECT_EQ(Narrow(Characters(TextField_DataStore(target))), Narrow(reading.substr(0, c.targetLength)));
    const uint32_t rest = c.readingLength - c.targetLength;
    EXPECT_EQ(Narrow(ReadingText()), Narrow(reading.substr(c.targetLength)));
    EXPECT_EQ(Narrow(Shown()), Narrow(reading.substr(c.targetLength)));
    EXPECT_EQ(Marks(), std::string(rest, '_'));
    EXPECT_EQ(State(), Editing(rest, rest, c.caretAfter));
  }
}

// End to end with the kana-kanji engine: the reading converted, its
// candidates stepped and listed in full, a row chosen, and the accepted
// word typed into the focused field.
TEST_F(LinkedImageInputBufferTest, TheKanaKanjiEngineConvertsAReadingAndTheAcceptedWordReachesTheField) {
  // Replaces the scripted converter set up by the fixture. Match, Rematch and Accept recognise the
  // engine's class and leave the work to the saved routines.
  SetCurrentPMEPrototype(Object_NewTransient(kWk7KKCEngineClass, 0), kKanaKanjiEngineCategory);
  const std::u16string kanji = u"\u6F22\u5B57", feeling = u"\u611F\u3058", secretary = u"\u5E79\u4E8B";
  TypeReading(u"\u304B\u3093\u3058");
  ASSERT_TRUE(SendTrue(operation_ConvertTargetRange));
  ASSERT_TRUE(Object_Implements(Engine(), kWk7KKCEngineClass));
  EXPECT_EQ(Shown(), kanji);
  // The three characters read make a single segment, shown as two kanji, so the input is 3 long
  // and the caret stands at 2.
  EXPECT_EQ(State(), Converting(1, 0, 1, 0, 3, 3, 2));
  Send(operation_TapOnCurrentSegment, Arguments(0u));
  EXPECT_EQ(Shown(), feeling);
  // Past the engine's first two: it is asked for more, and the list opens
  // with all five.
  Send(operation_TapOnCurrentSegment, Arguments(0u));
  EXPECT_EQ(Shown(), secretary);
  EXPECT_EQ(SegmentArray_Field(Converted(), 1, kCandidatesNumberOffset), 5u);
  const RAMReference view(uint32_t(ObjectMethod(Object_DirectID(iCandidatesListWindow).Value(), operation_FirstSubview)));
  const RAMReference list(uint32_t(ObjectMethod(view.Value(), operation_List)));
  ASSERT_EQ(list_views::CountOf(list), 5u);
  EXPECT_EQ(Characters(list_views::ElementAt(list, 1)), kanji);
  // Two presses have moved the choice from the first candidate to the third, and the list opens
  // with that row selected.
  EXPECT_EQ(uint32_t(ObjectMethod(view.Value(), operation_SelectedRow)), 3u);
  Send(operation_OnCandidateTapped, Arguments(1u));
  EXPECT_EQ(Shown(), kanji);
  ASSERT_TRUE(SendTrue(operation_AcceptConversion, Arguments(1u)));
  EXPECT_EQ(Characters(TextField_DataStore(target)), kanji);
  EXPECT_EQ(Shown(), u"");
  EXPECT_FALSE(State().converting);
}

TEST_F(LinkedImageInputBufferTest, APieceByPieceConverterIsGivenTheReadingAfreshAtEveryEdit) {
  const RAMReference engine = Object_NewTransient(TextInputConverter_, 0);
  // Makes the engine one that takes its input as it is typed, where the other tests hand the
  // reading over when they convert.
  WriteHalfwordField(engine, _PatternMatchingEngine_inputTiming_fixedOffset_, kInputTimingPieceByPiece);
  // The engine is given to the buffer directly and not through the prototype, so the test can read
  // the input of this very object.
  Send(operation_SetKKCEngine, Arguments(engine.Value()));
  Type(u"ab");
  Type(u"c");
  EXPECT_EQ(Narrow(Characters(TextInputConverter_InputData(engine))), "abc");
  // Two calls of Type, two readyings: one for each edit, not one for each character. The count is
  // checked before the deletion below.
  EXPECT_EQ(gScript.readies, 2u);
  Send(operation_DeleteCharactersBeforeInsertionPoint, Arguments(1u));
  EXPECT_EQ(Narrow(Characters(TextInputConverter_InputData(engine))), "ab");
}

TEST_F(LinkedImageInputBufferTest, ReinitializingEmptiesTheBufferAndKeepsItsStyles) {
  const RAMReference underlined = ReadReferenceField(buffer, _InputBuffer_underlinedStyle_fixedOffset_);
  TypeReading(u"abcdef");
  // A conversion is left open on purpose, so that reinitializing has segments, an engine and a
  // caret to clear as well as text.
  ASSERT_TRUE(SendTrue(operation_ConvertTargetRange));
  InputBuffer_Reinitialize(buffer);
  EXPECT_EQ(Narrow(Shown()), "");
  EXPECT_EQ(Narrow(ReadingText()), "");
  EXPECT_FALSE(SendTrue(operation_Converting));
  EXPECT_TRUE(Engine().IsNil());
  EXPECT_EQ(Send(operation_InsertionPoint), 0u);
  EXPECT_EQ(State(), Editing(0, 0, 0));
  // Compared by reference, so a new style that merely looks the same would fail.
  EXPECT_EQ(ReadReferenceField(buffer, _InputBuffer_underlinedStyle_fixedOffset_), underlined);
}

}  // namespace
