// Writes the object definitions of the test site's text suite: the suite,
// its sort order with its tables (a collation of its own: "ch" a letter
// after "c", ö sorted as "oe", accents compared from the end, letters
// before digits and punctuation, the hyphen ignorable and the space not),
// its case converter, and the texts, lists and ordered texts its tests
// read. The tables are laid out from code, as the locales' are.
// Usage: WriteTextTestObjects output.odef
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/SystemCaseConverter.h"
#include "BuildingBlocks/Text/TextComparison/USCollation.h"
#include "BuildingBlocks/Text/Transcoding/WrittenObjectDefinitions.h"

namespace {

namespace written = written_object_definitions;

// An element keeps the case in its low four bits. The elements made here reach at most 0x40 in the
// high byte, so the marks from 0xF800 up can't be mistaken for one. kSequenceStart and kExpansion
// carry an index in the low byte: 0xFF01 names the second continuation list and 0xFD01 the second
// expansion.
constexpr uint16_t kCapital = 2;
constexpr uint16_t kUnmapped = 0xFC00;
constexpr uint16_t kHyphen = 0xF800;
constexpr uint16_t kSequenceStart = 0xFF00;
constexpr uint16_t kExpansion = 0xFD00;
constexpr uint16_t kEndOfContinuations = 0xFFFF;
constexpr uint16_t kSpaceValue = 0x40;
constexpr uint16_t kFirstDigitValue = 0x30;
constexpr uint16_t kChValue = 4;

struct Range {
  char16_t start, end;
};
// Both ends are included, which gives 95 characters in the first range and 64 in the second, 159
// in all.
constexpr Range kRanges[] = {{0x20, 0x7E}, {0xC0, 0xFF}};

// The sort value of a letter: a, b and c are 1 to 3, "ch" 4, d to z 5 to 27.
uint16_t LetterValue(char16_t letter) { return uint16_t(letter - u'a' + (letter <= u'c' ? 1 : 2)); }
// The layout matches the masks 0xFF00, 0x00F0 and 0x000F that CollationTable writes. A capital
// "ch" is 4 << 8 | 0 << 4 | 2, or 0x0402. An accent over 15 would spill into the value.
uint16_t Element(uint16_t value, uint16_t accent, bool capital) {
  return uint16_t(value << 8 | accent << 4 | (capital ? kCapital : 0));
}

// The order of the tests matters. c and C must be caught before the plain letters because they may
// begin "ch", and ö and Ö before USAccentedLetter because they expand to two elements. A character
// that no test claims is kUnmapped.
uint16_t Value(char16_t c) {
  if (c == u'c') return kSequenceStart | 0;
  if (c == u'C') return kSequenceStart | 1;
  if (c == 0xF6) return kExpansion | 0;
  if (c == 0xD6) return kExpansion | 1;
  if (c >= u'a' && c <= u'z') return Element(LetterValue(c), kNoAccent, false);
  if (c >= u'A' && c <= u'Z') return Element(LetterValue(char16_t(c - u'A' + u'a')), kNoAccent, true);
  if (c >= u'0' && c <= u'9') return Element(uint16_t(kFirstDigitValue + (c - u'0')), kNoAccent, false);
  if (c == u' ') return Element(kSpaceValue, kNoAccent, false);
  if (c == u'-') return kHyphen;
  char16_t letter;
  USAccent accent;
  if (USAccentedLetter(c, &letter, &accent)) return Element(LetterValue(letter), accent, c < 0xE0);
  return kUnmapped;
}

// The high byte goes first whatever the machine's own order, so the tables don't depend on the
// host that builds them.
void Put(std::vector<uint8_t>& bytes, uint32_t word) {
  bytes.push_back(uint8_t(word >> 8));
  bytes.push_back(uint8_t(word));
}

// The table is a header, the ranges, one word for each covered character, the expansions, the
// continuations and the hyphen's mapping. The offsets are worked out before anything is written,
// so the Put calls must keep to the same order and sizes. A word added in one place only would
// make the later offsets point at the wrong data.
std::vector<uint8_t> CollationTable() {
  uint32_t covered = 0;
  for (const Range& r : kRanges) covered += uint32_t(r.end - r.start) + 1;
  // ö and Ö: o with its diaeresis and a plain e.
  const uint16_t expansions[2][2] = {{Element(LetterValue(u'o'), kDiaeresis, false), Element(LetterValue(u'e'), 0, false)},
                                     {Element(LetterValue(u'o'), kDiaeresis, true), Element(LetterValue(u'e'), 0, true)}};
  // After c and C: h (and after C also H) makes "ch", anything else is c.
  const uint16_t ch = Element(kChValue, 0, false), capitalCh = Element(kChValue, 0, true);
  // A list is pairs of a following character and the element they make, closed by
  // kEndOfContinuations and the element for no match. Small c joins only with h, so "cH" stays two
  // letters.
  const std::vector<uint16_t> continuations[2] = {
      {u'h', ch, kEndOfContinuations, Element(LetterValue(u'c'), 0, false)},
      {u'h', capitalCh, u'H', capitalCh, kEndOfContinuations, Element(LetterValue(u'c'), 0, true)}};
  // The header is 22 words, hence 44 bytes. The ranges start at 44, the characters at 56, the
  // expansions at 374, the continuations at 390 and the hyphen's mapping at 414, for a table of
  // 416 bytes.
  const uint32_t rangeOffset = 44, characterOffset = rangeOffset + 6 * uint32_t(std::size(kRanges)),
                 expansionOffset = characterOffset + 2 * covered, expansionBytes = 2 * 2 + 6 * 2,
                 continuationOffset = expansionOffset + expansionBytes,
                 continuationBytes = 2 * 2 + 2 * uint32_t(continuations[0].size() + continuations[1].size()),
                 ignorableOffset = continuationOffset + continuationBytes;
  std::vector<uint8_t> bytes;
  Put(bytes, 0);                                                        // format
  for (uint32_t mask : {0xFF00, 0x00F0, 0x000F, 0}) Put(bytes, mask);  // letters, accents, case
  Put(bytes, 0x000F);                                                   // similarity bit 0: case
  Put(bytes, 0x00F0);                                                   // bit 1: accents (oe matches ö)
  for (int i = 2; i < 8; ++i) Put(bytes, 0);
  Put(bytes, 0x00F0);  // accents compare from the end
  Put(bytes, 3);       // an ignorable hyphen counts at the third level
  Put(bytes, 2);       // the longest sequence: "ch"
  Put(bytes, uint32_t(std::size(kRanges)));
  for (uint32_t offset : {rangeOffset, characterOffset, expansionOffset, continuationOffset, ignorableOffset})
    Put(bytes, offset);
  // The third word of a range is the place of its first character in the character table: 0 for
  // the first range, 95 for the second.
  uint32_t index = 0;
  for (const Range& r : kRanges) {
    Put(bytes, r.start);
    Put(bytes, r.end);
    Put(bytes, index);
    index += uint32_t(r.end - r.start) + 1;
  }
  for (const Range& r : kRanges)
    for (uint32_t c = r.start; c <= r.end; ++c) Put(bytes, Value(char16_t(c)));
  // These offsets count from the start of the expansions. Two offset words take 4 bytes and an
  // expansion takes 6, so they are 4 and 10. The continuations below work the same way, with 4 and
  // 12.
  for (uint32_t i = 0; i < 2; ++i) Put(bytes, 4 + 6 * i);
  for (const auto& e : expansions) {
    Put(bytes, 2);
    Put(bytes, e[0]);
    Put(bytes, e[1]);
  }
  Put(bytes, 4);
  Put(bytes, 4 + 2 * uint32_t(continuations[0].size()));
  for (const auto& list : continuations)
    for (uint16_t word : list) Put(bytes, word);
  Put(bytes, 0x4100);  // the hyphen's mapping
  return bytes;
}

// By sort value: the letter, nothing for "ch" (spelled by the text table),
// the digits and the space.
std::vector<uint8_t> ComparableCharacterTable() {
  // The sort value is the index, so there are 65 entries from 0 to 0x40. Those not set below stay
  // zero, among them 4 and the gaps between letters, digits and space.
  std::vector<char16_t> characters(kSpaceValue + 1, 0);
  for (char16_t c = u'a'; c <= u'z'; ++c) characters[LetterValue(c)] = c;
  for (uint16_t d = 0; d < 10; ++d) characters[kFirstDigitValue + d] = char16_t(u'0' + d);
  characters[kSpaceValue] = u' ';
  std::vector<uint8_t> bytes;
  for (char16_t c : characters) Put(bytes, c);
  return bytes;
}

std::u16string SortValueTexts() {
  std::u16string lines;
  for (char16_t c = u'A'; c <= u'Z'; ++c) {
    lines += std::u16string{c, u'\n'};
    if (c == u'C') lines += u"Ch\n";
  }
  lines += std::u16string(kFirstDigitValue - 28, u'\n');
  for (char16_t c = u'0'; c <= u'9'; ++c) lines += std::u16string{c, u'\n'};
  lines += std::u16string(kSpaceValue - kFirstDigitValue - 10, u'\n');
  return lines + u" ";
}

// The lines joined by line ends, with one after the last when asked.
std::u16string Lines(std::initializer_list<std::u16string_view> lines, bool endEach) {
  std::u16string text;
  for (std::u16string_view line : lines) (text += line) += u'\n';
  if (!endEach && !text.empty()) text.pop_back();
  return text;
}

// Collects the definitions in memory. A text that can't be written as a literal clears ok, and
// nothing sets it again, but writing goes on so that later bad texts are reported in the same run.
struct Writer {
  std::ostringstream out;
  bool ok = true;

