// The lines of the object dump, as golden text: byte data in its groups of
// two, field lines with their suffixes, comments and "0x" for "$", texts as
// quoted lines with escapes, style marks and the style list, and the dump
// printer writing into the debug log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "DumpingWorld.h"
#include "Environments/Dumping/FieldValueText.h"
#include "Environments/Dumping/ObjectDumpText.h"
#include "Underpinnings/Kernel/TextServices.h"

namespace dumping {
namespace {

class ObjectDumpTextTest : public DumpingWorld {
 protected:
  // The name may be null; the label column is then left empty.
  static std::string Hex(const std::vector<uint8_t>& bytes, const char* name) {
    DumpHexBytes(&Collect, bytes.data(), uint32_t(bytes.size()), name);
    return Take();
  }
  // Byte i holds i + 1, so the digits in an expected line also tell the position: 0x21 is the 33rd
  // byte.
  static std::vector<uint8_t> Counting(uint32_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint32_t i = 0; i < count; ++i) bytes[i] = uint8_t(i + 1);
    return bytes;
  }
  // Builds the expected groups, each with its leading space: first 1 and pairs 2 give 0102 and
  // 0304. It writes whole pairs, so an odd last byte has to be added by the caller.
  static std::string Groups(uint32_t first, uint32_t pairs) {
    std::string groups;
    char group[8];
    for (uint32_t i = 0; i < pairs; ++i) {
      std::snprintf(group, sizeof group, " %02X%02X", first + 2 * i, first + 2 * i + 1);
      groups += group;
    }
    return groups;
  }
  // The two null arguments leave the optional inputs of DumpText unset, so plain characters are
  // all that is written.
  static std::string Text(const std::u16string& characters) {
    DumpText(&Collect, TextOf(characters), nullptr, nullptr);
    return Take();
  }
};

TEST_F(ObjectDumpTextTest, HexDataIsWrittenInGroupsOfTwoBytesSixteenToALine) {
  // A full line that is followed by another one has no semicolon; that ends the last line alone.
  const std::string full = "           data: $" + Groups(1, 16) + "\n";
  // Eleven spaces, the four letters of data, the colon and a space make 17, so the dollar signs
  // stand under each other.
  const std::string more(17, ' ');
  struct Case {
    uint32_t count;
    std::string lines;
  };
  // The cases around 32 cover the change of line: 32 bytes fill one line, 33 leave a single byte
  // for the next, and 35 leave a pair and a single byte.
  const Case cases[] = {
      {0, ""},
      {1, "           data: $ 01;\n"},
      {2, "           data: $ 0102;\n"},
      {5, "           data: $ 0102 0304 05;\n"},
      {32, "           data: $" + Groups(1, 16) + ";\n"},
      // The odd last byte finds no room on a full line and stands alone.
      {33, full + more + "$ 21;\n"},
      {34, full + more + "$ 2122;\n"},
      {35, full + more + "$ 2122 23;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Counting(c.count), "data"), c.lines) << c.count << " bytes";
  EXPECT_EQ(Hex({0x0A, 0x0B}, "flags"), "          flags: $ 0A0B;\n");
  EXPECT_EQ(Hex({0x0A}, nullptr), std::string(15, ' ') + ": $ 0A;\n") << "no name: an empty one";
}

TEST_F(ObjectDumpTextTest, FieldLinesCarryTheSizeSuffixTheCommentAndWriteDollarAsHex) {
  DumpFieldLine(&Collect, "wasSeen", "true", FieldSizeSuffix(1, uint32_t(FieldTypeCode::kBoolean)), "");
  DumpFieldLine(&Collect, "count", "12", FieldSizeSuffix(16, uint32_t(FieldTypeCode::kUnsignedShort)), "");
  DumpFieldLine(&Collect, "code", "$1F", FieldSizeSuffix(8, uint32_t(FieldTypeCode::kUnsignedByte)), "");
  DumpFieldLine(&Collect, "target", "nilObject", "", "invalid 0x00001234");
  // A name of 70 characters is cut to 63, and the line still gets its colon, value and semicolon.
  DumpFieldLine(&Collect, std::string(70, 'n'), "1", "", "");
  // One Take covers the five lines above, so their order is checked too.
  EXPECT_EQ(Take(),
            "        wasSeen: true;\n"
            "          count: 12.s;\n"
            "           code: 0x1F.b;\n"
            "         target: nilObject; // invalid 0x00001234\n" +
                std::string(63, 'n') + ": 1;\n");

  struct Case {
    uint32_t bits;
    FieldTypeCode type;
    const char* suffix;
  };
  // The suffix does not follow from the size alone: a double and a dot both have 64 bits, but the
  // double alone gets one.
  const Case cases[] = {
      {8, FieldTypeCode::kSignedByte, ".b"},      {8, FieldTypeCode::kUnsignedByte, ".b"},
      {16, FieldTypeCode::kSignedShort, ".s"},    {16, FieldTypeCode::kUnsignedShort, ".s"},
      {16, FieldTypeCode::kCharacter, ".s"},      {64, FieldTypeCode::kDouble, ".d"},
      {1, FieldTypeCode::kBoolean, ""},           {32, FieldTypeCode::kUnsigned, ""},
      {128, FieldTypeCode::kBox, ""},             {64, FieldTypeCode::kDot, ""},
      {32, FieldTypeCode::kReference, ""},
  };
  // Compares the characters of the two C strings; EXPECT_EQ would compare their addresses.
  for (const Case& c : cases) EXPECT_STREQ(FieldSizeSuffix(c.bits, uint32_t(c.type)), c.suffix) << uint32_t(c.type);
}

TEST_F(ObjectDumpTextTest, ATextIsWrittenAsQuotedLinesOfAtMostEightyPositions) {
  EXPECT_EQ(Text(u"Hello"), "           text: 'Hello';\n");
  EXPECT_EQ(Text(u""), "           text: '';\n");
  EXPECT_EQ(Text(u"a'b\\c\td\ne\rf"), "           text: 'a\\'b\\\\c\\td\\ne\\rf';\n");
  EXPECT_EQ(Text(u"\u00E9\u3042"), "           text: '\\u00E9\\u3042';\n");
  // One character more than a line holds. The surrounding quotes are not counted among the 80
  // positions, and the semicolon follows the last piece only.
  const std::u16string eightyOne(81, u'x');
  EXPECT_EQ(Text(eightyOne), "           text: '" + std::string(80, 'x') + "'\n" + std::string(17, ' ') + "'x';\n");
  // An escape is never split: 79 characters leave one position, too few.
  EXPECT_EQ(Text(std::u16string(79, u'y') + u"\t"),
            "           text: '" + std::string(79, 'y') + "'\n" + std::string(17, ' ') + "'\\t';\n");
}

TEST_F(ObjectDumpTextTest, TheDumpPrinterWritesIntoTheDebugLog) {
  ClearDebugLog();
  // The temporary vector lives until the end of this statement, so its data stays valid for the
  // whole call.
  DumpHexBytes(&DumpPrint, std::vector<uint8_t>{0x0A, 0x0B}.data(), 2, "flags");
  const std::vector<std::string>& lines = DebugLogLines();
  // The log stores the line without its line end, and the search allows for other lines around it.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "          flags: $ 0A0B;"), lines.end());
}

TEST_F(ObjectDumpTextTest, TheDumpLiteralEscapesWhatIsNotPrintableAndRefusesWhatIsTooLong) {
  EXPECT_EQ(DumpLiteral(TextOf(u"a\tb\u3042")), "a\\tb\\u3042");
  // This differs from DumpText, which puts a backslash before both characters.
  EXPECT_EQ(DumpLiteral(TextOf(u"it's \\")), "it's \\") << "no escapes for the apostrophe and backslash";
  EXPECT_EQ(DumpLiteral(nilObject), "<bad text object>");
  // The limit applies to the written length: 1023 characters still fit, and one more gives the
  // message instead of a shortened text.
  EXPECT_EQ(DumpLiteral(TextOf(std::u16string(1023, u'z'))), std::string(1023, 'z'));
  EXPECT_EQ(DumpLiteral(TextOf(std::u16string(1024, u'z'))), "<text too long>");
  // Each character becomes a six-character escape, so 171 of them need 1026 and are refused,
  // although the text itself is short.
  EXPECT_EQ(DumpLiteral(TextOf(std::u16string(171, u'\u3042'))), "<text too long>") << "6 bytes each";
}

}  // namespace
}  // namespace dumping
