/*
 * Checks how texts are stored and changed. A text is either in a short form of at most 127
 * characters without styles, or a stream of 7-bit characters, 16-bit runs and style changes whose
 * indexes point into a list of style slots. The tests change a text by replacing, marking,
 * stabilizing or loading a stored form, then read it back two ways: as raw stream bytes, and as
 * one character and one style per position. Exact bytes are asserted where the layout matters, and
 * a random run compares the texts with a plain list of styled characters.
 */
#include <algorithm>
#include <random>
#include <utility>

#include <gtest/gtest.h>

#include "BuildingBlocks/Text/TextWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each test gets its own fixture object, and with it a new TextWorld, so a test may fill the heap
// or change the debug log without arranging for the tests after it.
class TextStorageTest : public ::testing::Test, protected TextWorld {};

std::u16string Repeat(char16_t c, uint32_t n) { return std::u16string(n, c); }

// Read anew from the text at each call, so the bits reflect the change just made and not an
// earlier TextContent.
uint32_t ClassBits(RAMReference text) { return TextContent::Read(text).classBits; }

TEST_F(TextStorageTest, StreamsAreTheHandWrittenBytes) {
  EXPECT_EQ(Stream(StreamText(u"Ab\u00e9c")), (Bytes{0x41, 0x62, 0x81, 0x00, 0xE9, 0x63}));

  struct Run {
    uint32_t count;
    Bytes header;
  };
  // The two sides of the short header's limit. 63 still fits in the low six bits, 0x80 | 63 =
  // 0xBF; 64 does not, so the header is 0x80 with a zero count followed by the count in two bytes,
  // 00 40.
  for (const Run& run : {Run{63, {0xBF}}, Run{64, {0x80, 0x00, 0x40}}}) {
    Bytes stream = Stream(StreamText(Repeat(0x2014, run.count)));
    ASSERT_EQ(stream.size(), run.header.size() + 2 * run.count) << run.count;
    EXPECT_EQ(Bytes(stream.begin(), stream.begin() + run.header.size()), run.header) << run.count;
    EXPECT_EQ(stream[run.header.size()], 0x20);
    EXPECT_EQ(stream[run.header.size() + 1], 0x14);
  }

  // Style indexes up to 15 fit in one byte, 0xC0 | 15 = 0xCF. From 16 on the change is 0xD0 and a
  // two-byte index, high byte first.
  uint8_t change[3] = {};
  EXPECT_EQ(WriteStyleChangeChunk(change, 15), 1u);
  EXPECT_EQ(change[0], 0xCF);
  EXPECT_EQ(WriteStyleChangeChunk(change, 16), 3u);
  EXPECT_EQ(Bytes(change, change + 3), (Bytes{0xD0, 0x00, 0x10}));
  // With no destination only the size is returned, so a caller can measure a stream before it has
  // room for it.
  EXPECT_EQ(WriteStyleChangeChunk(nullptr, 300), 3u);

  RAMReference style = NewStyle();
  RAMReference text = NewText();
  Replace(text, {0, 0}, u"ab", style);
  EXPECT_EQ(ClassBits(text), kDefaultStyleUnused);  // nothing in style 0 yet
  // A start past the end is taken as the end, so this appends. The nil style is index 0 and needs
  // no slot: the stream returns to it with C0, while C1 stands for slots[0].
  Replace(text, {0xFFFFFFFF, 0}, u"cd", nilObject);
  TextContent content = TextContent::Read(text);
  // C1 switches to the first slot for "ab", C0 back to no style for "cd". Index n therefore means
  // slots[n - 1].
  EXPECT_EQ(content.stream, (Bytes{0xC1, 0x61, 0x62, 0xC0, 0x63, 0x64}));
  ASSERT_EQ(content.slots.size(), 1u);
  EXPECT_EQ(content.slots[0], style.Value());
  EXPECT_EQ(content.classBits & kDefaultStyleUnused, 0u);
  EXPECT_EQ(TextCharacters(text), u"abcd");
}

