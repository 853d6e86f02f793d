/*
 * Breaks texts into lines with a fixed-width test font and checks the records the formatter keeps,
 * one for each line and a sentinel at the end of the text. The fixture makes texts and formatters
 * and sends them their operations. An edit takes two steps: the text is changed first, then the
 * formatter is told the same place and counts and repairs its records, which are compared with
 * written-out ones or with those of a fresh formatter. Other tests ask which lines points, ranges
 * and boxes fall on, or drive the allocation of new records directly.
 */
#include "ViewSystem/TextEditing/TextFormatter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "TextEditingWorld.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

#define TAVEL_GENERATED_HEADER "TextFormatter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Records as the tests write them: widths in pixels.
void PrintTo(const LineInfo& r, std::ostream* out) {
  *out << "{" << r.startPoint << ", " << r.opticalWidth / 256 << "px, " << r.flags << ", " << r.backupPoint << "}";
}

namespace {

// The fixture font's advances, in pixels: lower-case letters, digits and
// characters without a glyph of their own 5, the space 3, 'B' 12, 'C' 19.
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

// The bases are built before the members, so the world is ready when base makes its style from it.
class TextFormatterTest : public TextEditingWorld, public ::testing::Test {
 protected:
  // Shared, as the styles formatters are given are.
  RAMReference base = Object_MakeShared(NewTextStyle(sys, 10));

  // Formats in a box at the origin, 200 px high, with the shared base style unless another is
  // given. The box and the parameters are locals passed by address, so they are valid only for the
  // duration of the call.
  RAMReference NewFormatter(RAMReference text, int32_t widthPixels, RAMReference style = nilObject) {
    const Box box{0, 0, Px(widthPixels), Px(200)};
    NewTextFormatterParameters parameters{text.Value(), (style.IsNil() ? base : style).Value(), &box, 0, 0};
    return Object_NewNear(kTextFormatterClassNumber, anchor, HostWord(&parameters));
  }
  // Takes the sentinel along, since the record count includes it: an empty text has one line and
  // two records. The records are copied out, so they can still be compared after the formatter is
  // destroyed.
  static std::vector<LineInfo> Records(RAMReference formatter) {
    std::vector<LineInfo> records;
    for (uint32_t i = 0; i < RecordCount(formatter); ++i) records.push_back(RecordAt(formatter, i));
    return records;
  }
  static RAMReference TextOf(const std::u16string& characters) {
    return NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
  }
  // Changes the text only. Reformat has to follow with the same start and counts before the
  // records are looked at.
  static void Replace(RAMReference text, uint32_t start, uint32_t length, const std::u16string& characters) {
    const TextRange range{start, length};
    Text_ReplaceTextData(text, &range, characters.data(), uint32_t(characters.size()), nilObject);
  }
  // Mind the order: inserted comes before deleted here, while Replace takes the deleted length
  // first. The Boolean answer is read from the low byte alone, and the changed box is optional.
  static bool Reformat(RAMReference formatter, uint32_t start, uint32_t inserted, uint32_t deleted, Box* changed = nullptr) {
    return (Ask(formatter, operation_Reformat, start, inserted, deleted, HostWord(changed)) & 0xFF) != 0;
  }
  static LineRange PointToLines(RAMReference formatter, uint32_t point) {
    // A value that no test expects, so an operation that leaves the range unwritten shows up as a
    // failure.
    LineRange range{99, 99};
    Ask(formatter, operation_TextPointToLineRange, point, HostWord(&range));
    return range;
  }
  // Uses the unpinned conversion, which does not cut the range at the last line. The changed box
  // tests need that to describe lines that have just been removed.
  static Box LinesBox(RAMReference formatter, LineRange range) {
    Box box{};
    Ask(formatter, operation_UnpinnedLineRangeToBox, HostWord(&range), HostWord(&box));
    return box;
  }
};

TEST_F(TextFormatterTest, ALineRecordIsTwelveBigEndianBytes) {
  const Address at = NewLockedBuffer(kLineInfoSize);
  // Negative values show that the width takes four bytes and the backup point two, both in two's
  // complement: -2 is FF FF FF FE and -3 is FF FD.
  LineInfoView(at).Write({0x01020304, -2, 0x0001, -3});
  const uint8_t expected[] = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x01, 0xFF, 0xFD};
  for (uint32_t i = 0; i < kLineInfoSize; ++i) EXPECT_EQ(Board::Load8(at + i), expected[i]) << i;
  // Reading is checked against bytes written by hand, so a mistake shared by Write and Read could
  // not cancel out. 00 00 0A 00 is 2560, which is 10 px.
  const uint8_t handWritten[] = {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x07};
  for (uint32_t i = 0; i < kLineInfoSize; ++i) Board::Store8(at + i, handWritten[i]);
  EXPECT_EQ(LineInfoView(at).Read(), (LineInfo{256, Px(10), 0, 7}));
  DestroyLockedBuffer(at);
}

