/*
 * Formats the single lines of a dump and passes them to a printer function, either DumpPrint or
 * one the caller supplies. Byte data goes through DumpHexData, which cuts the range to the object,
 * and DumpHexBytes, which breaks it into lines. DumpText lists the styles and then walks the
 * text's runs; WriteOnePiece collects their characters in a TextDumpState, which is flushed
 * whenever a line is full and once at the end. In each multi-line form the name stands on the
 * first line and the semicolon on the last.
 */
#include "Environments/Dumping/ObjectDumpText.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "Environments/Dumping/DebugNames.h"
#include "Environments/Dumping/FieldValueText.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

// Passes the variable arguments on to the log as a va_list, which must be ended before returning.
void DumpPrint(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  VLogPrintF(format, arguments);
  va_end(arguments);
}

namespace {

constexpr uint32_t kLiteralBufferSize = 1024;
// The extra list format DumpText expects for styles; ElementFormatOf in ObjectDump.cpp reads the
// same number as 4-byte references.
constexpr uint32_t kStrongObjectWord = 13;

std::vector<uint8_t> CopyBytes(Address address, uint32_t count) {
  std::vector<uint8_t> bytes(count);
  for (uint32_t i = 0; i < count; ++i) bytes[i] = Board::Load8(address + i);
  return bytes;
}

// Each group in groups brings its own leading space, so the dollar sign is followed by a space.
// The end mark is empty while more data follows and a semicolon on the last line.
void FlushHexLine(DumpPrintFunction print, const char* name, char separator, const std::string& groups,
                  const char* end) {
  print("%15s%c $%s", name, separator, groups.c_str());
  print("%s\n", end);
}

// Which characters the literal writes as a backslash and a letter.
char EscapeLetter(char16_t c) {
  switch (c) {
    case 0: return '0';
    case 9: return 't';
    case 10: return 'n';
    case 13: return 'r';
    default: return 0;
  }
}

// Takes digits from the highest nibble down and keeps leading zeros: 0xE9 with 4 digits gives
// "00E9".
std::string HexDigits(uint32_t n, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text.push_back(kDigits[(n >> shift) & 0xF]);
  return text;
}

}  // namespace

// Bytes are written in pairs of five characters, so 80 characters hold 16 pairs or 32 bytes. With
// 33 bytes the first line is full and the odd byte gets a line of its own; with 31 bytes it joins
// the 15 pairs already there.
void DumpHexBytes(DumpPrintFunction print, const uint8_t* bytes, uint32_t count, const char* name) {
  if (count == 0) return;
  const char* lineName = name != nullptr ? name : "";
  char separator = ':';
  std::string groups;
  uint32_t i = 0;
  char group[8];
  for (; i + 1 < count; i += 2) {
    // A full line is flushed only when another pair is waiting. With exactly 32 bytes the line
    // therefore stays for the flush after the loop, which can end it with the semicolon.
    if (groups.size() >= kDumpHexLineWidth) {
      FlushHexLine(print, lineName, separator, groups, "");
      groups.clear();
      lineName = "";
      separator = ' ';
    }
    std::snprintf(group, sizeof group, " %02X%02X", bytes[i], bytes[i + 1]);
    groups += group;
  }
  if (!groups.empty()) {
    // An odd last byte joins the line when there is room for it.
    if (i < count && groups.size() < kDumpHexLineWidth) {
      std::snprintf(group, sizeof group, " %02X", bytes[i]);
      groups += group;
      ++i;
    }
    FlushHexLine(print, lineName, separator, groups, i < count ? "" : ";");
    lineName = "";
    separator = ' ';
  }
  // Reached with a byte left over when the last line was full, or when the data is a single byte.
  // In the second case the name and the colon are still unused and appear here.
  if (i < count) print("%15s%c $ %02X;\n", lineName, separator, bytes[i]);
}

void DumpHexData(DumpPrintFunction print, RAMReference object, uint32_t address, uint32_t base, uint32_t offset,
                 uint32_t count, const char* name) {
  if (count == 0) return;
  if (!object.IsNil()) {
    // The whole object is copied first; a range beyond its data is cut.
    const uint32_t size = Object_ObjectSize(object);
    const std::vector<uint8_t> data = CopyBytes(PeekFlavor(object), size);
    const uint32_t start = base + offset;
    // Testing start first keeps size - start from wrapping below zero. For 20 bytes, start 16 and
    // count 8 the count is cut to 4; a start beyond the data gives 0 and no line.
    if (start > size || count > size - start) {
      ReportComplaint(__FILE__, __LINE__, "hex data beyond the object's %lu bytes", static_cast<unsigned long>(size));
      count = start > size ? 0 : size - start;
    }
    if (count != 0) DumpHexBytes(print, data.data() + start, count, name);
    return;
  }
  const std::vector<uint8_t> data = CopyBytes(Address(address) + base + offset, count);
  DumpHexBytes(print, data.data(), count, name);
}

