// A boot of the linked image binds the indexicals the text and time layer
// registered, to objects of the image that work through their routines,
// whatever an earlier world left in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/SystemCaseConverter.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextComparison/CollationTable.h"
#include "BuildingBlocks/Text/TextComparison/SortOrder.h"
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"
#include "BuildingBlocks/Text/TextComparison/USCollation.h"
#include "BuildingBlocks/Text/Transcoding/SystemTranscoder.h"
#include "BuildingBlocks/Text/Transcoding/TranscoderTables.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/DateTimeFormatter.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "BuildingBlocks/Time/StandardTextMapping.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/SystemLocale.h"
#include "BuildingBlocks/Time/TextAndTimeLayer.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Numbers/FloatingPoint.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/BootWorld.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

class TextAndTimeLayerBootTest : public ::testing::Test {
 protected:
  TextAndTimeLayerBootTest() {
    InstallTextAndTimeLayer();
    world.BindAgain();
  }
  BootWorld world{BootImage::kLinked};
};

TEST_F(TextAndTimeLayerBootTest, TheCalendarIsBoundAndConvertsDates) {
  iDefaultCalendar = RAMReference(0x1234);  // whatever an earlier world left
  world.harness.PowerOn();
  ASSERT_FALSE(iDefaultCalendar.IsNil());
  EXPECT_TRUE(Object_IsIndexical(iDefaultCalendar));
  EXPECT_TRUE(Object_Implements(iDefaultCalendar, kGregorianCalendarClass));
  EXPECT_EQ(PackDate(DateIntegers{15, 12, 1993, 0}), 49336);
  DateIntegers day0;
  UnpackDate(0, day0);
  EXPECT_EQ(day0.day, 17u);
  EXPECT_EQ(day0.month, 11u);
  EXPECT_EQ(day0.year, 1858u);
  EXPECT_EQ(day0.dayOfWeek, 4u);
}

// The image's intrinsic table carries every text intrinsic, bound to the
// routine the text layer enters for it.
TEST_F(TextAndTimeLayerBootTest, TheImagesIntrinsicTableHasTheTextIntrinsicsBoundToTheirRoutines) {
  world.harness.PowerOn();
  IntrinsicTable table = IntrinsicList();
  ASSERT_FALSE(table.IsNil());
  const auto names = TextIntrinsicNames();
  ASSERT_EQ(names.size(), 26u);
  std::vector<CodeWord> linked;
  for (const auto& [name, number] : names) {
    ASSERT_LE(number, table.Count()) << name;
    linked.push_back(table.Entry(number).code);
  }
  // and the transcoder lookup, which the transcoders' definition declares.
  ASSERT_LE(kNewTranscoderIntrinsic.Value(), table.Count());
  const CodeWord newTranscoder = table.Entry(kNewTranscoderIntrinsic.Value()).code;
  EnterTextIntrinsics(table);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_NE(linked[i], 0u) << names[i].first;
    EXPECT_EQ(linked[i], table.Entry(names[i].second).code) << names[i].first;
  }
  EXPECT_NE(newTranscoder, 0u);
  EXPECT_EQ(newTranscoder, table.Entry(kNewTranscoderIntrinsic.Value()).code);
}

// What a transcoder makes of a whole source, with its result and counts.
struct Conversion {
  uint32_t result = 0;
  uint32_t sourceCount = 0;
  std::vector<uint8_t> target;
  bool operator==(const Conversion&) const = default;
};

// Every byte, or every character, as the source of a transcoder whose source
// has units of unitSize bytes.
std::vector<uint8_t> EverySourceUnit(uint32_t unitSize) {
  std::vector<uint8_t> source;
  for (uint32_t value = 0; value < (unitSize == 1 ? 0x100u : 0x10000u); ++value) {
    if (unitSize == 2) source.push_back(uint8_t(value >> 8));
    source.push_back(uint8_t(value));
  }
  return source;
}

template <class Transcode>
Conversion Convert(const std::vector<uint8_t>& source, uint32_t unitSize, Transcode&& convert) {
  Conversion made;
  made.sourceCount = uint32_t(source.size()) / unitSize;
  uint32_t targetCount = made.sourceCount * 8;
  made.target.assign(targetCount * 2, 0);
  made.result = convert(source.data(), &made.sourceCount, made.target.data(), &targetCount);
  made.target.resize(targetCount * (unitSize == 1 ? 2 : 1));
  return made;
}

