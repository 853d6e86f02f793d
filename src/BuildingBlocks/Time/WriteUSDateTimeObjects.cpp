// Writes the object definitions of the USA locale's number formatter and
// date-time formatter from the values the time layer's code holds, and the
// two indexicals that bind them. Usage: WriteUSDateTimeObjects output.odef
// The file is written under a temporary name and renamed into place.
#include <cstdio>
#include <sstream>
#include <string>

#include "BuildingBlocks/Time/DateTimeFormatter.h"
#include "BuildingBlocks/Text/Transcoding/WrittenObjectDefinitions.h"

namespace {

namespace written = written_object_definitions;

// The USA's numerals: dollars and cents, the symbol before the digits and
// inside the sign, "." and "," as the separators.
constexpr uint32_t kUSNumberFormatterFlags = 0x3000;
constexpr struct {
  const char* field;
  char16_t character;
} kUSNumberCharacters[] = {
    {"digit0", u'0'},        {"decimalSeparator", u'.'}, {"thousandsSeparator", u','},
    {"thousandthsSeparator", u' '}, {"exponentSeparator", u'e'}, {"alternateExponentSeparator", u'E'},
    {"minusSign", u'-'},     {"openParenthesis", u'('}, {"closeParenthesis", u')'},
    {"spaceCharacter", u' '}, {"fillCharacter", u'*'},
};
constexpr const char16_t* kUSNumberWords =
    u"zero\none\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\neleven\ntwelve\n";
constexpr const char16_t* kUSSpecialNumberValues =
    u" KB\n<0.1\nNot a Number\nNAN\nInfinity\n-Infinity\nINF\n-INF\n";
constexpr const char16_t* kUSLettersText = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// "  field: 'text';" for a text field, "  field: 'c';" (or 0) for a character.
bool TextField(std::ostream& out, const char* field, std::u16string_view characters) {
  std::string literal;
  if (!written::ReportedTextLiteral("WriteUSDateTimeObjects", field, characters, literal)) return false;
  out << "  " << field << ": " << literal << ";\n";
  return true;
}
bool CharacterField(std::ostream& out, const char* field, char16_t character) {
  if (character == 0) {
    out << "  " << field << ": 0;\n";
    return true;
  }
  return TextField(out, field, std::u16string_view(&character, 1));
}

bool NumberFormatter(std::ostream& out) {
  out << "\ninstance Currency usDollar;\n"
         "  currencySymbol: '$';\n"
         "  currencySubUnits: 100;\n"
         "  defaultPrecision: 2;\n"
         "end instance;\n"
         "\ninstance SystemNumberFormatter usNumberFormatter;\n"
         "  currency: (Currency usDollar);\n"
         "  localeCode: 'en-US';\n"
         "  formatterFlags: 0x" << written::Hex(kUSNumberFormatterFlags, 8) << ";\n";
  for (const auto& c : kUSNumberCharacters)
    if (!CharacterField(out, c.field, c.character)) return false;
  if (!TextField(out, "numberWords", kUSNumberWords) ||
      !TextField(out, "specialNumberValues", kUSSpecialNumberValues) || !TextField(out, "lettersText", kUSLettersText))
    return false;
  out << "end instance;\n";
  return true;
}

// The fields in the order the class lays them out: the calendar facts,
// then the formatter's own, texts and characters where they fall.
bool DateTimeFormatter(std::ostream& out) {
  using namespace built_in_formatter;
  out << "\ninstance SystemDateTimeFormatter usDateTimeFormatter;\n"
         "  calendar: (GregorianCalendar gregorianCalendar);\n"
         "  firstDayOfFormattedWeek: " << kFirstDayOfFormattedWeek << ";\n"
         "  numericDateFormat: " << kNumericDateFormat << ";\n"
         "  showEightDaysInWeek: " << (kBits.showEightDaysInWeek ? "true" : "false") << ";\n"
         "  display24HourTime: " << (kBits.display24HourTime ? "true" : "false") << ";\n"
         "  showAMPMBeforeTime: " << (kBits.showAMPMBeforeTime ? "true" : "false") << ";\n";
  const auto texts = BuiltInDateTimeFormatterTexts();
  const auto characters = BuiltInDateTimeFormatterCharacters();
  size_t t = 0, c = 0;
  const auto writeTextsBefore = [&](uint32_t offset) {
    for (; t < texts.size() && texts[t].offset < offset; ++t)
      if (!TextField(out, texts[t].field, texts[t].characters)) return false;
    return true;
  };
  // The locale code leads; the flags and the number formatter follow it.
  if (!writeTextsBefore(texts[0].offset + 1)) return false;
  out << "  formatterFlags: 0x" << written::Hex(kFormatterFlags, 8) << ";\n"
      << "  numberFormatter: (SystemNumberFormatter usNumberFormatter);\n";
  for (; c < characters.size(); ++c) {
    if (!writeTextsBefore(characters[c].offset)) return false;
    if (!CharacterField(out, characters[c].field, characters[c].character)) return false;
  }
  if (!writeTextsBefore(UINT32_MAX)) return false;
  out << "end instance;\n";
  return true;
}

bool Definitions(std::string& text) {
  std::ostringstream out;
  out << "// Written by the build from the USA locale's values of the time layer.\n"
         "read \"Text.cdef\";\n"
         "read \"SystemNumberFormatter.cdef\";\n"
         "read \"GregorianCalendar.cdef\";\n"
         "read \"DateTimeFormatter.cdef\";\n"
         "read \"DateTimeIndexicals.cdef\";\n";
  if (!NumberFormatter(out) || !DateTimeFormatter(out)) return false;
  out << "\nindexical iDefaultNumberFormatter = (SystemNumberFormatter usNumberFormatter);\n"
         "indexical iDefaultDateTimeFormatter = (SystemDateTimeFormatter usDateTimeFormatter);\n";
  text = out.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) { return written::WriterMain(argc, argv, "WriteUSDateTimeObjects", Definitions); }
