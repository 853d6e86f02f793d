// The Japanese keyboard and its romaji panel in the linked image: the
// package's keyboard, its panels and the one input buffer on the screen,
// a text field as the typing target. The buffer's edits, the panels'
// appends and the keyboard's type-outs are recorded as calls, so that a
// case pins how keys were grouped, not only the text they made.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../Environments/Windows/SimulatorWorld.h"
#include "../../Environments/Windows/SwappedRoutine.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Hardware/Sound/Sound.h"
#include "Input/AcceptsTyping.h"
#include "Input/TouchInput.h"
#include "Locales/Japan/CandidatesListView.h"
#include "Locales/Japan/InputBuffer.h"
#include "Locales/Japan/TableAccess.h"
#include "Locales/Japan/JapaneseInputPanel.h"
#include "Locales/Japan/JapaneseKeyboard.h"
#include "Locales/Japan/JapaneseNameWindow.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "ViewSystem/AttributeEditors/AttributeWindow.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Locales/Japan/JapaneseSymbolPanel.h"
#include "Locales/Japan/KanaPanel.h"
#include "Locales/Japan/KKCController.h"
#include "Locales/Japan/RomajiPanel.h"
#include "Locales/Japan/SegmentArrayHolder.h"
#include "Locales/Japan/TextWithHWRCandidates.h"
#include "Locales/Japan/Wk7KKCEngine.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/System/System.h"
#include "TestSupport/PicturePng.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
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

// Picks the header that the include below it brings in. The macro takes a new value before each of
// these five includes, so a define and its include must stay together as a pair.
#define TAVEL_GENERATED_HEADER "InputBuffer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "RomajiPanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "AttributeWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "AttributeStep.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "JapaneseAlphabetPanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Lengths on the screen count 256 to a pixel, so Px(100) is 25600. The hit tests below write the
// same unit in hexadecimal: 0x2000 is 32 pixels.
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

// One recorded call: what it was, where in the buffer, and its characters.
struct Call {
  std::string what;
  // For an edit these give the range that was replaced, as it stood before the edit, not the
  // length of what went in. For appends and type-outs start is 0 and length is the number of keys;
  // commands leave both at 0.
  uint32_t start = 0, length = 0;
  std::u16string characters;
  // Equality takes in all four members, so comparing whole vectors of calls pins their order and
  // grouping as well as the text.
  friend bool operator==(const Call&, const Call&) = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it when a comparison of calls fails,
// in place of a dump of bytes.
void PrintTo(const Call& c, std::ostream* out) {
  *out << c.what << "(" << c.start << "," << c.length << ",\"";
  for (char16_t ch : c.characters) {
    if (ch >= 32 && ch < 127)
      *out << char(ch);
    else
      *out << "\\u" << std::hex << uint32_t(ch) << std::dec;
  }
  *out << "\")";
}
// A length of 0 is an insertion and empty characters are a deletion: Edit(0, 1, u"か") replaces the
// first character, Edit(1, 1, u"") removes the second.
Call Edit(uint32_t start, uint32_t length, std::u16string characters) {
  return {"edit", start, length, std::move(characters)};
}
// The size is read before the string is moved from, because a braced list is evaluated from left
// to right. Calling a function with the same arguments in parentheses would give no such promise.
Call Append(std::u16string keys) { return {"append", 0, uint32_t(keys.size()), std::move(keys)}; }
Call Out(std::u16string keys) { return {"out", 0, uint32_t(keys.size()), std::move(keys)}; }
Call Command(const char* what) { return {what, 0, 0, {}}; }

// The one log that all recorders write to, in the order the routines were entered. A routine is
// noted before it runs, so the calls it makes itself come after it: an append first, then its
// edit.
std::vector<Call> gCalls;

// Copies a text object out into a host string. A nil reference or one whose object is gone counts
// as empty text, which is what a field whose data store was cleared gives. The string is sized
// first, and the copy is skipped for length 0.
std::u16string Characters(RAMReference text) {
  if (text.IsNil() || !Object_HasObject(text.Value())) return u"";
  std::u16string out(HasText_TextLength(text), u'\0');
  TextRange all{0, uint32_t(out.size())};
  if (!out.empty()) CopyTextRangeToBuffer(text, &all, out.data());
  return out;
}

class JapaneseKeyboardTest : public ::testing::Test {
 protected:
  // The swapped routines are members, so the recorders are in place before the body runs. The body
  // then makes the screen, the buffer, the keyboard and the typing target, in that order, and
  // chooses the panel last, since that needs the keyboard.
  JapaneseKeyboardTest()
      : edit_("InputBuffer_ReplaceTextData", &RecordEdit),
        append_("JapaneseInputPanel_AppendCharactersToInputBuffer", &RecordMixinAppend),
        romajiAppend_("RomajiPanel_AppendCharactersToInputBuffer", &RecordRomajiAppend),
        out_("JapaneseKeyboard_TypeOutCharacters", &RecordOut),
        convert_("InputBuffer_ConvertTargetRange", &RecordConvert),
        tap_("InputBuffer_TapOnCurrentSegment", &RecordTap),
        cancel_("InputBuffer_CancelConversion", &RecordCancel),
        accept_("InputBuffer_AcceptConversion", &RecordAccept),
        typeOutTarget_("InputBuffer_TypeOutTargetRange", &RecordTypeOutTarget),
        finish_("InputBuffer_FinishConversion", &RecordFinish),
        sleep_("TextInputConverter_PMESleep", &RecordSleep),
        status_("JapaneseInputPanel_OnInputStatusChanged", &RecordStatus) {
    // This comes before any call into the image: the recorders are already installed and reach the
    // saved routines through this pointer, so an earlier call to one of them would go through
    // null.
    gSelf = this;
    gCalls.clear();
    // The window is handed over before power on and taken back after power off, so the simulated
    // screen has it for as long as it runs.
    SetScreenImageWindow(&window_);
    PowerOnSimulatedDevice();
    iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
    ReinitializeTextSelection();
    // The kana-kanji engine that the conversions in these tests go through. The destructor empties
    // the registration again.
    SetCurrentPMEPrototype(Object_NewTransient(kWk7KKCEngineClass, 0), kKanaKanjiEngineCategory);
    buffer = Object_DirectID(iInputBuffer);
    WriteReferenceField(buffer, _InputBuffer_baseStyle_fixedOffset_, Object_CopySharedNear(iBook14, buffer));
    InputBuffer_Reinitialize(buffer);
    Viewable_SwitchContainer(buffer, Object_DirectID(iScreen));
    ObjectMethod(buffer.Value(), operation_AboutToShow);
    keyboard = Object_DirectID(iJapaneseKeyboard);
    iCurrentKeyboard = keyboard;
    // The default keyboard outlives a test, so its earlier value was kept in savedDefaultKeyboard_
    // when the members were built, and the destructor puts it back.
    iDefaultKeyboard = keyboard;
    const NewViewableParameters parameters{iScreen.Value(), {Px(0), Px(100)}};
    target = Object_NewTransient(TextField_, HostWord(&parameters));
    Viewable_SetContentSize(target, {Px(300), Px(30)});
    ObjectMethod(target.Value(), operation_SetTextStyle, Arguments(iBook14.Value(), 7u));
    SetCurrentTypingTarget(target);
    const TextRange start{0, 0};
    // An empty range at 0 gives the field a caret and no selection, so type-outs start at the
    // beginning of the empty field.
    ObjectMethod(target.Value(), operation_SelectTextRange, Arguments(HostWord(&start)));
    // Panel 4 is the romaji panel, where the tests start. The others used here are 1 roman, 2
    // numbers, 3 kana and 6 symbols.
    UsePanel(4);
  }
  // Drops the globals that still refer to this test's objects before the device goes off. The
  // recorders stay installed until the members are destroyed, after this body, so gSelf is cleared
  // last: a routine called during power off can still reach its saved version.
  ~JapaneseKeyboardTest() override {
    iCurrentKeyboard = nilObject;
    iDefaultKeyboard = savedDefaultKeyboard_;
    SetCurrentTypingTarget(nilObject);
    iRegisteredPatternMatchingEngines = nilObject;
    iTextSelectionOwner = iTextFieldInternals = iCurrentTextFormatter = nilObject;
    PowerOffSimulatedDevice();
    SetScreenImageWindow(nullptr);
    gSelf = nullptr;
  }