// The image's transcoders are those of the tables in the text layer's
// source, listed in their order: each converts every byte or character as
// its table does.
TEST_F(TextAndTimeLayerBootTest, TheTranscodersAreListedAndConvertAsTheirTables) {
  iTranscoderList = iFromOrvik8BitTranscoder = RAMReference(0x1234);  // whatever an earlier world left
  world.harness.PowerOn();
  const auto descriptions = SystemTranscoderDescriptions();
  ASSERT_FALSE(iTranscoderList.IsNil());
  ASSERT_EQ(list_support::CountOf(iTranscoderList), descriptions.size());
  EXPECT_TRUE(Object_IsIndexical(iFromOrvik8BitTranscoder));
  EXPECT_EQ(Object_DirectID(ObjectList_At(iTranscoderList, 1)), Object_DirectID(iFromOrvik8BitTranscoder));
  for (uint32_t i = 0; i < descriptions.size(); ++i) {
    const TranscoderDescription& d = descriptions[i];
    SCOPED_TRACE(i + 1);
    RAMReference listed = ObjectList_At(iTranscoderList, i + 1);
    ASSERT_TRUE(Object_Implements(listed, kSystemTranscoderClass));
    uint32_t sourceUnit = 0, targetUnit = 0;
    EncodingUnitSizes(listed, &sourceUnit, &targetUnit);
    ASSERT_EQ(sourceUnit, d.sourceEncoding == kUnicode11Encoding ? 2u : 1u);
    RAMReference table = Object_NewTransient(ClassNumber(1), 0);
    Object_AppendBytes(table, d.table.data(), uint32_t(d.table.size()));
    const std::vector<uint8_t> source = EverySourceUnit(sourceUnit);
    Conversion linked = Convert(source, sourceUnit, [&](const void* from, uint32_t* count, void* to, uint32_t* room) {
      return TranscodeText(listed, from, count, nullptr, nullptr, to, room);
    });
    Conversion expected = Convert(source, sourceUnit, [&](const void* from, uint32_t* count, void* to, uint32_t* room) {
      return TranscodeWithTable(Object_PeekExtra(table), d.flags, from, count, nullptr, nullptr, to, room);
    });
    EXPECT_EQ(linked.result, 0u);
    EXPECT_EQ(linked.sourceCount, source.size() / sourceUnit);
    EXPECT_TRUE(linked == expected);
    // The lookup finds it (the ASCII encoder only with flag bit 1) and
    // copies it with the caller's flags.
    RAMReference found = NewTranscoder(d.sourceEncoding, d.targetEncoding, d.flags & ~1u);
    ASSERT_FALSE(found.IsNil());
    EXPECT_NE(found, listed);
  }
  EXPECT_TRUE(NewTranscoder(kUnicode11Encoding, kASCIIEncoding, 0).IsNil());
  EXPECT_TRUE(NewTranscoder(kLatin1Encoding, kASCIIEncoding, 2).IsNil());
}

// A few conversions written out by hand, through the image's objects.
TEST_F(TextAndTimeLayerBootTest, TheImagesTranscodersGiveTheCharactersOfTheirSets) {
  world.harness.PowerOn();
  const uint8_t bytes[] = {0x41, 0x80, 0xE9, 0x87};
  char16_t characters[4] = {};
  ConvertFromOrvik8Bit(bytes, characters, 4);
  EXPECT_EQ(std::u16string(characters, 4), std::u16string(u"A\u2014\u00E9\u2122"));

  RAMReference latin1 = NewTranscoder(kUnicode11Encoding, kLatin1Encoding, 0);
  const char16_t unmapped[] = {u'a', 0x0101, u'b'};
  uint8_t target[8] = {};
  uint32_t sourceCount = 3, targetCount = 8;
  EXPECT_EQ(TranscodeText(latin1, unmapped, &sourceCount, nullptr, nullptr, target, &targetCount), 2u);
  EXPECT_EQ(sourceCount, 1u);
  EXPECT_EQ(targetCount, 1u);

  RAMReference ascii = NewTranscoder(kUnicode11Encoding, kASCIIEncoding, 3);
  const char16_t marks[] = {0x2122, 0x00C4, 0x0416};
  sourceCount = 3, targetCount = 8;
  EXPECT_EQ(TranscodeText(ascii, marks, &sourceCount, nullptr, nullptr, target, &targetCount), 0u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(target), targetCount), "(TM)Ae?");

  RAMReference roman = NewTranscoder(kExtendedRomanEncoding, kUnicode11Encoding, 1);
  const uint8_t romanBytes[] = {0xDB, 0xBD};
  sourceCount = 2, targetCount = 2;
  EXPECT_EQ(TranscodeText(roman, romanBytes, &sourceCount, nullptr, nullptr, characters, &targetCount), 0u);
  EXPECT_EQ(std::u16string(characters, 2), std::u16string(u"\u00A4\u2126"));
}

// Each method the C++ tables give the class is the one the image's class
// object dispatches to for an object of it (but LocaleCode, which the image
// answers with the class's automatic getter of its own field).
void ExpectTheImageDispatchesAsTheTables(RAMReference object, std::span<const SystemMethod> methods) {
  for (const SystemMethod& m : methods) {
    if (m.number == kLocaleCodeOperation.Value()) continue;
    ArgumentWord receiver = object.Value();
    uint32_t cachedRegister = 0;
    EXPECT_EQ(ResolveObjectMethod(receiver, m.number, cachedRegister), m.code) << "operation 0x" << std::hex << m.number;
  }
}

RAMReference TextOf(const char16_t* characters) {
  return NewTextFromCharacters(characters, uint32_t(std::char_traits<char16_t>::length(characters)));
}

// The characters of a text, or "nil".
std::u16string Characters(RAMReference text) {
  if (text.IsNil()) return u"nil";
  TextRange range{0, HasText_TextLength(text)};
  std::u16string characters(range.length, u'\0');
  CopyTextRangeToBuffer(text, &range, characters.data());
  return characters;
}