// Follows a text across each limit of the short form: its length, its lack of styles, and the fact
// that emptying a text in stream form does not bring the short form back.
TEST_F(TextStorageTest, ShortTextsKeepTheShortFormUntilTheyCannot) {
  RAMReference empty = NewText();
  EXPECT_TRUE(IsFormat2(empty));
  // The short form has its full 256 bytes from the start, even with no characters, so the extra
  // size says nothing about the length.
  EXPECT_EQ(Object_ExtraSize(empty), 256u);
  EXPECT_EQ(Board::Load8(Object_PeekExtra(empty)), 0xFF);
  EXPECT_EQ(Text_TextLength(empty), 0u);
  EXPECT_FALSE(Text_HasCharacters(empty));
  // The callback would return 7, so the 0 shows that it is not called for an empty text.
  EXPECT_EQ(Text_EachStyle(empty, nilObject, [](RAMReference, void*) -> uint32_t { return 7; }, nullptr), 0u);
  EXPECT_EQ(CharacterStyles(empty).size(), 0u);

  RAMReference full = Text(Repeat(u'x', 127));
  ASSERT_TRUE(IsFormat2(full));
  Replace(full, {5, 1}, u"y", nilObject);  // one for one keeps the form
  EXPECT_TRUE(IsFormat2(full));
  Replace(full, {5, 1}, u"z", iMarkSameAsContextConstant);
  EXPECT_TRUE(IsFormat2(full));
  // The 128th character is one more than the short form holds, so the text changes to the stream
  // form and must keep the earlier replacements: 5 + 1 + 121 + 1 = 128 characters.
  Replace(full, {127, 0}, u"!", nilObject);
  EXPECT_FALSE(IsFormat2(full));
  EXPECT_EQ(Text_TextLength(full), 128u);
  EXPECT_EQ(TextCharacters(full), Repeat(u'x', 5) + u"z" + Repeat(u'x', 121) + u"!");

  EXPECT_FALSE(IsFormat2(Text(Repeat(u'x', 128))));
  // The length counts characters, not bytes: 128 wide characters are 128, though their stream is
  // more than twice as long.
  EXPECT_EQ(Text_TextLength(Text(Repeat(0x00E9, 128))), 128u);

  struct Mark {
    RAMReference style;
    bool staysShort;
  };
  // A null range marks the whole text. Nil, or the context style of a text without styles, leaves
  // nothing to record, so the short form stays; a real style needs a slot and forces the stream
  // form.
  for (const Mark& m : {Mark{nilObject, true}, Mark{iMarkSameAsContextConstant, true}, Mark{NewStyle(), false}}) {
    RAMReference text = Text(u"abc");
    Text_MarkTextRange(text, nullptr, m.style);
    EXPECT_EQ(IsFormat2(text), m.staysShort);
    EXPECT_EQ(TextCharacters(text), u"abc");
  }
  RAMReference styled = Text(u"abc");
  Replace(styled, {1, 0}, u"Q", NewStyle());
  EXPECT_FALSE(IsFormat2(styled));
  EXPECT_EQ(TextCharacters(styled), u"aQbc");

  // A null range replaces everything. With no characters and no styles left, the stream is empty
  // and the style list is gone, yet the text stays in the stream form.
  Text_ReplaceTextData(styled, nullptr, nullptr, 0, nilObject);
  EXPECT_FALSE(IsFormat2(styled));
  EXPECT_EQ(Object_ExtraSize(styled), 0u);
  EXPECT_TRUE(Object_PeekExtraList(styled).IsNil());
}

// An indexical style (a system style such as the book font) is kept by
// reference, not shared: giving it to a text again, and emptying the text
// of it, must leave it alone, with no failed check.
TEST_F(TextStorageTest, AnIndexicalStyleIsNeverGivenBackAsAShare) {
  RealSharing();
  const RAMReference style = NewStyle();
  // Builds an indexical by hand: an indirect locator whose data is the real style, so that its
  // reference leads to the style without being the style's own.
  Locator indexical = world.heap.AllocateLocator(ClassNumber(0), transientCluster);
  indexical.SetData(style.Value());
  indexical.SetFlagsAndClass((Locator::kIndirect << Locator::kindPos) | Locator::hitchesMask);
  const RAMReference systemStyle = indexical.Reference();
  ASSERT_TRUE(Object_IsIndexical(systemStyle));
  // Cleared here so that the search through the log at the end sees only lines written by the
  // replacements below.
  ClearDebugLog();
  RAMReference text = Text(u"abcdef");
  Replace(text, {1, 1}, u"B", systemStyle);
  Replace(text, {3, 1}, u"D", systemStyle);  // the text holds the style already
  EXPECT_EQ(CharacterStyles(text)[1], systemStyle);
  EXPECT_EQ(CharacterStyles(text)[3], systemStyle);
  Replace(text, {0, 6}, u"plain", nilObject);  // the style's slot emptied
  EXPECT_EQ(TextCharacters(text), u"plain");
  EXPECT_TRUE(Object_HasObject(systemStyle.Value()));
  EXPECT_TRUE(Object_HasObject(style.Value()));
  for (const std::string& line : DebugLogLines()) EXPECT_EQ(line.find("IsIndexical"), std::string::npos) << line;
}