  // ---- The recorders: each notes the call and lets the routine run ----
  static ArgumentWord RecordEdit(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    // The argument words hold the range, the characters and their count, in that order. A null
    // range is passed on without being noted.
    const auto* range = native_routine_table::P<const TextRange>(a.words[0]);
    const auto* characters = native_routine_table::P<const char16_t>(a.words[1]);
    const uint32_t count = uint32_t(a.words[2]);
    if (range != nullptr && gSelf->recording_)
      gCalls.push_back(Edit(range->start, range->length, std::u16string(characters, characters + count)));
    return gSelf->edit_.Saved(s, a, n);
  }
  // Shared by the routines that take a run of keys. The characters are copied at once, so the log
  // doesn't depend on the caller's array after the call returns.
  static void NoteKeys(const char* what, ArgumentWord keys, ArgumentWord count) {
    const auto* k = native_routine_table::P<const char16_t>(keys);
    if (gSelf->recording_) gCalls.push_back({what, 0, uint32_t(count), std::u16string(k, k + uint32_t(count))});
  }
  // The romaji panel has an append routine of its own while the other panels go through this
  // shared one. Both are noted under the same word, so a case can name the run without caring
  // which panel took it.
  static ArgumentWord RecordMixinAppend(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    NoteKeys("append", a.words[0], a.words[1]);
    return gSelf->append_.Saved(s, a, n);
  }
  static ArgumentWord RecordRomajiAppend(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    NoteKeys("append", a.words[0], a.words[1]);
    return gSelf->romajiAppend_.Saved(s, a, n);
  }
  static ArgumentWord RecordOut(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    // The type-out takes the count first and the characters second, the reverse of the appends,
    // hence the swapped words.
    NoteKeys("out", a.words[1], a.words[0]);
    return gSelf->out_.Saved(s, a, n);
  }
  // Notes a call whose arguments the tests don't look at, then runs the saved routine and hands
  // its result back, so that the caller goes on as it would without the recorder.
  static ArgumentWord Note(const char* what, const SwappedRoutine& r, ArgumentWord s, const ArgumentWords& a,
                           uint32_t n) {
    if (gSelf->recording_) gCalls.push_back(Command(what));
    return r.Saved(s, a, n);
  }
  static ArgumentWord RecordConvert(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    return Note("convert", gSelf->convert_, s, a, n);
  }
  static ArgumentWord RecordTap(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    // The Boolean is in the low byte of the argument word, so the rest is masked off before the
    // test. True is what a space with the option key sends while converting.
    return Note((a.words[0] & 0xFF) != 0 ? "tap(true)" : "tap(false)", gSelf->tap_, s, a, n);
  }
  static ArgumentWord RecordCancel(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    return Note("cancel", gSelf->cancel_, s, a, n);
  }
  static ArgumentWord RecordAccept(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    return Note("accept", gSelf->accept_, s, a, n);
  }
  static ArgumentWord RecordTypeOutTarget(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    // With the stall on, the routine isn't run and 0 goes back, so the buffer keeps its text. This
    // call is noted even while recording_ is off.
    if (gSelf->stallTypeOut_) return gCalls.push_back(Command("typeOutTarget (nothing)")), 0;
    return Note("typeOutTarget", gSelf->typeOutTarget_, s, a, n);
  }
  static ArgumentWord RecordFinish(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    return Note("finish", gSelf->finish_, s, a, n);
  }

  static ArgumentWord RecordStatus(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    // Status changes go through unnoted unless a test asks for them; otherwise they would turn up
    // in every exact comparison of calls.
    if (!gSelf->recordStatus_) return gSelf->status_.Saved(s, a, n);
    return Note("status", gSelf->status_, s, a, n);
  }
  static ArgumentWord RecordSleep(ArgumentWord s, const ArgumentWords& a, uint32_t n) {
    return Note("sleep", gSelf->sleep_, s, a, n);
  }

  // ---- Helpers ----
  void UsePanel(uint32_t number) {
    // Changes the keyboard's panel and reads the new one back into the panel member, which the
    // helpers below send to. Changing the panel any other way would leave them talking to the old
    // one. Text in the buffer stays across the change.
    ObjectMethod(keyboard.Value(), operation_SetPanelNumber, Arguments(number));
    panel = Panel();
  }
  RAMReference Panel() const { return RAMReference(uint32_t(ObjectMethod(keyboard.Value(), operation_CurrentPanel))); }
  // The panel's operation takes hiragana as true, so the flag is turned round here. The mode stays
  // on the panel and Clear doesn't reset it, which is why tests that switch to katakana switch
  // back at the end.
  void SetKatakana(bool on) { ObjectMethod(panel.Value(), operation_SetHiraganaMode, Arguments(on ? 0u : 1u)); }

  // The keys go to the keyboard as the key-input dispatch sends them.
  uint32_t Keys(const std::u16string& keys, const std::vector<uint8_t>& options = {}) {
    // The count goes first here, the characters second. Options are one byte for each key, or null
    // when the test gives none, so a non-empty vector needs at least as many entries as there are
    // keys.
    return uint32_t(ObjectMethod(keyboard.Value(), operation_InputCharacters,
                                 Arguments(uint32_t(keys.size()), keys.data(),
                                           options.empty() ? nullptr : options.data())));
  }
  // The keys straight to the current panel, as the keyboard hands a run.
  uint32_t AppendToPanel(const std::u16string& keys) {
    // Here the characters go first and the count second. The result depends on the panel: the
    // romaji panel counts the matches completed, so "shi" gives 1, while the kana panel counts the
    // keys it handled.
    return uint32_t(ObjectMethod(panel.Value(), operation_AppendCharactersToInputBuffer,
                                 Arguments(keys.data(), uint32_t(keys.size()))));
  }
  // The reading as typed, which stays かんじ during a conversion even though the buffer then shows
  // 漢字. The text on show is the buffer's data store, which the end-to-end test reads separately.
  std::u16string Reading() const {
    return Characters(RAMReference(uint32_t(ObjectMethod(buffer.Value(), operation_InputText))));
  }
  std::u16string Field() const { return Characters(TextField_DataStore(target)); }
  uint32_t Caret() const { return InputBuffer_State(buffer).insertionPoint; }
  bool Converting() const { return InputBuffer_State(buffer).converting; }
  // The count of trailing letters that may still turn into kana. It is read at an offset of the
  // romaji panel's class, so it means something only while that panel is the current one.
  uint32_t Unfixed() const { return ReadHalfwordField(panel, _RomajiPanel_unfixedLength_fixedOffset_); }
  // Brings buffer, panel and field back to empty between cases. Recording is off meanwhile, so
  // none of the cleaning gets into the log, and the log is emptied at the end as well.
  void Clear() {
    recording_ = false;
    // A running conversion is cancelled before the buffer is set up again, so that the buffer
    // isn't reinitialised in the middle of one.
    if (Converting()) ObjectMethod(buffer.Value(), operation_CancelConversion);
    InputBuffer_Reinitialize(buffer);
    // The panel keeps its count apart from the buffer's text. Left at 1 over an emptied buffer, it
    // would claim a letter before the caret that isn't there. The class check keeps the write off
    // other panels, where this offset means something else.
    if (Is(panel, kRomajiPanelClass)) WriteHalfwordField(panel, _RomajiPanel_unfixedLength_fixedOffset_, 0);
    TextField_SetDataStore(target, nilObject);
    recording_ = true;
    gCalls.clear();
  }
  static bool Is(RAMReference object, ClassNumber kind) { return Object_Implements(object, kind); }
  // The failed checks of the Japanese input's own sources (the text
  // styles' checks are another matter).
  // The screen's pixel (h, v), as the host window shows it one row down.
  uint32_t At(int32_t h, int32_t v) { return window_.Pixels()[size_t(v + 1) * 480 + size_t(h)] & 0xFFFFFF; }
  // Counts the reported lines that name the Japanese sources. The list isn't emptied here, so
  // tests take the count before and after and compare the two.
  size_t Reported() const {
    const auto& all = FailedChecksReported();
    return size_t(std::count_if(all.begin(), all.end(), [](const std::string& line) {
      return line.find("Locales/Japan") != std::string::npos;
    }));
  }
  // The newest reported line of any source, not just the Japanese ones; it serves mainly to
  // explain a failure.
  std::string LastReported() const { return FailedChecksReported().empty() ? "" : FailedChecksReported().back(); }

