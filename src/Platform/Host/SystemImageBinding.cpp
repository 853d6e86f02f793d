/*
 * Turns an ELF object file into a segment ready to run, by copying its .rodata section and filling
 * in the routine words that relocations point at. ElfReader supplies checked reads in the file's
 * byte order, and ReadSections builds the table from which relocation, symbol and string sections
 * are reached by index. BindSystemImage makes one pass over the relocations, gathering unknown
 * names as it goes, and returns either a complete result or one that carries an error. The variant
 * for absent routines runs it twice, the first time only to learn which names are missing.
 */
#include "Platform/Host/SystemImageBinding.h"

#include <algorithm>
#include <set>

namespace Host {

namespace {

constexpr uint32_t kSymbolTableSection = 2;  // SHT_SYMTAB
constexpr uint32_t kRelocationSection = 9;  // SHT_REL
constexpr uint32_t kAbsoluteWord = 2;       // R_MIPS_32
// The sizes of the ELF32 file header and of one section header, relocation without addend, and
// symbol; the loops below step by them.
constexpr size_t kHeaderSize = 52;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kRelocationSize = 8;
constexpr size_t kSymbolSize = 16;

// The fields of a section header that binding needs. For a relocation section, link is the index
// of its symbol table and info that of the section it patches; for a symbol table, link is its
// string table.
struct Section {
  uint32_t name = 0, type = 0, offset = 0, size = 0, link = 0, info = 0;
};

// Does no range check: the caller must know that four bytes exist at the offset. The bytes 12 34
// 56 78 give 0x12345678 in big-endian order and 0x78563412 in little-endian.
uint32_t GetWord(const std::vector<uint8_t>& bytes, size_t at, bool bigEndian) {
  uint32_t word = 0;
  for (int i = 0; i < 4; ++i) word |= uint32_t(bytes[at + i]) << (bigEndian ? 24 - 8 * i : 8 * i);
  return word;
}

// Reads words of the file in its own byte order; every read is checked
// against the file's end, and a failed read leaves `failed` set.
class ElfReader {
 public:
  explicit ElfReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  // Must succeed before other reads, since it finds the byte order they use. The size test comes
  // first, so the identification bytes can be indexed directly.
  bool Open(std::string& error) {
    if (bytes_.size() < kHeaderSize || bytes_[0] != 0x7F || bytes_[1] != 'E' || bytes_[2] != 'L' || bytes_[3] != 'F') {
      error = "the system image is no ELF file";
      return false;
    }
    // Byte 4 is the ELF class, 1 for 32-bit; byte 5 is the data encoding, 1 for little-endian and
    // 2 for big-endian.
    if (bytes_[4] != 1 || (bytes_[5] != 1 && bytes_[5] != 2)) {
      error = "the system image is no 32-bit ELF file";
      return false;
    }
    bigEndian_ = bytes_[5] == 2;
    return true;
  }
  bool BigEndian() const { return bigEndian_; }

  uint32_t Word(size_t at) {
    // The second test catches an offset so large that adding 4 wraps round to a small number.
    if (at + 4 > bytes_.size() || at + 4 < at) return Fail();
    return GetWord(bytes_, at, bigEndian_);
  }
  uint32_t Half(size_t at) {
    if (at + 2 > bytes_.size()) return Fail();
    return bigEndian_ ? uint32_t(bytes_[at]) << 8 | bytes_[at + 1] : uint32_t(bytes_[at + 1]) << 8 | bytes_[at];
  }
  // A zero-terminated name within the string table section.
  std::string Name(const Section& table, uint32_t offset) {
    std::string name;
    // The walk stops at the end of the table or of the file, whichever comes first. A name with no
    // zero byte before that point counts as a failed read.
    for (size_t at = size_t(table.offset) + offset; at < size_t(table.offset) + table.size; ++at) {
      if (at >= bytes_.size()) break;
      if (bytes_[at] == 0) return name;
      name += static_cast<char>(bytes_[at]);
    }
    Fail();
    return name;
  }
  bool Inside(const Section& section) const {
    // Widened to size_t before adding: with a 64-bit size_t, offset 0xFFFFFFF0 and size 0x20 do
    // not wrap to 0x10 and pass as inside.
    return size_t(section.offset) + section.size <= bytes_.size();
  }

