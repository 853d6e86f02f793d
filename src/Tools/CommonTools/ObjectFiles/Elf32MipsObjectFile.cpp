/*
 * Reads and writes 32-bit big-endian MIPS ELF files. On input, read() checks the header, the
 * section names, the sections and the symbol names in that order and keeps only table positions,
 * which the symbol walks and the find methods then use; the first failed check clears them, so
 * later walks come back empty. Reading goes through one stream whose position is also the state of
 * a symbol walk. On output, beginWriting() lays down headers with blank offsets and sizes, the
 * begin and end calls patch them as bytes are appended, and endWriting() adds the symbols and then
 * the relocations that refer to them by number.
 */
#include "Tools/CommonTools/ObjectFiles/Elf32MipsObjectFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr uint32_t kHeaderSize = 52;
constexpr uint32_t kSectionHeaderSize = 40;
constexpr uint32_t kSymbolSize = 16;
// The order of kSectionNames fixes the section numbers. They are used as plain literals in the
// header patches, in the link and info columns of kFixed and in e_shstrndx, so inserting a section
// means renumbering those too.
constexpr uint32_t kWrittenSections = 8;

constexpr uint8_t ELFCLASS32 = 1;
constexpr uint8_t ELFDATA2MSB = 2;
constexpr uint8_t EV_CURRENT = 1;
constexpr uint16_t ET_REL = 1;
constexpr uint16_t EM_MIPS = 8;
constexpr uint32_t SHT_PROGBITS = 1;
constexpr uint32_t SHT_SYMTAB = 2;
constexpr uint32_t SHT_STRTAB = 3;
constexpr uint32_t SHT_NOBITS = 8;
constexpr uint32_t SHT_REL = 9;
constexpr uint8_t STT_OBJECT = 1;

// The names of the written sections, as they lie in ".shstrtab" (62 bytes
// with the leading zero).
const char* const kSectionNames[kWrittenSections] = {"",         ".rodata", ".rel.rodata", ".data",
                                                     ".ramheap", ".symtab", ".strtab",     ".shstrtab"};
// 1 + 8 + 12 + 6 + 9 + 8 + 8 + 10, each name counted with its zero. beginWriting() writes this as
// the table's size without measuring it, so it must change together with the names.
constexpr uint32_t kSectionNamesSize = 62;

// One symbol of the output. A relocation records its symbol undefined; a
// definition made later fills it in.
struct ElfSymbol : NativeObjectRecord {
  ElfSymbol(const char* symbolName, uint32_t v, uint32_t s, uint8_t i, uint32_t section, bool isDefined)
      : NativeObjectRecord(symbolName), value(v), size(s), info(i), sectionIndex(section), defined(isDefined) {}
  uint32_t value;
  uint32_t size;
  uint8_t info;
  // 0 while the symbol is undefined, which is also how ELF marks an undefined symbol.
  uint32_t sectionIndex;
  // Stays 0 until writeSymbolTables() numbers the symbols; relocation entries need the final
  // number.
  uint32_t index = 0;  // in the written symbol table
  bool defined;
};

// x & (x - 1) clears the lowest set bit, so only a power of two leaves nothing: 16 & 15 is 0, but
// 12 & 11 is 8. Zero is not a power of two here, so a caller that accepts an alignment of 0 must
// test for it first.
bool isPowerOfTwo(uint32_t x) { return x && !(x & (x - 1)); }

// The log2 of a power of two: 16 gives 4. The test of x ends the loop for 0, which gives 0, so an
// alignment of 0 is treated like an alignment of 1.
uint32_t trailingZeros(uint32_t x) {
  uint32_t n = 0;
  while (x && !(x & 1)) {
    x >>= 1;
    ++n;
  }
  return n;
}

}  // namespace

// ---------------- reading ----------------