// The sort orders are classes of the image: the locale's collation made
// with its tables answers through the image's methods and intrinsics as
// the collation's own code does.
TEST_F(TextAndTimeLayerBootTest, TheSortOrdersIntrinsicsAndMethodsAnswerAsTheCollation) {
  world.harness.PowerOn();
  const RAMReference order = MakeUSSortOrder();
  for (ClassNumber number : {kHasSortOrderClass, kHasSearchCriteriaClass, kHasContactSortOrderClass, kHasLocaleClass})
    EXPECT_TRUE(Object_Implements(order, number)) << number.Value();
  EXPECT_FALSE(Object_Implements(order, kForwardSortOrderClass));
  // The contact lists' fields are the object's first two words.
  EXPECT_EQ(Object_PeekMixin(order, kHasContactSortOrderClass), Locator::Of(order).DereferenceIfIndirect());
  ExpectTheImageDispatchesAsTheTables(order, SystemTextComparisonOperations());
  const RAMReference binary = Object_NewTransient(kBinarySortOrderClass, 0);
  ExpectTheImageDispatchesAsTheTables(binary, BinarySortOrderOperations());

  // The two intrinsics, by the image's table, against the code and the
  // values the locale's tables give.
  struct Initial {
    const char16_t* text;
    uint32_t value;
  } initials[] = {{u"apple", 1}, {u"Apple", 1}, {u"\u00C9clair", 5}, {u"zebra", 26}, {u"0", 32},
                  {u"9 lives", 41},  {u"'tis", 48}, {u" space", 0},  {u"", 0},       {u"!", 0}};
  for (const Initial& row : initials) {
    SCOPED_TRACE(std::string(TextToString(TextOf(row.text))));
    const RAMReference text = TextOf(row.text);
    const uint32_t linked = uint32_t(Intrinsic(kInitialSortValueIntrinsic, order.Value(), Arguments(text.Value())));
    EXPECT_EQ(linked, row.value);
    EXPECT_EQ(linked, SystemTextComparison_InitialSortValue(order, text));
  }
  for (uint32_t value = 0; value <= 52; ++value) {
    SCOPED_TRACE(value);
    const RAMReference linked(uint32_t(Intrinsic(kSortValueToTextIntrinsic, order.Value(), Arguments(value))));
    EXPECT_EQ(Characters(linked), Characters(SystemTextComparison_SortValueToText(order, value)));
  }
  EXPECT_EQ(Characters(RAMReference(uint32_t(Intrinsic(kSortValueToTextIntrinsic, order.Value(), Arguments(1))))), u"A");
  EXPECT_EQ(Characters(RAMReference(uint32_t(Intrinsic(kSortValueToTextIntrinsic, order.Value(), Arguments(32))))),
            u"0");
  EXPECT_EQ(Characters(RAMReference(uint32_t(Intrinsic(kSortValueToTextIntrinsic, order.Value(), Arguments(0))))),
            u"nil");

  // A few of the operations by dispatch.
  auto compare = [&](const char16_t* a, const char16_t* b) {
    return ResultOf(ObjectMethod(order.Value(), kCompareTextBySortOrderOperation,
                                 Arguments(TextOf(a).Value(), TextOf(b).Value())));
  };
  EXPECT_EQ(compare(u"a", u"A"), -3);
  EXPECT_EQ(compare(u"e", u"\u00E9"), -2);
  EXPECT_EQ(compare(u"b", u"a"), 1);
  EXPECT_TRUE(ObjectMethod(order.Value(), kIsTextSimilarBySortOrderOperation,
                           Arguments(TextOf(u"R\u00E9sum\u00E9").Value(), TextOf(u"resume").Value())));
  EXPECT_EQ(ObjectMethod(order.Value(), kContactListIndexOperation, Arguments(TextOf(u"Zoe").Value())),
            SystemTextComparison_ContactListIndex(order, TextOf(u"Zoe")));
  EXPECT_EQ(ObjectMethod(order.Value(), kDefaultListIndexOperation), kUSDefaultListIndex);
  EXPECT_EQ(ObjectMethod(order.Value(), kContactListIndexOperation, Arguments(TextOf(u" x").Value())),
            kUSDefaultListIndex);
  EXPECT_EQ(Characters(RAMReference(uint32_t(ObjectMethod(order.Value(), kContactListTitleOperation, Arguments(1))))),
            Characters(SystemTextComparison_ContactListTitle(order, 1)));
}

// The image's texts have the text holder's methods: every method of the
// text tables is the one the image dispatches to, and a text made in the
// image answers the operations and the delegating intrinsics.
TEST_F(TextAndTimeLayerBootTest, TheImagesTextsAnswerTheTextOperations) {
  world.harness.PowerOn();
  const RAMReference text = NewText();
  ASSERT_FALSE(text.IsNil());
  EXPECT_TRUE(IsFormat2(text)) << "the image's Init makes a new text of the short form";
  ExpectTheImageDispatchesAsTheTables(text, TextClassOperations());

  ObjectMethod(text.Value(), kAppendLiteralOperation, Arguments("Line one"));
  const char16_t more[] = u"\nsecond";
  ObjectMethod(text.Value(), kAppendCharactersOperation, Arguments(more, 7));
  EXPECT_EQ(ObjectMethod(text.Value(), kTextLengthOperation), 15u);
  EXPECT_EQ(ObjectMethod(text.Value(), kLinesOperation), 2u);
  EXPECT_EQ(ObjectMethod(text.Value(), kCharacterAfterOperation, Arguments(5)), uint32_t(u'o'));
  EXPECT_EQ(ObjectMethod(text.Value(), kCharacterAfterOperation, Arguments(15)), 0u);
  const RAMReference line(uint32_t(ObjectMethod(text.Value(), kCopyLineOperation, Arguments(2))));
  EXPECT_EQ(Characters(line), u"second");
  const RAMReference copy(uint32_t(ObjectMethod(text.Value(), kCopyTextOperation)));
  EXPECT_EQ(Characters(copy), u"Line one\nsecond");
  EXPECT_TRUE(Intrinsic(kIsTextIdenticalIntrinsic, text.Value(), Arguments(copy.Value())));
  EXPECT_FALSE(Intrinsic(kIsTextIdenticalIntrinsic, text.Value(), Arguments(line.Value())));

  // The intrinsic's buffer holds the characters high byte first.
  TextRange range{5, 3};
  uint8_t buffer[6] = {};
  Intrinsic(kCopyTextRangeToBufferIntrinsic, text.Value(), Arguments(&range, buffer));
  EXPECT_EQ(range.length, 3u);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 6), (std::vector<uint8_t>{0, 'o', 0, 'n', 0, 'e'}));

  const char16_t replaced[] = {u'S', 0x00E9, u'e'};
  ObjectMethod(text.Value(), kReplaceTextWithCharactersOperation, Arguments(replaced, 3));
  EXPECT_EQ(Characters(text), u"S\u00E9e");

  // Without a sort order the delegating intrinsics fall back; with the
  // locale's they answer through it. (The boot bound the locale's.)
  iDefaultSortOrder = iDefaultSearchCriteria = iDefaultCaseConverter = nilObject;
  const RAMReference lower = TextOf(u"see");
  EXPECT_EQ(int32_t(uint32_t(Intrinsic(kCompareTextCharactersIntrinsic, text.Value(), Arguments(lower.Value())))), 1);
  EXPECT_FALSE(Intrinsic(kIsTextSimilarIntrinsic, text.Value(), Arguments(lower.Value())));
  EXPECT_FALSE(Intrinsic(kContainsTextIntrinsic, text.Value(), Arguments(TextOf(u"e").Value())));
  MakeUSSortOrder();
  EXPECT_EQ(int32_t(uint32_t(Intrinsic(kCompareTextCharactersIntrinsic, lower.Value(), Arguments(text.Value())))), -1);
  EXPECT_EQ(int32_t(uint32_t(Intrinsic(kCompareTextCharactersIntrinsic, text.Value(), Arguments(lower.Value())))), 1);
  EXPECT_TRUE(Intrinsic(kIsTextSimilarIntrinsic, text.Value(), Arguments(lower.Value())));
  TextRange found{};
  EXPECT_TRUE(Intrinsic(kFindTextIntrinsic, text.Value(),
                        Arguments(TextOf(u"E").Value(), nullptr, 0x0F000FFFu, &found)));
  EXPECT_EQ(found.start, 1u);
  EXPECT_EQ(found.length, 1u);
  EXPECT_TRUE(Intrinsic(kContainsTextIntrinsic, text.Value(), Arguments(TextOf(u"SEE").Value())));
  const RAMReference comparable(uint32_t(Intrinsic(kMakeComparableIntrinsic, TextOf(u" S\u00E9e-Saw ").Value())));
  EXPECT_EQ(Characters(comparable), u"seesaw");
  const RAMReference upper(uint32_t(Intrinsic(kMakeUppercaseIntrinsic, text.Value(), Arguments(0))));
  EXPECT_TRUE(IsTextIdentical(upper, text)) << "no case converter is bound: a plain copy";
}

