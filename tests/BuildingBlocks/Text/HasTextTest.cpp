// The text interface over a text's core operations: sections and lines,
// editing, literals, the line-break hints and styles carried by copies, each
// table run on a short-form and a stream-form text and reached through
// dispatch as any text holder would be.
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/TextContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// A container whose store is its one field, made near it when it thaws.
constexpr ClassNumber kHolderClass{1410};
// A list of texts, its elements counted from 1.
constexpr ClassNumber kTextListClass{1412};
// Numbers under which the fixture registers its own native routines; the method entries of the two
// test classes refer to the routines by them.
constexpr CodeWord kTextListCount = SystemCode(6295), kTextListAt = SystemCode(6296);
// The list class has no fields and its routines capture nothing, so the elements reach them
// through this pointer. It has to be set before a list is sent anything, as the routines follow it
// without a check.
std::vector<RAMReference>* gTextList = nullptr;
constexpr CodeWord kHolderDataStore = SystemCode(6297), kHolderSetDataStore = SystemCode(6298),
                   kHolderThaw = SystemCode(6299);

// The three holders every table runs on.
enum Form { kShortForm, kStreamForm, kContainer };
constexpr Form kForms[] = {kShortForm, kStreamForm, kContainer};
const char* FormName(Form form) {
  return form == kShortForm ? "short form" : form == kStreamForm ? "stream form" : "container";
}

// Adds two classes to the text world: a holder that keeps its text in another object, and a list
// of texts. Make builds the same characters in each of the three forms and Send reaches them by
// dispatch, so one table of cases can show that the interface behaves alike whatever holds the
// text.
class HasTextTest : public ::testing::Test, public TextWorld {
 protected:
  HasTextTest() {
    InstallTextContainerRoutines();
    // The holder's single word, field 0, is the reference to its store; 0 there means that it has
    // none.
    NativeCodeTable::RegisterSystemRoutine(kHolderDataStore, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
      return ArgumentWord(ReadWordField(RAMReference(uint32_t(s)), 0));
    });
    NativeCodeTable::RegisterSystemRoutine(kHolderSetDataStore, [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
      WriteWordField(RAMReference(uint32_t(s)), 0, uint32_t(a.words[0]));
      return ArgumentWord(0);
    });
    NativeCodeTable::RegisterSystemRoutine(kHolderThaw, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
      const RAMReference self{uint32_t(s)};
      // Makes a store only if there is none, so thawing a holder again keeps the text it already
      // has.
      if (ReadWordField(self, 0) == 0) WriteWordField(self, 0, Object_NewNear(kTextClass, self, 0).Value());
      return ArgumentWord(0);
    });
    NativeCodeTable::RegisterSystemRoutine(kTextListCount, [](ArgumentWord, const ArgumentWords&, uint32_t) {
      return ArgumentWord(gTextList->size());
    });
    NativeCodeTable::RegisterSystemRoutine(kTextListAt, [](ArgumentWord, const ArgumentWords& a, uint32_t) {
      const uint32_t index = uint32_t(a.words[0]);
      // Index 0 and indexes past the end answer nil. The test for 0 comes first because index - 1
      // is unsigned and would wrap to a huge number.
      return ArgumentWord(index == 0 || index > gTextList->size() ? 0 : (*gTextList)[index - 1].Value());
    });
    world.classes.DefineClass(kTextListClass, {.precedence = {1},
                                               .operations = {MethodEntry::Make(kNativeMethodKind, kCountOperation.Value(), kTextListCount),
                                                              MethodEntry::Make(kNativeMethodKind, kAtOperation.Value(), kTextListAt)}});
    // No fields at all: the class only answers count and at, both from gTextList.
    world.SetFixedWords(kTextListClass, 0);
    std::vector<MethodEntry> operations;
    // The holder takes over the container's operations except thaw. It brings its own thaw below,
    // and copying the container's as well would give the class two entries for one operation.
    for (const SystemMethod& m : TextContainerClassOperations())
      if (m.number != kThawOperation.Value()) operations.push_back(m.Entry());
    operations.push_back(MethodEntry::Make(kNativeMethodKind, kDataStoreOperation.Value(), kHolderDataStore));
    operations.push_back(MethodEntry::Make(kNativeMethodKind, kSetDataStoreOperation.Value(), kHolderSetDataStore));
    operations.push_back(MethodEntry::Make(kNativeMethodKind, kThawOperation.Value(), kHolderThaw));
    // The holder's own three methods were appended at the end; sorting puts the whole table in
    // order of operation number.
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(kHolderClass, {.precedence = {1}, .operations = operations});
    // One fixed word, the store that the routines above read and write.
    world.SetFixedWords(kHolderClass, 1);
  }

  static RAMReference Holder() { return Object_NewTransient(kHolderClass, 0); }
  // Reads the field itself and sends nothing, so looking at the store can't create or drop it.
  static RAMReference Store(RAMReference holder) { return RAMReference(ReadWordField(holder, 0)); }
  // The text in the form.
  static RAMReference Make(const std::u16string& characters, Form form) {
    if (form == kShortForm) return Text(characters);
    if (form == kStreamForm) return StreamText(characters);
    // The holder starts without a store. The append goes through the container's own editing,
    // which thaws the holder and so gives it a store to write to.
    RAMReference holder = Holder();
    AppendCharacters(holder, characters.data(), uint32_t(characters.size()));
    return holder;
  }
  // Goes through dispatch, so the method that runs is chosen by the class of the receiver. The
  // answer is cut to 32 bits, enough for a count, a flag or an object reference.
  static uint32_t Send(RAMReference text, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
    return uint32_t(ObjectMethod(text.Value(), operation, arguments));
  }
  static RAMReference SendForText(RAMReference text, OperationNumber operation,
                                  const ArgumentWords& arguments = kNoArguments) {
    return RAMReference(Send(text, operation, arguments));
  }
  static TextRange LineRange(RAMReference text, uint32_t line, bool create) {
    // Starts from a range no case expects, so an operation that fails to write its answer shows up
    // as a mismatch.
    TextRange range{0xDEAD, 0xBEEF};
    Send(text, kLineToTextRangeOperation, Arguments(line, uint32_t(create), &range));
    return range;
  }
};