  // The recorders are static functions with no object of their own, so they find the running
  // fixture through this pointer. Only one fixture can be live at a time.
  static JapaneseKeyboardTest* gSelf;
  Host::HeadlessWindow window_{{"screen", 0, 0, 480, 320}};
  // Declared ahead of the swapped routines, so it is built before them and destroyed after them.
  SimulatorWorld world;
  // Off only while Clear works, so that cleaning up isn't mistaken for what a test did.
  bool recording_ = true;
  bool stallTypeOut_ = false;
  bool recordStatus_ = false;  // the panel's status changes among the calls  // the buffer's type-out takes nothing out
  SwappedRoutine edit_, append_, romajiAppend_, out_, convert_, tap_, cancel_, accept_, typeOutTarget_, finish_, sleep_, status_;
  // Filled in while the members are built, before the constructor's body overwrites the global.
  // Assigned later in the body, it could save the test's own keyboard instead.
  RAMReference savedDefaultKeyboard_ = iDefaultKeyboard;
  RAMReference buffer, keyboard, target, panel;
};
JapaneseKeyboardTest* JapaneseKeyboardTest::gSelf = nullptr;

// Makes text readable in failure messages: ASCII stays, anything else becomes its decimal code in
// angle brackets, so か is <12363>. Both sides of a comparison go through it.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? std::string(1, char(c)) : "<" + std::to_string(uint32_t(c)) + ">";
  return out;
}

// ---- The romaji tables ----

// The package's tables as the panel reads them: rows of 16-bit values,
// most significant byte first, ascending by their letters, ended by 0xFFFF.
TEST_F(JapaneseKeyboardTest, TheRomajiTablesAreSortedRowsEndedByTheLargestKey) {
  struct TableCase {
    // The row count leaves out the end row. The key columns are the leading letters of a row, the
    // part it is sorted and looked up by.
    uint32_t offset, rowBytes, rows, keyColumns;
  };
  const TableCase tables[] = {
      {_RomajiPanel_compose1_fixedOffset_, 4, 9, 1},
      {_RomajiPanel_compose2_fixedOffset_, 12, 140, 2},
      {_RomajiPanel_compose3_fixedOffset_, 14, 119, 3},
  };
  for (const TableCase& t : tables) {
    SCOPED_TRACE(t.rowBytes);
    const japanese_objects::OpenTable table(ReadReferenceField(panel, t.offset));
    // The end row takes a full row too, hence the one added: the first table is (9 + 1) * 4 = 40
    // bytes, the second 141 * 12 = 1692.
    ASSERT_EQ(table.Bytes(), (t.rows + 1) * t.rowBytes);
    const Address data = table.Data();
    // Columns are two bytes wide: row 1, column 1 of the 12-byte table is read at offset 14.
    const auto at = [&](uint32_t row, uint32_t column) { return Board::Load16(data + row * t.rowBytes + 2 * column); };
    // Starts at 1 because each row is compared with the one above it.
    for (uint32_t row = 1; row < t.rows; ++row) {
      std::vector<uint16_t> before, here;
      for (uint32_t c = 0; c < t.keyColumns; ++c) {
        before.push_back(at(row - 1, c));
        here.push_back(at(row, c));
      }
      // Vectors compare from their first element on, so the first letter weighs most. Strictly
      // less also rules out two rows with the same letters.
      EXPECT_LT(before, here) << "row " << row;
    }
    // The end row is the one after the last counted row; its first column is larger than any
    // letter code.
    EXPECT_EQ(at(t.rows, 0), 0xFFFFu);
  }
  // Rows written out by hand: "ba" ば, "bb" っ keeping the b, and "xke" ヶ.
  const japanese_objects::OpenTable table2(ReadReferenceField(panel, _RomajiPanel_compose2_fixedOffset_));
  const Address two = table2.Data();
  const uint8_t ba[] = {0x00, 0x62, 0x00, 0x61, 0x00, 0x01, 0x00, 0x01, 0x30, 0x70, 0x00, 0x00,
                        0x00, 0x62, 0x00, 0x62, 0x00, 0x00, 0x00, 0x01, 0x30, 0x63, 0x00, 0x00};
  // Compares raw bytes, two rows of 12, so the byte order is checked without the 16-bit loads used
  // above.
  for (uint32_t i = 0; i < sizeof ba; ++i) EXPECT_EQ(Board::Load8(two + i), ba[i]) << "byte " << i;
  ComposeResult r;
  // The letters are passed newest first: e, k, x stands for the typed "xke".
  ASSERT_TRUE(RomajiPanel_FindCompose3(panel, u'e', u'k', u'x', true, &r));
  EXPECT_EQ(r.consume, 2u);
  EXPECT_EQ(r.produce, 1u);
  EXPECT_EQ(r.output[0], 0x30F6u) << "small ke is katakana already";
  // Here the output is っ and one letter remains to start the next match, which is how "tt" leaves
  // っt in the typing test below.
  ASSERT_TRUE(RomajiPanel_FindCompose2(panel, u'b', u'b', false, &r));
  EXPECT_EQ(r.remain, 1u) << "a doubled consonant keeps the second";
  // Typed q, then z. Without a row for them both letters stay as they are, as in the qz cases
  // below.
  EXPECT_FALSE(RomajiPanel_FindCompose2(panel, u'z', u'q', false, &r));
  EXPECT_FALSE(RomajiPanel_FindCompose1(panel, u'A', false, &r)) << "capitals match no row";
  EXPECT_FALSE(RomajiPanel_FindCompose1(panel, 0xFFFF, false, &r)) << "the end row is no key";
}

// ---- The romaji panel's typing ----

struct RomajiCase {
  const char* name;
  bool katakana;
  // Each piece between bars is one call of the panel, so "k|a" checks that a waiting letter
  // carries over to the next call.
  std::u16string keys;  // calls apart by '|'
  std::u16string text;
  // How many letters still wait before the caret after the last call.
  uint32_t unfixed;
};

TEST_F(JapaneseKeyboardTest, RomajiKeysBecomeKanaAndTheUnfixedLettersWaitBeforeTheCaret) {
  // In "kka" the first k waits, the second makes っ and stays on as a letter, and the a turns that
  // into か. In "qz|a" both letters wait at first; the a joins only the z to make ざ, so the q is
  // left behind as plain text and nothing waits any more. Keys split over calls must end in the
  // same text as the unsplit run.
  const RomajiCase cases[] = {
      {"ka", false, u"ka", u"\u304B", 0},
      {"k, then a", false, u"k|a", u"\u304B", 0},
      {"kka", false, u"kka", u"\u3063\u304B", 0},
      {"nka", false, u"nka", u"\u3093\u304B", 0},
      {"nn", false, u"nn", u"\u3093", 0},
      {"nya", false, u"nya", u"\u306B\u3083", 0},
      {"n, y, a in three calls", false, u"n|y|a", u"\u306B\u3083", 0},
      {"xtu", false, u"xtu", u"\u3063", 0},
      {"xka in hiragana mode", false, u"xka", u"\u30F5", 0},
      {"ka in katakana mode", true, u"ka", u"\u30AB", 0},
      {"n, in katakana mode", true, u"n,", u"\u30F3\u3001", 0},
      {"kya in katakana mode", true, u"kya", u"\u30AD\u30E3", 0},
      {"qz", false, u"qz", u"qz", 2},
      {"qz, then a delete", false, u"qz|\b", u"q", 1},
      {"qz, then a: the q stays as text", false, u"qz|a", u"q\u3056", 0},
      {"KA", false, u"KA", u"KA", 2},
      {"tt keeps a t", false, u"tt", u"\u3063t", 1},
      {"a delete after a kana of the call", false, u"ka\b", u"", 0},
      {"a delete with nothing unfixed", false, u"ka|\b", u"", 0},
      {"a delete of the letter, then of the kana", false, u"a|q|\b\b", u"", 0},
      {"kanji", false, u"kanji", u"\u304B\u3093\u3058", 0},
      {"kannji", false, u"kannji", u"\u304B\u3093\u3058", 0},
  };
  for (const RomajiCase& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    SetKatakana(c.katakana);
    size_t calls = 0;
    std::u16string::size_type from = 0;
    // Runs once for each piece and leaves by the break after the last one, when no further bar is
    // found.
    while (from <= c.keys.size()) {
      const auto bar = c.keys.find(u'|', from);
      const std::u16string part = c.keys.substr(from, bar == std::u16string::npos ? std::u16string::npos : bar - from);
      gCalls.clear();
      AppendToPanel(part);
      calls = size_t(std::count_if(gCalls.begin(), gCalls.end(), [](const Call& k) { return k.what == "edit"; }));
      // At most one, not exactly one: a run such as "ka\b" takes its own kana away again and can
      // leave nothing to edit.
      EXPECT_LE(calls, 1u) << "one edit of the buffer a call";
      // The unfixed letters are the last before the caret, and are letters.
      const std::u16string reading = Reading();
      // Must hold before the loop below, whose start is an unsigned difference: a count larger
      // than the caret would wrap round to a huge index.
      ASSERT_LE(Unfixed(), Caret());
      ASSERT_EQ(Caret(), reading.size());
      // For "tt" the reading is っt with the caret at 2 and one letter waiting, so only index 1 is
      // looked at. Kana codes lie above 0x3000, so a kana counted as unfixed fails here.
      for (uint32_t i = Caret() - Unfixed(); i < Caret(); ++i) {
        EXPECT_LT(reading[i], 0x3000u) << "at " << i;
      }
      if (bar == std::u16string::npos) break;
      from = bar + 1;
    }
    EXPECT_EQ(Narrow(Reading()), Narrow(c.text));
    EXPECT_EQ(Unfixed(), c.unfixed);
  }
  SetKatakana(false);
}