TEST_F(TextFormatterTest, ANewFormatterHoldsTwoRecordsOfTwelveBytes) {
  NewTextFormatterParameters parameters{};
  ExtraBehest behest;
  // Room for the first line and its sentinel: two records of 12 bytes.
  EXPECT_EQ(ClassMethod(kTextFormatterClassNumber, operation_InitialExtraSize, Arguments(&behest, &parameters)), 24u);
  EXPECT_EQ(behest.format.numElements, 2u);
  ExtraBehest none;
  // Without parameters the answer is 0 bytes.
  EXPECT_EQ(ClassMethod(kTextFormatterClassNumber, operation_InitialExtraSize, Arguments(&none, 0u)), 0u);
  const RAMReference formatter = NewFormatter(TextOf(u""), 100);
  EXPECT_EQ(Ask(formatter, operation_Stride), 12u);
  EXPECT_EQ(Records(formatter), (std::vector<LineInfo>{{}, {}})) << "one empty line and its sentinel";
  EXPECT_EQ(Ask(formatter, operation_Lines), 1u);
  EXPECT_EQ(int32_t(Ask(formatter, operation_LineHeight)), int32_t(Ask(base, operation_Height)));
}

// Line breaking: the records a full format gives.
TEST_F(TextFormatterTest, LinesBreakAtTheRecordedBreaksAndHangTheirSpaces) {
  struct Case {
    const char* name;
    std::u16string text;
    int32_t width;
    // Each record is start, width, flags and backup point. Flag 1 marks a line ended by a newline,
    // and the width leaves out the spaces that hang at a soft break. In these rows the backup
    // point counts the characters from the line's start to its first place to break, or to its
    // end, and is 0 on the first line. The sentinel starts at the text's length.
    std::vector<LineInfo> records;  // the sentinel included
  };
  // In "ab ?cd" at 20 px, "ab ?" takes 5 + 5 + 3 + 5 = 18 px and the next letter would pass the
  // edge. No break is allowed before the question mark, so it stays and the next line starts at 4.
  // With an x in its place the break after the space holds, the first line is 10 px wide and the
  // next starts at 3.
  const Case cases[] = {
      {"newline at the end", u"abc\n", 100, {{0, Px(15), 1, 0}, {4, 0, 0, 0}, {4, 0, 0, 0}}},
      {"spaces hang past the edge", u"ab   cd", 12, {{0, Px(10), 0, 0}, {5, Px(10), 0, 2}, {7, 0, 0, 0}}},
      {"a long word is broken", u"abcdef", 12, {{0, Px(10), 0, 0}, {2, Px(10), 0, 2}, {4, Px(10), 0, 2}, {6, 0, 0, 0}}},
      {"a wide character alone", u"aC", 12, {{0, Px(5), 0, 0}, {1, Px(19), 0, 1}, {2, 0, 0, 0}}},
      {"a break after ideographs", u"\u4e00\u4e00\u4e00", 12, {{0, Px(10), 0, 0}, {2, Px(5), 0, 1}, {3, 0, 0, 0}}},
      {"the space before ? loses its break", u"ab ?cd", 20, {{0, Px(18), 0, 0}, {4, Px(10), 0, 2}, {6, 0, 0, 0}}},
      {"a plain space keeps it", u"ab xcd", 20, {{0, Px(10), 0, 0}, {3, Px(15), 0, 3}, {6, 0, 0, 0}}},
      {"no break after U+300C", u"a\u300cbc", 12, {{0, Px(5), 0, 0}, {1, Px(10), 0, 2}, {3, Px(5), 0, 1}, {4, 0, 0, 0}}},
      {"the space before U+3001 loses its break", u"ab \u3001cd", 20,
       {{0, Px(18), 0, 0}, {4, Px(10), 0, 2}, {6, 0, 0, 0}}},
      {"lines of a paragraph", u"aa bb\ncc", 100, {{0, Px(23), 1, 0}, {6, Px(10), 0, 2}, {8, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Records(NewFormatter(TextOf(c.text), c.width)), c.records);
  }
}

TEST_F(TextFormatterTest, APointAtASoftBoundaryBelongsToBothLines) {
  const RAMReference soft = NewFormatter(TextOf(u"ab cd"), 12);
  EXPECT_EQ(PointToLines(soft, 3), (LineRange{0, 2}));
  EXPECT_EQ(PointToLines(soft, 0), (LineRange{0, 1}));
  EXPECT_EQ(PointToLines(soft, 4), (LineRange{1, 1}));
  EXPECT_EQ(PointToLines(soft, 5), (LineRange{1, 1}));
  const RAMReference hard = NewFormatter(TextOf(u"ab\ncd"), 100);
  EXPECT_EQ(PointToLines(hard, 3), (LineRange{1, 1}));
  EXPECT_EQ(PointToLines(hard, 2), (LineRange{0, 1}));
  LineRange lines{};
  const TextRange empty{3, 0}, across{1, 3};
  Ask(soft, operation_TextRangeToLineRange, HostWord(&empty), HostWord(&lines));
  EXPECT_EQ(lines, (LineRange{1, 1}));
  Ask(soft, operation_TextRangeToLineRange, HostWord(&across), HostWord(&lines));
  EXPECT_EQ(lines, (LineRange{0, 2}));
  TextRange text{};
  // A range that starts past the last line gives an empty range at the end of the text, offset 5,
  // and one that is too long is cut to the lines there are.
  const LineRange second{1, 1}, beyond{5, 1}, long_{0, 9};
  Ask(hard, operation_LineRangeToTextRange, HostWord(&second), HostWord(&text));
  EXPECT_EQ(text.start, 3u);
  EXPECT_EQ(text.length, 2u);
  Ask(hard, operation_LineRangeToTextRange, HostWord(&beyond), HostWord(&text));
  EXPECT_EQ(text.start, 5u);
  EXPECT_EQ(text.length, 0u);
  Ask(hard, operation_LineRangeToTextRange, HostWord(&long_), HostWord(&text));
  EXPECT_EQ(text.start, 0u);
  EXPECT_EQ(text.length, 5u);
  // These intrinsics count lines from 1, unlike the line ranges above, which count from 0.
  EXPECT_EQ(Call(intrinsic_GetLineStop, hard.Value(), 1), 2u) << "before the newline";
  EXPECT_EQ(Call(intrinsic_GetLineStart, hard.Value(), 2), 3u);
}

TEST_F(TextFormatterTest, DeletingTheLastNewlineRemovesTheEmptyLastLine) {
  const RAMReference text = TextOf(u"abc\n");
  const RAMReference formatter = NewFormatter(text, 100);
  Replace(text, 3, 1, u"");
  // The last line goes although the edit lies in the line before it: three records become two, and
  // putting the newline back restores the third.
  EXPECT_TRUE(Reformat(formatter, 3, 0, 1));
  EXPECT_EQ(Records(formatter), (std::vector<LineInfo>{{0, Px(15), 0, 0}, {3, 0, 0, 0}}));
  Replace(text, 3, 0, u"\n");
  EXPECT_TRUE(Reformat(formatter, 3, 1, 0));
  EXPECT_EQ(Records(formatter), (std::vector<LineInfo>{{0, Px(15), 1, 0}, {4, 0, 0, 0}, {4, 0, 0, 0}}));
}

TEST_F(TextFormatterTest, AnEditInTheFirstWordOfALineCanMoveItUp) {
  const RAMReference text = TextOf(u"aaaa bbbbbbb");
  // The words take 20 + 3 + 35 = 58 px, too wide for 40, so the second one starts its own line at
  // 5.
  const RAMReference formatter = NewFormatter(text, 40);
  ASSERT_EQ(Ask(formatter, operation_Lines), 2u);
  Replace(text, 5, 4, u"");
  EXPECT_TRUE(Reformat(formatter, 5, 0, 4));
  EXPECT_EQ(Records(formatter), (std::vector<LineInfo>{{0, Px(38), 0, 0}, {8, 0, 0, 0}}));
}

TEST_F(TextFormatterTest, TheChangedBoxCoversWhatTheEditChanged) {
  const RAMReference text = TextOf(u"aa\nbb\ncc");
  const RAMReference formatter = NewFormatter(text, 100);
  Box changed{};
  // The breaks stay: only the edited line.
  Replace(text, 4, 0, u"x");
  EXPECT_TRUE(Reformat(formatter, 4, 1, 0, &changed));
  EXPECT_EQ(changed, LinesBox(formatter, {1, 1}));
  // A new line: down to the new last line.
  Replace(text, 1, 0, u"\n");
  EXPECT_TRUE(Reformat(formatter, 1, 1, 0, &changed));
  EXPECT_EQ(Ask(formatter, operation_Lines), 4u);
  EXPECT_EQ(changed, LinesBox(formatter, {0, 4}));
  // A line less: down to the old last line.
  Replace(text, 1, 1, u"");
  EXPECT_TRUE(Reformat(formatter, 1, 0, 1, &changed));
  // The text has three lines again, but the box must still cover the fourth, where the old last
  // line was drawn.
  EXPECT_EQ(changed, LinesBox(formatter, {0, 4}));
  // A taller style: every line takes its height, and the whole box.
  const RAMReference tall(Ask(base, operation_Lead, 3));
  const TextRange marked{0, 1};
  ObjectMethod(text.Value(), kMarkTextRangeOperation, Arguments(&marked, tall.Value()));
  // A change of style is reported as if the character had been replaced by itself, one inserted
  // and one deleted, since counts of 0 would do nothing.
  EXPECT_TRUE(Reformat(formatter, 0, 1, 1, &changed));
  EXPECT_EQ(int32_t(Ask(formatter, operation_LineHeight)), int32_t(Ask(tall, operation_Height)));
  EXPECT_EQ(changed, (Box{0, 0, Px(100), Px(200)}));
  // Nothing inserted or deleted: nothing done.
  EXPECT_FALSE(Reformat(formatter, 0, 0, 0));
}

// The oracle: after every edit the records are those a full format of the
// new text gives.
TEST_F(TextFormatterTest, RandomEditsLeaveTheRecordsOfAFullFormat) {
  // The fixed seed gives the same edits on every run, so a failing edit number can be found again.
  std::mt19937 random(112);
  // Mixes words, runs of spaces, newlines, a wide character and characters that allow or forbid
  // breaks beside them, so that edits often move line breaks.
  const std::u16string pieces[] = {u"a", u"bb", u"ccc ", u" ", u"  ", u"\n", u"dd\n", u"\u4e00", u"\u3001", u"?",
                                   u"\u300c", u"word ", u"C", u"longerword"};
  auto piece = [&] { return pieces[random() % std::size(pieces)]; };
  std::u16string characters;
  while (characters.size() < 2000) characters += piece();
  const RAMReference text = TextOf(characters);
  const RAMReference formatter = NewFormatter(text, 60);
  for (int edit = 0; edit < 300; ++edit) {
    const uint32_t length = uint32_t(characters.size());
    // The length itself is a possible start, so some edits append at the end.
    const uint32_t start = uint32_t(random() % (length + 1));
    // About a third of the edits delete nothing. The others take up to 11 characters, cut at the
    // end of the text.
    const uint32_t deleted = random() % 3 == 0 ? 0 : std::min<uint32_t>(uint32_t(random() % 12), length - start);
    const std::u16string inserted = random() % 3 == 0 ? u"" : piece();
    // Such an edit has to be skipped, as Reformat answers false for it and the assertion below
    // would fail.
    if (deleted == 0 && inserted.empty()) continue;
    // The string mirrors the text object, and the next round takes its length and offsets from it,
    // so both must get the same edit.
    characters.replace(start, deleted, inserted);
    Replace(text, start, deleted, inserted);
    ASSERT_TRUE(Reformat(formatter, start, uint32_t(inserted.size()), deleted)) << edit;
    // Formats the changed text from scratch with the same width and style, so a difference can
    // only come from the repair. It is destroyed in each round once its records are copied.
    const RAMReference oracle = NewFormatter(text, 60);
    const std::vector<LineInfo> got = Records(formatter), full = Records(oracle);
    Object_Destroy(oracle);
    if (got != full) {
      size_t i = 0;
      while (i < got.size() && i < full.size() && got[i] == full[i]) ++i;
      ADD_FAILURE() << "edit " << edit << " at " << start << " -" << deleted << " +" << inserted.size() << ": record " << i
                    << " of " << got.size() << "/" << full.size() << ": " << ::testing::PrintToString(got[i]) << " vs "
                    << ::testing::PrintToString(full[i]) << (i > 0 ? " after " + ::testing::PrintToString(full[i - 1]) : "");
      // Later edits would build on wrong records, so only the first failure is reported.
      return;
    }
  }
}

}  // namespace

namespace {

// The slots of new records: the write position while records fit before
// E, then the line buffer (a pooled buffer of three records, then one 60
// bytes larger than what it holds); records buffered go to the write
// position as soon as E moves on.
TEST_F(TextFormatterTest, TheNextFreeLineIsTheWritePositionThenTheLineBufferFlushedAsRoomOpens) {
  const RAMReference formatter = NewFormatter(TextOf(u"ab cd ef gh ij kl mn op"), 10);
  // Makes sure that the four records written in place further down lie within the formatter's own
  // data.
  ASSERT_GE(RecordCount(formatter), 6u);
  LineBuffer buffer;
  Address base = Object_BeginModifyExtra(formatter);
  // Opens room for two records only, although the formatter holds more, so the third request has
  // to go elsewhere.
  Address end = base + 2 * kLineInfoSize, write = base;
  // Writes a tag as the start point of each slot, so that later checks can tell which record ended
  // up where.
  auto next = [&](uint32_t tag) {
    const Address slot = GetNextFreeLine(formatter, &base, &end, &write, &buffer);
    LineInfoView(slot).Write({tag, 0, 0, 0});
    return slot;
  };
  EXPECT_EQ(next(1), base);
  EXPECT_EQ(next(2), base + kLineInfoSize);
  EXPECT_EQ(write, end);
  const Address first = next(3);
  EXPECT_EQ(first, buffer.bufferPtr);
  EXPECT_GE(FormatBuffersInPool(), 1u) << "a pooled buffer";
  next(4);
  next(5);
  // Records 3, 4 and 5 fill the first buffer: three times 12 bytes.
  EXPECT_EQ(buffer.usedBytes, 36u);
  EXPECT_EQ(buffer.freeBytes, 0u);
  const Address sixth = next(6);  // a larger buffer: the three records and room for four more
  // Growing moves the buffered records to another address, so a slot obtained earlier must not be
  // used after a further request.
  EXPECT_NE(buffer.bufferPtr, first);
  EXPECT_EQ(sixth, buffer.bufferPtr + 36);
  EXPECT_EQ(buffer.freeBytes, 36u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(LineInfoView(buffer.bufferPtr + i * kLineInfoSize).StartPoint(), 3 + i);
  // Two records of room: the two oldest buffered go there, the new one is
  // buffered after the rest.
  end = end + 2 * kLineInfoSize;
  // Records 3 and 4 leave for the new room, 5 and 6 move to the front of the buffer, and 7 goes
  // behind them at offset 24. The records thus stay in text order across both places.
  const Address seventh = next(7);
  EXPECT_EQ(LineInfoView(base + 2 * kLineInfoSize).StartPoint(), 3u);
  EXPECT_EQ(LineInfoView(base + 3 * kLineInfoSize).StartPoint(), 4u);
  EXPECT_EQ(write, end);
  EXPECT_EQ(seventh, buffer.bufferPtr + 24);
  EXPECT_EQ(buffer.usedBytes, 36u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(LineInfoView(buffer.bufferPtr + i * kLineInfoSize).StartPoint(), 5 + i);
  Object_EndModifyExtra(formatter);
  // The buffer in use at the end is left to the caller to release.
  DestroyFormatBuffer(buffer.bufferPtr);
}

}  // namespace

namespace {

// The fixture font's line: ascent 4 and descent 2 pixels, so the lines of
// a top-aligned formatter are 6 pixels apart from a first baseline at 4.
TEST_F(TextFormatterTest, BoxesAndLineRangesConvertByTheLinesTheyTouch) {
  // Each word is exactly 10 px wide and so just fits, which gives three lines with tops at 0, 6
  // and 12 px.
  const RAMReference formatter = NewFormatter(TextOf(u"ab cd ef"), 10);
  ASSERT_EQ(Ask(formatter, operation_Lines), 3u);
  EXPECT_EQ(int32_t(Ask(formatter, operation_FirstBaseline)), Px(4));
  struct BoxRow {
    Box box;
    LineRange lines;
  } boxes[] = {
      {{0, 0, Px(10), Px(1)}, {0, 1}},
      {{0, Px(6), Px(10), Px(12)}, {1, 2}},           // touching the top of line 3 counts it
      {{Px(-5), Px(-5), Px(50), Px(500)}, {0, 3}},    // cut to the formatting box, then to the lines
      {{0, Px(100), Px(10), Px(150)}, {0, 0}},        // below the last line
      {{Px(20), 0, Px(30), Px(10)}, {0, 0}},          // beside the formatting box
  };
  for (const BoxRow& row : boxes) {
    LineRange lines{99, 99};
    Ask(formatter, operation_BoxToLineRange, HostWord(&row.box), HostWord(&lines));
    EXPECT_EQ(lines, row.lines) << row.box.top / 256 << " to " << row.box.bottom / 256;
  }
  // The boxes span the formatting box's full width, whatever the width of the text. This
  // conversion cuts at the last line: {2, 5} ends at 18 px, and {5, 2} gives a box of no height
  // there.
  struct RangeRow {
    LineRange lines;
    Box box;
  } ranges[] = {
      {{0, 1}, {0, 0, Px(10), Px(6)}},
      {{1, 1}, {0, Px(6), Px(10), Px(12)}},
      {{2, 5}, {0, Px(12), Px(10), Px(18)}},  // cut at the last line
      {{5, 2}, {0, Px(18), Px(10), Px(18)}},  // past the end: no line, at the end
  };
  for (const RangeRow& row : ranges) {
    Box box{};
    Ask(formatter, operation_LineRangeToBox, HostWord(&row.lines), HostWord(&box));
    EXPECT_EQ(box, row.box) << row.lines.start << "+" << row.lines.length;
  }
}

}  // namespace