// Two ways a stream is tidied: neighbouring 16-bit runs are joined when one short header can hold
// both, and style changes without effect are dropped. Characters and their styles must come out
// the same.
TEST_F(TextStorageTest, StabilizeMergesShortRunsAndDropsIdleStyleChanges) {
  struct Merge {
    uint32_t first, second;
    Bytes headers;  // the run headers after stabilizing
  };
  // 30 + 33 = 63 fits one short header, 0xBF, and saves a byte. 30 + 34 = 64 would need the
  // three-byte header in place of two single bytes, so the runs stay apart as 0x9E and 0xA2.
  for (const Merge& m : {Merge{30, 33, {0xBF}}, Merge{30, 34, {0x9E, 0xA2}}}) {
    RAMReference text = StreamText(Repeat(0x00E9, m.second));
    Replace(text, {0, 0}, Repeat(0x00E8, m.first), nilObject);
    std::u16string before = TextCharacters(text);
    // Makes sure the insertion left a run of its own, since otherwise there would be nothing for
    // Text_Stabilize to join.
    ASSERT_EQ(Stream(text)[0], 0x80 | m.first);
    Text_Stabilize(text);
    Bytes stream = Stream(text);
    ASSERT_EQ(stream.size(), m.headers.size() + 2 * (m.first + m.second));
    EXPECT_EQ(stream[0], m.headers[0]);
    if (m.headers.size() > 1) {
      // The second header follows the first one and its characters: 1 + 2 * 30 = 61.
      EXPECT_EQ(stream[1 + 2 * m.first], m.headers[1]);
    }
    EXPECT_EQ(TextCharacters(text), before);
  }

  // a C0 b C1 C0 C1 c C1: a change to the style in effect, a change followed
  // by another and a trailing change all go.
  RAMReference style = NewStyle();
  RAMReference list = ObjectList_NewList();
  ObjectMethod(list.Value(), kAddLastOperation, Arguments(style.Value()));
  const Bytes stored = {0x61, 0xC0, 0x62, 0xC1, 0xC0, 0xC1, 0x63, 0xC1};
  RAMReference text = NewText();
  TextContent content;
  content.hasList = true;
  content.slots = {style.Value()};
  content.stream = stored;
  // The content is written straight into the text, so the idle changes come from these bytes and
  // not from edits. The single slot is what C1 refers to.
  content.Write(text);
  auto styles = [&] {
    std::vector<RAMReference> seen;
    Text_EachStyle(
        text, nilObject,
        [](RAMReference s, void* p) -> uint32_t {
          // Returning 0 lets the walk go on to the next style.
          static_cast<std::vector<RAMReference>*>(p)->push_back(s);
          return 0;
        },
        &seen);
    return seen;
  };
  std::vector<RAMReference> stylesBefore = styles();
  std::vector<RAMReference> runsBefore = CharacterStyles(text);
  Text_Stabilize(text);
  // C0 before b repeats the style in effect; of C1 C0 C1 just the last decides the style of c; the
  // final C1 has no characters after it.
  EXPECT_EQ(Stream(text), (Bytes{0x61, 0x62, 0xC1, 0x63}));
  EXPECT_EQ(TextCharacters(text), u"abc");
  EXPECT_EQ(styles(), stylesBefore);
  EXPECT_EQ(CharacterStyles(text), runsBefore);
}

