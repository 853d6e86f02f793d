// What the build's programs that write the system image's object
// definitions from C++ tables share: numbers and table bytes in the object
// compiler's notation, texts as its string literals, and writing the file
// so that a failed run leaves no half-written definitions behind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace written_object_definitions {

inline std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// The bytes as the extra data of an instance (its "data" pseudo-field), in
// hexadecimal, two bytes a group and sixteen a line.
inline void WriteData(std::ostream& out, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return;
  for (size_t i = 0; i < bytes.size(); i += 16) {
    out << (i == 0 ? "  data: $" : "        $");
    for (size_t j = i; j < bytes.size() && j < i + 16; j += 2) {
      out << ' ' << Hex(bytes[j], 2);
      if (j + 1 < bytes.size()) out << Hex(bytes[j + 1], 2);
    }
    out << (i + 16 >= bytes.size() ? ";\n" : "\n");
  }
}

// The characters as a string literal of the object compiler, a piece of
// its own for every line so that long texts stay readable; false when a
// character has no literal form (0, and the ten characters that stand for
// style changes).
inline bool TextLiteral(std::u16string_view characters, std::string& literal) {
  literal = "'";
  for (size_t i = 0; i < characters.size(); ++i) {
    char16_t c = characters[i];
    if (c == 0 || (c >= 0xFDE6 && c <= 0xFDEF)) return false;
    if (c == '\n') {
      literal += i + 1 < characters.size() ? "\\n'\n    '" : "\\n";
    } else if (c == '\t') {
      literal += "\\t";
    } else if (c == '\'' || c == '"' || c == '\\') {
      literal += '\\';
      literal += char(c);
    } else if (c >= 0x20 && c < 0x7F) {
      literal += char(c);
    } else {
      literal += "\\u" + Hex(c, 4);
    }
  }
  literal += "'";
  return true;
}

// The literal of a text the program writes; false, with the reason on the
// error stream, for a text holding a character no literal can give.
inline bool ReportedTextLiteral(const char* program, const char* what, std::u16string_view characters,
                                std::string& literal) {
  if (TextLiteral(characters, literal)) return true;
  std::fprintf(stderr, "%s (0) : the text %s holds a character no literal can give\n", program, what);
  return false;
}

// Writes the text under a temporary name and renames it into place; the
// program's exit status (0, or 1 with the reason on the error stream).
inline int WriteDefinitionsFile(const std::string& target, const std::string& text) {
  std::string temporary = target + ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) {
      std::fprintf(stderr, "%s (0) : cannot write the file\n", temporary.c_str());
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::fprintf(stderr, "%s (0) : cannot rename the file into place\n", target.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}

// The main routine of a program that writes one file of definitions,
// named by its one argument: 2 for a wrong call, 1 when the definitions
// cannot be made or written (the reason on the error stream), else 0.
inline int WriterMain(int argc, char** argv, const char* program, bool (*definitions)(std::string& text)) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s output.odef\n", program);
    return 2;
  }
  std::string text;
  if (!definitions(text)) return 1;
  return WriteDefinitionsFile(argv[1], text);
}

}  // namespace written_object_definitions