bool operator==(TextRange a, TextRange b) { return a.start == b.start && a.length == b.length; }

TEST_F(HasTextTest, LinesCountTheSectionsAndTheirRanges) {
  struct Case {
    std::u16string text;
    uint32_t lines;
  };
  // A separator at the end closes the last line and does not open another: "a\n" has one line and
  // "\n\n" two. An empty text still counts as one line.
  const Case counts[] = {{u"", 1}, {u"a", 1}, {u"a\n", 1}, {u"\n", 1}, {u"a\nb", 2}, {u"\n\n", 2}};
  struct RangeCase {
    uint32_t line;
    bool create;
    TextRange range;
    std::u16string after;
  };
  const RangeCase ranges[] = {{0, false, {0, 0}, u"a\nb"}, {1, false, {0, 1}, u"a\nb"}, {2, false, {2, 1}, u"a\nb"},
                              {3, false, {3, 0}, u"a\nb"}, {3, true, {4, 0}, u"a\nb\n"}, {5, true, {6, 0}, u"a\nb\n\n\n"}};
  for (Form stream : kForms) {
    SCOPED_TRACE(FormName(stream));
    for (const Case& c : counts) EXPECT_EQ(Send(Make(c.text, stream), kLinesOperation), c.lines) << c.lines;
    for (const RangeCase& c : ranges) {
      SCOPED_TRACE(c.line);
      // A fresh text for each row, because the rows that create lines change it.
      RAMReference text = Make(u"a\nb", stream);
      EXPECT_TRUE(LineRange(text, c.line, c.create) == c.range);
      EXPECT_EQ(Of(text), c.after);
    }
  }
}