TEST_F(JapaneseKeyboardTest, TheRomajiPanelReplacesOnlyTheLettersItUsesUp) {
  // k waits; a puts か in its place in one edit.
  Clear();
  AppendToPanel(u"k");
  // The waiting letter is really in the buffer, put in by an insertion at 0. The panel remembers
  // only how many such letters there are.
  EXPECT_EQ(gCalls, (std::vector<Call>{Append(u"k"), Edit(0, 0, u"k")}));
  gCalls.clear();
  EXPECT_EQ(AppendToPanel(u"a"), 1u) << "one key completed a match";
  // The range covers just the waiting k, so the kana takes its place in one step rather than by a
  // delete and an insert.
  EXPECT_EQ(gCalls, (std::vector<Call>{Append(u"a"), Edit(0, 1, u"\u304B")}));
  // Letters typed after a kana are inserted after it; the kana stays.
  gCalls.clear();
  EXPECT_EQ(AppendToPanel(u"shi"), 1u);
  // The three letters came in one call, so they never show up in the buffer: only the finished し
  // is inserted, behind the か at 0.
  EXPECT_EQ(gCalls, (std::vector<Call>{Append(u"shi"), Edit(1, 0, u"\u3057")}));
}

TEST_F(JapaneseKeyboardTest, TypingABufferThatEndsInAnUnfixedNTypesTheKanaForN) {
  for (bool katakana : {false, true}) {
    SCOPED_TRACE(katakana);
    Clear();
    SetKatakana(katakana);
    // Leaves か and a waiting n, since more letters could still make it な or にゃ.
    Keys(u"kan");
    EXPECT_EQ(Unfixed(), 1u);
    // With no more keys to come the n is settled as ん, in the kana of the current mode, before the
    // text leaves for the field. The waiting count must drop to 0 with it.
    ObjectMethod(keyboard.Value(), operation_TypeOutBufferedCharacters);
    EXPECT_EQ(Narrow(Field()), Narrow(katakana ? u"\u30AB\u30F3" : u"\u304B\u3093"));
    EXPECT_EQ(Reading(), u"");
    EXPECT_EQ(Unfixed(), 0u);
  }
  SetKatakana(false);
}

// ---- The kana and symbol panels ----

TEST_F(JapaneseKeyboardTest, AKanaKeyIsFoundByItsRowAndColumnWithTheGapBeforeTheEleventh) {
  UsePanel(3);
  struct HitCase {
    const char* name;
    Dot point;
    char16_t key;
    Box box;  // when a key is hit
  };
  // The gap lies between keys 9 and 10 and is 0x400 wide, 4 pixels: key 10 starts at gapStart +
  // 0x400, and a point inside the gap belongs to key 9.
  const int32_t gapStart = kKanaLeft + 10 * kKanaKeyPitch;
  // Keys repeat every 0x2300 across and every 0x1000 down from (0x800, 0x2000). The box is smaller
  // than that cell: the first key's runs from 0x800 to 0x2800 across and from 0x2100 to 0x2E00
  // down. A point is judged by the cell, so one at the cell's top edge, 0x2000, hits the key
  // although it lies above the box.
  const HitCase cases[] = {
      {"one unit above the first row", {0x800, 0x1FFF}, 0, {}},
      {"the first key's corner", {0x800, 0x2000}, u'\u308F', {0x800, 0x2100, 0x2800, 0x2E00}},
      {"left of the first key", {0x7FF, 0x2000}, 0, {}},
      {"inside the gap: key 9", {gapStart + 0x100, 0x2000}, u'\u3042', {gapStart - 0x2300, 0x2100, gapStart - 0x300, 0x2E00}},
      {"just before key 10", {gapStart + 0x3FF, 0x2000}, u'\u3042', {gapStart - 0x2300, 0x2100, gapStart - 0x300, 0x2E00}},
      {"key 10", {gapStart + 0x400, 0x2000}, u'\u3063', {gapStart + 0x400, 0x2100, gapStart + 0x2400, 0x2E00}},
      {"past the last key", {0x800 + 12 * 0x2300 + 0x400, 0x2000}, 0, {}},
      {"the last row's place without a key", {gapStart + 0x400, 0x2000 + 4 * 0x1000}, 0,
       {gapStart + 0x400, 0x6100, gapStart + 0x2400, 0x6E00}},
      {"the last row's last key", {gapStart + 0x400 + 0x2300, 0x2000 + 4 * 0x1000}, u'\u3002',
       {gapStart + 0x2700, 0x6100, gapStart + 0x4700, 0x6E00}},
      {"below the last row", {0x800, 0x2000 + 5 * 0x1000}, 0, {}},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Box box{};
    EXPECT_EQ(KanaPanel_HitTest(panel, c.point, &box, false), uint32_t(c.key));
    // A place in the grid without a key gives 0 but still fills in its box, so that case is
    // compared too. Where the case lists no box, the result's box isn't looked at.
    if (c.key != 0 || c.box.right != 0) {
      EXPECT_EQ(box, c.box);
    }
  }
  // Katakana with small letters, for one key.
  ObjectMethod(panel.Value(), operation_SetHiraganaMode, Arguments(0u));
  // With katakana and small letters both on, the internal mode is 4, and column 8 of the top row
  // is the small ヵ.
  ObjectMethod(panel.Value(), operation_SetIsSmallLetterMode, Arguments(1u));
  EXPECT_EQ(KanaPanel_InternalMode(panel, false), 4u);
  Box box{};
  EXPECT_EQ(KanaPanel_HitTest(panel, {0x800 + 8 * 0x2300, 0x2000}, &box, false), uint32_t(u'\u30F5'));
  // Typing one key ends small letters but leaves katakana alone: the internal mode goes from 4 to
  // 2, and the same point now gives the full-size カ.
  ObjectMethod(panel.Value(), operation_KeyTyped, Arguments(uint32_t(u'\u30F5')));
  EXPECT_EQ(KanaPanel_InternalMode(panel, false), 2u);
  EXPECT_EQ(KanaPanel_HitTest(panel, {0x800 + 8 * 0x2300, 0x2000}, &box, false), uint32_t(u'\u30AB'));
  ObjectMethod(panel.Value(), operation_SetHiraganaMode, Arguments(1u));
  EXPECT_EQ(KanaPanel_InternalMode(panel, false), 1u);
}

struct ComposeCase {
  const char* name;
  std::u16string before;  // in the buffer first
  std::u16string keys;
  // Just the buffer's edits; the append that starts each run is filtered out below.
  std::vector<Call> edits;
  std::u16string reading;
};

TEST_F(JapaneseKeyboardTest, KanaKeysGoInAtTheCaretAndAVoicingMarkJoinsTheKanaBeforeIt) {
  UsePanel(3);
  // A mark in the same run is joined before the buffer sees it: は and ゜ go in as one ぱ. When the
  // kana is already in the buffer, it is deleted and the joined one inserted, which makes two
  // edits. In しか゛ the し goes in first and が follows at 1. A key and its delete in one run cancel
  // out and edit nothing.
  const ComposeCase cases[] = {
      {"two keys that do not join", u"", u"\u304B\u3093", {Edit(0, 0, u"\u304B\u3093")}, u"\u304B\u3093"},
      {"a run ending in ka and the mark", u"", u"\u3057\u304B\u309B",
       {Edit(0, 0, u"\u3057"), Edit(1, 0, u"\u304C")}, u"\u3057\u304C"},
      {"the mark in the next call", u"\u304B", u"\u309B", {Edit(0, 1, u""), Edit(0, 0, u"\u304C")}, u"\u304C"},
      {"ha and the semi-voicing mark", u"", u"\u306F\u309C", {Edit(0, 0, u"\u3071")}, u"\u3071"},
      {"a delete first", u"\u304B\u3093", u"\b\u3057", {Edit(1, 1, u""), Edit(1, 0, u"\u3057")},
       u"\u304B\u3057"},
      {"a key, then a delete", u"\u304B", u"\u3057\b", {}, u"\u304B"},
      {"a mark after nothing it joins", u"", u"\u3093\u309B", {Edit(0, 0, u"\u3093\u309B")}, u"\u3093\u309B"},
  };
  for (const ComposeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    // The starting text goes in through the panel as well, so the log is emptied afterwards.
    if (!c.before.empty()) AppendToPanel(c.before);
    gCalls.clear();
    // Unlike the romaji panel, this one counts every key of the run, deletes and voicing marks
    // included.
    EXPECT_EQ(AppendToPanel(c.keys), uint32_t(c.keys.size())) << "every key handled";
    std::vector<Call> edits;
    for (const Call& call : gCalls)
      if (call.what == "edit") edits.push_back(call);
    EXPECT_EQ(edits, c.edits);
    EXPECT_EQ(Narrow(Reading()), Narrow(c.reading));
  }
}