  // Never cleared once set. A failed read answers 0, so callers can make several reads and test
  // this once afterwards, before they use the values.
  bool failed = false;

 private:
  uint32_t Fail() {
    failed = true;
    return 0;
  }
  // Held by reference, so the file's bytes must outlive the reader.
  const std::vector<uint8_t>& bytes_;
  bool bigEndian_ = true;
};

std::vector<Section> ReadSections(ElfReader& elf) {
  // In the ELF32 header, 0x20 holds the offset of the section headers, 0x2E the size of one and
  // 0x30 their number.
  uint32_t offset = elf.Word(0x20);
  uint32_t entrySize = elf.Half(0x2E), count = elf.Half(0x30);
  std::vector<Section> sections;
  if (entrySize != kSectionHeaderSize) return sections;
  // Stops after the first header that runs past the file. That entry is still in the list, so the
  // caller must test failed before it trusts the sections.
  for (uint32_t i = 0; i < count && !elf.failed; ++i) {
    size_t at = size_t(offset) + size_t(i) * kSectionHeaderSize;
    // Skips the words at 8 and 12, the flags and address, which play no part in binding. Header 3
    // starts 120 bytes after the first.
    sections.push_back({elf.Word(at), elf.Word(at + 4), elf.Word(at + 16), elf.Word(at + 20), elf.Word(at + 24),
                        elf.Word(at + 28)});
  }
  return sections;
}

// The reverse of GetWord, with the same demand that four bytes exist at the offset.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t word, bool bigEndian) {
  for (int i = 0; i < 4; ++i) {
    int shift = bigEndian ? 24 - 8 * i : 8 * i;
    bytes[at + i] = static_cast<uint8_t>(word >> shift);
  }
}

SystemImageBinding Failed(const std::string& error) {
  SystemImageBinding result;
  result.error = error;
  return result;
}

// The symbols defined in the image's section (the segment, its locator
// tables, the indexicals' locators), by name.
bool ReadImageSymbols(ElfReader& elf, const std::vector<Section>& sections, size_t rodata,
                      std::map<std::string, uint32_t>& symbols) {
  for (const Section& table : sections) {
    if (table.type != kSymbolTableSection) continue;
    if (table.link >= sections.size() || !elf.Inside(table)) return false;
    const Section& strings = sections[table.link];
    // Starts at the second entry, because ELF reserves symbol 0 as an undefined one.
    for (uint32_t at = kSymbolSize; at + kSymbolSize <= table.size; at += kSymbolSize) {
      uint32_t name = elf.Word(table.offset + at), value = elf.Word(table.offset + at + 4);
      uint32_t section = elf.Half(table.offset + at + 14);
      if (elf.failed) return false;
      // In a relocatable file a symbol's value is its offset within its section, so only symbols
      // of this section give offsets into the segment.
      if (section != rodata) continue;
      // A name that occurs more than once keeps the value read last.
      symbols[elf.Name(strings, name)] = value;
      if (elf.failed) return false;
    }
  }
  return true;
}

}  // namespace