// The image defines the text style, a style whose fields its class lays
// out: a text of the image keeps a text style as the mark of a range, and
// an object of another class in its style list counts as no style.
TEST_F(TextAndTimeLayerBootTest, TheImagesTextsKeepTextStylesOfTheImagesClass) {
  iMarkSameAsContextConstant = RAMReference(0x1234);  // whatever an earlier world left
  world.harness.PowerOn();
  ASSERT_FALSE(iMarkSameAsContextConstant.IsNil()) << "a mark is ended by a change to the style in effect";
  EXPECT_TRUE(Object_IsIndexical(iMarkSameAsContextConstant));
  const RAMReference style = Object_NewTransient(kTextStyleClass, 0);
  EXPECT_TRUE(Object_Implements(style, ClassNumber(116)));
  // The colour, the chosen font, the canvas's pixel size, the request, and
  // four halfwords: alignment, leading, spread and extra space.
  EXPECT_EQ(Object_FixedSizeByClassNumber(kTextStyleClass), 24u);
  const RAMReference text = TextOf(u"plain bold plain");
  const TextRange bold{6, 4};
  Text_MarkTextRange(text, &bold, style);
  TextRange extent{};
  const TextRange inside{7, 1};
  const RAMReference mark = Text_TextRangeMark(text, &inside, &extent);
  EXPECT_TRUE(Object_Implements(mark, kTextStyleClass)) << "the text keeps a shared copy of the style";
  EXPECT_EQ(extent.start, 7u);
  EXPECT_EQ(extent.length, 3u) << "the mark ends where the range did";
  const TextRange after{10, 1};
  EXPECT_TRUE(Text_TextRangeMark(text, &after, &extent).IsNil());
  EXPECT_EQ(Characters(text), u"plain bold plain");

  const RAMReference other = TextOf(u"not a style");
  const RAMReference second = TextOf(u"plain other");
  const TextRange word{6, 5};
  Text_MarkTextRange(second, &word, other);
  const TextRange inWord{7, 1};
  EXPECT_TRUE(Text_TextRangeMark(second, &inWord, &extent).IsNil());
}

// The extra data of an object, whole.
std::vector<uint8_t> ExtraBytes(RAMReference object) {
  const Address extra = Object_PeekExtra(object);
  std::vector<uint8_t> bytes(Object_ExtraSize(object));
  for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = Board::Load8(extra + i);
  return bytes;
}

// The object a field word of an object of the image names.
RAMReference ReferenceAt(RAMReference object, uint32_t offset) {
  const Address fields = Locator::Of(object).DereferenceIfIndirect();
  const uint32_t word = Board::Load32(fields + offset);
  if (word == 0 || IsUsableReference(word)) return RAMReference(word);
  return MakeROMReferenceUsable(fields + offset, ROMReference(word));
}