namespace {

constexpr uint16_t EM_SPARC = 2, EM_386 = 3, EM_PPC = 20, EM_PPC64 = 21, EM_ARM = 40, EM_X86_64 = 62,
                   EM_AARCH64 = 183, EM_RISCV = 243;

// Used only for the text of a refusal; a number not in the list still gives a usable message, such
// as "machine 9".
std::string machineName(uint32_t machine) {
  switch (machine) {
    case EM_SPARC: return "SPARC";
    case EM_386: return "x86";
    case EM_MIPS: return "MIPS";
    case EM_PPC: return "PowerPC";
    case EM_PPC64: return "64-bit PowerPC";
    case EM_ARM: return "ARM";
    case EM_X86_64: return "x86-64";
    case EM_AARCH64: return "64-bit ARM";
    case EM_RISCV: return "RISC-V";
    default: return "machine " + std::to_string(machine);
  }
}

// The attribute makes the compiler check the arguments against the format string, as it does for
// printf.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
  // vsnprintf cuts a longer message at 511 characters and still ends it with a zero.
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

}  // namespace

// Returns false so that a check can record its reason and fail in one statement, "return
// fault(...)". Nothing is reported until refuse() is called.
bool Elf32MipsObjectFile::fault(std::string reason) {
  refusal = std::move(reason);
  return false;
}

// Reports the reason kept by fault(), then drops what was read. With a section count of 0 the find
// methods have nothing to search, and with a symbol table size of 0 readNextSymbol() stops at
// once, so callers need no separate test for a refused file.
void Elf32MipsObjectFile::refuse() {
  reportError("%s does not appear to be a 32-bit ELF object file\n  %s", name, refusal.c_str());
  sectionNames = stringTable = nullptr;
  sectionNamesSize = stringTableSize = symbolTableOffset = symbolTableSize = 0;
  sectionCount = entry = textAddress = sectionHeaderOffset = sectionNameTableIndex = 0;
  textSectionIndex = -1;
}

void Elf32MipsObjectFile::read() {
  textSectionIndex = -1;
  // The order matters: the section-name table is found through the header fields, the sections are
  // recognised by names from that table, and the symbol names need the string table that the scan
  // finds. The || stops at the first failure, so the reason reported is that of the first failed
  // check.
  if (!readHeader() || !readSectionNameTable() || !scanSections() || !checkSymbolNames()) refuse();
}