TEST_F(HasTextTest, LinesAreDeletedInsertedAppendedReplacedAndFound) {
  struct Case {
    const char* what;
    std::u16string text;
    OperationNumber operation;
    uint32_t line;  // 0 for the operations without one
    std::u16string other;
    std::u16string after;
  };
  const Case cases[] = {
      {"delete the first", u"a\nb", kDeleteLineOperation, 1, u"", u"b"},
      {"delete the last", u"a\nb", kDeleteLineOperation, 2, u"", u"a"},
      {"delete an empty middle line", u"a\n\nc", kDeleteLineOperation, 2, u"", u"a\nc"},
      {"delete beyond the last takes a trailing separator", u"a\n", kDeleteLineOperation, 3, u"", u"a"},
      {"insert into nothing", u"", kInsertLineOperation, 1, u"X", u"X"},
      {"insert first", u"A", kInsertLineOperation, 1, u"X", u"X\nA"},
      {"insert second", u"A\nB", kInsertLineOperation, 2, u"X", u"A\nX\nB"},
      {"append to a line", u"a", kAppendLineOperation, 0, u"X", u"a\nX"},
      {"append after a separator", u"a\n", kAppendLineOperation, 0, u"X", u"a\nX"},
      {"append to nothing", u"", kAppendLineOperation, 0, u"X", u"X"},
      {"replace a line", u"a\nb\nc", kReplaceLineOperationOfText, 2, u"XY", u"a\nXY\nc"},
      {"replace a missing line", u"a", kReplaceLineOperationOfText, 3, u"X", u"a\n\nX"},
      {"replace by nothing", u"a\nb", kReplaceLineOperationOfText, 1, u"", u"\nb"},
  };
  for (Form stream : kForms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " in the " + FormName(stream));
      // An empty other is passed as nil and not as an empty text, so "replace by nothing" shows
      // how nil is taken.
      RAMReference text = Make(c.text, stream), other = c.other.empty() ? nilObject : Text(c.other);
      if (c.line == 0)
        Send(text, c.operation, Arguments(other.Value()));
      else
        Send(text, c.operation, Arguments(c.line, other.Value()));
      EXPECT_EQ(Of(text), c.after);
    }
    RAMReference text = Make(u"a\n\nc", stream);
    // An empty text finds the empty second line. Case counts in the search, and 0 means that no
    // line is identical, which is possible because lines start at 1.
    EXPECT_EQ(Send(text, kFindIdenticalLineOperation, Arguments(Text(u"").Value())), 2u);
    EXPECT_EQ(Send(text, kFindIdenticalLineOperation, Arguments(Text(u"c").Value())), 3u);
    EXPECT_EQ(Send(text, kFindIdenticalLineOperation, Arguments(Text(u"C").Value())), 0u);
    // Sections are lines with a separator of the caller's choice, here a semicolon.
    EXPECT_EQ(Of(SendForText(Make(u"ab;cd", stream), kCopyTextSectionOperation, Arguments(2u, uint32_t(u';')))), u"cd");
    EXPECT_EQ(Send(Make(u"ab;cd", stream), kTextSectionsOperation, Arguments(uint32_t(u';'))), 2u);
  }
}