// The boot binds the locale's sort order, which is also its search
// criteria: an object of the image whose tables are those of the
// collation's code, so that it compares, indexes and finds as the order
// the code makes from them.
TEST_F(TextAndTimeLayerBootTest, TheBootBindsTheLocalesSortOrderWhichComparesAsTheCollationsTables) {
  iDefaultSortOrder = iDefaultSearchCriteria = RAMReference(0x1234);  // whatever an earlier world left
  world.harness.PowerOn();
  const RAMReference booted = iDefaultSortOrder;
  ASSERT_FALSE(booted.IsNil());
  EXPECT_TRUE(Object_IsIndexical(booted));
  ASSERT_TRUE(Object_Implements(booted, kSystemTextComparisonClass));
  EXPECT_EQ(Object_DirectID(iDefaultSearchCriteria), Object_DirectID(booted));
  ExpectTheImageDispatchesAsTheTables(booted, SystemTextComparisonOperations());
  // Its table is the code's, byte for byte (the field after the contact
  // lists' two words and the locale code).
  const RAMReference sortTable = ReferenceAt(booted, 12);
  ASSERT_FALSE(sortTable.IsNil());
  EXPECT_EQ(ExtraBytes(sortTable), USCollationTable());
  EXPECT_EQ(Characters(RAMReference(uint32_t(ObjectMethod(booted.Value(), kLocaleCodeOperation)))), u"USA");

  const RAMReference made = MakeUSSortOrder();
  iDefaultSortOrder = iDefaultSearchCriteria = booted;
  struct Pair {
    const char16_t* a;
    const char16_t* b;
    int32_t level;  // as the collation gives it
  } pairs[] = {
      {u"a", u"A", -3},         {u"e", u"\u00E9", -2},    {u"a", u"b", -1},      {u"ab", u"a b", -3},
      {u"ab", u"ab ", -1},      {u"ss", u"\u00DF", -2},   {u"z", u"0", -1},      {u"9", u"'", -1},
      {u"'", u"!", -1},         {u"Smith", u"smith", 3},  {u"abc", u"abc", 0},   {u"a\nb", u"a\nc", -1},
      {u"a\nb", u"a", 1},       {u"R\u00E9sum\u00E9", u"resume", 2},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(TextToString(TextOf(p.a))) + " / " + std::string(TextToString(TextOf(p.b))));
    const RAMReference a = TextOf(p.a), b = TextOf(p.b);
    const int32_t linked =
        ResultOf(ObjectMethod(booted.Value(), kCompareTextBySortOrderOperation, Arguments(a.Value(), b.Value())));
    EXPECT_EQ(linked, p.level);
    EXPECT_EQ(linked, SystemTextComparison_CompareTextBySortOrder(made, a, b));
    // The text operations reach it through the indexical.
    EXPECT_EQ(HasText_CompareTextCharacters(a, b), (p.level > 0) - (p.level < 0));
  }
  EXPECT_TRUE(HasText_IsTextSimilar(TextOf(u"R\u00E9sum\u00E9"), TextOf(u"RESUME")));
  EXPECT_FALSE(HasText_IsTextSimilar(TextOf(u"resume"), TextOf(u"resume ")));
  EXPECT_EQ(Characters(HasText_MakeComparable(TextOf(u" S\u00E9e-Saw "))), u"seesaw");

  // Its texts and index tables are the code's: every sort value's index
  // text and contact list, and the lists' titles.
  for (uint32_t value = 0; value <= 52; ++value) {
    SCOPED_TRACE(value);
    EXPECT_EQ(Characters(SystemTextComparison_SortValueToText(booted, value)),
              Characters(SystemTextComparison_SortValueToText(made, value)));
  }
  for (const char16_t* name : {u"Ann", u"\u00C9mile", u"zoe", u"7 Dwarfs", u"'Arry", u" space", u"!"}) {
    SCOPED_TRACE(std::string(TextToString(TextOf(name))));
    EXPECT_EQ(SystemTextComparison_ContactListIndex(booted, TextOf(name)),
              SystemTextComparison_ContactListIndex(made, TextOf(name)));
  }
  for (uint32_t list = 0; list <= kUSNumberOfContactLists; ++list)
    EXPECT_EQ(Characters(SystemTextComparison_ContactListTitle(booted, list)),
              Characters(SystemTextComparison_ContactListTitle(made, list)));
  EXPECT_EQ(ObjectMethod(booted.Value(), kContactListIndexOperation, Arguments(TextOf(u" x").Value())),
            kUSDefaultListIndex);
}

// The bound search criteria find through the text operations.
TEST_F(TextAndTimeLayerBootTest, TheBoundSearchCriteriaFindUnderTheSearchMask) {
  world.harness.PowerOn();
  ASSERT_FALSE(iDefaultSearchCriteria.IsNil());
  struct Case {
    const char16_t* text;
    const char16_t* pattern;
    uint32_t mask;
    bool found;
    TextRange at;
  } cases[] = {
      {u"Caf\u00E9", u"E", kLetterLevelSearchMask, true, {3, 1}},
      {u"Caf\u00E9", u"E", 0, false, {}},
      {u"John Smith", u"SMITH", kLetterLevelSearchMask, true, {5, 5}},
      {u"John Smith", u"SMITH", kBeginsWithSearchMask, false, {}},
      {u"John Smith", u"jo", kBeginsWithSearchMask, true, {0, 2}},
      {u"strasse", u"\u00DF", kLetterLevelSearchMask, true, {4, 2}},
      {u"ab", u"a b", kLetterLevelSearchMask, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(TextToString(TextOf(c.text))) + " / " + std::string(TextToString(TextOf(c.pattern))));
    TextRange found{99, 99};
    ASSERT_EQ(HasText_FindText(TextOf(c.text), TextOf(c.pattern), nullptr, c.mask, &found), c.found);
    if (!c.found) continue;
    EXPECT_EQ(found.start, c.at.start);
    EXPECT_EQ(found.length, c.at.length);
  }
  EXPECT_TRUE(HasText_ContainsText(TextOf(u"Cr\u00E8me br\u00FBl\u00E9e"), TextOf(u"BRULEE")));
}