bool Elf32MipsObjectFile::readHeader() {
  ObjectMemoryStream& in = input();
  const uint32_t length = in.length();
  in.seek(0);
  // The || reads the four bytes strictly in file order and leaves the stream at offset 4 when they
  // match.
  if (in.getByte() != 0x7F || in.getByte() != 'E' || in.getByte() != 'L' || in.getByte() != 'F')
    return fault(length < 4 ? formatted("the file holds %u bytes, too few for an ELF header", length)
                            : "the file does not begin with the ELF identification (0x7F 'E' 'L' 'F')");
  if (length < kHeaderSize)
    return fault(formatted("the file ends after %u bytes, inside its %u-byte ELF header", length, kHeaderSize));
  // Bytes 4, 5 and 6 of the identification; the declarators are evaluated from left to right, so
  // their order must stay that of the file.
  uint8_t fileClass = in.getByte(), encoding = in.getByte(), version = in.getByte();
  if (fileClass != ELFCLASS32)
    return fault(fileClass == 2 ? "a 64-bit ELF object: the target needs 32-bit ELF"
                                : formatted("an ELF class of %u: the target needs 32-bit ELF (1)", fileClass));
  if (encoding != ELFDATA2MSB) {
    if (encoding != 1) return fault(formatted("an ELF data encoding of %u: the target needs big-endian (2)", encoding));
    // The machine as a little-endian file gives it.
    const uint8_t* m = in.start() + 18;
    // The stream's getHalf() is used for big-endian halves, so the two bytes at offset 18 are put
    // together by hand: 08 00 gives 8, which is EM_MIPS.
    uint32_t machine = m[0] | m[1] << 8;
    return fault(machine == EM_MIPS ? std::string("a little-endian (mipsel) object: the target needs big-endian MIPS")
                                    : "a little-endian " + machineName(machine) +
                                          " object: the target needs big-endian MIPS");
  }
  if (version != EV_CURRENT) return fault(formatted("ELF identification version %u: only version 1 is known", version));
  // Seven of the 16 identification bytes have been read; skipping 9 reaches e_type at offset 16.
  in.skip(9);
  in.getHalf();  // e_type
  uint32_t machine = in.getHalf();
  if (machine != EM_MIPS) return fault("an object for " + machineName(machine) + ": the target needs big-endian MIPS");
  uint32_t fileVersion = in.getWord();
  if (fileVersion != EV_CURRENT) return fault(formatted("ELF version %u: only version 1 is known", fileVersion));
  uint32_t entryAddress = in.getAddress();
  in.getOffset();  // e_phoff
  uint32_t headersAt = in.getOffset();
  in.getWord();  // e_flags
  in.getHalf();  // e_ehsize
  in.getHalf();  // e_phentsize
  in.getHalf();  // e_phnum
  uint16_t headerSize = in.getHalf();
  uint32_t count = in.getHalf();
  uint32_t namesIndex = in.getHalf();
  // The headers are read at a fixed stride: a file that says otherwise, or
  // whose headers pass the end, is not one we can read.
  if (count == 0) return fault("the file has no section headers");
  if (headerSize != kSectionHeaderSize)
    return fault(formatted("section headers of %u bytes: 32-bit ELF has %u", headerSize, kSectionHeaderSize));
  // Once this holds, the offset computed in readSectionHeader() stays inside the file for an index
  // below the count.
  if (!in.holds(headersAt, uint64_t(count) * kSectionHeaderSize))
    return fault(formatted("its section table (%u headers at offset %u) runs past the end of the file (%u bytes)",
                           count, headersAt, length));
  if (namesIndex >= count)
    return fault(formatted("its section-name table is section %u of only %u", namesIndex, count));
  // The fields are set only here, after the last header check has passed.
  entry = entryAddress;
  sectionHeaderOffset = headersAt;
  sectionCount = count;
  sectionNameTableIndex = namesIndex;
  return true;
}

// The index must be below sectionCount. The seek moves the one stream position, so a call in the
// middle of a symbol walk loses the walk's place.
bool Elf32MipsObjectFile::readSectionHeader(uint32_t index, SectionHeader& h) {
  ObjectMemoryStream& in = input();
  in.seek(sectionHeaderOffset + index * kSectionHeaderSize);
  h.name = in.getWord();
  h.type = in.getWord();
  h.flags = in.getWord();
  h.address = in.getAddress();
  h.offset = in.getOffset();
  h.size = in.getWord();
  h.link = in.getWord();
  h.info = in.getWord();
  h.alignment = in.getWord();
  h.entrySize = in.getWord();
  return !in.overrun() || fault(formatted("section header %u runs past the end of the file", index));
}

// Checks only where the name starts. That it also ends inside the table follows from the final
// zero byte demanded when the table was accepted. In a 62-byte table offset 61 gives an empty name
// and offset 62 gives null; a table that was never found gives null for any offset.
const char* Elf32MipsObjectFile::tableName(const uint8_t* table, uint32_t tableSize, uint32_t offset) const {
  if (!table || offset >= tableSize) return nullptr;
  return reinterpret_cast<const char*>(table + offset);
}

bool Elf32MipsObjectFile::sectionInFile(const char* what, const SectionHeader& h) {
  if (input().holds(h.offset, h.size)) return true;
  return fault(formatted("its %s (%u bytes at offset %u) runs past the end of the file (%u bytes)", what, h.size,
                         h.offset, input().length()));
}

bool Elf32MipsObjectFile::readSectionNameTable() {
  SectionHeader h;
  if (!readSectionHeader(sectionNameTableIndex, h)) return false;
  if (h.type != SHT_STRTAB)
    return fault(formatted("its section-name table (section %u) is not a string table", sectionNameTableIndex));
  // Its bytes are read: they must lie in the file and end with a zero, so
  // that every name found in it ends inside it.
  if (h.size == 0) return fault("its section-name table is empty");
  if (!sectionInFile("section-name table", h)) return false;
  const uint8_t* table = input().start() + h.offset;
  if (table[h.size - 1] != 0) return fault("its section-name table does not end with a zero byte");
  sectionNames = table;
  sectionNamesSize = h.size;
  return true;
}