TEST_F(HasTextTest, LiteralsMatchAndCopyByteForCharacter) {
  struct Match {
    std::u16string text;
    const char* literal;
    bool identical;
    bool matches;
  };
  // With identical set, case has to agree as well. Text and literal must end together: neither may
  // be just the beginning of the other. A null literal equals only an empty text, and the dotted
  // capital I (U+0130) is not taken for an "i" even when case is ignored.
  const Match matches[] = {
      {u"Hello", "hello", false, true}, {u"Hello", "hello", true, false}, {u"Hello", "Hello", true, true},
      {u"Hell", "Hello", false, false}, {u"Hello", "Hell", false, false}, {u"", nullptr, true, true},
      {u"a", nullptr, false, false},    {u"", "", true, true},             {u"\u0130", "i", false, false},
  };
  struct Copy {
    std::u16string text;
    uint32_t size;
    std::string bytes;
    bool whole;
  };
  // The size includes the closing zero, so 4 bytes hold three characters: "abc" is whole, "abcd"
  // is cut. A character outside ASCII becomes '?', and so does a zero inside the text, which would
  // otherwise end the literal early; either one makes the copy count as not whole.
  const Copy copies[] = {
      {u"abcdef", 4, "abc", false}, {u"abc", 4, "abc", true},      {u"abcd", 4, "abc", false},
      {u"a\u00e9b", 8, "a?b", false}, {std::u16string(u"a\0b", 3), 8, "a?b", false}, {u"", 1, "", true},
  };
  for (Form stream : kForms) {
    SCOPED_TRACE(FormName(stream));
    for (const Match& m : matches) {
      SCOPED_TRACE(m.literal == nullptr ? "nil" : m.literal);
      EXPECT_EQ(Intrinsic(kTextMatchesLiteralIntrinsic, Make(m.text, stream).Value(),
                          Arguments(m.literal, uint32_t(m.identical))) != 0,
                m.matches);
    }
    for (const Copy& c : copies) {
      char buffer[16];
      // The largest size in the table is 8, so the byte just after the allowed space still lies
      // inside the buffer and must keep its 'Z'.
      std::fill(std::begin(buffer), std::end(buffer), 'Z');
      bool whole = Intrinsic(kCopyTextToLiteralIntrinsic, Make(c.text, stream).Value(), Arguments(buffer, c.size)) != 0;
      EXPECT_EQ(std::string(buffer), c.bytes);
      EXPECT_EQ(buffer[c.size], 'Z') << "wrote past the buffer";
      EXPECT_EQ(whole, c.whole);
    }
    RAMReference text = Make(u"ab", stream);
    // The byte 0xE9 is not read as a Latin-1 letter but becomes '?', as in the copies the other
    // way.
    Send(text, kReplaceTextWithLiteralOperation, Arguments("x\xe9y"));
    EXPECT_EQ(Of(text), u"x?y");
  }
}

TEST_F(HasTextTest, EditsOfTheWholeTextKeepToTheirBounds) {
  struct Case {
    const char* what;
    std::u16string text;
    OperationNumber operation;
    // A character, a length or a position, depending on the operation; the strip rows pass 0.
    uint32_t argument;
    std::u16string after;
  };
  // With nothing before the slash, "/abc" stays whole even where the slash itself is to go, and a
  // character that is not found removes nothing. Truncating beyond the end does not lengthen the
  // text. The position for replacing counts the characters before the one replaced, so 1 in "abc"
  // hits the b.
  const Case cases[] = {
      {"nothing before a leading slash", u"/abc", kRemoveTextUpToAndIncludingCharacterOperation, u'/', u"/abc"},
      {"up to and including", u"x/abc", kRemoveTextUpToAndIncludingCharacterOperation, u'/', u"abc"},
      {"up to", u"x/abc", kRemoveTextUpToCharacterOperation, u'/', u"/abc"},
      {"missing character", u"xabc", kRemoveTextUpToCharacterOperation, u'/', u"xabc"},
      {"leading white space", u" \t\nab ", kStripLeadingWhitespaceOperation, 0, u"ab "},
      {"trailing white space", u" ab \t\n", kStripTrailingWhitespaceOperation, 0, u" ab"},
      {"all white", u"  ", kStripTrailingWhitespaceOperation, 0, u""},
      {"truncate", u"abcdef", kTruncateTextOperation, 2, u"ab"},
      {"truncate beyond", u"ab", kTruncateTextOperation, 9, u"ab"},
      {"replace a character", u"abc", kReplaceCharacterAfterOperation, 1, u"a!c"},
      {"replace by one character", u"abc", kReplaceTextWithCharacterOperation, u'!', u"!"},
  };
  for (Form stream : kForms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " in the " + FormName(stream));
      RAMReference text = Make(c.text, stream);
      // This operation takes the new character as a second argument.
      if (c.operation == kReplaceCharacterAfterOperation)
        Send(text, c.operation, Arguments(c.argument, uint32_t(u'!')));
      else
        Send(text, c.operation, Arguments(c.argument));
      EXPECT_EQ(Of(text), c.after);
    }
    EXPECT_EQ(Of(SendForText(Make(u"a1b2", stream), kDigitsOnlyOperation)), u"12");
    EXPECT_EQ(Of(SendForText(Make(u"ab", stream), kDigitsOnlyOperation)), u"");
    // With no characters to add in, the checksum is all ones and not zero.
    EXPECT_EQ(Intrinsic(kComputeTextCRCIntrinsic, Make(u"", stream).Value()), 0xFFFFFFFFu);
    RAMReference same = Make(u"abc", stream);
    // Source and target are one object: clearing the target before reading the source would lose
    // the text.
    Send(same, kHasTextReplaceTextOperation, Arguments(same.Value()));
    EXPECT_EQ(Of(same), u"abc");
    // An empty text freezes to nothing; a container answers itself.
    RAMReference empty = Make(u"", stream);
    // A text can be replaced by nil in the place that refers to it, but a container is an object
    // of its own, so it has to answer itself even with nothing in it.
    EXPECT_EQ(SendForText(empty, kFreezeOperation), stream == kContainer ? empty : nilObject);
    RAMReference kept = Make(u"a", stream);
    EXPECT_EQ(SendForText(kept, kFreezeOperation), kept);
  }
}