// The boot binds the locale's case converter and its table, objects of the
// image: the table is the code's and the converter upper-cases every
// character as the code's table does.
TEST_F(TextAndTimeLayerBootTest, TheBootBindsTheLocalesCaseConverterWhichUppercasesByTheCodesTable) {
  iDefaultCaseConverter = iUppercaseTable = RAMReference(0x1234);  // whatever an earlier world left
  world.harness.PowerOn();
  ASSERT_FALSE(iDefaultCaseConverter.IsNil());
  ASSERT_FALSE(iUppercaseTable.IsNil());
  EXPECT_TRUE(Object_IsIndexical(iDefaultCaseConverter));
  for (ClassNumber number : {kSystemCaseConverterClass, ClassNumber(714), kHasLocaleClass})
    EXPECT_TRUE(Object_Implements(iDefaultCaseConverter, number)) << number.Value();
  ExpectTheImageDispatchesAsTheTables(iDefaultCaseConverter, SystemCaseConverterOperations());
  const std::vector<uint8_t> table = USUppercaseTable();
  EXPECT_EQ(ExtraBytes(iUppercaseTable), table);
  // The converter's second field is the bound table.
  EXPECT_EQ(Object_DirectID(ReferenceAt(iDefaultCaseConverter, 4)), Object_DirectID(iUppercaseTable));
  EXPECT_EQ(Characters(RAMReference(uint32_t(ObjectMethod(iDefaultCaseConverter.Value(), kLocaleCodeOperation)))),
            u"USA");

  struct Case {
    const char16_t* text;
    bool initialOnly;
    const char16_t* upper;
  } cases[] = {
      {u"stra\u00DFe", false, u"STRASSE"},  {u"\u00FF", false, u"\u0178"},
      {u"\u03C2", false, u"\u03C2"},         {u"\u017F", false, u"S"},
      {u"\u01C6", true, u"\u01C5"},          {u"hello world", true, u"Hello world"},
      {u" hello", true, u" hello"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(TextToString(TextOf(c.text))));
    EXPECT_EQ(Characters(RAMReference(uint32_t(
                  Intrinsic(kMakeUppercaseIntrinsic, TextOf(c.text).Value(), Arguments(uint32_t(c.initialOnly)))))),
              c.upper);
  }

  // Every character but the one that becomes two, in one text.
  std::u16string every;
  for (uint32_t c = 1; c <= 0xFFFF; ++c)
    if (c != 0x00DF) every += char16_t(c);
  const RAMReference codeTable = Object_NewTransient(ClassNumber(1), 0);
  Object_AppendBytes(codeTable, table.data(), uint32_t(table.size()));
  std::u16string expected;
  for (char16_t c : every) expected += UppercaseByTable(Object_PeekExtra(codeTable), c);
  const std::u16string upper = Characters(MakeUppercase(TextOf(every.c_str()), false));
  ASSERT_EQ(upper.size(), expected.size());
  size_t differing = 0;
  for (size_t i = 0; i < upper.size(); ++i)
    if (upper[i] != expected[i] && differing++ < 5) ADD_FAILURE() << "character 0x" << std::hex << uint32_t(every[i]);
  EXPECT_EQ(differing, 0u);
  EXPECT_NE(upper, every);
}

// Every object of a locale answers LocaleCode, which the locale mixin
// declares once, from the field its own class keeps it in.
TEST_F(TextAndTimeLayerBootTest, EachLocaleObjectAnswersItsLocaleCodeFromItsOwnField) {
  world.harness.PowerOn();
  struct Row {
    ClassNumber objectClass;
    uint32_t fieldOffset;
  } rows[] = {
      {kSystemTextComparisonClass, 8},
      {kBinarySortOrderClass, 0},
      {kSystemCaseConverterClass, 0},
      {kSystemNumberFormatterClass, 4},
      {kSystemDateTimeFormatterClass, 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.objectClass.Value());
    const RAMReference object = Object_NewTransient(row.objectClass, 0);
    EXPECT_TRUE(Object_Implements(object, kHasLocaleClass));
    EXPECT_EQ(Characters(RAMReference(uint32_t(ObjectMethod(object.Value(), kLocaleCodeOperation)))), u"nil");
    const std::u16string code = u"xx-" + std::u16string(1, char16_t(u'A' + row.fieldOffset));
    Object_BeginModifyMultiple(object);
    Board::Store32(Locator::Of(object).DereferenceIfIndirect() + row.fieldOffset, TextOf(code.c_str()).Value());
    Object_EndModifyMultiple(object);
    EXPECT_EQ(Characters(RAMReference(uint32_t(ObjectMethod(object.Value(), kLocaleCodeOperation)))), code);
  }
  // The locale object is one of them too; its code is made from its names.
  const RAMReference locale = Object_NewTransient(kSystemLocaleClass, 0);
  EXPECT_TRUE(Object_Implements(locale, kHasLocaleClass));
  Object_BeginModifyMultiple(locale);
  Board::Store32(Locator::Of(locale).DereferenceIfIndirect() + SystemLocaleFields::localeNamesOffset,
                 TextOf(u"English\nUnited States\nen\nUS").Value());
  Object_EndModifyMultiple(locale);
  EXPECT_EQ(Characters(RAMReference(uint32_t(ObjectMethod(locale.Value(), kLocaleCodeOperation)))), u"en-US");
}