// The suffix appears only when the field has the full width of its type. An unsigned byte type
// stored in 3 bits gets none.
const char* FieldSizeSuffix(uint32_t sizeInBits, uint32_t type) {
  switch (FieldTypeCode(type)) {
    case FieldTypeCode::kSignedByte:
    case FieldTypeCode::kUnsignedByte:
      return sizeInBits == 8 ? ".b" : "";
    case FieldTypeCode::kSignedShort:
    case FieldTypeCode::kUnsignedShort:
    case FieldTypeCode::kCharacter:
      return sizeInBits == 16 ? ".s" : "";
    case FieldTypeCode::kDouble:
      return sizeInBits == 64 ? ".d" : "";
    default:
      return "";
  }
}

void DumpFieldLine(DumpPrintFunction print, const std::string& name, const std::string& value, const char* suffix,
                   const std::string& comment) {
  const std::string shortName = name.substr(0, kDumpFieldNameLimit);
  // A value "$1F" with suffix ".b" is thus written as "0x1F.b;", with the comment after the
  // semicolon.
  const std::string shown = !value.empty() && value[0] == '$' ? "0x" + value.substr(1) : value;
  const std::string commentPart = comment.empty() ? "" : " // " + comment;
  print("%15s: %s%s;%s\n", shortName.c_str(), shown.c_str(), suffix, commentPart.c_str());
}

RAMReference ReferenceDumpText(RAMReference object, RAMReference owner) {
  if (!HaveDebugNamesDatabase()) return NewTextOfCharacters(u"(dump text not available)");
  return NewTextOfCharacters(u"(" + DebugNameCharacters(AskDumpNameFancy(object, owner, false, false, false)) +
                             u")");
}

std::string DumpLiteral(RAMReference text) {
  if (text.IsNil() || !Object_HasObject(text.Value())) return "<bad text object>";
  std::string literal;
  for (char16_t c : TextCharacters(text)) {
    if (char letter = EscapeLetter(c); letter != 0) {
      literal += '\\';
      literal += letter;
    } else if (c < 0x20 || c > 0x7E) {
      literal += "\\u" + HexDigits(c, 4);
    } else {
      literal += char(c);
    }
  }
  if (literal.size() >= kLiteralBufferSize) return "<text too long>";
  return literal;
}