TEST_F(JapaneseKeyboardTest, TheSymbolPanelShowsOneSetAndItsLatinSetTypesTheAsciiSpace) {
  UsePanel(6);
  for (uint32_t set = 1; set <= 7; ++set) {
    SCOPED_TRACE(set);
    ObjectMethod(panel.Value(), operation_SetSymbolMode, Arguments(set));
    // The character is in the low 16 bits of the result. Just set 5 of the seven has the ASCII
    // space; the rest give the full-width one, 0x3000.
    EXPECT_EQ(uint32_t(ObjectMethod(panel.Value(), operation_SpaceCharacter)) & 0xFFFF, set == 5 ? 32u : 0x3000u);
  }
  struct HitCase {
    uint32_t set;
    Dot point;
    char16_t key;
  };
  // Keys are 0x1700 apart across and 0x1400 down, starting at (0xD00, 0x2000). The two cases left
  // of the indent match a division that rounds toward zero: -0x16FF / 0x1700 is 0, the first key,
  // while -0x1700 / 0x1700 is -1, no key. Vertically there is no such slack, and 0x1FFF already
  // misses.
  const HitCase cases[] = {
      {1, {0xD00, 0x2000}, u'\u2460'},           // the first key of the first set
      {1, {0xD00 - 0x16FF, 0x2000}, u'\u2460'},  // less than a pitch left of the indent
      {1, {0xD00 - 0x1700, 0x2000}, 0},          // a whole pitch left
      {4, {0xD00 + 0x1700, 0x2000 + 0x1400}, u'\uFF34'},  // row 1, key 1: T
      {4, {0xD00 + 18 * 0x1700, 0x2000}, 0},    // past the row
      {4, {0xD00, 0x2000 + 4 * 0x1400}, 0},      // below the rows
      {4, {0xD00, 0x1FFF}, 0},                   // above them
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.point.h);
    ObjectMethod(panel.Value(), operation_SetSymbolMode, Arguments(c.set));
    Box box{};
    EXPECT_EQ(JapaneseSymbolPanel_HitTest(panel, c.point, &box), uint32_t(c.key));
    if (c.key == u'\uFF34') {
      // Worked out, the box runs from 0x2400 to 0x3800 across and from 0x3500 to 0x4600 down,
      // which is 20 by 17 pixels.
      EXPECT_EQ(box, (Box{0xD00 + 0x1700, 0x2000 + 0x1400 + 0x100, 0xD00 + 0x1700 + 0x1700 - 0x300, 0x3500 + 0x1400 - 0x300}));
    }
  }
  // The set stays on the panel, so it goes back to the first one.
  ObjectMethod(panel.Value(), operation_SetSymbolMode, Arguments(1u));
}

// ---- The status images ----

struct StatusCase {
  const char* name;
  std::u16string before;
  // Whether the text is converted before the check, and whether the option key is held.
  bool convert, option;
  std::vector<const char*> images;  // of the lists: "i1" input 1, "c2" converting 2, "c1+" the alternate
};

TEST_F(JapaneseKeyboardTest, TheSpecialKeysShowTheImagesOfTheBuffersState) {
  const RAMReference input = ReadReferenceField(panel, _RomajiPanel_imageForInputStatus_fixedOffset_);
  const RAMReference converting = ReadReferenceField(panel, _RomajiPanel_imageForConvertingStatus_fixedOffset_);
  // Turns a short name into an image: the letter picks the list, the digit the place in it,
  // counted from 1, and a trailing plus goes on to that image's next one. Both sides of the
  // comparison are brought to direct IDs, so two kinds of reference to one image still match.
  const auto image = [&](const std::string& name) {
    RAMReference i = list_calls::At(name[0] == 'i' ? input : converting, uint32_t(name[1] - '0'));
    if (name.size() > 2) i = RAMReference(uint32_t(ObjectMethod(i.Value(), operation_NextImage)));
    return Object_DirectID(i);
  };
  Box content{};
  Viewable_ContentBox(panel, &content);
  // The centres of the space, return and delete keys.
  const Dot centres[] = {{((42496 + 78336) >> 1) + content.left, ((28928 + 36096) >> 1) + content.top},
                         {((102144 + 121088) >> 1) + content.left, ((9984 + 19200) >> 1) + content.top},
                         {((111104 + 121344) >> 1) + content.left, ((1024 + 10496) >> 1) + content.top}};
  const std::u16string reading = u"\u304B\u3093\u3058";
  // Images fill the keys in the order of the centres: space and return while there is text, all
  // three while converting. The option key changes just the first one, and only during a
  // conversion.
  const StatusCase cases[] = {
      {"an empty buffer", u"", false, false, {}},
      {"with text", reading, false, false, {"i1", "i2"}},
      {"with text and the option key: no alternates", reading, false, true, {"i1", "i2"}},
      {"converting", reading, true, false, {"c1", "c2", "c3"}},
      {"converting with the option key", reading, true, true, {"c1+", "c2", "c3"}},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    if (!c.before.empty()) AppendToPanel(c.before);
    if (c.convert) {
      ASSERT_TRUE((ObjectMethod(buffer.Value(), operation_ConvertTargetRange) & 0xFF) != 0);
    }
    const uint32_t mode = uint32_t(ObjectMethod(panel.Value(), operation_Mode));
    // Bit 0x2000 of the mode stands for the option key here. Only that bit is set or cleared, so
    // the rest of the panel's mode survives.
    ObjectMethod(panel.Value(), operation_SetMode, Arguments(c.option ? mode | 0x2000 : mode & ~0x2000u));
    const std::vector<StatusImage> shown = JapaneseInputPanel_StatusImages(panel);
    // Has to stop the case on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(shown.size(), c.images.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(Object_DirectID(shown[i].image), image(c.images[i])) << i;
      EXPECT_EQ(shown[i].centre, centres[i]) << i;
    }
    // Takes the option bit off again so that it can't leak into the next case.
    ObjectMethod(panel.Value(), operation_SetMode, Arguments(mode & ~0x2000u));
  }
  // Without this, a missing alternate would be nil on both sides and the comparison above would
  // pass for nothing.
  EXPECT_FALSE(image("c1+").IsNil()) << "the converting space image has an alternate";
}

// The images as the package draws them, written out by hand.
const std::vector<std::string> kConvertImage = {"...........", "......#....", "......##...", "###########",
                                                "......##...", "......#....", "..........."};
const std::vector<std::string> kFixImage = {"..........#", ".........##", "#.......##.", "##.....##..",
                                            ".##...##...", "..##.##....", "...###....."};
const std::vector<std::string> kNextImage = {"....###....", "....###....", "....###....", "...........",
                                             "#.#.#.#.#.#", ".#.#.#.#.#.", "..#.#.#.#.."};
const std::vector<std::string> kPreviousImage = {"..#.#.#.#..", ".#.#.#.#.#.", "#.#.#.#.#.#", "...........",
                                                 "....###....", "....###....", "....###...."};
const std::vector<std::string> kCancelImage = {"##.......##", ".##.....##.", "..##...##..", "...##.##...",
                                               "..##...##..", ".##.....##.", "##.......##"};
// What a key without an image must show, in the same 7 rows of 11 pixels that the check reads.
const std::vector<std::string> kBlank(7, std::string(11, '.'));