// Covers the readers that work by style: the walk over runs, the extent of a mark, and the style
// an insertion takes from its surroundings.
TEST_F(TextStorageTest, RunsComeInPiecesOfOneStyleAndMarksReachToTheNextChange) {
  RAMReference one = NewStyle(), two = NewStyle();
  RAMReference text = Text(Repeat(u'x', 600));
  Text_MarkTextRange(text, nullptr, one);
  auto runs = [&](RAMReference t) {
    std::vector<std::pair<uint32_t, RAMReference>> seen;
    Text_EachTextRunInRange(
        t, nullptr, nilObject,
        [](const char16_t*, uint32_t count, RAMReference style, void* p) -> uint32_t {
          static_cast<std::vector<std::pair<uint32_t, RAMReference>>*>(p)->emplace_back(count, style);
          return 0;
        },
        &seen);
    return seen;
  };
  using Runs = std::vector<std::pair<uint32_t, RAMReference>>;
  // The walk hands out at most 256 characters at a time: 600 = 256 + 256 + 88, all in one style. A
  // caller must therefore not take the end of a piece for the end of a style.
  EXPECT_EQ(runs(text), (Runs{{256, one}, {256, one}, {88, one}}));
  TextRange marked{100, 50};
  Text_MarkTextRange(text, &marked, two);
  // Pieces are counted afresh from each style change: after 100 and 50, the remaining 450 come as
  // 256 + 194.
  EXPECT_EQ(runs(text), (Runs{{100, one}, {50, two}, {256, one}, {194, one}}));
  EXPECT_EQ(TextCharacters(text), Repeat(u'x', 600));

  struct MarkCase {
    uint32_t at;
    RAMReference style;
    TextRange extent;
  };
  // The extent begins at the position asked for, not where the style began: from 120 inside the
  // mark 100 to 150 it is 30 long. At 150 the style after the change counts, up to the end of the
  // text: 600 - 150 = 450.
  for (const MarkCase& c : {MarkCase{0, one, {0, 100}}, MarkCase{120, two, {120, 30}}, MarkCase{150, one, {150, 450}}}) {
    TextRange at{c.at, 0}, extent{};
    EXPECT_EQ(Text_TextRangeMark(text, &at, &extent), c.style) << c.at;
    EXPECT_EQ(extent.start, c.extent.start) << c.at;
    EXPECT_EQ(extent.length, c.extent.length) << c.at;
  }

  // A change to the same style does not end a mark: ab C1 cd C1 ef C0 g.
  RAMReference list = ObjectList_NewList();
  ObjectMethod(list.Value(), kAddLastOperation, Arguments(one.Value()));
  const Bytes stored = {0x61, 0x62, 0xC1, 0x63, 0x64, 0xC1, 0x65, 0x66, 0xC0, 0x67};
  RAMReference repeated = NewText();
  Text_SetFormData(repeated, list, stored.data(), uint32_t(stored.size()));
  ASSERT_EQ(Stream(repeated), stored);  // every style is in use: nothing to clean
  TextRange at{2, 0}, extent{};
  // From position 2 the mark covers cd and ef, passing over the second C1, and ends at C0: four
  // characters.
  EXPECT_EQ(Text_TextRangeMark(repeated, &at, &extent), one);
  EXPECT_EQ(extent.length, 4u);

  // Insertions at a boundary take the style before it; at 0 with the
  // context style, that of the first characters.
  RAMReference boundary = NewText();
  Replace(boundary, {0, 0}, u"ab", one);
  Replace(boundary, {2, 0}, u"cd", nilObject);
  // Position 2 lies between b in the style and c without one; the context is the character before,
  // so X takes the style of b. Y at 0 has nothing before it and takes that of the first character,
  // a.
  Replace(boundary, {2, 0}, u"X", iMarkSameAsContextConstant);
  Replace(boundary, {0, 0}, u"Y", iMarkSameAsContextConstant);
  EXPECT_EQ(TextCharacters(boundary), u"YabXcd");
  EXPECT_EQ(CharacterStyles(boundary),
            (std::vector<RAMReference>{one, one, one, one, nilObject, nilObject}));
}

// Saves a text and loads it into a new one, then loads forms that break off in the middle of a
// chunk.
TEST_F(TextStorageTest, AStoredFormRoundTripsAndAChunkPastTheEndIsCut) {
  RAMReference one = NewStyle();
  RAMReference text = NewText();
  Replace(text, {0, 0}, u"h\u00e9llo ", nilObject);
  Replace(text, {0xFFFFFFFF, 0}, u"w\u00f6rld", one);
  uint32_t styles = 0, bytes = 0;
  // The sizes must be asked for first: the buffer handed to Text_FormData has to hold the number
  // of bytes reported here.
  Text_FormDataInfo(text, &styles, &bytes);
  EXPECT_EQ(styles, 1u);
  Bytes form(bytes);
  RAMReference list = ObjectList_NewList();
  Text_FormData(text, list, form.data());
  RAMReference again = NewText();
  Text_SetFormData(again, list, form.data(), bytes);
  EXPECT_EQ(TextCharacters(again), TextCharacters(text));
  EXPECT_EQ(CharacterStyles(again), CharacterStyles(text));
  EXPECT_EQ(Stream(again), form);

  // A run that claims more characters than the bytes hold keeps those it
  // has; a long style change without its index goes.
  struct Cut {
    Bytes stored;
    std::u16string characters;
    Bytes kept;
  };
  // In the first case the header claims 3 characters, but three bytes follow: one whole character
  // and half of another. One is kept, and the header is rewritten from 0x83 to 0x81. In the others
  // the long header itself is incomplete, so the chunk goes and "a" stays.
  const Cut cuts[] = {
      {{0x61, 0x83, 0x00, 0xE9, 0x00}, u"a\u00e9", {0x61, 0x81, 0x00, 0xE9}},
      {{0x61, 0x80, 0x01}, u"a", {0x61}},
      {{0x61, 0xD0, 0x00}, u"a", {0x61}},
  };
  for (const Cut& c : cuts) {
    RAMReference cut = NewText();
    Text_SetFormData(cut, nilObject, c.stored.data(), uint32_t(c.stored.size()));
    EXPECT_EQ(TextCharacters(cut), c.characters);
    EXPECT_EQ(Stream(cut), c.kept);
  }
}