// Sections are recognised by type and name together, not through the link fields. If two match,
// the later one wins. A file without .symtab is accepted and simply has no symbols; one with named
// symbols but no .strtab is refused by checkSymbolNames().
bool Elf32MipsObjectFile::scanSections() {
  for (uint32_t i = 0; i < sectionCount; ++i) {
    SectionHeader h;
    if (!readSectionHeader(i, h)) return false;
    const char* sectionName = tableName(sectionNames, sectionNamesSize, h.name);
    if (!sectionName) return fault(formatted("the name of section %u lies outside the section-name table", i));
    if (h.type == SHT_STRTAB && std::strcmp(sectionName, ".strtab") == 0) {
      if (h.size == 0) return fault("its string table .strtab is empty");
      if (!sectionInFile("string table .strtab", h)) return false;
      stringTable = input().start() + h.offset;
      stringTableSize = h.size;
      if (stringTable[h.size - 1] != 0) return fault("its string table .strtab does not end with a zero byte");
    } else if (h.type == SHT_SYMTAB && std::strcmp(sectionName, ".symtab") == 0) {
      if (!sectionInFile("symbol table .symtab", h)) return false;
      // The walks advance in steps of 16 bytes, so a partial record at the end is refused here.
      if (h.size % kSymbolSize != 0)
        return fault(formatted("its symbol table .symtab holds %u bytes, not a whole number of %u-byte symbols",
                               h.size, kSymbolSize));
      symbolTableOffset = h.offset;
      symbolTableSize = h.size;
    } else if (h.type == SHT_PROGBITS && std::strcmp(sectionName, ".text") == 0) {
      // The index picks out the code symbols, and the address turns their values into offsets from
      // the start of the section.
      textSectionIndex = static_cast<int32_t>(i);
      textAddress = h.address;
    }
  }
  return true;
}

// Every name the walks can return is checked once here, so that a walk
// never meets a name outside the string table.
bool Elf32MipsObjectFile::checkSymbolNames() {
  ObjectMemoryStream& in = input();
  // scanSections() has checked that the table lies in the file. An offset of 0 means a symbol
  // without a name and passes, as the reserved first entry does. The number in the message is the
  // record's position: 48 bytes into the table is symbol 3.
  for (uint32_t at = symbolTableOffset; at < symbolTableOffset + symbolTableSize; at += kSymbolSize) {
    in.seek(at);
    uint32_t nameOffset = in.getWord();
    if (nameOffset != 0 && !tableName(stringTable, stringTableSize, nameOffset))
      return fault(formatted("the name of symbol %u lies outside the string table", (at - symbolTableOffset) / kSymbolSize));
  }
  return !in.overrun() || fault("its symbol table runs past the end of the file");
}

// A walk has no cursor of its own, only the stream position. Starting the other walk, or calling
// findSymbol(), findSection() or findSectionPlace(), moves that position, so finish one walk
// before doing anything else with the input.
void Elf32MipsObjectFile::beginUndefinedSymbols() { input().seek(symbolTableOffset); }

void Elf32MipsObjectFile::beginCodeSymbols() { input().seek(symbolTableOffset); }

// Reads the record at the stream position if a whole one is left in the table; otherwise returns
// false and leaves the outputs untouched.
bool Elf32MipsObjectFile::readNextSymbol(uint32_t* nameOffset, uint32_t* value, uint32_t* section) {
  ObjectMemoryStream& in = input();
  if (in.tell() < symbolTableOffset || in.tell() + kSymbolSize > symbolTableOffset + symbolTableSize) return false;
  *nameOffset = in.getWord();
  *value = in.getAddress();
  // The fields that are not wanted must still be read: 4 + 4 + 4 + 1 + 1 + 2 bytes make up the 16
  // of a record and leave the stream at the next one.
  in.getWord();  // st_size
  in.getByte();  // st_info
  in.getByte();  // st_other
  *section = in.getHalf();
  return true;
}

