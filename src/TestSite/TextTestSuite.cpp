/*
 * Runs the seventeen numbered checks of the text system: sorting, finding, transcoding, case,
 * comparable forms and the storage of styled text. TextTestSuite_RunTest picks a test by number,
 * and the tests read most of their fixtures through the indexical globals below, which are
 * registered by name at install. A failed check is reported and the test goes on, so one run can
 * show several failures. Tests that change a system default put it back through Swapped, and the
 * tests for a particular country do nothing under another locale.
 */
#include "TestSite/TextTestSuite.h"

#include <iterator>
#include <string>
#include <string_view>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/SystemCaseConverter.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextComparison/SortOrder.h"
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"
#include "BuildingBlocks/Text/Transcoding/SystemTranscoder.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemLocale.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Debugging/DebugLiterals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/CheckAbort.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Utilities/Random.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "SystemNumbers.h"

// Fixtures written by WriteTextTestObjects. kIndexicals pairs the address of each global with its
// name, so the routines must be installed before a test reads one. The tests share these objects
// and must not change or destroy them; where a text has to grow, a copy is made first.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTextTestSuite;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSortingTestStrings;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSortingTestResults;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMakeComparableTestResults;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTestTextComparison;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSearchingTestTarget;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSearchingTestPoehra;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSearchingTestFlags;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSearchingTestResults;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSearchingTestExtender;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iJapaneseTextList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFrenchTextList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTestCaseConverter;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iUppercasingInput;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iUppercasedOutput;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTitlecasedOutput;

namespace {

constexpr const char* kSource = "TextTests";

// Test n has the name at n - 1. The order must therefore follow the cases of
// TextTestSuite_RunTest, and TextTestName takes its upper limit from the length of this array.
const char16_t* const kNames[] = {
    u"test sorting empty text objects",
    u"test sorting consistency",
    u"test sorting with system text comparison",
    u"test performance of binary sorting in system",
    u"test performance of binary sorting in package",
    u"test performance of system text sorting in package",
    u"test case sensitivity of finding",
    u"test prefix text finding",
    u"test system text comparison finding",
    u"test Orvik 8-bit conversion",
    u"test JIS conversion",
    u"test ASCII conversion with loose mappings",
    u"test Japanese sorting",
    u"test French sorting",
    u"test uppercasing",
    u"test making comparable",
    u"test cleaning up text objects",
};

// A failed check is reported with the check's own text and the test goes on.
void Check(bool holds, uint32_t line, const char* text) {
  if (!holds) ReportFailedCheck(kSource, line, text);
}
// This is a macro so that __LINE__ is the line of the check and not a line inside Check. Checks
// that run in a loop share one line, and there only the text can tell them apart.
#define TEXT_CHECK(condition, text) Check((condition), __LINE__, text)

// Sends the message to the object itself and keeps the low 32 bits of the answer. Callers that
// expect a signed number narrow it again, as CompareBySortOrder does.
uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
RAMReference SendForObject(RAMReference object, OperationNumber operation,
                           const ArgumentWords& arguments = kNoArguments) {
  return RAMReference(Send(object, operation, arguments));
}

// Makes a new text, which the tests destroy themselves when they have finished with it.
RAMReference Literal(const char16_t* characters) { return NewTextOfCharacters(characters); }

// Restores an indexical's global when the test that changed it ends, by
// whatever way it ends.
class Swapped {
 public:
  // The members are set before the body runs, so saved_ has the old value by the time the global
  // is overwritten. Copying is deleted because a second object would restore the global a second
  // time, possibly after someone else had changed it. The value swapped in must outlive this
  // object.
  Swapped(RAMReference& global, RAMReference value) : global_(global), saved_(global) { global_ = value; }
  ~Swapped() { global_ = saved_; }
  Swapped(const Swapped&) = delete;
  Swapped& operator=(const Swapped&) = delete;