// The long header counts in 16 bits, so 70000 does not fit; cut to 16 bits it would read 4464. The
// characters are split into runs of 65535 (FF FF) and 4465 (11 71), each with its own three-byte
// header.
TEST_F(TextStorageTest, ARunOfMoreThan65535CharactersIsSplitWithTrueCounts) {
  RAMReference text = StreamText(Repeat(0x4E00, 70000));
  Bytes stream = Stream(text);
  ASSERT_EQ(stream.size(), 3 + 2 * 65535 + 3 + 2 * 4465);
  EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 3), (Bytes{0x80, 0xFF, 0xFF}));
  EXPECT_EQ(Bytes(stream.begin() + 3 + 2 * 65535, stream.begin() + 6 + 2 * 65535), (Bytes{0x80, 0x11, 0x71}));
  EXPECT_EQ(Text_TextLength(text), 70000u);
  Bytes form(stream.size());
  Text_FormData(text, nilObject, form.data());
  RAMReference again = NewText();
  Text_SetFormData(again, nilObject, form.data(), uint32_t(form.size()));
  EXPECT_EQ(TextCharacters(again), Repeat(0x4E00, 70000));
}

TEST_F(TextStorageTest, AFullHeapLeavesTheTextAsItWas) {
  RAMReference text = StreamText(u"keep me as I am");
  Bytes before = Stream(text);
  // Fill the heap with ever smaller objects.
  for (uint32_t size = 0x10000; size >= 16; size /= 2) {
    // Try returns nil while the allocation succeeds, so each size is repeated until it fails.
    // Halving the size then uses up the gaps that were too small for the one before.
    while (Try([&] {
             RAMReference filler = Object_NewTransient(ClassNumber(1), 0);
             Object_SetExtraSize(filler, size);
           }).IsNil()) {
    }
  }
  // 2000 wide characters need over 4000 bytes, far more than the filled heap can give, so the
  // replacement must fail before it has altered the stream.
  std::u16string more = Repeat(0x00E9, 2000);
  RAMReference caught = Try([&] { Replace(text, {4, 0}, more, nilObject); });
  EXPECT_EQ(caught, iCannotAllocateMemory);
  EXPECT_EQ(Stream(text), before);
  EXPECT_EQ(TextCharacters(text), u"keep me as I am");
}

// An abort puts a text's earlier bytes back without changing its size: the
// chunk cache must not read them through a chunk of what it held before.
TEST_F(TextStorageTest, DroppedClusterChangesEmptyTheChunkCache) {
  RAMReference text = StreamText(Repeat(u'a', 150) + Repeat(0x00E9, 150));
  RAMReference earlier = StreamText(Repeat(0x00E9, 150) + Repeat(u'a', 150));
  // Equal sizes are the point of the test: a cache that noticed just a change of size would go on
  // using its old chunk. Each text takes 150 + 3 + 300 bytes.
  ASSERT_EQ(Object_ExtraSize(text), Object_ExtraSize(earlier));
  EXPECT_EQ(CharacterAfter(text, 200), 0x00E9);  // its 16-bit run is cached
  Address to = Object_PeekExtra(text), from = Object_PeekExtra(earlier);
  // Overwrites the bytes beneath the text without going through a text routine, as restoring them
  // would, so nothing has told the cache yet.
  for (uint32_t i = 0; i < Object_ExtraSize(text); ++i) Board::Store8(to + i, Board::Load8(from + i));
  ClusterChangesDroppedHook hook = InstalledClusterChangesDroppedHook();
  ASSERT_NE(hook, nullptr);
  // Called by hand in place of a real abort. Afterwards position 200 lies in the 7-bit part and
  // position 100 in the 16-bit run, the reverse of what was cached.
  hook(gCurrentCluster);
  EXPECT_EQ(CharacterAfter(text, 200), u'a');
  EXPECT_EQ(CharacterAfter(text, 100), 0x00E9);
}