// The boot binds the locale's number formatter and date-time formatter,
// objects of the image: the formatter holds the texts and values of the
// code's built-in formatter, reaches its numerals through the bound number
// formatter, and writes and reads dates and times through the image's
// methods as the locale's words and templates give them.
TEST_F(TextAndTimeLayerBootTest, TheBootBindsTheLocalesFormattersWhichWriteDatesAndTimesInItsWords) {
  iDefaultNumberFormatter = iDefaultDateTimeFormatter = RAMReference(0x1234);  // whatever an earlier world left
  world.harness.PowerOn();
  ASSERT_FALSE(iDefaultDateTimeFormatter.IsNil());
  ASSERT_FALSE(iDefaultNumberFormatter.IsNil());
  EXPECT_TRUE(Object_IsIndexical(iDefaultDateTimeFormatter));
  EXPECT_TRUE(Object_IsIndexical(iDefaultNumberFormatter));
  for (ClassNumber number : {kSystemDateTimeFormatterClass, kDateTimeFormatterClass, kHasLocaleClass})
    EXPECT_TRUE(Object_Implements(iDefaultDateTimeFormatter, number)) << number.Value();
  EXPECT_TRUE(Object_Implements(iDefaultNumberFormatter, kSystemNumberFormatterClass));
  const RAMReference f = iDefaultDateTimeFormatter;
  EXPECT_EQ(Object_DirectID(ReferenceAt(f, 0)), Object_DirectID(iDefaultCalendar));
  EXPECT_EQ(Object_DirectID(ReferenceAt(f, 20)), Object_DirectID(iDefaultNumberFormatter));
  EXPECT_EQ(Board::Load32(Locator::Of(f).DereferenceIfIndirect() + 16), built_in_formatter::kFormatterFlags);
  for (const BuiltInFormatterText& text : BuiltInDateTimeFormatterTexts())
    EXPECT_EQ(Characters(ReferenceAt(f, text.offset)), text.characters) << text.field;
  const Address fields = Locator::Of(f).DereferenceIfIndirect();
  for (const BuiltInFormatterCharacter& c : BuiltInDateTimeFormatterCharacters())
    EXPECT_EQ(Board::Load16(fields + c.offset), c.character) << c.field;

  // The formatter's own methods are the code's routines; its getters the
  // image's automatic ones over the same fields.
  const std::set<uint32_t> own = {kFormatDateOperation.Value(), kFormatTimeOperation.Value(), kScanTimeOperation.Value(),
                                  kMinutesSeparatorOperation.Value(), kValidTimeCharacterOperation.Value()};
  for (const SystemMethod& m : SystemDateTimeFormatterOperations()) {
    if (!own.contains(m.number)) continue;
    ArgumentWord receiver = f.Value();
    uint32_t cachedRegister = 0;
    EXPECT_EQ(ResolveObjectMethod(receiver, m.number, cachedRegister), m.code) << "operation 0x" << std::hex << m.number;
  }
  EXPECT_EQ(ObjectMethod(f.Value(), kFirstDayOfFormattedWeekOperation), 1u);
  EXPECT_EQ(ObjectMethod(f.Value(), kNumericDateFormatOperation), 0u);
  EXPECT_EQ(ObjectMethod(f.Value(), kShowEightDaysInWeekOperation) & 0xFF, 1u);
  EXPECT_EQ(ObjectMethod(f.Value(), kDisplay24HourTimeOperation) & 0xFF, 0u);
  EXPECT_EQ(ObjectMethod(f.Value(), kShowAMPMBeforeTimeOperation) & 0xFF, 0u);
  EXPECT_EQ(Characters(RAMReference(uint32_t(ObjectMethod(f.Value(), kLocaleCodeOperation)))), u"en-US");
  EXPECT_EQ(Characters(RAMReference(uint32_t(ObjectMethod(f.Value(), kMinutesSeparatorOperation)))), u":");

  SetLocalDateAndTime(49336, 10 * 3600000);  // Wednesday 15 December 1993, 10:00
  struct Date {
    uint32_t flags;
    const char16_t* text;
  } dates[] = {
      {0, u"Wednesday, December 15, 1993"}, {4, u"12/15/93"}, {9, u"Dec. \u201993"},
      {5, u"Week of December 15, 1993"},    {0x100, u"today"}, {18, u"nil"},
  };
  for (const Date& d : dates) {
    SCOPED_TRACE(d.flags);
    EXPECT_EQ(Characters(DateAsTextWithFormat(49336, d.flags)), d.text);
  }
  EXPECT_EQ(Characters(DateAsTextWithFormat(49337, 0x100)), u"tomorrow");
  struct Time {
    uint32_t time, flags;
    const char16_t* text;
  } times[] = {
      {0, 0, u"12:00 a.m."},        {13 * 3600000 + 5 * 60000, 0, u"1:05 p.m."}, {15 * 3600000, 2, u"3 p.m."},
      {43200000, 0x2000, u"noon"}, {90000000, 3, u"25:00"},                      {0, 8, u"nil"},
  };
  for (const Time& t : times) {
    SCOPED_TRACE(t.time);
    EXPECT_EQ(Characters(TimeAsTextWithFormat(t.time, t.flags)), t.text);
  }
  struct Scan {
    const char16_t* text;
    uint32_t result, time;
  } scans[] = {
      {u"7:30", 1, 19 * 3600000 + 30 * 60000}, {u"7:30 am", 2, 7 * 3600000 + 30 * 60000},
      {u"12 am", 2, 0},                        {u"12 pm", 2, 12 * 3600000},
      {u"noon", 2, 12 * 3600000},              {u"25", 0, 0xDEAD},
  };
  for (const Scan& c : scans) {
    SCOPED_TRACE(std::string(TextToString(TextOf(c.text))));
    uint32_t time = 0xDEAD, consumed = 0;
    EXPECT_EQ(TextToTime(TextOf(c.text), &time, &consumed), c.result);
    EXPECT_EQ(time, c.time);
  }
  uint32_t start = 0, end = 0, consumed = 0;
  ASSERT_TRUE(TextToTimeRange(TextOf(u"9-5"), &start, &end, &consumed));
  EXPECT_EQ(start, 9u * 3600000);
  EXPECT_EQ(end, 17u * 3600000);
  EXPECT_EQ(consumed, 3u);

  // The image's intrinsic table carries DateTime's forwarding intrinsics.
  EXPECT_EQ(Characters(RAMReference(uint32_t(Intrinsic(kDateAsTextWithFormatIntrinsic, 49336u, Arguments(5u))))),
            u"Week of December 15, 1993");
  EXPECT_EQ(Characters(RAMReference(uint32_t(Intrinsic(kTimeAsTextWithFormatIntrinsic, 43200000u, Arguments(0x2000u))))),
            u"noon");
  uint32_t time = 0;
  EXPECT_EQ(Intrinsic(kTextToTimeIntrinsic, TextOf(u"12 pm").Value(), Arguments(&time, &consumed)) & 0xFFFF, 2u);
  EXPECT_EQ(time, 12u * 3600000);
  EXPECT_EQ(consumed, 5u);
  ASSERT_TRUE(Intrinsic(kTextToTimeRangeIntrinsic, TextOf(u"9-0").Value(), Arguments(&start, &end, &consumed)) & 0xFF);
  EXPECT_EQ(start, 9u * 3600000);
  EXPECT_EQ(end, 24u * 3600000);

  // The numerals are the bound number formatter's.
  const auto integer = [](uint32_t value, uint32_t flags) {
    return Characters(RAMReference(uint32_t(
        ObjectMethod(iDefaultNumberFormatter.Value(), kFormatIntegerOperation, Arguments(value, 0u, flags)))));
  };
  EXPECT_EQ(integer(1234567, 0), u"1,234,567");
  EXPECT_EQ(integer(1993, 0x4003), u"1993");
  EXPECT_EQ(integer(5, 7), u"05");
  EXPECT_EQ(Characters(RAMReference(uint32_t(ObjectMethod(iDefaultNumberFormatter.Value(), kLocaleCodeOperation)))),
            u"en-US");
}