namespace {

// Carries the unfinished line from one run of the text to the next. After each append, the line's
// length plus room makes kDumpTextLineWidth.
struct TextDumpState {
  bool firstLineWritten = false;
  uint32_t room = kDumpTextLineWidth;
  std::string line;
  DumpPrintFunction print = nullptr;
  std::vector<uint32_t> styles;  // the text's style list
  RAMReference style;            // the style of the last run
  std::string name;
};

void FlushTextLine(TextDumpState& state, const char* terminator) {
  state.print("%15s%c '%s'%s\n", state.firstLineWritten ? "" : state.name.c_str(),
              state.firstLineWritten ? ' ' : ':', state.line.c_str(), terminator);
  state.room = kDumpTextLineWidth;
  state.line.clear();
  state.firstLineWritten = true;
}

// An item goes onto a line whole, so an escape is not split across two lines. With room 3, a
// six-character escape flushes the line first and leaves room 74 on the next.
void AppendItem(TextDumpState& state, const std::string& item) {
  if (state.room < item.size()) FlushTextLine(state, "");
  state.line += item;
  state.room -= uint32_t(item.size());
}

// The quote and the backslash are escaped because the line stands in single quotes and uses the
// backslash for escapes and style marks.
std::string CharacterItem(char16_t c) {
  switch (c) {
    case 0: return "\\0";
    case 9: return "\\t";
    case 10: return "\\n";
    case 13: return "\\r";
    case 0x27: return "\\'";
    case 0x5C: return "\\\\";
    default: break;
  }
  if (c < 0x7F) return std::string(1, char(c));
  return "\\u" + HexDigits(c, 4);
}

// Called once for each piece of the walk in DumpText, with the state as its parameter. Answering 0
// lets the walk go on.
uint32_t WriteOnePiece(const char16_t* characters, uint32_t count, RAMReference style, void* parameter) {
  TextDumpState& state = *static_cast<TextDumpState*>(parameter);
  if (style != state.style) {
    // The style's last position in the list, 0 when it is not there.
    uint32_t position = 0;
    for (uint32_t i = 0; i < state.styles.size(); ++i)
      if (state.styles[i] == style.Value()) position = i + 1;
    // One digit is enough because DumpText sends texts with more than 9 styles to the hex form. A
    // run in the second of three different styles begins with "\2".
    AppendItem(state, std::string("\\") + char('0' + position));
  }
  for (uint32_t i = 0; i < count; ++i) AppendItem(state, CharacterItem(characters[i]));
  state.style = style;
  return 0;
}

// Reads no more words than the extra part holds: 10 extra bytes have room for 2, so a header that
// claims 5 is reported and cut to 2.
std::vector<uint32_t> ExtraListWords(RAMReference object, uint32_t count) {
  std::vector<uint32_t> words;
  const Address extra = Object_PeekExtra(object);
  const uint32_t room = Object_ExtraSize(object) / 4;
  if (count > room) {
    ReportComplaint(__FILE__, __LINE__, "extra list of %lu elements in %lu words", static_cast<unsigned long>(count),
                    static_cast<unsigned long>(room));
    count = room;
  }
  for (uint32_t i = 0; i < count; ++i) words.push_back(Board::Load32(extra + 4 * i));
  return words;
}

void WriteReferenceLine(DumpPrintFunction print, RAMReference owner, uint32_t reference, const std::string& name) {
  // FieldValueText takes a value as bytes, so the word is split again with the most significant
  // byte first, the order in which DumpElements joins one.
  uint8_t bytes[4] = {uint8_t(reference >> 24), uint8_t(reference >> 16), uint8_t(reference >> 8),
                      uint8_t(reference)};
  const RAMReference value =
      FieldValueText(owner, bytes, 0, uint32_t(FieldTypeCode::kReference), ReferenceDumpText, nullptr);
  print("%15s: %s;\n", name.c_str(), DumpLiteral(value).c_str());
}

}  // namespace

void DumpElementList(DumpPrintFunction print, RAMReference object, const char* baseName) {
  ObjectExtraListFormat format;
  Object_ExtraListFormat(object, format);
  const std::vector<uint32_t> words = ExtraListWords(object, format.numElements);
  for (uint32_t i = 0; i < words.size(); ++i)
    WriteReferenceLine(print, object, words[i], std::string(baseName) + std::to_string(i + 1));
}

void DumpText(DumpPrintFunction print, RAMReference text, const char* listName, const char* textName) {
  if (text.IsNil()) text = NewText();
  ObjectExtraListFormat format;
  Object_ExtraListFormat(text, format);
  TAVEL_CHECK(format.wordsFormat == kStrongObjectWord || format.numElements == 0);
  // Style marks have a single digit, so a longer style list cannot be written in the quoted form.
  // The extra part begins right after the fixed part, hence the fixed size as base.
  if (format.numElements > kDumpMostTextStyles) {
    DumpHexData(print, text, 0, Object_FixedSize(text), 0, Object_ExtraSize(text),
                textName != nullptr ? textName : "extra");
    return;
  }
  TextDumpState state;
  state.print = print;
  state.name = std::string(textName != nullptr ? textName : "text").substr(0, kDumpTextNameLimit);
  if (format.numElements != 0) {
    DumpElementList(print, text, listName != nullptr ? listName : "style");
    // The words are kept in list order because WriteOnePiece turns a style into its position
    // there, matching the numbers in the lines just written.
    state.styles = ExtraListWords(text, format.numElements);
  }
  // Characters from position kDumpTextRangeEnd on lie outside the walk and are not written.
  const TextRange range{0, kDumpTextRangeEnd};
  [[maybe_unused]] const uint32_t walked = Text_EachTextRunInRange(text, &range, nilObject, WriteOnePiece, &state);
  TAVEL_CHECK(walked == 0);
  // Runs even when no characters were collected, so an empty text still yields a line with empty
  // quotes and the closing semicolon.
  FlushTextLine(state, ";");
}