// Init takes the characters, in the short form only for a transient text
// of at most 127; a short-form copy outside the transient cluster takes the
// stream form.
TEST_F(TextStorageTest, InitAndCopyingChooseTheFormByTheCluster) {
  const std::u16string few = u"A\u00E9", many = Repeat(u'x', 128);
  NewTextParameters fewCharacters{uint32_t(few.size()), few.data()}, manyCharacters{128, many.data()};
  // The parameters travel to Init as a single host word that points to them, so they must outlive
  // the call. A zero word, as further down, makes an empty text.
  RAMReference shortText = Object_NewTransient(kTextClass, HostWord(&fewCharacters));
  EXPECT_TRUE(IsFormat2(shortText));
  EXPECT_EQ(TextCharacters(shortText), few);
  RAMReference longText = Object_NewTransient(kTextClass, HostWord(&manyCharacters));
  EXPECT_FALSE(IsFormat2(longText));
  EXPECT_EQ(TextCharacters(longText), many);
  EXPECT_EQ(Text_TextLength(Object_NewTransient(kTextClass, 0)), 0u);

  RAMReference other = world.NewCluster();
  RAMReference kept = world.AddObject(other, 0, kTextClass);
  // AddObject is followed by an explicit Init here, with the same two characters that gave the
  // short form above; the other cluster alone makes the difference.
  ObjectMethod(kept.Value(), kInitOperation, Arguments(HostWord(&fewCharacters)));
  EXPECT_FALSE(IsFormat2(kept));
  EXPECT_EQ(TextCharacters(kept), few);

  // Copies of the short text's bytes, as the copy engine leaves them.
  auto copyOf = [&](RAMReference cluster) {
    RAMReference copy = world.AddObject(cluster, 0, kTextClass);
    Object_SetExtraSize(copy, Object_ExtraSize(shortText));
    for (uint32_t i = 0; i < Object_ExtraSize(shortText); ++i)
      Board::Store8(Object_PeekExtra(copy) + i, Board::Load8(Object_PeekExtra(shortText) + i));
    // Until this call the copy holds the short form's bytes whatever its cluster is; the copying
    // operation is where a text outside the transient cluster is changed to the stream form.
    ObjectMethod(copy.Value(), kCopyingOperationOfObject, Arguments(shortText.Value()));
    return copy;
  };
  RAMReference outside = copyOf(other), inside = copyOf(transientCluster);
  EXPECT_FALSE(IsFormat2(outside));
  EXPECT_EQ(TextCharacters(outside), few);
  EXPECT_TRUE(IsFormat2(inside));
  EXPECT_EQ(TextCharacters(inside), few);
}

TEST_F(TextStorageTest, StringsAndLiteralsBecomeTexts) {
  const uint8_t empty[] = {0};
  // A string starts with its length in one byte. A length of zero gives nil, not an empty text, so
  // callers must expect nil.
  EXPECT_TRUE(StringToText(empty).IsNil());
  const uint8_t string[] = {2, 0x41, 0x80};
  // Bytes of 0x80 and up are translated, not widened: 0x80 becomes U+2014. A literal, further
  // down, gets a question mark for such a byte instead.
  EXPECT_EQ(TextCharacters(StringToText(string)), u"A\u2014");
  RAMReference text = Text(u"x");
  Text_AppendStringToText(text, empty);
  EXPECT_EQ(TextCharacters(text), u"x");
  Text_AppendStringToText(text, string);
  EXPECT_EQ(TextCharacters(text), u"xA\u2014");
  EXPECT_EQ(TextCharacters(NewTextFromLiteral("a\xe9z")), u"a?z");
  std::string longLiteral(300, 'q');
  // The wide byte comes last in a long literal, so the check reaches its final character.
  longLiteral[299] = '\xff';
  EXPECT_EQ(TextCharacters(NewTextFromLiteral(longLiteral.c_str())), Repeat(u'q', 299) + u"?");
  EXPECT_TRUE(Object_IsEphemeral(NewText()));
}

// ---- The property: random changes agree with a list of (character, style) -------------------

struct Model {
  // One entry per character, in order, with its style beside it. Having no runs, slots or forms,
  // the model cannot share a mistake about them with the storage.
  std::vector<std::pair<char16_t, RAMReference>> cells;

  // Nil past the end, which also gives the context style of an empty text.
  RAMReference StyleAt(uint32_t position) const {
    return position < cells.size() ? cells[position].second : nilObject;
  }
  void Replace(TextRange range, const std::u16string& characters, RAMReference style) {
    uint32_t length = uint32_t(cells.size());
    uint32_t start = std::min(range.start, length);
    // The length is compared with what is left after start instead of being added to start, so
    // 0xFFFFFFFF means "to the end" and cannot wrap round.
    uint32_t count = std::min<uint64_t>(range.length, length - start);
    RAMReference taken = style;
    // Must be read before the erase below: at 0 the context is the first character, which may
    // itself be among those replaced.
    if (style == iMarkSameAsContextConstant) taken = start == 0 ? StyleAt(0) : StyleAt(start - 1);
    cells.erase(cells.begin() + start, cells.begin() + start + count);
    for (uint32_t i = 0; i < characters.size(); ++i) cells.insert(cells.begin() + start + i, {characters[i], taken});
  }
  // Stores the style as given and does not resolve the context constant, so callers must pass nil
  // or a real style.
  void Mark(TextRange range, RAMReference style) {
    uint32_t length = uint32_t(cells.size());
    uint32_t start = std::min(range.start, length);
    uint32_t count = std::min<uint64_t>(range.length, length - start);
    for (uint32_t i = start; i < start + count; ++i) cells[i].second = style;
  }
};