// The bound number formatter of the linked image reads its texts (the
// image's fields hold references into the image, which must be made usable
// first): every kind that takes a word, a suffix, a letter or the currency
// symbol gives the image's texts, through the formatter's operations and
// through the numeral intrinsics that go by it.
TEST_F(TextAndTimeLayerBootTest, TheLinkedImagesNumberFormatterGivesItsTexts) {
  world.harness.PowerOn();
  ASSERT_FALSE(iDefaultNumberFormatter.IsNil());
  const RAMReference formatter = iDefaultNumberFormatter;
  struct Integer {
    uint32_t magnitude;
    bool negative;
    uint32_t flags;
    const char16_t* text;
  } integers[] = {
      {0, false, 5, u"0 KB"},       {2048, false, 5, u"2 KB"},   {50, false, 5, u"<0.1 KB"},
      {500, false, 5, u"0.5 KB"},   {1048576, false, 5, u"1,024 KB"},
      {0, false, 8, u"zero"},       {5, false, 8, u"five"},      {12, false, 8, u"twelve"},
      {13, false, 8, u"13"},        {1, false, 6, u"B"},         {28, false, 6, u"BC"},
      {1234, false, 4, u"$1,234"},  {1234, true, 4, u"-$1,234"}, {7, false, 4, u"$7"},
  };
  for (const Integer& c : integers) {
    SCOPED_TRACE(std::to_string(c.magnitude) + " kind " + std::to_string(c.flags));
    EXPECT_EQ(Characters(RAMReference(uint32_t(ObjectMethod(
                  formatter.Value(), kFormatIntegerOperation, Arguments(c.magnitude, uint32_t(c.negative), c.flags))))),
              c.text);
  }
  struct Double {
    double value;
    int32_t width;
    uint32_t flags;
    const char16_t* text;
  } doubles[] = {
      {floating_point::QuietNaN(), 12, 0, u"Not a Number"}, {floating_point::QuietNaN(), 5, 0, u"NAN"},
      {floating_point::Infinity(), 12, 0, u"Infinity"},     {-floating_point::Infinity(), 12, 0, u"-Infinity"},
      {-floating_point::Infinity(), 4, 0, u"-INF"},         {1234.5678, 10, 0x2004, u"$1,234.57"},
  };
  for (const Double& c : doubles) {
    SCOPED_TRACE(std::string(TextToString(TextOf(c.text))));
    EXPECT_EQ(Characters(RAMReference(uint32_t(ObjectMethod(formatter.Value(), kFormatDoubleOperation,
                                                            Arguments(number_arguments::DoubleWord(c.value), c.width,
                                                                      -1, 0, c.flags))))),
              c.text);
  }
  // The numeral intrinsics of the image's table take the bound formatter.
  constexpr IntrinsicNumber kNumeralInKBytes{0x149}, kNumeralFromDouble{0xf6};
  EXPECT_EQ(Characters(RAMReference(uint32_t(Intrinsic(kNumeralInKBytes, 0u)))), u"0 KB");
  EXPECT_EQ(Characters(RAMReference(uint32_t(Intrinsic(kNumeralInKBytes, 2048u)))), u"2 KB");
  EXPECT_EQ(Characters(RAMReference(uint32_t(
                Intrinsic(kNumeralFromDouble, number_arguments::DoubleWord(floating_point::QuietNaN()), Arguments(12))))),
            u"Not a Number");
}

// The image's standard mapping names its placeholders with the text the
// code makes its own mapping from: a name changed in one alone would map
// that placeholder to another value, or to none.
TEST_F(TextAndTimeLayerBootTest, TheImagesStandardMappingHasTheCodesPlaceholderNames) {
  world.harness.PowerOn();
  ASSERT_FALSE(iStandardTextMapping.IsNil());
  EXPECT_TRUE(Object_Implements(iStandardTextMapping, kStandardTextMappingClass));
  const std::u16string names = Characters(ReferenceAt(iStandardTextMapping, 0));
  EXPECT_EQ(names, StandardTextMappingNames());
  EXPECT_EQ(std::count(names.begin(), names.end(), u'\n'), 22);
}

}  // namespace