TEST_F(JapaneseKeyboardTest, TheStatusImagesAreDrawnOnTheSpecialKeys) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  // Puts the keyboard on the screen so that it gets drawn; it is unlinked again at the end of the
  // test.
  Viewable_SwitchContainer(keyboard, Object_DirectID(iScreen));
  // Marks the whole screen as changed and draws it at once, so the pixels are up to date for the
  // checks that follow. The picture file is an extra, written only on request, and no check
  // depends on it.
  const auto redraw = [&](const char* picture) {
    ObjectMethod(iScreen.Value(), operation_DirtyContent);
    RedrawNow();
    if (!testsupport::PicturesWanted()) return;
    std::vector<uint8_t> ink;
    // Ink is the reverse of brightness: a black pixel gives 255 and a white one 0.
    for (int32_t v = 0; v < 320; ++v)
      for (int32_t h = 0; h < 480; ++h) ink.push_back(uint8_t(255 - (At(h, v) & 0xFF)));
    testsupport::WritePicturePng(picture, 480, 320, ink);
  };
  Box content{};
  Viewable_ContentBox(panel, &content);
  // The image's middle pixel (its centre point) on the key's centre, to
  // the nearest pixel.
  const auto shows = [&](int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const std::vector<std::string>& image) {
    // Adding 128 before the shift rounds to the nearest pixel; 5 and 3 then step back from the
    // middle of an 11 by 7 image to its corner. With the content corner at 0, the space key's
    // image would start at 236 - 5 = 231 across and 127 - 3 = 124 down.
    const int32_t h0 = ((((left + right) >> 1) + content.left + 128) >> 8) - 5;
    const int32_t v0 = ((((top + bottom) >> 1) + content.top + 128) >> 8) - 3;
    std::string seen, wanted;
    for (int32_t y = 0; y < 7; ++y) {
      // Only pure black counts as part of the image, so grey or light pixels read as dots.
      for (int32_t x = 0; x < 11; ++x) seen += At(h0 + x, v0 + y) == 0 ? '#' : '.';
      seen += '/';
      wanted += image[size_t(y)] + "/";
    }
    EXPECT_EQ(seen, wanted);
  };
  // The same key rectangles as in the test of the images above; if the panel's layout moves, both
  // places have to follow.
  const auto space = [&](const std::vector<std::string>& image) { shows(42496, 28928, 78336, 36096, image); };
  const auto enter = [&](const std::vector<std::string>& image) { shows(102144, 9984, 121088, 19200, image); };
  const auto erase = [&](const std::vector<std::string>& image) { shows(111104, 1024, 121344, 10496, image); };
  Clear();
  redraw("japanese-keyboard-empty");
  // Checked before anything is typed, so that the marks seen later come from the buffer's state
  // and not from the key's own face.
  space(kBlank);
  enter(kBlank);
  AppendToPanel(u"kanji");
  redraw("japanese-keyboard-text");
  space(kConvertImage);
  enter(kFixImage);
  erase(kBlank);
  ASSERT_TRUE((ObjectMethod(buffer.Value(), operation_ConvertTargetRange) & 0xFF) != 0);
  redraw("japanese-keyboard-converting");
  space(kNextImage);
  erase(kCancelImage);
  // Kept so that the whole mode can be put back after the option bit has been added.
  const uint32_t mode = uint32_t(ObjectMethod(panel.Value(), operation_Mode));
  ObjectMethod(panel.Value(), operation_SetMode, Arguments(mode | 0x2000));
  redraw("japanese-keyboard-converting-option");
  space(kPreviousImage);
  ObjectMethod(panel.Value(), operation_SetMode, Arguments(mode));
  Viewable_Unlink(keyboard);
}

TEST_F(JapaneseKeyboardTest, TheBufferTellsThePanelWhenItStartsAndStopsHoldingText) {
  Clear();
  // Set after Clear, so that status changes from the cleaning aren't among those counted.
  recordStatus_ = true;
  AppendToPanel(u"k");
  AppendToPanel(u"a");
  AppendToPanel(u"\b");
  std::vector<std::string> what;
  for (const Call& c : gCalls)
    if (c.what == "status") what.push_back(c.what);
  // The k starts the text, the a only swaps it for か while the buffer stays filled, and the delete
  // empties it. Three calls therefore make two changes.
  EXPECT_EQ(what.size(), 2u) << "once holding text, once empty again";
}

// ---- The keyboard ----

TEST_F(JapaneseKeyboardTest, KeysOfOneKindGoOutAsOneRunInTheOrderTyped) {
  // The romaji panel types into the buffer: the whole run in one call.
  Clear();
  // One for each completed match: ka, n and ji.
  EXPECT_EQ(Keys(u"kanji"), 3u);
  EXPECT_EQ(gCalls, (std::vector<Call>{Append(u"kanji"), Edit(0, 0, u"\u304B\u3093\u3058")}));
  // The roman panel with an empty buffer types straight out, its space
  // the ASCII one.
  UsePanel(1);
  Clear();
  Keys(u"a b");
  // The roman panel's space is the plain one, so nothing splits the run and it goes out in one
  // piece, past the empty buffer.
  EXPECT_EQ(gCalls, (std::vector<Call>{Out(u"a b")}));
  EXPECT_EQ(Narrow(Field()), "a b");
  // With text in the buffer the roman panel's keys join it.
  UsePanel(4);
  Clear();
  Keys(u"ka");
  UsePanel(1);
  gCalls.clear();
  Keys(u"xy");
  // The insertion is at 1, behind the か left from the romaji panel: text already waiting draws new
  // keys into the buffer, so they can't overtake it on the way to the field.
  EXPECT_EQ(gCalls, (std::vector<Call>{Append(u"xy"), Edit(1, 0, u"xy")}));
  EXPECT_EQ(Narrow(Reading()), Narrow(u"\u304Bxy"));
  // The symbol panel's space is the full-width one: the run is cut there.
  UsePanel(6);
  Clear();
  Keys(u"a b");
  // The typed space is replaced by the panel's own, which makes it a run by itself, and the
  // letters on either side go out separately to keep the order.
  EXPECT_EQ(gCalls, (std::vector<Call>{Out(u"a"), Out(u"\u3000"), Out(u"b")}));
  // The kana panel hands the whole run to the buffer.
  UsePanel(3);
  Clear();
  Keys(u"\u304B\u3093\u3057\u309B");
  // Only the first entry is compared, because the edits that follow depend on how the mark is
  // joined, and the kana panel's own test pins those.
  EXPECT_EQ(gCalls[0], Append(u"\u304B\u3093\u3057\u309B"));
  EXPECT_EQ(Narrow(Reading()), Narrow(u"\u304B\u3093\u3058"));
  UsePanel(4);
}

struct CommandCase {
  const char* name;
  std::u16string before;  // typed on the romaji panel first
  bool convert;           // then converted
  std::u16string key;
  // One byte for each key, nonzero when the option key is held. Left empty, the keyboard gets a
  // null pointer instead.
  std::vector<uint8_t> option;
  std::vector<Call> calls;
  std::u16string reading, field;
  bool converting;
};

TEST_F(JapaneseKeyboardTest, CommandKeysDriveTheBufferByItsState) {
  const std::u16string kanji = u"\u6F22\u5B57", reading = u"\u304B\u3093\u3058";
  // The same key does different work in three states: empty buffer, text, and converting. Return
  // on an empty buffer goes out as a carriage return but lands in the field as a newline.
  // Accepting puts the converter to sleep before the kanji goes out. The reading stays かんじ through
  // a conversion, so the rows with converting true still expect it.
  const CommandCase cases[] = {
      {"delete, empty buffer: the field deletes", u"", false, u"\b", {}, {Out(u"\b")}, u"", u"", false},
      {"delete, text: the panel deletes", reading, false, u"\b", {}, {Append(u"\b")},
       u"\u304B\u3093", u"", false},
      {"delete, converting: cancelled", reading, true, u"\b", {}, {Command("cancel")}, reading, u"", false},
      {"return, empty buffer: typed out", u"", false, u"\r", {}, {Out(u"\r")}, u"", u"\n", false},
      {"return, text: the target typed out", reading, false, u"\r", {},
       {Command("typeOutTarget"), Out(reading)}, u"", reading, false},
      {"return, converting: accepted", reading, true, u"\r", {}, {Command("accept"), Command("sleep"), Out(kanji)}, u"", kanji, false},
      {"space, text: converted", reading, false, u" ", {}, {Command("convert")}, reading, u"", true},
      {"space, converting: the next candidate", reading, true, u" ", {0}, {Command("tap(false)")}, reading, u"",
       true},
      {"space with option, converting", reading, true, u" ", {1}, {Command("tap(true)")}, reading, u"", true},
      {"recognition, empty buffer", u"", false, u"\x1A", {}, {}, u"", u"", false},
      {"recognition, text", reading, false, u"\x1A", {}, {}, reading, u"", false},
      {"recognition, converting", reading, true, u"\x1A", {}, {}, reading, u"", true},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    // Taken before the setup, so a failed check anywhere in the case, including typing and
    // converting, makes it fail.
    const size_t reported = Reported();
    if (!c.before.empty()) AppendToPanel(c.before);
    if (c.convert) {
      ASSERT_TRUE((ObjectMethod(buffer.Value(), operation_ConvertTargetRange) & 0xFF) != 0);
    }
    // The setup made calls of its own; from here on the log holds what the one key causes.
    gCalls.clear();
    Keys(c.key, c.option);
    // What the inner calls edit in the buffer is not this table's matter.
    std::vector<Call> calls;
    for (const Call& call : gCalls)
      if (call.what != "edit") calls.push_back(call);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(Narrow(Reading()), Narrow(c.reading));
    EXPECT_EQ(Narrow(Field()), Narrow(c.field));
    EXPECT_EQ(Converting(), c.converting);
    EXPECT_EQ(Reported(), reported) << LastReported();
  }
}

