// Writes the page decoder's constant tables from the code lists of the
// one-dimensional page coding (data/ModifiedHuffmanCodes.txt), so that no
// table is kept by hand.
//
// A decode-table entry: code length in bits 0-3 (0: no code starts here),
// run length in bits 4-14, bit 15 set for a make-up code. White codes and the
// black codes that do not begin with four zero bits are found at the next 9
// code bits; black codes that begin with 0000 at the 9 bits after those four.
// The table of zero bits gives, for each byte, the zeros before its first one
// bit (low nibble) and after its last one bit (high nibble).
//
// Usage: MakeFaxDecodeTables codes.txt tables.cpp
// Exit status 1, with the reason on the error stream, when a line of the list
// is malformed or two codes claim the same table entry. The output is written
// under a temporary name and renamed into place only when complete.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Table = std::array<uint16_t, 512>;

struct Tables {
  Table white{};
  Table black{};
  Table blackZeros{};
};

bool Fail(const char* path, int line, const std::string& message) {
  std::fprintf(stderr, "%s (%d) : %s\n", path, line, message.c_str());
  return false;
}

// Fills every entry whose leading `bits.size()` index bits equal the code.
bool Place(Table& table, const std::string& bits, uint16_t entry) {
  const uint32_t n = uint32_t(bits.size());
  uint32_t prefix = 0;
  for (char c : bits) prefix = (prefix << 1) | uint32_t(c == '1');
  const uint32_t first = prefix << (9 - n);
  for (uint32_t k = 0; k < (1u << (9 - n)); ++k) {
    if (table[first + k] != 0) return false;
    table[first + k] = entry;
  }
  return true;
}

bool AddCode(Tables& tables, const std::string& colour, const std::string& kind, uint32_t run,
             const std::string& bits, const char* path, int line) {
  if (bits.empty() || bits.size() > 13 || bits.find_first_not_of("01") != std::string::npos)
    return Fail(path, line, "code bits must be 1 to 13 digits 0 and 1");
  if (run > 2047) return Fail(path, line, "run length does not fit 11 bits");
  if (kind != "T" && kind != "M") return Fail(path, line, "kind must be T or M");
  const uint16_t entry = uint16_t(bits.size() | (run << 4) | (kind == "M" ? 0x8000u : 0u));
  bool placed;
  if (colour == "white") {
    if (bits.size() > 9) return Fail(path, line, "a white code longer than 9 bits");
    placed = Place(tables.white, bits, entry);
  } else if (colour == "black") {
    if (bits.compare(0, 4, "0000") == 0) {
      if (bits.size() < 5) return Fail(path, line, "a black code of only zero bits");
      placed = Place(tables.blackZeros, bits.substr(4), entry);
    } else {
      if (bits.size() > 9) return Fail(path, line, "a black code longer than 9 bits without four leading zeros");
      placed = Place(tables.black, bits, entry);
    }
  } else {
    return Fail(path, line, "colour must be white or black");
  }
  return placed ? true : Fail(path, line, "the code overlaps another code");
}

bool ReadCodes(const char* path, Tables& tables) {
  std::ifstream in(path);
  if (!in) return Fail(path, 0, "cannot read the code list");
  std::string text;
  int line = 0;
  int codes = 0;
  while (std::getline(in, text)) {
    ++line;
    if (text.empty() || text[0] == '#') continue;
    std::istringstream fields(text);
    std::string colour, kind, bits, rest;
    long run = -1;
    if (!(fields >> colour >> kind >> run >> bits) || (fields >> rest) || run < 0)
      return Fail(path, line, "expected: colour kind run bits");
    if (!AddCode(tables, colour, kind, uint32_t(run), bits, path, line)) return false;
    ++codes;
  }
  // 64 terminating and 27 make-up codes of each colour.
  if (codes != 2 * (64 + 27)) return Fail(path, line, "expected 182 codes, found " + std::to_string(codes));
  return true;
}

uint8_t ZerosEntry(uint32_t byte) {
  if (byte == 0) return 0x88;
  uint32_t leading = 0;
  while ((byte & (0x80u >> leading)) == 0) ++leading;
  uint32_t trailing = 0;
  while ((byte & (1u << trailing)) == 0) ++trailing;
  return uint8_t((trailing << 4) | leading);
}

void WriteTable(std::ostream& out, const char* name, const Table& table) {
  out << "const uint16_t " << name << "[512] = {";
  for (size_t k = 0; k < table.size(); ++k) {
    out << (k % 12 == 0 ? "\n   " : "") << ' ' << "0x" << std::hex << table[k] << std::dec << ',';
  }
  out << "\n};\n\n";
}

bool WriteTables(const std::string& path, const Tables& tables) {
  const std::string temporary = path + ".writing";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << "// Written by MakeFaxDecodeTables from the code lists; not edited by hand.\n"
        << "#include \"Applications/FaxReceive/FaxDecodeTables.h\"\n\nnamespace FaxDecodeTables {\n\n";
    WriteTable(out, "whiteDecodeTable", tables.white);
    WriteTable(out, "blackDecodeTable", tables.black);
    WriteTable(out, "blackDecodeTableZeros", tables.blackZeros);
    out << "const uint8_t zerosTable[256] = {";
    for (uint32_t k = 0; k < 256; ++k)
      out << (k % 16 == 0 ? "\n   " : "") << ' ' << "0x" << std::hex << uint32_t(ZerosEntry(k)) << std::dec << ',';
    out << "\n};\n\n}  // namespace FaxDecodeTables\n";
    if (!out.flush()) return Fail(temporary.c_str(), 0, "cannot write the tables");
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return Fail(path.c_str(), 0, "cannot rename the tables into place");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: MakeFaxDecodeTables codes.txt tables.cpp\n");
    return 1;
  }
  Tables tables;
  if (!ReadCodes(argv[1], tables)) return 1;
  // Nine zero bits begin an end of line, never a white code.
  if (tables.white[0] != 0) {
    Fail(argv[1], 0, "a white code begins with nine zero bits");
    return 1;
  }
  return WriteTables(argv[2], tables) ? 0 : 1;
}