TEST_F(HasTextTest, LineBreakHintsFollowTheBreakClasses) {
  struct Case {
    std::u16string text;
    std::vector<uint8_t> hints;
  };
  // A hint depends on the neighbours as well as on the character. The letter after a space or a
  // tab gets 0x18 where one at the start gets 0x10, a letter before an ideograph gets 0x34, and an
  // ideograph drops from 0x3C to 0x18 when the full stop U+3002 follows.
  const Case cases[] = {
      {u"ab c", {0x10, 0x10, 0x31, 0x18}},
      {u"\u4e00\u4e01", {0x3C, 0x3C}},
      {u"\u4e00\u3002", {0x18, 0x34}},
      {u"a\tb\n", {0x10, 0x33, 0x18, 0x61}},
      {u"a\u4e00", {0x34, 0x3C}},
      {u"\u300cx", {0x18, 0x10}},
  };
  for (Form stream : kForms) {
    for (const Case& c : cases) {
      // Keeps only the low byte of each character; it merely labels a failure.
      SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
      std::vector<uint8_t> hints(c.hints.size() + 1, 0xEE);
      // Neither a style nor a width table is given: hints come from the characters alone and need
      // no font.
      TextToWidths(Make(c.text, stream), nullptr, nilObject, nullptr, hints.data());
      EXPECT_EQ(std::vector<uint8_t>(hints.begin(), hints.end() - 1), c.hints);
      EXPECT_EQ(hints.back(), 0xEE);
    }
  }
}