// Skips nameless symbols and those of other sections. At the end the stream stays behind the last
// record, so further calls keep returning null until a walk is begun again.
const char* Elf32MipsObjectFile::nextNamedSymbol(uint32_t section, uint32_t* valueOut) {
  uint32_t nameOffset = 0, value = 0, symbolSection = 0;
  while (readNextSymbol(&nameOffset, &value, &symbolSection)) {
    if (nameOffset != 0 && symbolSection == section) {
      if (valueOut) *valueOut = value;
      return tableName(stringTable, stringTableSize, nameOffset);
    }
  }
  return nullptr;
}

// Section index 0 is ELF's mark for an undefined symbol.
const char* Elf32MipsObjectFile::nextUndefinedSymbol() { return nextNamedSymbol(0, nullptr); }

const char* Elf32MipsObjectFile::nextCodeSymbol(uint32_t* offsetOut) {
  // Without a .text section the index is -1, which must not reach the unsigned comparison.
  if (textSectionIndex < 0) return nullptr;
  uint32_t value = 0;
  const char* symbol = nextNamedSymbol(static_cast<uint32_t>(textSectionIndex), &value);
  // Symbol values may include the section's address: with .text at 0x1000, a value of 0x1040 gives
  // offset 0x40. With an address of 0 the value is the offset.
  if (symbol && offsetOut) *offsetOut = value - textAddress;
  return symbol;
}

// Returns the first section of that name. Output pointers may be null. For a section without bytes
// in the file (SHT_NOBITS) data is set to null while size still holds its length, so a caller must
// not read size bytes without looking at data or type.
bool Elf32MipsObjectFile::findSection(const char* sectionName, const uint8_t** data, uint32_t* size,
                                      uint32_t* log2Alignment, uint32_t* type) {
  for (uint32_t i = 0; i < sectionCount; ++i) {
    SectionHeader h;
    if (!readSectionHeader(i, h)) return false;
    const char* candidate = tableName(sectionNames, sectionNamesSize, h.name);
    // Tested before the name is compared, so a bad alignment in a section passed on the way also
    // refuses the whole file. Sections after the one sought are not looked at.
    if (h.alignment != 0 && !isPowerOfTwo(h.alignment)) {
      fault(formatted("section %s is aligned to %u bytes, which is not a power of two", candidate ? candidate : "?",
                      h.alignment));
      refuse();
      return false;
    }
    if (!candidate || std::strcmp(candidate, sectionName) != 0) continue;
    const uint8_t* bytes = nullptr;
    if (h.type != SHT_NOBITS) {
      if (!sectionInFile((std::string("section ") + candidate).c_str(), h)) {
        refuse();
        return false;
      }
      bytes = input().start() + h.offset;
    }
    if (data) *data = bytes;
    if (size) *size = h.size;
    if (log2Alignment) *log2Alignment = trailingZeros(h.alignment);
    if (type) *type = h.type;
    return true;
  }
  return false;
}

// Unlike findSection(), this needs both output pointers and checks neither the alignment nor the
// section's bytes, so a missing section just gives false and the file stays accepted.
bool Elf32MipsObjectFile::findSectionPlace(const char* sectionName, uint32_t* index, uint32_t* address) {
  for (uint32_t i = 0; i < sectionCount; ++i) {
    SectionHeader h;
    if (!readSectionHeader(i, h)) return false;
    const char* candidate = tableName(sectionNames, sectionNamesSize, h.name);
    if (!candidate || std::strcmp(candidate, sectionName) != 0) continue;
    *index = i;
    *address = h.address;
    return true;
  }
  return false;
}