 private:
  RAMReference& global_;
  RAMReference saved_;
};

// Answers false when there is no system locale or it has no country code. The tests that ask then
// return without reporting anything, so a run under another locale shows no failure for them. The
// country text is destroyed here after the comparison.
bool LocaleCountryIs(const char* code) {
  if (iSystemLocale.IsNil()) return false;
  const RAMReference country = SendForObject(iSystemLocale, operation_ISO3166CountryCode);
  const bool matches = !country.IsNil() && TextMatchesLiteral(country, code, true);
  if (!country.IsNil()) Object_Destroy(country);
  return matches;
}

// --- tests 1 to 6: comparing and sorting ------------------------------------------------------

void TestEmptyTexts() {
  // A nil text and an empty one must behave alike: identical, similar and equal in order. Against
  // "a" the comparison may give 1 or -1, since the sign depends on the sort order in use, but nil
  // and the empty text must give the same one.
  const RAMReference empty = NewText(), a = Literal(u"a");
  TEXT_CHECK(IsTextIdentical(nilObject, empty), "IsTextIdentical(nil, emptyText)");
  TEXT_CHECK(!IsTextIdentical(nilObject, a), "!IsTextIdentical(nil, aText)");
  TEXT_CHECK(!IsTextIdentical(empty, a), "!IsTextIdentical(emptyText, aText)");
  TEXT_CHECK(HasText_IsTextSimilar(nilObject, empty), "IsTextSimilar(nil, emptyText)");
  TEXT_CHECK(!HasText_IsTextSimilar(nilObject, a), "!IsTextSimilar(nil, aText)");
  TEXT_CHECK(!HasText_IsTextSimilar(empty, a), "!IsTextSimilar(emptyText, aText)");
  TEXT_CHECK(HasText_CompareTextCharacters(nilObject, empty) == 0, "CompareTextCharacters(nil, emptyText) == 0");
  const int32_t nilToA = HasText_CompareTextCharacters(nilObject, a);
  const int32_t emptyToA = HasText_CompareTextCharacters(empty, a);
  TEXT_CHECK(nilToA == 1 || nilToA == -1, "abs(CompareTextCharacters(nil, aText)) == 1");
  TEXT_CHECK(emptyToA == 1 || emptyToA == -1, "abs(CompareTextCharacters(emptyText, aText)) == 1");
  TEXT_CHECK(nilToA == emptyToA, "CompareTextCharacters(nil, aText) == CompareTextCharacters(emptyText, aText)");
  Object_Destroy(empty);
  Object_Destroy(a);
}

// The buffer has no bytes of its own, as only its name matters: it gives the alphabetical lists of
// TestSortingConsistency something to sort by.
RAMReference MakeNamedBuffer(const char16_t* name) {
  uint32_t byteCount = 0;
  const RAMReference buffer = Object_NewTransient(kBufferClass, HostWord(&byteCount));
  Send(buffer, operation_SetName, Arguments(Literal(name).Value()));
  return buffer;
}

// For lists whose entries belong to the test. The entries go first, while the list can still name
// them, and the list is cleared before its own destruction so that it no longer refers to dead
// objects. TestLocaleSorting must not use this, because its entries are shared fixtures.
void DestroyListAndEntries(RAMReference list) {
  const uint32_t n = Send(list, operation_Count);
  for (uint32_t i = 1; i <= n; ++i) {
    const RAMReference entry = SendForObject(list, operation_At, Arguments(i));
    if (!entry.IsNil()) Object_Destroy(entry);
  }
  Send(list, operation_Clear);
  Object_Destroy(list);
}

// Brings the same three names into order in two ways. The first list is filled at the end as c, b,
// a and then sorted as a whole; the second is given them one at a time through AddTo. The lists
// hold different buffers with equal names, so the check asks whether both ways lead to equal
// lists.
void TestSortingConsistency() {
  const RAMReference list1 = Object_NewTransient(kAlphabeticalListClass, 0);
  const RAMReference list2 = Object_NewTransient(kAlphabeticalListClass, 0);
  for (const char16_t* name : {u"c", u"b", u"a"}) Send(list1, operation_AddLast, Arguments(MakeNamedBuffer(name).Value()));
  Send(list1, operation_MakeSorted);
  for (const char16_t* name : {u"c", u"b", u"a"}) Send(list2, operation_AddTo, Arguments(MakeNamedBuffer(name).Value()));
  TEXT_CHECK(Send(list1, operation_IsEqual, Arguments(list2.Value())) != 0, "IsEqual(list1, list2)");
  DestroyListAndEntries(list1);
  DestroyListAndEntries(list2);
}

// The answer comes back in an unsigned word, and narrowing it to 16 bits restores the sign: a low
// half of 0xFFFF becomes -1.
int16_t CompareBySortOrder(RAMReference order, RAMReference a, RAMReference b) {
  return int16_t(Send(order, kCompareTextBySortOrderOperation, Arguments(a.Value(), b.Value())));
}

void TestSystemTextComparison() {
  const uint32_t lines = Lines(iSortingTestStrings);
  for (uint32_t i = 1; i + 1 <= lines; ++i) {
    const RAMReference a = CopyLine(iSortingTestStrings, i), b = CopyLine(iSortingTestStrings, i + 1);
    const int16_t expected = int16_t(Send(iSortingTestResults, operation_IntegerAt, Arguments(i)));
    TEXT_CHECK(CompareBySortOrder(iTestTextComparison, a, b) == expected,
               "CompareTextBySortOrder(iTestTextComparison, line1, line2) == ElementAt(iSortingTestResults, i)");
    // A copied line may be nil, and only a real text is destroyed.
    if (!a.IsNil()) Object_Destroy(a);
    if (!b.IsNil()) Object_Destroy(b);
  }
}

// The answers are dropped because the work itself is the point. Nothing here measures the time or
// checks a result, so these performance tests can't report a failed check of their own.
void CompareThousandTimes() {
  const RAMReference some = Literal(u"some text"), other = Literal(u"some other text");
  for (int i = 0; i < 1000; ++i) HasText_CompareTextCharacters(some, other);
  Object_Destroy(some);
  Object_Destroy(other);
}

// The given order is the default only while the comparisons run. The old one is back when this
// returns, which is what lets TestBinarySortingNear destroy its order straight afterwards without
// leaving iDefaultSortOrder pointing at it.
void TimeComparisonsWith(RAMReference order) {
  Swapped swapped(iDefaultSortOrder, order);
  CompareThousandTimes();
}

// Tests 4 and 5 differ only in the object near which the sort order is created: the system cluster
// for one, the suite itself for the other.
void TestBinarySortingNear(RAMReference near) {
  const RAMReference order = Object_NewNear(kBinarySortOrderClass, near, 0);
  TimeComparisonsWith(order);
  Object_Destroy(order);
}

// --- tests 7 to 9: finding --------------------------------------------------------------------

struct FindCase {
  // within and find count from 1 and choose among the three texts of RunFindCases: 1 is "abcABC",
  // 2 is "ABC" and 3 is "abc". at is compared only when a match was found, so its value doesn't
  // matter where found is false.
  int within, find;
  uint32_t flags;
  bool found;
  uint32_t at;
  const char* text;
};

void RunFindCases(std::initializer_list<FindCase> cases) {
  const RAMReference texts[] = {Literal(u"abcABC"), Literal(u"ABC"), Literal(u"abc")};
  for (const FindCase& c : cases) {
    // The range starts at 0 with the largest length, so it covers the whole text. It is made
    // afresh for each case and nothing carries over from the one before.
    TextRange range{0, 0xFFFFFFFF}, found;
    const bool answer = HasText_FindText(texts[c.within - 1], texts[c.find - 1], &range, c.flags, &found);
    TEXT_CHECK(answer == c.found && (!answer || found.start == c.at), c.text);
  }
  for (RAMReference text : texts) Object_Destroy(text);
}

// Flag 1 lets capitals and small letters match. Searching "abcABC" for "ABC" gives 0 with it,
// where "abc" stands, and 3 without it, where the capitals begin.
void TestCaseSensitiveFinding() {
  RunFindCases({
      {1, 2, 1, true, 0, "FindText(text1, text2, 0, 1, &range) && range.start == 0"},
      {1, 2, 0, true, 3, "FindText(text1, text2, 0, 0, &range) && range.start == 3"},
      {1, 3, 1, true, 0, "FindText(text1, text3, 0, 1, &range) && range.start == 0"},
      {1, 3, 0, true, 0, "FindText(text1, text3, 0, 0, &range) && range.start == 0"},
      {2, 3, 1, true, 0, "FindText(text2, text3, 0, 1, &range) && range.start == 0"},
      {2, 3, 0, false, 0, "!FindText(text2, text3, 0, 0, &range)"},
  });
}

// 0x1000 accepts a match only at the start of the text. "ABC" is in "abcABC" at 3, yet with 0x1000
// alone it isn't found; with 0x1001 the difference of case is ignored and it matches at 0.
void TestPrefixFinding() {
  RunFindCases({
      {1, 2, 0x1001, true, 0, "FindText(text1, text2, 0, 0x1001, &range) && range.start == 0"},
      {1, 2, 0x1000, false, 0, "!FindText(text1, text2, 0, 0x1000, &range)"},
      {1, 3, 0x1001, true, 0, "FindText(text1, text3, 0, 0x1001, &range) && range.start == 0"},
      {1, 3, 0x1000, true, 0, "FindText(text1, text3, 0, 0x1000, &range) && range.start == 0"},
  });
}

// Sends the search straight to iTestTextComparison, so it works whatever the default sort order
// is. The range runs from start to the end of the text, and found is cleared first so that a
// failed search doesn't leave an old answer in it.
bool FindBySearchCriteria(RAMReference text, RAMReference pattern, uint32_t start, uint32_t flags, TextRange* found) {
  TextRange range{start, 0xFFFFFFFF};
  *found = {};
  return Send(iTestTextComparison, kFindTextBySearchCriteriaOperation,
              Arguments(text.Value(), pattern.Value(), HostWord(&range), flags, HostWord(found))) != 0;
}

void TestSearchingByFlags() {
  const uint32_t flagCount = Send(iSearchingTestFlags, operation_Count);
  // next runs on through all the flags, because the expected results are one flat list with no
  // count for each flag. One match too many or too few shifts the pairs read afterwards, so the
  // first failure reported is the one to look at.
  uint32_t next = 1;
  for (uint32_t f = 1; f <= flagCount; ++f) {
    const uint32_t flags = Send(iSearchingTestFlags, operation_IntegerAt, Arguments(f));
    uint32_t start = 0;
    bool stillOK = true;
    // Flag 1 shows the course: a match at 63, a new search from 64 that finds 107, and one from
    // 108 that finds nothing and takes the closing 0, 0. That last pair must be read too, or the
    // next flag would begin with it.
    while (stillOK) {
      TextRange answerRange;
      stillOK = FindBySearchCriteria(iSearchingTestTarget, iSearchingTestPoehra, start, flags, &answerRange);
      // Start and length are read in two separate statements because the order of the two
      // increments matters.
      const uint32_t expectedStart = Send(iSearchingTestResults, operation_IntegerAt, Arguments(next++));
      const uint32_t expectedLength = Send(iSearchingTestResults, operation_IntegerAt, Arguments(next++));
      TEXT_CHECK((stillOK && expectedStart == answerRange.start && expectedLength == answerRange.length) ||
                     (!stillOK && expectedStart == 0 && expectedLength == 0),
                 "(stillOK && expectedStart == answerRange.start && expectedLength == answerRange.length) || "
                 "(!stillOK && expectedStart == 0 && expectedLength == 0)");
      start = answerRange.start + 1;
    }
  }
}

void AppendText(RAMReference text, RAMReference other) { Send(text, operation_AppendText, Arguments(other.Value())); }

// Texts just below the two buffers of the search: one to search in and one
// to search for, each found where it was appended.
void TestSearchingAtBufferLimits() {
  // The extender has 254 characters, so two copies give 508. The name appended behind them starts
  // at 508 and runs past the first limit, and the pattern built below has 254 + 11 = 265
  // characters and runs past the second.
  constexpr uint32_t justBelowSearchInBufferLimit = 508, justBelowSearchTextBufferLimit = 254;
  const RAMReference searchIn = CopyText(iSearchingTestExtender);
  AppendText(searchIn, iSearchingTestExtender);
  TEXT_CHECK(HasText_TextLength(searchIn) == justBelowSearchInBufferLimit,
             "TextLength(searchInText) == justBelowSearchInBufferLimit");
  AppendText(searchIn, iSearchingTestPoehra);
  TextRange found;
  TEXT_CHECK(FindBySearchCriteria(searchIn, iSearchingTestPoehra, 0, 0, &found) &&
                 found.start == justBelowSearchInBufferLimit,
             "FindTextBySearchCriteria(iTestTextComparison, searchInText, iSearchingTestPoehra, ...) && "
             "answerRange.start == justBelowSearchInBufferLimit");
  const RAMReference searchFor = CopyText(iSearchingTestExtender);
  TEXT_CHECK(HasText_TextLength(searchFor) == justBelowSearchTextBufferLimit,
             "TextLength(searchText) == justBelowSearchTextBufferLimit");
  AppendText(searchFor, iSearchingTestPoehra);
  // The text is two extenders and the name, the pattern one extender and the name. A match at 0
  // fails after 254 characters, where the text has its second extender, so the pattern fits only
  // from 254.
  TEXT_CHECK(FindBySearchCriteria(searchIn, searchFor, 0, 0, &found) && found.start == justBelowSearchTextBufferLimit,
             "FindTextBySearchCriteria(iTestTextComparison, searchInText, searchText, ...) && "
             "answerRange.start == justBelowSearchTextBufferLimit");
  Object_Destroy(searchIn);
  Object_Destroy(searchFor);
}

void TestSystemTextComparisonFinding() {
  TestSearchingByFlags();
  TestSearchingAtBufferLimits();
}

// --- tests 10 to 12: transcoding --------------------------------------------------------------

constexpr uint32_t kSystemCharacters = 0x01010000, kJIS1990 = 0x80060000, kJIS = 0x80060001,
                   kShiftJIS = 0x80060002, kEUCJP = 0x80060003, kASCII = 0x80080001;
// The buffer size is in bytes, the short count in units. Every expected result is longer than 20
// units, the shortest having 24, so the second pass of CheckTranscoding has to run out of room.
constexpr uint32_t kResultBufferBytes = 200, kShortResultCount = 20;

// Compares the result with the expected one unit by unit.
bool SameUnits(const uint8_t* result, const void* expected, uint32_t count, uint32_t unitSize) {
  // count is in units but the comparison goes by bytes, so 16-bit characters must be in the same
  // byte order on both sides.
  for (uint32_t i = 0; i < count * unitSize; ++i)
    if (result[i] != static_cast<const uint8_t*>(expected)[i]) return false;
  return true;
}

// Converts the source twice with one transcoder: first with ample room, where the whole source
// must be used and the whole result match, then with room for 20 units, where the conversion must
// stop in the middle. A nil given means that a transcoder is made here for the two encodings; one
// passed in stays the caller's to destroy.
void CheckTranscoding(RAMReference given, uint32_t sourceEncoding, uint32_t resultEncoding, const void* source,
                      uint32_t sourceCount, const void* expected, uint32_t expectedCount, bool endOfSource) {
  const RAMReference transcoder = given.IsNil() ? NewTranscoder(sourceEncoding, resultEncoding, 1) : given;
  TEXT_CHECK(!transcoder.IsNil(), "transcoder != ((Reference)0)");
  if (transcoder.IsNil()) return;
  uint32_t sourceUnitSize = 0, resultUnitSize = 0;
  EncodingUnitSizes(transcoder, &sourceUnitSize, &resultUnitSize);
  // One side is system characters of 2 bytes and the other an encoding counted in single bytes, so
  // the direction alone settles both unit sizes.
  const bool fromCharacters = sourceEncoding == kSystemCharacters;
  TEXT_CHECK(sourceUnitSize == (fromCharacters ? 2u : 1u), fromCharacters ? "sourceUnitSize == 2" : "sourceUnitSize == 1");
  TEXT_CHECK(resultUnitSize == (fromCharacters ? 1u : 2u), fromCharacters ? "resultUnitSize == 1" : "resultUnitSize == 2");
  TEXT_CHECK(kResultBufferBytes >= expectedCount * resultUnitSize, "200 >= expectedResultCount * resultUnitSize");
  // Leaving here protects the division by resultUnitSize below and keeps the comparison within the
  // buffer.
  if (resultUnitSize == 0 || kResultBufferBytes < expectedCount * resultUnitSize) return;

  alignas(2) uint8_t result[kResultBufferBytes] = {};
  // Both counts work in two directions. They go in as units available, 200 for bytes or 100 for
  // characters, and come back as units used and written.
  uint32_t usedSource = sourceCount, resultCount = kResultBufferBytes / resultUnitSize;
  uint32_t answer = TranscodeText(transcoder, source, &usedSource, nullptr, nullptr, result, &resultCount, endOfSource);
  TEXT_CHECK(answer == kTranscodeDone, "result == 0");
  TEXT_CHECK(usedSource == sourceCount, "sourceCount == originalSourceCount");
  TEXT_CHECK(resultCount == expectedCount, "resultCount == expectedResultCount");
  // The counts are compared first, so the contents are looked at only when the lengths agree.
  TEXT_CHECK(resultCount == expectedCount && SameUnits(result, expected, expectedCount, resultUnitSize),
             "*resultPtr++ == *expectedPtr++");

  // Cut short, the transcoder stops cleanly with a prefix of the result.
  Send(transcoder, kResetTranscoderOperation);
  // The counts now hold the results of the first pass and must be set again, just as the
  // transcoder has been reset, or the second pass wouldn't start from the beginning.
  usedSource = sourceCount;
  resultCount = kShortResultCount;
  answer = TranscodeText(transcoder, source, &usedSource, nullptr, nullptr, result, &resultCount, endOfSource);
  TEXT_CHECK(answer == kTranscodeTargetFull, "result == kTranscodeBufferTooSmall");
  TEXT_CHECK(usedSource > 0 && usedSource < sourceCount, "sourceCount > 0 && sourceCount < originalSourceCount");
  TEXT_CHECK(resultCount <= kShortResultCount, "resultCount <= 20");
  // The result may be shorter than 20 units, so only the units reported as written are compared
  // with the start of the expected text.
  TEXT_CHECK(resultCount <= expectedCount && SameUnits(result, expected, resultCount, resultUnitSize),
             "*resultPtr++ == *expectedPtr++");
  if (given.IsNil()) Object_Destroy(transcoder);
}

// Bytes 0x80 to 0x87 become punctuation and signs outside the 8-bit range, while the other values
// tried, 0x88 among them, keep their number. The last byte is 0, which shows that the length
// decides where the conversion ends and not a terminator.
void TestOrvik8BitConversion() {
  const uint8_t bytes[] = {0x20, 0x41, 0xDF, 0x7F, 0x88, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0xFF, 0x00};
  const char16_t expected[] = {0x0020, 0x0041, 0x00DF, 0x007F, 0x0088, 0x2014, 0x2018, 0x2019,
                               0x201C, 0x201D, 0x2020, 0x2022, 0x2122, 0x00FF, 0x0000};
  char16_t characters[std::size(bytes)] = {};
  ConvertFromOrvik8Bit(bytes, characters, uint32_t(std::size(bytes)));
  for (size_t i = 0; i < std::size(bytes); ++i)
    TEXT_CHECK(characters[i] == expected[i], "*characterPtr1++ == *characterPtr2++");
}

// What the Japanese data is built from: the escape, and the four kanji 漢字情報
// in each encoding.
#define ESC "\x1b"
// The three spellings must stay in step. The EUC bytes are the JIS bytes with the top bit set, as
// in 0x34 and 0xb4; the Shift JIS bytes follow a rule of their own.
#define KANJI_JIS "\x34\x41\x3b\x7a\x3e\x70\x4a\x73"
#define KANJI_SJIS "\x8a\xbf\x8e\x9a\x8f\xee\x95\xf1"
#define KANJI_EUC "\xb4\xc1\xbb\xfa\xbe\xf0\xca\xf3"

// The source mixes kanji, Latin letters, hiragana, half-width katakana and full-width letters, so
// a conversion has to change character sets often. The three characters U+3131 to U+3133 have no
// place in these encodings, and each becomes a question mark in the expected bytes.
constexpr std::u16string_view kJapaneseCharacters =
    u"\u65e5\u672cnihon\u306b\u307b\u3093\n\uff86\uff8e\uff9d\uff2e\uff29\uff28\uff2f\uff2e\n"
    u"\u6f22\u5b57\u60c5\u5831\u3131\u3132\u3133\u30cb\u30db\u30f3";

constexpr std::string_view kToJIS1990 =
    ESC "&@" ESC "$B" "\x46\x7c\x4b\x5c" ESC "(B" "nihon" ESC "&@" ESC "$B" "\x24\x4b\x24\x5b\x24\x73" ESC "(B"
    "\n" ESC "(I" "\x46\x4e\x5d" ESC "&@" ESC "$B" "\x23\x4e\x23\x49\x23\x48\x23\x4f\x23\x4e" ESC "(B" "\n"
    ESC "&@" ESC "$B" KANJI_JIS ESC "(B" "???" ESC "&@" ESC "$B" "\x25\x4b\x25\x5b\x25\x73" ESC "(B";
// Unlike the 1990 form, this one has no half-width katakana, so those three characters come out as
// question marks as well. The last three bytes return to ASCII, and TestJISConversion relies on
// their being exactly three.
constexpr std::string_view kToJIS =
    ESC "$B" "\x46\x7c\x4b\x5c" ESC "(B" "nihon" ESC "$B" "\x24\x4b\x24\x5b\x24\x73" ESC "(B" "\n" "???"
    ESC "$B" "\x23\x4e\x23\x49\x23\x48\x23\x4f\x23\x4e" ESC "(B" "\n" ESC "$B" KANJI_JIS ESC "(B" "???"
    ESC "$B" "\x25\x4b\x25\x5b\x25\x73" ESC "(B";
constexpr std::string_view kToShiftJIS =
    "\x93\xfa\x96\x7b" "nihon" "\x82\xc9\x82\xd9\x82\xf1" "\n" "\xc6\xce\xdd" "\x82\x6d\x82\x68\x82\x67\x82\x6e\x82\x6d"
    "\n" KANJI_SJIS "???" "\x83\x6a\x83\x7a\x83\x93";
constexpr std::string_view kToEUCJP =
    "\xc6\xfc\xcb\xdc" "nihon" "\xa4\xcb\xa4\xdb\xa4\xf3" "\n" "\x8e\xc6\x8e\xce\x8e\xdd"
    "\xa3\xce\xa3\xc9\xa3\xc8\xa3\xcf\xa3\xce" "\n" KANJI_EUC "???" "\xa5\xcb\xa5\xdb\xa5\xf3";

// Not simply the encoder's output turned round. It also holds escapes that the encoder isn't
// expected to write, such as ESC $@ and ESC (H, and half-width katakana between the shift bytes
// 0x0e and 0x0f, so that reading is tested more widely than writing.
constexpr std::string_view kFromJIS1990 =
    ESC "&@" ESC "$B" "\x46\x7c\x4b\x5c" ESC "(J" "nihon" ESC "&@" ESC "$B" "\x24\x4b\x24\x5b\x24\x73" ESC "(J"
    "\n" ESC "(I" "\x46\x4e\x5d" ESC "&@" ESC "$B" "\x23\x4e\x23\x49\x23\x48\x23\x4f\x23\x4e" ESC "(J" "\n"
    ESC "&@" ESC "$B" KANJI_JIS "\x25\x4b\x25\x5b\x25\x73" ESC "$B" "\x24\x4b\x24\x5b\x24\x73"
    ESC "$@" "\x24\x4b\x24\x5b\x24\x73" ESC "(H" "\x5c" "\x0e" "\xc6\xce\xdd" "\x0f";
constexpr std::u16string_view kFromJIS1990Characters =
    u"\u65e5\u672cnihon\u306b\u307b\u3093\n\uff86\uff8e\uff9d\uff2e\uff29\uff28\uff2f\uff2e\n"
    u"\u6f22\u5b57\u60c5\u5831\u30cb\u30db\u30f3\u306b\u307b\u3093\u306b\u307b\u3093\u00a5\uff86\uff8e\uff9d";
constexpr std::string_view kFromJIS =
    ESC "$B" "\x46\x7c\x4b\x5c" ESC "(J" "nihon" ESC "$B" "\x24\x4b\x24\x5b\x24\x73" ESC "(J" "\n"
    ESC "$B" "\x23\x4e\x23\x49\x23\x48\x23\x4f\x23\x4e" ESC "(J" "\n" ESC "$B" KANJI_JIS "\x25\x4b\x25\x5b\x25\x73"
    ESC "(J";
constexpr std::u16string_view kFromJISCharacters =
    u"\u65e5\u672cnihon\u306b\u307b\u3093\n\uff2e\uff29\uff28\uff2f\uff2e\n\u6f22\u5b57\u60c5\u5831\u30cb\u30db\u30f3";
// The last two double bytes have no character to go to and give a question mark each, which is why
// 29 characters are expected here and 27 from EUC.
constexpr std::string_view kFromShiftJIS =
    "\x93\xfa\x96\x7b" "nihon" "\x82\xc9\x82\xd9\x82\xf1" "\n" "\xc6\xce\xdd" "\x82\x6d\x82\x68\x82\x67\x82\x6e\x82\x6d"
    "\n" KANJI_SJIS "\x83\x6a\x83\x7a\x83\x93" "\xeb\x6f\xeb\x70";
constexpr std::u16string_view kFromShiftJISCharacters =
    u"\u65e5\u672cnihon\u306b\u307b\u3093\n\uff86\uff8e\uff9d\uff2e\uff29\uff28\uff2f\uff2e\n"
    u"\u6f22\u5b57\u60c5\u5831\u30cb\u30db\u30f3??";
constexpr std::string_view kFromEUCJP =
    "\xc6\xfc\xcb\xdc" "nihon" "\xa4\xcb\xa4\xdb\xa4\xf3" "\n" "\x8e\xc6\x8e\xce\x8e\xdd"
    "\xa3\xce\xa3\xc9\xa3\xc8\xa3\xcf\xa3\xce" "\n" KANJI_EUC "\xa5\xcb\xa5\xdb\xa5\xf3";
constexpr std::u16string_view kFromEUCJPCharacters =
    u"\u65e5\u672cnihon\u306b\u307b\u3093\n\uff86\uff8e\uff9d\uff2e\uff29\uff28\uff2f\uff2e\n"
    u"\u6f22\u5b57\u60c5\u5831\u30cb\u30db\u30f3";

// The lengths the conversions must give.
static_assert(kJapaneseCharacters.size() == 30);
// A byte lost or added while editing the literals above stops the build here, before it can show
// up as a puzzling failure in a test.
static_assert(kToJIS1990.size() == 95 && kToJIS.size() == 77 && kToShiftJIS.size() == 47 && kToEUCJP.size() == 50);
static_assert(kFromJIS1990.size() == 107 && kFromJIS.size() == 65 && kFromShiftJIS.size() == 48 &&
              kFromEUCJP.size() == 47);
static_assert(kFromJIS1990Characters.size() == 37 && kFromJISCharacters.size() == 24 &&
              kFromShiftJISCharacters.size() == 29 && kFromEUCJPCharacters.size() == 27);

// The transcoders read and write system characters in the machine's order.
std::u16string Characters(std::u16string_view view) { return std::u16string(view); }

// Passes nil for the transcoder, so CheckTranscoding makes one for the encoding and destroys it at
// the end.
void ToBytes(uint32_t encoding, std::string_view expected, bool endOfSource) {
  const std::u16string source = Characters(kJapaneseCharacters);
  CheckTranscoding(nilObject, kSystemCharacters, encoding, source.data(), uint32_t(source.size()), expected.data(),
                   uint32_t(expected.size()), endOfSource);
}
// The reverse direction: the count of the source is in bytes and that of the expected text in
// characters.
void FromBytes(uint32_t encoding, std::string_view source, std::u16string_view expected) {
  const std::u16string characters = Characters(expected);
  CheckTranscoding(nilObject, encoding, kSystemCharacters, source.data(), uint32_t(source.size()), characters.data(),
                   uint32_t(characters.size()), false);
}

void TestJISConversion() {
  if (!LocaleCountryIs("JP")) return;
  ToBytes(kJIS1990, kToJIS1990, true);
  ToBytes(kJIS, kToJIS, true);
  // With more source still to come the transcoder must not yet return to ASCII, so the closing
  // three-byte escape is left out: 77 - 3 = 74 bytes are expected. The call before it ends the
  // source and expects all 77.
  ToBytes(kJIS, kToJIS.substr(0, kToJIS.size() - 3), false);
  ToBytes(kShiftJIS, kToShiftJIS, false);
  ToBytes(kEUCJP, kToEUCJP, false);
  FromBytes(kJIS1990, kFromJIS1990, kFromJIS1990Characters);
  FromBytes(kJIS, kFromJIS, kFromJISCharacters);
  FromBytes(kShiftJIS, kFromShiftJIS, kFromShiftJISCharacters);
  FromBytes(kEUCJP, kFromEUCJP, kFromEUCJPCharacters);
}

// A name of 12 characters with one accented letter, and the characters that
// map loosely or not at all.
constexpr std::u16string_view kLooseSource =
    u"Ana Mart\u00ednez\n\u00e3\u00e4\u00e5\u00e6\u00a9\u00ae\u2122\u201c\u201d\u201e\u201f\u2039\u203a\u3001\u3042";
// 28 characters become 37 bytes. The name and line end keep their 13, ã ä å æ give a, ae, a and
// ae, the three signs take 3, 3 and 4 bytes, the six quotation marks one byte each, and the last
// two characters have no loose form and become question marks.
constexpr std::string_view kLooseASCII = "Ana Martinez\naaeaae(c)(R)(TM)\"\"\"\"''??";
static_assert(kLooseSource.size() == 28 && kLooseASCII.size() == 37);

void TestLooseASCIIConversion() {
  // Made here because it needs 3 as its last argument, where CheckTranscoding would pass 1. It
  // therefore has to be destroyed here too.
  const RAMReference asciiTranscoder = NewTranscoder(kSystemCharacters, kASCII, 3);
  TEXT_CHECK(!asciiTranscoder.IsNil(), "asciiTranscoder != ((Reference)0)");
  if (asciiTranscoder.IsNil()) return;
  const std::u16string source = Characters(kLooseSource);
  constexpr std::string_view expected = kLooseASCII;
  CheckTranscoding(asciiTranscoder, kSystemCharacters, kASCII, source.data(), uint32_t(source.size()),
                   expected.data(), uint32_t(expected.size()), false);
  Object_Destroy(asciiTranscoder);
}

// --- tests 13 and 14: sorting the words of a locale -------------------------------------------

void TestLocaleSorting(const char* country, RAMReference data) {
  // Under another country the order in the fixture doesn't apply, so the test is left out without
  // a report.
  if (!LocaleCountryIs(country)) return;
  const RAMReference list = Object_NewTransient(kAlphabeticalListClass, 0);
  Send(list, operation_AppendList, Arguments(data.Value()));
  // Without this the list would be sorted from nearly its finished order, and a sort that did
  // nothing could pass most of the checks.
  ScrambleList(list);
  Send(list, operation_MakeSorted);
  const uint32_t n = Send(list, operation_Count);
  for (uint32_t i = 1; i <= n; ++i) {
    const RAMReference oneText = SendForObject(list, operation_At, Arguments(i));
    // The correct index stored in a text counts from 1, as the list does, so each text must stand
    // exactly at its own index.
    TEXT_CHECK(i == Send(oneText, operation_CorrectIndex), "i == CorrectIndex(oneText)");
  }
  // Only the test's own list is emptied and destroyed. The texts belong to the fixture list and
  // must remain for the next run.
  Send(list, operation_Clear);
  Object_Destroy(list);
}

// --- tests 15 and 16: case and comparable forms -----------------------------------------------

// Each line of the input, made over by the function, must be the line of
// the expected text.
template <typename Make>
void CheckLines(RAMReference input, RAMReference expected, Make make, const char* text) {
  // The loop follows the input's line count, so the callers first check that both texts have the
  // same number of lines.
  const uint32_t lines = Lines(input);
  for (uint32_t i = 1; i <= lines; ++i) {
    const RAMReference line = CopyLine(input, i), want = CopyLine(expected, i);
    // make must return a new text or nil, never the line it was given: line and made are both
    // destroyed below.
    const RAMReference made = make(line);
    TEXT_CHECK(IsTextIdentical(made, want), text);
    for (RAMReference t : {line, want, made})
      if (!t.IsNil()) Object_Destroy(t);
  }
}

// The test's converter is the default until the function returns, so both passes use it. The
// second argument of MakeUppercase chooses the form: false for capitals throughout, true for title
// case, so instance becomes INSTANCE or Instance.
void TestUppercasing() {
  Swapped swapped(iDefaultCaseConverter, iTestCaseConverter);
  TEXT_CHECK(Lines(iUppercasingInput) == Lines(iUppercasedOutput) && Lines(iUppercasingInput) == Lines(iTitlecasedOutput),
             "Lines(iUppercasingInput) == Lines(iUppercasedOutput) && Lines(iUppercasingInput) == "
             "Lines(iTitlecasedOutput)");
  CheckLines(iUppercasingInput, iUppercasedOutput, [](RAMReference line) { return MakeUppercase(line, false); },
             "IsTextIdentical(MakeUppercase(inputLine, 0), uppercasedLine)");
  CheckLines(iUppercasingInput, iTitlecasedOutput, [](RAMReference line) { return MakeUppercase(line, true); },
             "IsTextIdentical(MakeUppercase(inputLine, 1), titlecasedLine)");
}

// The test's own sort order is the default during the test, because the expected lines follow its
// rules: ö written as oe and hyphens dropped, so bi-di becomes bidi.
void TestMakingComparable() {
  Swapped swapped(iDefaultSortOrder, iTestTextComparison);
  TEXT_CHECK(Lines(iMakeComparableTestResults) == Lines(iSortingTestStrings),
             "Lines(iMakeComparableTestResults) == Lines(iSortingTestStrings)");
  CheckLines(iSortingTestStrings, iMakeComparableTestResults, HasText_MakeComparable,
             "IsTextIdentical(MakeComparable(line), comparableLine)");
}

// --- test 17: a text's styles and storage -----------------------------------------------------

enum StyleBit : uint32_t { kBook8Bit = 1, kBook10Bit = 2, kBook12Bit = 4, kBook14Bit = 8, kBook18Bit = 16 };

// Styles are recognised by being the very object a global refers to, not by their font or size. 0
// means none of the five, which AddOneStyle reports.
uint32_t BitOfStyle(RAMReference style) {
  const struct {
    const RAMReference* style;
    uint32_t bit;
  } styles[] = {{&iBook8, kBook8Bit}, {&iBook10, kBook10Bit}, {&iBook12, kBook12Bit}, {&iBook14, kBook14Bit},
                {&iBook18, kBook18Bit}};
  for (const auto& s : styles)
    if (*s.style == style) return s.bit;
  return 0;
}

uint32_t AddOneStyle(RAMReference style, void* params) {
  const uint32_t thisStyle = BitOfStyle(style);
  if (thisStyle == 0) {
    ReportComplaint(kSource, __LINE__, "unexpected style produced by EachStyle: %s", DebugNameLiteral(style.Value()));
    return 0;
  }
  uint32_t& found = *static_cast<uint32_t*>(params);
  TEXT_CHECK((found & thisStyle) == 0, "(*((Unsigned *) params) & thisStyle) == 0");
  found |= thisStyle;
  return 0;
}

// Compares styles, characters and stored size after one step. iBook12 is passed as the style of
// unmarked text: once the digits are appended without any mark, just kBook12Bit is expected.
void CheckStyledText(RAMReference text, uint32_t expectedStyles, RAMReference expectedText, uint32_t expectedSize) {
  uint32_t found = 0;
  TEXT_CHECK(Text_EachStyle(text, iBook12, AddOneStyle, &found) == 0, "EachStyle(text, iBook12, AddOneStyle, &found) == 0");
  TEXT_CHECK(found == expectedStyles, "foundStyles == expectedStyles");
  TEXT_CHECK(IsTextIdentical(text, expectedText), "IsTextIdentical(text, expectedText)");
  TEXT_CHECK(Object_ExtraSize(text) == expectedSize, "ExtraSize(text) == expectedSize");
}

void MarkStyle(RAMReference text, uint32_t start, uint32_t length, RAMReference style) {
  const TextRange range{start, length};
  Text_MarkTextRange(text, &range, style);
}

void TestCleaningUpTexts() {
  // A character that needs more than one byte. With it the expected size is 3, an added A makes 4
  // and a second one 7, so the steps can tell how single and wider characters are stored.
  constexpr char16_t kA = 0x3042;
  const RAMReference text = NewText();
  const RAMReference digits = Literal(u"012345678");
  // One edit and the state expected after it. The steps work on the same text in turn, so each
  // builds on all those before it; a step inserted or removed changes what the later ones should
  // expect.
  struct Step {
    void (*edit)(RAMReference text, RAMReference digits);
    uint32_t styles;
    std::u16string_view expected;
    uint32_t size;
  };
  // The sizes follow the storage. A new text has 256 bytes and keeps them when the digits are
  // appended, but the first mark brings it down to 15. Marking 3 to 5 in iBook14 next to 6 to 8 in
  // the same style saves a byte, from 20 to 19, and once a single unmarked style is left the nine
  // digits take 9 bytes. A change in how texts store styles alters these numbers even when the
  // text looks right.
  const Step steps[] = {
      {[](RAMReference, RAMReference) {}, 0, u"", 256},
      {[](RAMReference t, RAMReference d) { AppendText(t, d); }, kBook12Bit, u"012345678", 256},
      {[](RAMReference t, RAMReference) { MarkStyle(t, 0, 3, iBook10); }, kBook10Bit | kBook12Bit, u"012345678", 15},
      {[](RAMReference t, RAMReference) { MarkStyle(t, 6, 3, iBook14); }, kBook10Bit | kBook12Bit | kBook14Bit,
       u"012345678", 20},
      {[](RAMReference t, RAMReference) { MarkStyle(t, 3, 3, iBook14); }, kBook10Bit | kBook14Bit, u"012345678", 19},
      {[](RAMReference t, RAMReference) { MarkStyle(t, 2, 4, iBook8); }, kBook8Bit | kBook10Bit | kBook14Bit,
       u"012345678", 24},
      {[](RAMReference t, RAMReference) { MarkStyle(t, 6, 3, iBook18); }, kBook8Bit | kBook10Bit | kBook18Bit,
       u"012345678", 28},
      {[](RAMReference t, RAMReference) { MarkStyle(t, 2, 4, iBook14); }, kBook10Bit | kBook14Bit | kBook18Bit,
       u"012345678", 28},
      {[](RAMReference t, RAMReference) { MarkStyle(t, 6, 3, iBook8); }, kBook8Bit | kBook10Bit | kBook14Bit,
       u"012345678", 24},
      {[](RAMReference t, RAMReference) { const TextRange r{0, 2}; DeleteTextRange(t, &r); }, kBook8Bit | kBook14Bit,
       u"2345678", 21},
      {[](RAMReference t, RAMReference) { const TextRange r{0, 2}; DeleteTextRange(t, &r); }, kBook8Bit | kBook14Bit,
       u"45678", 19},
      {[](RAMReference t, RAMReference) { const TextRange r{0, 2}; DeleteTextRange(t, &r); }, kBook8Bit, u"678", 16},
      {[](RAMReference t, RAMReference d) { AppendText(t, d); }, kBook8Bit | kBook12Bit, u"678012345678", 26},
      {[](RAMReference t, RAMReference) { const TextRange r{0, 3}; DeleteTextRange(t, &r); }, kBook12Bit,
       u"012345678", 9},
      {[](RAMReference t, RAMReference) { Send(t, operation_DeleteText); }, 0, u"", 0},
      {[](RAMReference t, RAMReference) { Send(t, operation_AppendCharacter, Arguments(uint32_t(kA))); }, kBook12Bit,
       u"\u3042", 3},
      {[](RAMReference t, RAMReference) { Send(t, operation_AppendCharacter, Arguments(uint32_t(u'A'))); }, kBook12Bit,
       u"\u3042A", 4},
      {[](RAMReference t, RAMReference) { Send(t, operation_AppendCharacter, Arguments(uint32_t(kA))); }, kBook12Bit,
       u"\u3042A\u3042", 7},
      {[](RAMReference t, RAMReference) { Send(t, operation_DeleteCharacterAfter, Arguments(1u)); }, kBook12Bit,
       u"\u3042\u3042", 6},
      {[](RAMReference t, RAMReference) { CleanUpText(t, true); }, kBook12Bit, u"\u3042\u3042", 5},
      {[](RAMReference t, RAMReference) { MarkStyle(t, 1, 2, iBook14); }, kBook12Bit | kBook14Bit, u"\u3042\u3042", 11},
      {[](RAMReference t, RAMReference) { MarkStyle(t, 1, 2, nilObject); }, kBook12Bit, u"\u3042\u3042", 5},
  };
  for (const Step& step : steps) {
    step.edit(text, digits);
    const RAMReference expected = NewTextFromCharacters(step.expected.data(), uint32_t(step.expected.size()));
    CheckStyledText(text, step.styles, expected, step.size);
    Object_Destroy(expected);
  }
  Object_Destroy(text);
  Object_Destroy(digits);
}

}  // namespace

