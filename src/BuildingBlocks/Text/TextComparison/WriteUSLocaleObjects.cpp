// Writes the object definitions of the USA locale's text objects from the
// tables the text layer's code holds: the uppercase table and the case
// converter, the collation's tables, texts and sort order, and the four
// indexicals that bind them. Usage: WriteUSLocaleObjects output.odef
// The file is written under a temporary name and renamed into place.
#include <cstdio>
#include <sstream>
#include <string>

#include "BuildingBlocks/Text/SystemCaseConverter.h"
#include "BuildingBlocks/Text/TextComparison/USCollation.h"
#include "BuildingBlocks/Text/Transcoding/WrittenObjectDefinitions.h"

namespace {

namespace written = written_object_definitions;

void WriteTable(std::ostream& out, const char* name, const std::vector<uint8_t>& bytes) {
  out << "\ninstance MappingTable " << name << ";\n";
  written::WriteData(out, bytes);
  out << "end instance;\n";
}

// A text object; false for characters the object compiler cannot take.
bool WriteText(std::ostream& out, const char* name, const std::u16string& characters) {
  std::string literal;
  if (!written::ReportedTextLiteral("WriteUSLocaleObjects", name, characters, literal)) return false;
  out << "\ninstance Text " << name << ";\n  text: " << literal << ";\nend instance;\n";
  return true;
}

bool Definitions(std::string& text) {
  std::ostringstream out;
  out << "// Written by the build from the USA locale's tables of the text layer.\n"
         "read \"Transcoder.cdef\";\n"
         "read \"Text.cdef\";\n"
         "read \"SystemCaseConverter.cdef\";\n"
         "read \"SystemTextComparison.cdef\";\n"
         "read \"LocaleIndexicals.cdef\";\n";
  WriteTable(out, "usUppercaseTable", USUppercaseTable());
  out << "\ninstance SystemCaseConverter usCaseConverter;\n"
         "  localeCode: 'USA';\n"
         "  uppercaseTable: (MappingTable usUppercaseTable);\n"
         "  initialSequences: nilObject;\n"
         "end instance;\n";
  WriteTable(out, "usSortTable", USCollationTable());
  WriteTable(out, "usSortValueToComparableCharacterTable", USSortValueToComparableCharacterTable());
  WriteTable(out, "usSortValueToAddressIndexTable", USSortValueToAddressIndexTable());
  if (!WriteText(out, "usSortValueToText", USSortValueToText()) ||
      !WriteText(out, "usAddressListsTitles", USAddressListsTitles()))
    return false;
  // The contact lists' fields come first, as the class lays them out.
  out << "\ninstance SystemTextComparison usSortOrder;\n"
         "  addressListsTitles: (Text usAddressListsTitles);\n"
         "  defaultListIndex: " << kUSDefaultListIndex << ";\n"
         "  localeCode: 'USA';\n"
         "  sortTable: (MappingTable usSortTable);\n"
         "  sortValueToTextTable: (Text usSortValueToText);\n"
         "  sortValueToComparableCharacterTable: (MappingTable usSortValueToComparableCharacterTable);\n"
         "  sortValueToComparableTextTable: nilObject;\n"
         "  sortValueToAddressIndexTable: (MappingTable usSortValueToAddressIndexTable);\n"
         "  numberOfContactLists: " << kUSNumberOfContactLists << ";\n"
         "end instance;\n\n"
         "indexical iUppercaseTable = (MappingTable usUppercaseTable);\n"
         "indexical iDefaultCaseConverter = (SystemCaseConverter usCaseConverter);\n"
         "indexical iDefaultSortOrder = (SystemTextComparison usSortOrder);\n"
         "indexical iDefaultSearchCriteria = (SystemTextComparison usSortOrder);\n";
  text = out.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) { return written::WriterMain(argc, argv, "WriteUSLocaleObjects", Definitions); }