// Searches from the start of the table and so ends any walk in progress. Both outputs are
// overwritten for each record passed and mean something only when the result is true. Undefined
// symbols are found too, with section index 0.
bool Elf32MipsObjectFile::findSymbol(const char* symbolName, uint32_t* value, uint32_t* sectionIndex) {
  input().seek(symbolTableOffset);
  uint32_t nameOffset = 0;
  while (readNextSymbol(&nameOffset, value, sectionIndex)) {
    const char* name = nameOffset ? tableName(stringTable, stringTableSize, nameOffset) : nullptr;
    if (name && std::strcmp(name, symbolName) == 0) return true;
  }
  return false;
}

// ---------------- writing ----------------

namespace {
constexpr uint32_t kElfFlags = 0x10000000 | 0x00001000 | 0x00000001;
}  // namespace

void Elf32MipsObjectFile::beginWriting() {
  // The symbol dictionary has to exist before a symbol or relocation is recorded, so
  // beginWriting() comes before those calls.
  makeDictionaries();
  ObjectFileStream& out = *object;
  // The nine bytes not listed are zero, which fills the identification up to 16.
  const uint8_t ident[16] = {0x7F, 'E', 'L', 'F', ELFCLASS32, ELFDATA2MSB, EV_CURRENT};
  for (uint8_t b : ident) out.putByte(b);
  out.putHalf(ET_REL);
  out.putHalf(EM_MIPS);
  out.putWord(EV_CURRENT);
  out.putAddress(0);  // e_entry
  out.putOffset(0);   // e_phoff
  // The section headers start right behind the ELF header, so nothing may be written between this
  // header and the loop below.
  out.putOffset(kHeaderSize);
  // The flags the platform's own MIPS II objects carry (architecture 2,
  // the o32 ABI, no reordering): the platform's linker joins only objects
  // of one ABI, and our readers ignore the word.
  out.putWord(kElfFlags);
  out.putHalf(kHeaderSize);
  out.putHalf(0);  // e_phentsize
  out.putHalf(0);  // e_phnum
  out.putHalf(kSectionHeaderSize);
  out.putHalf(kWrittenSections);
  out.putHalf(7);  // e_shstrndx
  for (uint32_t i = 0; i < kWrittenSections; ++i) writeSectionHeader(i);
  uint32_t namesAt = out.tell();
  for (const char* sectionName : kSectionNames) out.putString(sectionName);
  // Within a section header the offset field lies at byte 16 and the size at byte 20; the other
  // patches in this file use the same distances, with 28 for info and 32 for alignment.
  out.patchOffset(headerPosition[7] + 16, namesAt);
  out.patchWord(headerPosition[7] + 20, kSectionNamesSize);
}

void Elf32MipsObjectFile::writeSectionHeader(uint32_t index) {
  // The parts of each header known in advance. Section 2 holds relocations for section 1 and uses
  // the symbols of section 5, whose names are in section 6. Flags of 3 mean writable and loaded.
  // The zeros for the segment's alignment and the symbol table's info are patched later.
  struct Fixed {
    uint32_t type, flags, link, info, alignment, entrySize;
  };
  // The globals are words: aligned to 4, they stay word-aligned wherever a
  // platform linker places them among the package's own data.
  static const Fixed kFixed[kWrittenSections] = {
      {0, 0, 0, 0, 0, 0},           {SHT_PROGBITS, 3, 0, 0, 0, 0}, {SHT_REL, 0, 5, 1, 4, 8},
      {SHT_PROGBITS, 3, 0, 0, 4, 0}, {SHT_PROGBITS, 0, 0, 0, 0, 0}, {SHT_SYMTAB, 0, 6, 0, 4, 16},
      {SHT_STRTAB, 0, 0, 0, 0, 0},   {SHT_STRTAB, 0, 0, 0, 0, 0}};
  uint32_t nameOffset = 0;
  // Adds up the names before this one with their zeros: for index 3, 1 + 8 + 12 gives 21, where
  // ".data" starts.
  for (uint32_t i = 0; i < index; ++i) nameOffset += static_cast<uint32_t>(std::strlen(kSectionNames[i])) + 1;
  ObjectFileStream& out = *object;
  // Remembered because offset and size are not known until the contents have been written.
  headerPosition[index] = out.tell();
  const Fixed& f = kFixed[index];
  out.putWord(nameOffset);
  out.putWord(f.type);
  out.putWord(f.flags);
  out.putAddress(0);
  out.putOffset(0);  // patched
  out.putWord(0);    // patched
  out.putWord(f.link);
  out.putWord(f.info);
  out.putWord(f.alignment);
  out.putWord(f.entrySize);
}