// Swaps each entry with another one chosen at random, so the list keeps the same entries in a new
// order.
void ScrambleList(RAMReference list) {
  const uint16_t count = uint16_t(Send(list, operation_Count));
  // With a single entry no j could differ from i, and the loop below would never end.
  if (count < 2) return;
  for (uint32_t i = 1; i <= count; ++i) {
    uint32_t j;
    // The random number is taken as unsigned before the remainder, so a negative one still gives a
    // place in the list: with 20 entries, -1 becomes 65535, the remainder is 15 and j is 16.
    do j = uint32_t(uint16_t(ShortRandom())) % count + 1;
    while (j == i);
    // Both entries are read before either is replaced, or one of them would be lost.
    const uint32_t a = Send(list, operation_At, Arguments(i)), b = Send(list, operation_At, Arguments(j));
    Send(list, operation_ReplaceAt, Arguments(i, b));
    Send(list, operation_ReplaceAt, Arguments(j, a));
  }
}

uint32_t OrderedText_CorrectIndex(RAMReference self) {
  return ReadWordField(self, _OrderedText_correctIndex_fixedOffset_);
}

const char16_t* TextTestName(uint32_t number) {
  // Number 0 and numbers above 17 give nullptr, which the TestName routine turns into nil.
  return number >= 1 && number <= std::size(kNames) ? kNames[number - 1] : nullptr;
}