// Walks the chunks of a cleaned text and checks that nothing is left to tidy: no neighbouring
// 16-bit runs that would fit one short header (under 64 together), no two style changes in a row,
// none to the style in effect and none at the end.
void ExpectCleanStream(RAMReference text) {
  TextChunk chunk, previous;
  BeforeFirstChunk(text, chunk);
  // A stream begins in style 0, so a leading change to 0 counts as idle too.
  uint32_t lastCharacterStyle = 0;
  bool first = true, sawCharacters = false;
  while (NextChunk(text, kAllChunks, chunk)) {
    // The test of first comes before any use of previous, which has no chunk in it until one has
    // been read.
    if (!first && chunk.chunkType == k16BitTextChunk && previous.chunkType == k16BitTextChunk) {
      EXPECT_GE(chunk.characterRange.length + previous.characterRange.length, 64u);
    }
    if (chunk.chunkType == kStyleChunk) {
      EXPECT_FALSE(!first && previous.chunkType == kStyleChunk) << "two style changes in a row";
      EXPECT_NE(chunk.endStyle, lastCharacterStyle) << "a change to the style in effect";
      sawCharacters = false;
    } else {
      lastCharacterStyle = chunk.startStyle;
      sawCharacters = true;
    }
    previous = chunk;
    first = false;
  }
  // An empty stream passes through first; otherwise characters must have followed the last style
  // change.
  EXPECT_TRUE(first || sawCharacters) << "a trailing style change";
}

TEST_F(TextStorageTest, RandomChangesAgreeWithAListOfStyledCharacters) {
  // A fixed seed, so a failing step number can be reached again with the same changes before it.
  std::mt19937 random(20261228);
  RAMReference styles[] = {nilObject, NewStyle(), NewStyle(), NewStyle(), iMarkSameAsContextConstant};
  RAMReference texts[2] = {NewText(), NewText()};
  Model models[2];
  auto pick = [&](uint32_t n) { return uint32_t(random() % n); };
  // Ranges are often awkward on purpose: about one in ten starts at or past the end, by up to 4,
  // and one in eight runs to the largest length. The length + 1 keeps pick from dividing by zero
  // on an empty text.
  auto randomRange = [&](uint32_t length, bool& whole) {
    whole = pick(12) == 0;
    uint32_t start = pick(10) == 0 ? length + pick(5) : pick(length + 1);
    uint32_t count = pick(8) == 0 ? 0xFFFFFFFF : pick(20);
    return TextRange{start, count};
  };
  for (uint32_t step = 0; step < 1500; ++step) {
    // The steps alternate between two texts, so anything remembered about one would show if it
    // were used for the other.
    uint32_t which = step % 2;
    RAMReference text = texts[which];
    Model& model = models[which];
    bool whole = false;
    TextRange range = randomRange(uint32_t(model.cells.size()), whole);
    if (pick(3) == 0) {
      // pick(4) leaves out the last entry, the context constant, which the model's Mark does not
      // resolve.
      RAMReference style = styles[pick(4)];
      Text_MarkTextRange(text, whole ? nullptr : &range, style);
      model.Mark(whole ? TextRange{0, 0xFFFFFFFF} : range, style);
    } else {
      std::u16string characters;
      // Mostly up to 11 characters, now and then up to 139, so texts can pass the 127 of the short
      // form in a single step. Half are 7-bit letters, the rest lie from 0xE0 to 0x20B.
      for (uint32_t n = pick(pick(6) == 0 ? 140 : 12); n > 0; --n)
        characters.push_back(pick(2) == 0 ? char16_t(u'a' + pick(26)) : char16_t(0x00E0 + pick(300)));
      RAMReference style = styles[pick(5)];
      // Replacing at 0 in the context style is a special case of its own, so it is forced more
      // often than chance would bring it.
      if (pick(6) == 0) {
        style = iMarkSameAsContextConstant;
        range.start = 0;
      }
      Text_ReplaceTextData(text, whole ? nullptr : &range, characters.data(), uint32_t(characters.size()), style);
      model.Replace(whole ? TextRange{0, 0xFFFFFFFF} : range, characters, style);
    }
    std::u16string expected;
    std::vector<RAMReference> expectedStyles;
    for (auto& [c, s] : model.cells) {
      expected.push_back(c);
      expectedStyles.push_back(s);
    }
    ASSERT_EQ(TextCharacters(text), expected) << "step " << step;
    ASSERT_EQ(CharacterStyles(text), expectedStyles) << "step " << step;
    ASSERT_EQ(Text_TextLength(text), expected.size()) << "step " << step;
  }
  for (RAMReference text : texts) {
    std::vector<RAMReference> stylesBefore = CharacterStyles(text);
    // Cleaning comes after the random steps, on streams worn by many edits; the styles are taken
    // before it so that the tidied text can be compared with them.
    CleanUpText(text, true);
    ExpectCleanStream(text);
    EXPECT_EQ(CharacterStyles(text), stylesBefore);
    uint32_t count = 0, bytes = 0;
    Text_FormDataInfo(text, &count, &bytes);
    Bytes form(bytes);
    RAMReference list = ObjectList_NewList();
    Text_FormData(text, list, form.data());
    RAMReference again = NewText();
    Text_SetFormData(again, list, form.data(), bytes);
    EXPECT_EQ(TextCharacters(again), TextCharacters(text));
    EXPECT_EQ(CharacterStyles(again), stylesBefore);
  }
}

}  // namespace