// Symbols defined from here on belong to the segment's section, until another begin call changes
// it.
void Elf32MipsObjectFile::beginSegment() {
  currentSection = kSegmentSection;
  object->patchOffset(headerPosition[1] + 16, object->tell());
}

// May be called repeatedly; the count adds up for endSegment(). The header describes one unbroken
// run of bytes, so nothing else may be written between beginSegment() and endSegment().
void Elf32MipsObjectFile::writeSegment(const uint8_t* bytes, uint32_t count) {
  segmentBytesWritten += count;
  for (uint32_t i = 0; i < count; ++i) object->putByte(bytes[i]);
}

// Takes the exponent and stores the alignment itself: 4 becomes 16. A shift by 32 or more is
// undefined in C++, so such a value is written as 0, which in ELF means no constraint.
void Elf32MipsObjectFile::setSegmentAlignment(uint32_t log2) {
  object->patchWord(headerPosition[1] + 32, log2 < 32 ? uint32_t(1) << log2 : 0);
}

void Elf32MipsObjectFile::endSegment() { object->patchWord(headerPosition[1] + 20, segmentBytesWritten); }

void Elf32MipsObjectFile::beginGlobals() {
  currentSection = kGlobalsSection;
  object->patchOffset(headerPosition[3] + 16, object->tell());
}

void Elf32MipsObjectFile::writeGlobals(const uint8_t* bytes, uint32_t count) {
  globalsBytesWritten += count;
  for (uint32_t i = 0; i < count; ++i) object->putByte(bytes[i]);
}

// Must follow the last writeGlobals(), since the size is the total up to this call.
void Elf32MipsObjectFile::endGlobals() { object->patchWord(headerPosition[3] + 20, globalsBytesWritten); }

void Elf32MipsObjectFile::beginPreassignedLocators() {
  currentSection = kLocatorsSection;
  // Only the offset is patched here; the size stays at the 0 written with the header.
  object->patchOffset(headerPosition[4] + 16, object->tell());
}

// Section 0 would mark a symbol being defined as undefined, so a begin call has to come before the
// first definition.
void Elf32MipsObjectFile::requireCurrentSection() const {
  if (currentSection == 0) fatalError("Assertion failed: currentSection != 0");
}

void Elf32MipsObjectFile::defineSymbol(const char* symbolName, uint32_t value, uint32_t size, uint8_t scope) {
  requireCurrentSection();
  auto* existing = static_cast<ElfSymbol*>(symbols->lookup(symbolName));
  if (existing && existing->defined) return;  // the first definition stays
  // Symbols are written in dictionary order, whereas ELF wants local symbols ahead of the others;
  // a local one could end up among the globals.
  if (scope == STB_LOCAL) fatalError("Assertion failed: scope != STB_LOCAL");
  // ELF packs the binding into the high four bits and the type into the low four: a global object
  // gives 0x11.
  uint8_t info = static_cast<uint8_t>(scope << 4 | STT_OBJECT);
  if (existing) {
    // Recorded undefined by a relocation: the definition takes its place.
    existing->value = value;
    existing->size = size;
    existing->info = info;
    existing->sectionIndex = currentSection;
    existing->defined = true;
    return;
  }
  auto* symbol = new ElfSymbol(symbolName, value, size, info, currentSection, true);
  symbols->add(symbol->name, symbol);
}