// An abort is looked for before a test starts. The cases must agree with kNames and with the
// numbers written into the suite's testsToRun. A number without a case does nothing and reports
// nothing.
void TextTestSuite_RunTest(RAMReference self, uint32_t number) {
  CheckAbort();
  switch (number) {
    case 1: return TestEmptyTexts();
    case 2: return TestSortingConsistency();
    case 3: return TestSystemTextComparison();
    case 4: return TestBinarySortingNear(systemCluster);
    case 5: return TestBinarySortingNear(self);
    case 6: return TimeComparisonsWith(iTestTextComparison);
    case 7: return TestCaseSensitiveFinding();
    case 8: return TestPrefixFinding();
    case 9: return TestSystemTextComparisonFinding();
    case 10: return TestOrvik8BitConversion();
    case 11: return TestJISConversion();
    case 12: return TestLooseASCIIConversion();
    case 13: return TestLocaleSorting("JP", iJapaneseTextList);
    case 14: return TestLocaleSorting("FR", iFrenchTextList);
    case 15: return TestUppercasing();
    case 16: return TestMakingComparable();
    case 17: return TestCleaningUpTexts();
    default: return;
  }
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kTextTestSuiteFirst;

// The lambdas unpack the argument words and call the functions above, with s as the receiver.
// RunTest has no result, so its lambda answers 0 after the call. The offsets must match those in
// kRoutineNames.
const Routine kRoutines[] = {
    {kTextTestSuiteFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TextTestSuite_RunTest(Ref(s), W(a.words[0])), 0; }},
    {kTextTestSuiteFirst + 1,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const char16_t* name = TextTestName(W(a.words[0]));
       // Each call makes a new text for the name, and an unknown number gives 0.
       return name != nullptr ? NewTextOfCharacters(name).Value() : 0;
     }},
    {kTextTestSuiteFirst + 2,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return OrderedText_CorrectIndex(Ref(s)); }},
};
const RoutineName kRoutineNames[] = {
    {"TextTestSuite_RunTest", kTextTestSuiteFirst + 0},
    {"TextTestSuite_TestName", kTextTestSuiteFirst + 1},
    {"OrderedText_CorrectIndex", kTextTestSuiteFirst + 2},
};
// The strings must be spelled as in the indexical lines that WriteTextTestObjects writes, since
// the name is what links a global here to its object there.
const ImageIndexical kIndexicals[] = {
    {"iTextTestSuite", &iTextTestSuite},
    {"iSortingTestStrings", &iSortingTestStrings},
    {"iSortingTestResults", &iSortingTestResults},
    {"iMakeComparableTestResults", &iMakeComparableTestResults},
    {"iTestTextComparison", &iTestTextComparison},
    {"iSearchingTestTarget", &iSearchingTestTarget},
    {"iSearchingTestPoehra", &iSearchingTestPoehra},
    {"iSearchingTestFlags", &iSearchingTestFlags},
    {"iSearchingTestResults", &iSearchingTestResults},
    {"iSearchingTestExtender", &iSearchingTestExtender},
    {"iJapaneseTextList", &iJapaneseTextList},
    {"iFrenchTextList", &iFrenchTextList},
    {"iTestCaseConverter", &iTestCaseConverter},
    {"iUppercasingInput", &iUppercasingInput},
    {"iUppercasedOutput", &iUppercasedOutput},
    {"iTitlecasedOutput", &iTitlecasedOutput},
};

}  // namespace

// Called from EnterTestSiteRoutines. It enters the routines, their names and the indexicals
// together, and the tests need all their fixtures in place before they run.
void InstallTextTestSuiteRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