TEST_F(JapaneseKeyboardTest, ACharacterSetChoosesAPanelAndAnInvalidOneIsReported) {
  struct SetCase {
    uint32_t set;
    uint32_t panel;
    bool complaint;
  };
  // The last row is a number outside the known sets: it falls back to panel 1 and is reported.
  const SetCase cases[] = {{kNoPreferenceMode, 4, false}, {kInternetMode, 1, false}, {kNumbersMode, 2, false},
                           {kRomanAlphabetMode, 1, false}, {kNativeAlphabetMode, 3, false}, {9, 1, true}};
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.set);
    // Every case starts from panel 4, so a change to another panel is really the work of the set
    // asked for.
    UsePanel(4);
    // Made anew for each case, so an earlier complaint can't satisfy a later one.
    DebuggerOutputCapture debugger;
    ObjectMethod(keyboard.Value(), operation_SetInputCharacterSet, Arguments(c.set));
    EXPECT_EQ(uint32_t(ObjectMethod(keyboard.Value(), operation_PanelNumber)) & 0xFFFF, c.panel);
    // The device build reports nothing.
    EXPECT_EQ(debugger.Output().find("Invalid character set requested") != std::string::npos,
              c.complaint && kSimulatorBuild);
  }
  UsePanel(4);
}

TEST_F(JapaneseKeyboardTest, DisappearingTypesEverythingOutAndPutsTheConverterToSleep) {
  const std::u16string kanji = u"\u6F22\u5B57";
  // During a conversion: accepted, typed out, then the converter let go.
  Clear();
  const size_t reported = Reported();
  AppendToPanel(u"kanji");
  ASSERT_TRUE((ObjectMethod(buffer.Value(), operation_ConvertTargetRange) & 0xFF) != 0);
  gCalls.clear();
  // One message has to settle the conversion, empty the buffer into the field and let the
  // converter go, in that order; done the other way round, the word would be lost.
  ObjectMethod(keyboard.Value(), operation_Disappear);
  EXPECT_EQ(Narrow(Field()), Narrow(kanji));
  EXPECT_EQ(Reading(), u"");
  std::vector<std::string> what;
  for (const Call& c : gCalls)
    if (c.what != "edit") what.push_back(c.what);
  // Accepting puts the converter to sleep already; the converter keeps no
  // state that says so, and finishing puts it to sleep once more.
  EXPECT_EQ(what, (std::vector<std::string>{"accept", "sleep", "out", "finish", "sleep"}));
  EXPECT_EQ(Reported(), reported) << "no failed check";
  // An awake converter without a conversion goes to sleep. (The keyboard
  // gone is no longer the current one.)
  EXPECT_TRUE(iCurrentKeyboard.IsNil());
  // Put back for the second half, because the first Disappear cleared it.
  iCurrentKeyboard = keyboard;
  Clear();
  AppendToPanel(u"ki");
  ASSERT_TRUE((ObjectMethod(buffer.Value(), operation_ConvertTargetRange) & 0xFF) != 0);
  // Converting and then cancelling gives a converter that has been woken and a buffer that is no
  // longer converting, which is the state the second half needs.
  ASSERT_TRUE((ObjectMethod(buffer.Value(), operation_CancelConversion) & 0xFF) != 0);
  gCalls.clear();
  // Fetched before the keyboard goes, so that the same engine can be looked at afterwards. Its
  // existence is checked again before its input is read.
  const RAMReference engine(uint32_t(ObjectMethod(buffer.Value(), operation_KKCEngine)));
  ASSERT_TRUE(Object_HasObject(engine.Value()));
  ObjectMethod(keyboard.Value(), operation_Disappear);
  EXPECT_EQ(Narrow(Field()), Narrow(u"\u304D"));
  ASSERT_TRUE(Object_HasObject(engine.Value()));
  what.clear();
  for (const Call& c : gCalls)
    if (c.what != "edit") what.push_back(c.what);
  // With nothing to accept the text leaves as it is, き, and the only sleep comes from finishing.
  EXPECT_EQ(what, (std::vector<std::string>{"typeOutTarget", "out", "finish", "sleep"}));
  EXPECT_TRUE(TextInputConverter_InputData(engine).IsNil()) << "asleep, its reading dropped";
  EXPECT_EQ(Reported(), reported);
}

}  // namespace

namespace {

// ---- End to end through the keyboard ----

TEST_F(JapaneseKeyboardTest, KanaAndRomajiKeysAreConvertedAndTheAcceptedWordReachesTheField) {
  const std::u16string kanji = u"\u6F22\u5B57", reading = u"\u304B\u3093\u3058";
  struct RoadCase {
    const char* name;
    uint32_t panel;
    std::vector<std::u16string> taps;  // one key a tap
  };
  // Both roads lead to かんじ. On the kana panel the し and its mark come in separate calls and still
  // join to じ; on the romaji panel nn makes ん before the j arrives.
  const RoadCase cases[] = {
      {"kana", 3, {u"\u304B", u"\u3093", u"\u3057", u"\u309B"}},
      {"romaji", 4, {u"k", u"a", u"n", u"n", u"j", u"i"}},
  };
  for (const RoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    UsePanel(c.panel);
    Clear();
    // One call for each key, so anything that waits for a partner has to survive in the buffer and
    // the panel between calls.
    for (const std::u16string& key : c.taps) Keys(key);
    EXPECT_EQ(Narrow(Reading()), Narrow(reading));
    EXPECT_EQ(Narrow(Characters(TextField_DataStore(buffer))), Narrow(reading)) << "shown in the buffer";
    Keys(u" ");
    EXPECT_TRUE(Converting());
    // The buffer now shows the candidate, while its reading underneath is still the kana.
    EXPECT_EQ(Narrow(Characters(TextField_DataStore(buffer))), Narrow(kanji));
    Keys(u"\r");
    EXPECT_EQ(Narrow(Field()), Narrow(kanji));
    EXPECT_EQ(Reading(), u"");
    EXPECT_FALSE(Converting());
  }
  UsePanel(4);
}

TEST_F(JapaneseKeyboardTest, ATypeOutThatTakesNothingOutIsReportedAndEndsTheLoop) {
  Clear();
  AppendToPanel(u"ka");
  const size_t reported = Reported();
  // From here the type-out is noted but does nothing, so the keyboard's loop sees no progress.
  stallTypeOut_ = true;
  gCalls.clear();
  ObjectMethod(keyboard.Value(), operation_TypeOutBufferedCharacters);
  // Back to normal before the checks.
  stallTypeOut_ = false;
  EXPECT_EQ(gCalls, (std::vector<Call>{Command("typeOutTarget (nothing)")})) << "one pass, no spinning";
  // The device build reports nothing.
  EXPECT_EQ(Reported(), reported + (kSimulatorBuild ? 1 : 0));
  if (kSimulatorBuild) {
    EXPECT_NE(LastReported().find("JapaneseKeyboard"), std::string::npos) << LastReported();
  }
  EXPECT_EQ(Narrow(Reading()), Narrow(u"\u304B")) << "nothing lost";
}

// ---- The name window's romaniser ----

TEST(KanaToRomanTest, ReadingsBecomeCapitalsWithDoubledConsonantsAndLongVowelsWrittenOnce) {
  struct RomanCase {
    std::u16string reading;
    // Null and the empty string are different answers: an empty reading has a roman form, which is
    // empty, while a kanji has none.
    const char* roman;  // nullptr: no roman form
  };
  // The pairs set the limits of the rules. サトウ drops the ウ after its o but ソウイ keeps it, and オオキイ
  // starts with one O where トオリ keeps both. ん is M before b and p and N elsewhere; ッ doubles the
  // next consonant, except that before チ it is written T. The bar in ラーメン leaves nothing behind.
  const RomanCase cases[] = {
      {u"\u3055\u304F\u3089", "SAKURA"},                 // さくら
      {u"\u30B5\u30AF\u30E9", "SAKURA"},                 // サクラ
      {u"\u30B5\u30C8\u30A6", "SATO"},                   // サトウ
      {u"\u30C8\u30AA\u30EA", "TOORI"},                  // トオリ
      {u"\u30AA\u30AA\u30AD\u30A4", "OKII"},             // オオキイ
      {u"\u30AD\u30E7\u30A6\u30C8", "KYOTO"},            // キョウト
      {u"\u30B7\u30E3\u30C1\u30E7\u30A6", "SHACHO"},     // シャチョウ
      {u"\u30B7\u30F3\u30D6\u30F3", "SHIMBUN"},          // シンブン
      {u"\u30B5\u30F3\u30DD", "SAMPO"},                  // サンポ
      {u"\u30B5\u30C3\u30DD\u30ED", "SAPPORO"},          // サッポロ
      {u"\u30DE\u30C3\u30C1", "MATCHI"},                 // マッチ
      {u"\u30BD\u30A6\u30A4", "SOUI"},                   // ソウイ
      {u"\u30E9\u30FC\u30E1\u30F3", "RAMEN"},            // ラーメン
      {u"\u3058\u3085\u3093", "JUN"},                    // じゅん
      {u"", ""},
      {u"\u6F22", nullptr},                              // a kanji
      {u"\u3055 \u304F", nullptr},                       // a space
      {u"\u3055k", nullptr},                             // a roman letter
      {std::u16string(257, u'\u3042'), nullptr},         // too long a reading
      {std::u16string(256, u'\u3042'), nullptr},         // the longest reading: checked below
  };
  for (const RomanCase& c : cases) {
    // A null pointer can't be printed as a string, so those cases trace under a word of their own.
    SCOPED_TRACE(c.roman == nullptr ? "none" : c.roman);
    const std::optional<std::u16string> letters = KanaToRomanLetters(c.reading);
    // This row has no roman text in the table although the reading does have a form, so it is
    // checked by length and must skip the comparison below, which would expect none. 256
    // characters are accepted and 257 are not.
    if (c.reading.size() == 256) {
      // 256 あ: the first a, then 255 more a (a bare a after a is written).
      ASSERT_TRUE(letters.has_value());
      EXPECT_EQ(letters->size(), 256u);
      continue;
    }
    ASSERT_EQ(letters.has_value(), c.roman != nullptr);
    if (c.roman != nullptr) {
      std::u16string upper;
      // The romaniser gives small letters a to z; this moves each to its capital by distance and
      // would garble any other character.
      for (char16_t ch : *letters) upper += char16_t(ch - u'a' + u'A');
      EXPECT_EQ(Narrow(upper), c.roman);
    }
  }
  // More than 256 letters from fewer characters: no roman form.
  EXPECT_FALSE(KanaToRomanLetters(std::u16string(100, u'\u30B7')).has_value()) << "300 letters of shi";
  EXPECT_TRUE(KanaToRomanLetters(std::u16string(85, u'\u30B7')).has_value()) << "255 letters";
}

}  // namespace