// Works before or after the symbol's definition, because the relocation is kept by name and gets
// its number in writeRelocations(). A symbol that is never defined is written with section 0, for
// the linker to resolve.
void Elf32MipsObjectFile::addRelocation(const char* symbolName, uint32_t offset, uint8_t kind) {
  if (!symbols) fatalError("Assertion failed: symbols");
  if (!symbols->lookup(symbolName)) {
    auto* symbol = new ElfSymbol(symbolName, 0, 0, STB_GLOBAL << 4 | STT_OBJECT, 0, false);
    symbols->add(symbol->name, symbol);
  }
  keepRelocation(symbolName, offset, kind, 0);
}

// Adds at most three zeros: an output of 434 bytes grows to 436. The symbol and relocation headers
// promise an alignment of 4.
void Elf32MipsObjectFile::padToWord() {
  while (object->tell() % 4 != 0) object->putByte(0);
}

void Elf32MipsObjectFile::writeSymbolTables() {
  ObjectFileStream& out = *object;
  uint32_t symbolsAt = out.tell();
  // Entry 0 of an ELF symbol table is reserved and all zero; real symbols therefore start at index
  // 1.
  out.putZeros(kSymbolSize);
  // The string table begins with a zero byte, so the first name is at 1; if it has three
  // characters, the next is at 5.
  uint32_t nameOffset = 1;
  uint32_t index = 1;
  uint32_t locals = 0;
  for (NameDictionaryNode* node = symbols->firstNode(); node; node = node->next()) {
    auto* symbol = static_cast<ElfSymbol*>(NameDictionary<NativeObjectRecord*>::valueOf(node));
    symbol->index = index++;
    if ((symbol->info >> 4) == STB_LOCAL) ++locals;
    out.putWord(nameOffset);
    out.putAddress(symbol->value);
    out.putWord(symbol->size);
    out.putByte(symbol->info);
    out.putByte(0);
    out.putHalf(static_cast<uint16_t>(symbol->sectionIndex));
    nameOffset += static_cast<uint32_t>(std::strlen(symbol->name)) + 1;
  }
  uint32_t namesAt = out.tell();
  out.patchOffset(headerPosition[5] + 16, symbolsAt);
  out.patchWord(headerPosition[5] + 20, namesAt - symbolsAt);
  // The info field of a symbol table is the index of the first symbol that is not local, and the
  // reserved entry counts as local.
  out.patchWord(headerPosition[5] + 28, 1 + locals);
  out.putByte(0);
  // Must go through the dictionary in the same order as the loop above, because the name offsets
  // were worked out there before any name was written.
  for (NameDictionaryNode* node = symbols->firstNode(); node; node = node->next())
    out.putString(NameDictionary<NativeObjectRecord*>::valueOf(node)->name);
  // One more zero after the last name's own; it is included in the size patched below.
  out.putByte(0);
  out.patchOffset(headerPosition[6] + 16, namesAt);
  out.patchWord(headerPosition[6] + 20, out.tell() - namesAt);
}

void Elf32MipsObjectFile::writeRelocations() {
  ObjectFileStream& out = *object;
  uint32_t relocationsAt = out.tell();
  forEachRelocation([&](const NativeObjectRelocation& r) {
    if (r.kind != R_MIPS_32) fatalError("Assertion failed: rel->kind == R_MIPS_32");
    out.putWord(r.offset);
    // The symbol number goes above the low eight bits, which hold the kind: symbol 3 with
    // R_MIPS_32, which is 2, gives 0x302. The lookup finds a record because addRelocation()
    // entered one for the name.
    out.putWord(static_cast<ElfSymbol*>(symbols->lookup(r.name))->index << 8 | r.kind);
  });
  out.patchOffset(headerPosition[2] + 16, relocationsAt);
  out.patchWord(headerPosition[2] + 20, out.tell() - relocationsAt);
}

void Elf32MipsObjectFile::endWriting() {
  if (!symbols) fatalError("Assertion failed: symbols");
  padToWord();
  // Has to come before writeRelocations(), which would otherwise write symbol number 0 into the
  // entries. The padding after it is needed because the names can end at any byte.
  writeSymbolTables();
  padToWord();
  writeRelocations();
}