  void Table(const char* name, const std::vector<uint8_t>& bytes) {
    out << "\ninstance MappingTable " << name << ";\n";
    written::WriteData(out, bytes);
    out << "end instance;\n";
  }
  std::string Literal(const char* what, std::u16string_view characters) {
    std::string literal;
    if (!written::ReportedTextLiteral("WriteTextTestObjects", what, characters, literal)) ok = false;
    return literal;
  }
  void Text(const char* name, std::u16string_view characters) {
    out << "\ninstance Text " << name << ";\n  text: " << Literal(name, characters) << ";\nend instance;\n";
  }
  void Integers(const char* name, std::initializer_list<int32_t> values) {
    out << "\ninstance IntegerList " << name << ";\n";
    int i = 0;
    for (int32_t v : values) out << "  e" << ++i << ": " << v << ";\n";
    out << "end instance;\n";
  }
  // index is the place, from 1, that the text must take after sorting. It is separate from the
  // place in the list: the nineteenth Japanese text has index 20.
  struct Ordered {
    uint32_t index;
    std::u16string_view text;
  };
  // The ordered texts, named prefix1 on, and the list that holds them.
  void OrderedTexts(const char* list, char prefix, std::initializer_list<Ordered> texts) {
    // After the first loop i is the number of texts, and the second loop uses it to repeat the
    // names: prefix 'j' gives the objects j1 to j20 and list entries that refer to them.
    int i = 0;
    for (const Ordered& t : texts) {
      const std::string name = prefix + std::to_string(++i);
      out << "\ninstance OrderedText " << name << ";\n  correctIndex: " << t.index
          << ";\n  text: " << Literal(name.c_str(), t.text) << ";\nend instance;\n";
    }
    out << "\ninstance ObjectList " << list << ";\n";
    for (int n = 1; n <= i; ++n) out << "  " << prefix << n << ": (OrderedText " << prefix << n << ");\n";
    out << "end instance;\n";
  }
};

// The comparison at the end refers to the tables and texts by name, so a renamed object must be
// changed in both places. Its locale code is written by Definitions.
void SortOrderObjects(Writer& w) {
  w.Table("testTextComparisonTable", CollationTable());
  w.Table("testSortValueToComparableCharacterTable", ComparableCharacterTable());
  std::vector<uint8_t> lists;
  for (uint8_t list = 1; list <= 26; ++list) lists.push_back(list);
  w.Table("sortValueToAddressIndexTable", lists);
  w.Text("testSortValueToComparableTextTable", u"\n\n\nch");
  w.Text("sortValueToTextTable", SortValueTexts());
  std::u16string titles;
  for (char16_t c = u'A'; c <= u'Z'; ++c) titles += std::u16string{c, u'\n'};
  titles.pop_back();
  w.Text("aToZTitles", titles);
  w.out << "\ninstance SystemTextComparison testTextComparison;\n"
           "  addressListsTitles: (Text aToZTitles);\n"
           "  defaultListIndex: 1;\n"
           "  localeCode: (Text testSiteLocaleCode);\n"
           "  sortTable: (MappingTable testTextComparisonTable);\n"
           "  sortValueToTextTable: (Text sortValueToTextTable);\n"
           "  sortValueToComparableCharacterTable: (MappingTable testSortValueToComparableCharacterTable);\n"
           "  sortValueToComparableTextTable: (Text testSortValueToComparableTextTable);\n"
           "  sortValueToAddressIndexTable: (MappingTable sortValueToAddressIndexTable);\n"
           "  numberOfContactLists: 26;\n"
           "end instance;\n";
}

// The 21 strings make 20 neighbouring pairs, and result i is the expected comparison of lines i
// and i + 1. Its size is the level at which they differ: bidi and bi-di give -3 because only the
// ignorable hyphen differs, cote and côte give -2 for the accent, and Czech and China give -1
// because "ch" sorts after c. The two equal strings give 0.
void SortingData(Writer& w) {
  const std::initializer_list<std::u16string_view> strings = {
      u"", u"-", u"bidi", u"bi-di", u"bidirectional", u"cote", u"c\u00f4te", u"cot\u00e9", u"c\u00f4t\u00e9",
      u"Czech", u"China", u"God", u"Goethe", u"G\u00f6tter", u"G\u00f6tzen", u"Gott",
      u"Vintu Eight-Digit-Hex-Numeral123", u"Vintu Eight-Digit-Hex-Numeral123", u".", u"...", u"~"};
  w.Text("sortingTestStrings", Lines(strings, true));
  w.Integers("sortingTestResults", {-1, -1, -3, -1, -1, -2, -2, -2, -1, -1, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1});
  w.Text("makeComparableTestResults",
         Lines({u"", u"", u"bidi", u"bidi", u"bidirectional", u"cote", u"cote", u"cote", u"cote", u"czech", u"china",
                u"god", u"goethe", u"goetter", u"goetzen", u"gott", u"vintu eightdigithexnumeral123",
                u"vintu eightdigithexnumeral123", u".", u"...", u"~"},
               true));
}

void SearchData(Writer& w) {
  w.Text("searchingTestTarget",
         u"Incorrect spellings: Rasko Poehra, Rasko-Poehra, rasko poehra, rasko p\u00f6hra, Rasko Pohra. "
         u"Correct spelling: Rasko P\u00f6hra. ");
  w.Text("searchingTestPoehra", u"Rasko P\u00f6hra");
  w.Integers("searchingTestFlags", {0, 1, 2, 0x0FFF, 0x1FFF});
  // For each flag value in turn, the matches as start and length, closed by 0, 0. Flag 0 finds
  // only the exact spelling at 107. Flag 1 adds the small-letter form at 63, and flag 2 instead
  // adds the oe spelling at 21, 12 characters long. 0x1FFF finds nothing. Editing the target text
  // moves these numbers.
  w.Integers("searchingTestResults", {107, 11, 0, 0, 63, 11, 107, 11, 0, 0, 21, 12, 107, 11, 0, 0, 21, 12, 49, 12, 63,
                                      11, 107, 11, 0, 0, 0, 0});
  std::u16string extender;
  // 15 times 16 characters and 14 more make 254, the length that TestSearchingAtBufferLimits
  // expects.
  for (int i = 0; i < 15; ++i) extender += u"0123456789ABCDEF";
  w.Text("searchingTestExtender", extender + u"0123456789ABCD");
}

// TestLocaleSorting compares the indexes with places after sorting, so in each list they must
// cover 1 to its length without gap or repeat. Inserting a text means renumbering the later ones.
void LocaleSortingData(Writer& w) {
  w.OrderedTexts("japaneseStrings", 'j',
                 {{1, u"hatto"}, {2, u"\uff48\uff41\uff54\uff54\uff4f"}, {3, u"HATTO"},
                  {4, u"\uff28\uff21\uff34\uff34\uff2f"}, {5, u"\u306f\u3063\u3068"}, {6, u"\uff8a\uff6f\uff84"},
                  {7, u"\u30cf\u30c3\u30c8"}, {8, u"\u30cf\u30c3\u30c9"}, {9, u"\u306f\u3064\u3068"},
                  {10, u"\u3070\u3063\u3068"}, {11, u"\uff8a\uff9e\uff6f\uff84"}, {12, u"\u30d0\u30c3\u30c8"},
                  {13, u"\u3071\u3063\u3068"}, {14, u"\uff8a\uff9f\uff6f\uff84"}, {15, u"\u30d1\u30c3\u30c8"},
                  {16, u"\u65e5\u672c"}, {17, u"\u7c73\u56fd"}, {18, u"\u4e2a"}, {20, u"\u25cf"}, {19, u"\u4f60\u597d"}});
  w.OrderedTexts("frenchStrings", 'f',
                 {{1, u"cadeau"}, {2, u"c\u00e6cum"}, {3, u"Caen"}, {4, u"c\u00e6sium"}, {5, u"cafard"},
                  {6, u"coercitif"}, {7, u"COEUR"}, {8, u"c\u0153ur"}, {9, u"C\u0153ur-de-roi"}, {10, u"cote"},
                  {11, u"c\u00f4te"}, {12, u"cot\u00e9"}, {13, u"coter"}, {14, u"vice-consul"}, {15, u"vicensi"},
                  {16, u"vice-roi"}, {17, u"Viceroi"}, {18, u"Vic\u00e9roi"}});
}

void CaseData(Writer& w) {
  w.Table("standardUppercaseTable", USUppercaseTable());
  w.out << "\ninstance SystemCaseConverter testCaseConverter;\n"
           "  localeCode: (Text testSiteLocaleCode);\n"
           "  uppercaseTable: (MappingTable standardUppercaseTable);\n"
           "  initialSequences: 'ij';\n"
           "end instance;\n";
  // The input and the two outputs have 11 lines each and are compared line by line. A line may
  // change length: süß has 3 characters and SÜSS has 4. The initial sequence 'ij' is what makes
  // ijsselmeer start with two capitals in title case.
  w.Text("uppercasingInput", Lines({u"case", u"s\u00fc\u00df", u"\u00df", u"ijsselmeer", u"instance", u"\u01c9\u01c9",
                                    u"CASE", u"1996", u"\u306b\u307b\u3093", u"\uff4e\uff49\uff4c",
                                    u"\u0159\u015a\u015b"},
                                   false));
  w.Text("uppercasedOutput", Lines({u"CASE", u"S\u00dcSS", u"SS", u"IJSSELMEER", u"INSTANCE", u"\u01c7\u01c7", u"CASE",
                                    u"1996", u"\u306b\u307b\u3093", u"\uff2e\uff29\uff2c", u"\u0158\u015a\u015a"},
                                   false));
  w.Text("titlecasedOutput", Lines({u"Case", u"S\u00fc\u00df", u"SS", u"IJsselmeer", u"Instance", u"\u01c8\u01c9",
                                    u"CASE", u"1996", u"\u306b\u307b\u3093", u"\uff2e\uff49\uff4c",
                                    u"\u0158\u015a\u015b"},
                                   false));
}

bool Definitions(std::string& text) {
  Writer w;
  w.out << "// Written by the build: the test site's text suite and its data.\n"
           "read \"Transcoder.cdef\";\n"
           "read \"Text.cdef\";\n"
           "read \"IntegerList.cdef\";\n"
           "read \"ObjectList.cdef\";\n"
           "read \"SystemCaseConverter.cdef\";\n"
           "read \"SystemTextComparison.cdef\";\n"
           "read \"OrderedText.cdef\";\n"
           "read \"TextTestSuite.cdef\";\n"
           "read \"SuiteObjectIndexicals.cdef\";\n";
  w.Text("testSiteLocaleCode", u"en-US");
  SortOrderObjects(w);
  SortingData(w);
  SearchData(w);
  LocaleSortingData(w);
  CaseData(w);
  w.out << "\ninstance IntegerList textTestSuiteTests;\n";
  // These numbers select the cases of TextTestSuite_RunTest and the entries of kNames, so a new
  // test has to be added in all three places.
  for (int n = 1; n <= 17; ++n) w.out << "  test" << n << ": " << n << ";\n";
  w.out << "end instance;\n\n"
           "instance TextTestSuite textTestSuite;\n"
           "  testsToRun: (IntegerList textTestSuiteTests);\n"
           "  setupForUser: false;\n"
           "  destructive: false;\n"
           "end instance;\n\n";
  // Apart from iTestTextComparisonTable, these names are the ones TextTestSuite.cpp registers in
  // kIndexicals, and the spelling must agree.
  const char* const indexicals[][2] = {
      {"iTextTestSuite", "TextTestSuite textTestSuite"},
      {"iSortingTestStrings", "Text sortingTestStrings"},
      {"iSortingTestResults", "IntegerList sortingTestResults"},
      {"iMakeComparableTestResults", "Text makeComparableTestResults"},
      {"iTestTextComparison", "SystemTextComparison testTextComparison"},
      {"iTestTextComparisonTable", "MappingTable testTextComparisonTable"},
      {"iSearchingTestTarget", "Text searchingTestTarget"},
      {"iSearchingTestPoehra", "Text searchingTestPoehra"},
      {"iSearchingTestFlags", "IntegerList searchingTestFlags"},
      {"iSearchingTestResults", "IntegerList searchingTestResults"},
      {"iSearchingTestExtender", "Text searchingTestExtender"},
      {"iJapaneseTextList", "ObjectList japaneseStrings"},
      {"iFrenchTextList", "ObjectList frenchStrings"},
      {"iTestCaseConverter", "SystemCaseConverter testCaseConverter"},
      {"iUppercasingInput", "Text uppercasingInput"},
      {"iUppercasedOutput", "Text uppercasedOutput"},
      {"iTitlecasedOutput", "Text titlecasedOutput"},
  };
  for (const auto& i : indexicals) w.out << "indexical " << i[0] << " = (" << i[1] << ");\n";
  // The text is handed over even when a literal failed; the answer tells the caller whether it is
  // complete.
  text = w.out.str();
  return w.ok;
}

}  // namespace

int main(int argc, char** argv) { return written::WriterMain(argc, argv, "WriteTextTestObjects", Definitions); }