TEST_F(HasTextTest, CopiesAndReplacementsCarryStylesRunByRun) {
  RAMReference bold = NewStyle(), italic = NewStyle();
  RAMReference source = StreamText(u"abcd");
  // Each replacement has the length of what it replaces, so the text ends as an unmarked a, a bold
  // BC and an italic D.
  Replace(source, {1, 2}, u"BC", bold);
  Replace(source, {3, 1}, u"D", italic);
  const std::vector<RAMReference> sourceStyles{nilObject, bold, bold, italic};
  // The rest of the test compares against these styles, so it stops here if the source is not as
  // expected.
  ASSERT_EQ(CharacterStyles(source), sourceStyles);
  EXPECT_TRUE(IsStyledText(source));
  EXPECT_FALSE(IsStyledText(StreamText(u"plain")));

  RAMReference copy = CopyText(source);
  EXPECT_EQ(Of(copy), u"aBCD");
  EXPECT_EQ(CharacterStyles(copy), sourceStyles);

  RAMReference target = StreamText(u"xyz");
  TextRange middle{1, 1};
  // The single y gives way to four characters. The a, unmarked in the source, stays unmarked in
  // the target, and the x and z around it keep their state.
  Send(target, kReplaceTextRangeOperation, Arguments(&middle, source.Value()));
  EXPECT_EQ(Of(target), u"xaBCDz");
  EXPECT_EQ(CharacterStyles(target), (std::vector<RAMReference>{nilObject, nilObject, bold, bold, italic, nilObject}));

  // A text inserted into itself reads a copy of what it was.
  TextRange end{4, 0};
  Send(source, kReplaceTextRangeOperation, Arguments(&end, source.Value()));
  EXPECT_EQ(Of(source), u"aBCDaBCD");
  // The range is read in the source, not the target: {1, 1} picks the B and adds it at the end.
  Send(source, kAppendTextRangeOperation, Arguments(source.Value(), &middle));
  EXPECT_EQ(Of(source), u"aBCDaBCDB");

  RAMReference plain = SendForText(source, kCopyPlainTextIfStyledOperation);
  // A styled text is answered with a new plain one; a text that is plain already is answered
  // itself, with no copy made, as the check after these shows.
  EXPECT_NE(plain, source);
  EXPECT_EQ(Of(plain), u"aBCDaBCDB");
  EXPECT_FALSE(IsStyledText(plain));
  EXPECT_EQ(SendForText(plain, kCopyPlainTextIfStyledOperation), plain);

  RAMReference underline = NewStyle();
  RAMReference marked = StreamText(u"abcd");
  Replace(marked, {1, 1}, u"B", bold);
  // Fills only the gaps: the bold B keeps its style while the three unmarked characters take the
  // new one.
  Send(marked, kMarkAllUnmarkedTextOperation, Arguments(underline.Value()));
  EXPECT_EQ(CharacterStyles(marked), (std::vector<RAMReference>{underline, bold, underline, underline}));
}

TEST_F(HasTextTest, AContainerWithoutAStoreReadsEmptyAndAnEditMakesOneForItsTime) {
  RAMReference holder = Holder();
  EXPECT_EQ(HasText_TextLength(holder), 0u);
  // Nonzero on purpose, as are the two counts below: an empty holder has to write its zeros and
  // may not simply leave the variables alone.
  TextRange entire{7, 7};
  ObjectMethod(holder.Value(), kEntireTextRangeOperation, Arguments(&entire));
  EXPECT_TRUE(entire.start == 0 && entire.length == 0);
  uint32_t styles = 9, bytes = 9;
  ObjectMethod(holder.Value(), kFormDataInfoOperation, Arguments(&styles, &bytes));
  EXPECT_EQ(styles, 0u);
  EXPECT_EQ(bytes, 0u);
  // Without a store there is no style to report, so the mark is nil and the extent is the given
  // range handed back, though no characters lie there.
  TextRange given{2, 3}, extent{0, 0};
  EXPECT_TRUE(HasText_TextRangeMark(holder, &given, &extent).IsNil());
  EXPECT_TRUE(extent.start == 2 && extent.length == 3);

  // The edit thaws the holder, which makes its store, and freezes it again.
  AppendLiteral(holder, "abc");
  RAMReference store = Store(holder);
  ASSERT_FALSE(store.IsNil());
  EXPECT_EQ(Of(holder), u"abc");
  // The core of a container is its store, the object that really has the characters.
  EXPECT_EQ(TextCore(holder), store);
  // Emptied with a store in place, the store stays; emptied from none, the
  // freeze after the edit gives the empty store back.
  DeleteTextRange(holder, nullptr);
  EXPECT_EQ(Store(holder), store);
  // The freeze drops the empty store: the holder's field goes back to nil and the store object
  // itself ceases to exist.
  ObjectMethod(holder.Value(), kFreezeOperation);
  EXPECT_TRUE(Store(holder).IsNil());
  EXPECT_FALSE(Object_HasObject(store.Value()));
  // Only a valid address for an insertion of length 0; the character is not part of it.
  const char16_t none = 0;
  InsertCharacters(holder, 0, &none, 0);
  EXPECT_TRUE(Store(holder).IsNil()) << "an edit that leaves nothing ends without a store";

  // An edit the store cannot take is raised again after the freeze, which
  // gives back the store it was to go into.
  const std::u16string tooMany(1 << 20, u'x');
  // Try answers the exception that was raised, or nil if there was none. The holder had no store
  // before this edit, so it must have none after it fails.
  RAMReference failure = Try([&] { AppendCharacters(holder, tooMany.data(), uint32_t(tooMany.size())); });
  EXPECT_FALSE(failure.IsNil());
  EXPECT_TRUE(Store(holder).IsNil());
}