// A run of 7-bit characters is measured eight and four bytes at a time: it must end at its
// first wide character wherever that falls against the words, and a stream
// of style changes alone holds no characters.
TEST_F(TextStorageTest, ASevenBitRunEndsAtItsFirstWideCharacterWhereverItFalls) {
  RAMReference style = NewStyle();
  for (bool styled : {false, true}) {
    // Up to 24 characters, three words of eight bytes, with the wide one at each position in turn,
    // so it falls at the start, inside and at the end of a word as well as in the bytes left over.
    for (uint32_t length = 1; length <= 24; ++length) {
      for (uint32_t wide = 0; wide <= length; ++wide) {  // `length`: none
        std::u16string characters(length, u'a');
        if (wide < length) characters[wide] = u'\u00e9';
        SCOPED_TRACE(testing::Message() << "styled " << styled << ", length " << length << ", wide at " << wide);
        // Starts from a stream, since a short-form text would keep these few characters in the
        // short form and no 7-bit run would be measured.
        RAMReference text = StreamText();
        Replace(text, {0, 0}, characters, styled ? style : nilObject);
        EXPECT_EQ(Text_TextLength(text), length);
        EXPECT_TRUE(Text_HasCharacters(text));
        EXPECT_EQ(TextCharacters(text), characters);
      }
    }
  }
  RAMReference styleOnly = StreamText(u"ab");
  Replace(styleOnly, {0, 0}, u"", style);
  Replace(styleOnly, {0, 2}, u"", nilObject);
  EXPECT_EQ(Text_TextLength(styleOnly), 0u);
  EXPECT_FALSE(Text_HasCharacters(styleOnly));
}

namespace {

// Collects the styles met by the walk and leaves out nil, which stands for no style and not for a
// slot in use.
std::vector<RAMReference> StylesFound(RAMReference text) {
  std::vector<RAMReference> found;
  Text_EachStyle(
      text, nilObject,
      [](RAMReference style, void* p) -> uint32_t {
        if (!style.IsNil()) static_cast<std::vector<RAMReference>*>(p)->push_back(style);
        return 0;
      },
      &found);
  return found;
}

}  // namespace

// A mark that covers the whole extent of a style leaves its slot unused:
// the slot is written back empty (the style's share was given back), so no
// walk of the styles meets it, while the list keeps its length when a
// later slot is still in use.
TEST_F(TextStorageTest, AStyleAMarkCoversEntirelyLeavesItsSlotEmpty) {
  RAMReference one = NewStyle(), two = NewStyle(), three = NewStyle(), four = NewStyle();
  RAMReference text = Text(u"012345678");
  struct Step {
    uint32_t start, length;
    RAMReference style;
    std::vector<RAMReference> styles;
  };
  // The fourth step covers 6 to 8, the whole extent of two, so two is no longer met though three
  // and four behind it are. The last step covers 2 to 5, all of three, and brings two back into
  // use.
  for (const Step& s : {Step{0, 3, one, {one}}, Step{6, 3, two, {one, two}}, Step{2, 4, three, {one, three, two}},
                        Step{6, 3, four, {one, three, four}}, Step{2, 4, two, {one, two, four}}}) {
    const uint32_t sizeBefore = Object_ExtraSize(text);
    const TextRange range{s.start, s.length};
    Text_MarkTextRange(text, &range, s.style);
    std::vector<RAMReference> found = StylesFound(text), expected = s.styles;
    // Sorted because the order of the walk depends on which slot a style was put in; the test asks
    // which styles are met, not where they are.
    std::sort(found.begin(), found.end(), [](RAMReference a, RAMReference b) { return a.Value() < b.Value(); });
    std::sort(expected.begin(), expected.end(), [](RAMReference a, RAMReference b) { return a.Value() < b.Value(); });
    EXPECT_EQ(found, expected) << "mark at " << s.start;
    if (s.style == four) {
      // The stream keeps its length, one style change standing in for another, so the 4 bytes are
      // the new slot. Had the emptied slot been removed or used again, the size would be the same
      // as before.
      EXPECT_EQ(Object_ExtraSize(text), sizeBefore + 4) << "a slot added, the emptied one kept";
    }
  }
  EXPECT_EQ(TextCharacters(text), u"012345678");
}