namespace {

// ---- The name window ----

// A name window over a contact with one row for each of the six name
// attributes, each row a text field.
class JapaneseNameWindowTest : public JapaneseKeyboardTest {
 protected:
  // Runs after the base fixture has powered the device on and made its objects. It builds one step
  // and one text field for each attribute and gives both lists to the window.
  JapaneseNameWindowTest() {
    const NewViewableParameters parameters{iScreen.Value(), {Px(0), Px(0)}};
    window = Object_NewTransient(kJapaneseNameWindowClass, HostWord(&parameters));
    const RAMReference steps = Object_NewTransient(AttributeStepList_, 0);
    const RAMReference fieldList = Object_NewTransient(ObjectList_, 0);
    // Step, field and the test's own list are filled in the same turn of the loop, so one index
    // means the same attribute in all three.
    for (OperationNumber attribute : kRows) {
      const RAMReference step = Object_NewTransient(AttributeStep_, 0);
      WriteWordField(step, _AttributeStep_targetAttribute_fixedOffset_, attribute.Value());
      list_calls::AddLast(steps, step);
      const NewViewableParameters at{iScreen.Value(), {Px(0), Px(200)}};
      const RAMReference field = Object_NewTransient(TextField_, HostWord(&at));
      Viewable_SetContentSize(field, {Px(100), Px(20)});
      ObjectMethod(field.Value(), operation_SetTextStyle, Arguments(iBook14.Value(), 7u));
      list_calls::AddLast(fieldList, field);
      fields.push_back(field);
    }
    AttributeWindow_SetStepList(window, steps);
    AttributeWindow_SetAttributeFields(window, fieldList);
    // All six rows fit on one panel, and the window is set to panel 1, so every field belongs to
    // the panel on show.
    AttributeWindow_SetStepsPerPanel(window, uint32_t(std::size(kRows)));
    WriteWordField(window, _AttributeWindow_currentPanel_fixedOffset_, 1);
    contact = Object_NewTransient(kFullContactClass, 0);
    // The contact is what the window edits; its category decides in the last test whether a native
    // name may move.
    WriteReferenceField(window, _AttributeWindow_editTarget_fixedOffset_, contact);
  }
  // Used as indexes into the fields, so the order has to be that of kRows below.
  enum Row { kSortSurname, kSortGiven, kNativeSurname, kNativeGiven, kRomanSurname, kRomanGiven };
  static constexpr OperationNumber kRows[] = {operation_SortNameSurname, operation_SortNameGivenName,
                                              operation_NativeSurname,   operation_NativeGivenName,
                                              operation_RomanSurname,    operation_RomanGivenName};
  // Puts the text in through the field's own operation and leaves the window untold; the window
  // acts only when Leave is called.
  void Put(Row row, const std::u16string& text) {
    ObjectMethod(fields[row].Value(), operation_ReplaceText,
                 Arguments(NewTextFromCharacters(text.data(), uint32_t(text.size())).Value()));
  }
  std::u16string Text(Row row) const { return Characters(TextField_DataStore(fields[row])); }
  // Tells the window directly that a field is being left, so no focus has to move in the test.
  void Leave(Row row) { ObjectMethod(window.Value(), operation_DeactivatingField, Arguments(fields[row].Value())); }

  RAMReference window, contact;
  std::vector<RAMReference> fields;
};

TEST_F(JapaneseNameWindowTest, LeavingTheReadingFillsOnlyAnEmptyRomanField) {
  Put(kSortSurname, u"\u3055\u3068\u3046");  // さとう
  Leave(kSortSurname);
  // The final う only lengthens the o, so さとう gives four letters.
  EXPECT_EQ(Narrow(Text(kRomanSurname)), "SATO");
  // A surname's reading must not spill over into the given name.
  EXPECT_EQ(Text(kRomanGiven), u"") << "only the matching roman field";
  Put(kSortGiven, u"\u3055\u304F\u3089");  // さくら
  Put(kRomanGiven, u"Sakura");
  Leave(kSortGiven);
  EXPECT_EQ(Narrow(Text(kRomanGiven)), "Sakura") << "a roman field with text is never changed";
  Put(kSortGiven, u"\u6F22");
  Put(kRomanGiven, u"");
  // The roman field is empty this time, so it is the reading alone that keeps it from being
  // filled.
  Leave(kSortGiven);
  EXPECT_EQ(Text(kRomanGiven), u"") << "a kanji reading has no roman form";
}

TEST_F(JapaneseNameWindowTest, ARomanNativeNameMovesUnlessAPersonsOtherNativeNameIsJapanese) {
  struct MoveCase {
    const char* name;
    // 0 for the company and 1 for the persons, as the contact's category operation takes it.
    uint32_t category;
    std::u16string otherNative;
    bool moved;
  };
  // Only a person with a Japanese name in the other native field keeps the typed one: there the
  // roman spelling may stand beside 太郎. A company moves its name even with the same text in the
  // other field.
  const MoveCase cases[] = {
      {"a company", 0, u"\u592A\u90CE", true},
      {"a person whose given name is Japanese", 1, u"\u592A\u90CE", false},
      {"a person whose given name is roman", 1, u"Taro", true},
      {"a person without a given name", 1, u"", true},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied first because a roman field with text is left alone, so the result of one case would
    // block the next.
    for (Row r : {kNativeSurname, kNativeGiven, kRomanSurname}) Put(r, u"");
    ObjectMethod(contact.Value(), operation_SetCategory, Arguments(c.category));
    Put(kNativeGiven, c.otherNative);
    Put(kNativeSurname, u"Sato");
    Leave(kNativeSurname);
    // The roman field gets the name in every case; what differs is whether the native field is
    // emptied or keeps its copy.
    EXPECT_EQ(Narrow(Text(kRomanSurname)), "Sato");
    EXPECT_EQ(Narrow(Text(kNativeSurname)), c.moved ? "" : "Sato");
  }
  // A Japanese native name stays where it is and fills nothing.
  for (Row r : {kNativeSurname, kRomanSurname}) Put(r, u"");
  Put(kNativeSurname, u"\u4F50\u85E4");
  Leave(kNativeSurname);
  // The surname is kanji, so it can't be the roman name and gives no reading to make one from.
  EXPECT_EQ(Text(kRomanSurname), u"");
  EXPECT_EQ(Text(kNativeSurname), u"\u4F50\u85E4");
}

}  // namespace