TEST_F(HasTextTest, CorrectionsCopiesAndRunsGoThroughAnyHolder) {
  for (Form form : kForms) {
    SCOPED_TRACE(FormName(form));
    RAMReference text = Make(u"colour", form), same = Text(u"colour");
    // Correcting a text to what it already says leaves it as it is; the second correction really
    // changes it.
    Send(text, kCorrectTextOperation, Arguments(same.Value()));
    EXPECT_EQ(Of(text), u"colour");
    Send(text, kCorrectTextOperation, Arguments(Text(u"color").Value()));
    EXPECT_EQ(Of(text), u"color");

    TextRange middle{1, 3};
    RAMReference near = Object_NewTransient(kTextClass, 0);
    // Characters 1 to 3 of "color" are "olo". The second text is only the object the copy is to be
    // placed near; its own content plays no part.
    EXPECT_EQ(Of(SendForText(text, kCopyTextRangeNearOperation, Arguments(&middle, near.Value()))), u"olo");
    TextRange past{9, 1};
    // A range that starts beyond the five characters answers nil, not an empty text.
    EXPECT_TRUE(SendForText(text, kCopyTextRangeNearOperation, Arguments(&past, near.Value())).IsNil());

    // Collects whatever runs arrive, in order, through the untyped pointer, so the check does not
    // depend on how many pieces the text comes in.
    std::u16string runs;
    Send(text, kEachTextRunOperation,
         Arguments(HostWord(TextRunFunction([](const char16_t* c, uint32_t n, RAMReference, void* p) -> uint32_t {
                     static_cast<std::u16string*>(p)->append(c, n);
                     return 0;
                   })),
                   &runs));
    EXPECT_EQ(runs, u"color");

    // Only the low byte of the answer is a truth value, so it is masked before the test.
    EXPECT_FALSE(Intrinsic(kHasNonRomanCharactersIntrinsic, text.Value()) & 0xFF);
    EXPECT_TRUE(Intrinsic(kHasNonRomanCharactersIntrinsic, Make(u"a\u4e00", form).Value()) & 0xFF);
    EXPECT_EQ(Send(Make(u"", form), kHasCharactersOperation) & 0xFF, 0u);
    EXPECT_EQ(Send(text, kHasCharactersOperation) & 0xFF, 1u);
  }
}

TEST_F(HasTextTest, ListsAreSearchedForTheFirstIdenticalText) {
  // The doubled "bee" shows that the first match counts: the answer is 2 and not 3. "Cat" is found
  // as 4 while "cat" answers 0, as case has to agree.
  std::vector<RAMReference> texts{Text(u"ant"), Text(u"bee"), Text(u"bee"), Text(u"Cat")};
  // Set before the list is searched, since its count and at read through this pointer.
  gTextList = &texts;
  RAMReference list = Object_NewTransient(kTextListClass, 0);
  struct Case {
    std::u16string sought;
    uint32_t index;
  };
  for (const Case& c : {Case{u"ant", 1}, Case{u"bee", 2}, Case{u"Cat", 4}, Case{u"cat", 0}, Case{u"", 0}}) {
    SCOPED_TRACE(std::string(c.sought.begin(), c.sought.end()));
    EXPECT_EQ(Intrinsic(kFindIdenticalTextIntrinsic, list.Value(), Arguments(Text(c.sought).Value())), c.index);
  }
  // A nil list is searched as an empty one and answers 0.
  EXPECT_EQ(Intrinsic(kFindIdenticalTextIntrinsic, nilObject.Value(), Arguments(Text(u"ant").Value())), 0u);
  // The vector is local to this test, so the global pointer must not outlive it.
  gTextList = nullptr;
}

}  // namespace