// The patches go into a copy, so objectFile stays as it was. Each failure returns a fresh result,
// which drops the partly bound segment.
SystemImageBinding BindSystemImage(const std::vector<uint8_t>& objectFile,
                                   const std::map<std::string, uint32_t>& routines) {
  ElfReader elf(objectFile);
  std::string error;
  if (!elf.Open(error)) return Failed(error);
  std::vector<Section> sections = ReadSections(elf);
  // The header's halfword at 0x32 is the index of the string table that holds the section names.
  uint32_t namesIndex = elf.Half(0x32);
  if (elf.failed || sections.empty() || namesIndex >= sections.size())
    return Failed("the system image's section headers are malformed");
  // The number of sections serves as the mark for not found, being one past the last valid index.
  size_t rodata = sections.size();
  for (size_t i = 0; i < sections.size(); ++i)
    if (elf.Name(sections[namesIndex], sections[i].name) == ".rodata") rodata = i;
  if (rodata == sections.size() || !elf.Inside(sections[rodata]))
    return Failed("the system image has no readable .rodata section");

  SystemImageBinding result;
  const Section& image = sections[rodata];
  result.segment.assign(objectFile.begin() + image.offset, objectFile.begin() + image.offset + image.size);
  std::set<std::string> named;
  std::vector<std::string> missing;
  for (const Section& section : sections) {
    // A relocation section names its target by section number in info; those for other sections
    // are passed over.
    if (section.type != kRelocationSection || section.info != rodata) continue;
    if (section.link >= sections.size() || sections[section.link].link >= sections.size() || !elf.Inside(section))
      return Failed("the system image's relocations are malformed");
    const Section& symbols = sections[section.link];
    const Section& strings = sections[symbols.link];
    for (uint32_t at = 0; at + kRelocationSize <= section.size; at += kRelocationSize) {
      uint32_t place = elf.Word(section.offset + at), info = elf.Word(section.offset + at + 4);
      // The info word packs the symbol's index above an 8-bit type: 0x00000502 is symbol 5 with
      // type 2.
      uint32_t symbol = info >> 8, type = info & 0xFF;
      if (type != kAbsoluteWord) return Failed("the system image has a relocation of type " + std::to_string(type));
      // Symbol 5 needs a table of at least 6 * 16 = 96 bytes. The place is an offset in .rodata,
      // and four bytes must fit there because the word is read and written unchecked below.
      if (size_t(symbol + 1) * kSymbolSize > symbols.size || size_t(place) + 4 > result.segment.size())
        return Failed("the system image's relocations are malformed");
      std::string name = elf.Name(strings, elf.Word(symbols.offset + symbol * kSymbolSize));
      if (elf.failed) return Failed("the system image's symbols are malformed");
      auto routine = routines.find(name);
      if (routine == routines.end()) {
        // The pass goes on after an unknown name so that the caller learns all of them; each is
        // listed once, where it first occurs.
        if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
        continue;
      }
      // A code word names its routine and nothing more: the linker leaves
      // the word blank, and a word that holds anything (a damaged file)
      // would name some other routine.
      if (GetWord(result.segment, place, elf.BigEndian()) != 0)
        return Failed("the system image's code word for " + name + " is not blank");
      PutWord(result.segment, place, routine->second, elf.BigEndian());
      named.insert(name);
      // Counts words, not routines: two words that name one routine add 2.
      ++result.boundWords;
    }
  }
  if (!missing.empty()) {
    // The message names only the first one, and is built before the list is moved out.
    SystemImageBinding failed = Failed("no routine is registered for " + missing.front());
    failed.unregisteredNames = std::move(missing);
    return failed;
  }
  // The map is walked in key order, so the uncalled routines come out sorted by name.
  for (const auto& [name, code] : routines)
    if (!named.count(name)) result.uncalledRoutines.push_back(name);
  if (!ReadImageSymbols(elf, sections, rodata, result.symbols))
    return Failed("the system image's symbols are malformed");
  return result;
}

SystemImageBinding BindSystemImageWithAbsentRoutines(const std::vector<uint8_t>& objectFile,
                                                     std::map<std::string, uint32_t> routines,
                                                     uint32_t absentRoutine) {
  // If the image names A, B and C and only A is registered, this first pass answers B and C. A
  // malformed image answers no names here, and the second pass reports its error.
  const std::vector<std::string> absent = BindSystemImage(objectFile, routines).unregisteredNames;
  for (const std::string& name : absent) routines.emplace(name, absentRoutine);
  SystemImageBinding bound = BindSystemImage(objectFile, routines);
  // The second pass finds a routine for each name and so lists none; the names from the first are
  // put back for the caller.
  bound.unregisteredNames = absent;
  return bound;
}

}  // namespace Host
