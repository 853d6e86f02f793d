// 32-bit big-endian MIPS ELF: the linker's reader of relocatable inputs and
// writer of its output object, and the package builder's reader of the
// embedded executable.
//
// The reader checks the header and every section it uses against the end of
// the buffer before it walks anything; a file that fails a check is reported
// as not being a 32-bit ELF object file, with the check that failed on a
// second line, and then has no sections. Every
// value is read byte by byte in the file's order.
//
// The writer lays out a fixed set of eight sections: the segment in
// ".rodata" (with its relocations in ".rel.rodata"), the globals in ".data",
// the preassigned locators' symbols in ".ramheap", then the symbol and
// string tables. Symbols are written in ascending name order.
#pragma once

#include <cstdint>
#include <string>

#include "Tools/CommonTools/ObjectFiles/NativeObjectFile.h"

class Elf32MipsObjectFile : public NativeObjectFile {
 public:
  using NativeObjectFile::NativeObjectFile;

  void read() override;
  void beginUndefinedSymbols() override;
  const char* nextUndefinedSymbol() override;
  void beginCodeSymbols() override;
  const char* nextCodeSymbol(uint32_t* offsetOut) override;

  void beginWriting() override;
  void beginSegment() override;
  void setSegmentAlignment(uint32_t log2) override;
  void endSegment() override;
  void beginGlobals() override;
  void endGlobals() override;
  void beginPreassignedLocators() override;
  void endWriting() override;
  void defineSymbol(const char* name, uint32_t value, uint32_t size, uint8_t scope) override;
  void addRelocation(const char* name, uint32_t offset, uint8_t kind) override;
  void writeGlobals(const uint8_t* bytes, uint32_t count) override;
  void writeSegment(const uint8_t* bytes, uint32_t count) override;

  // The section of that name: its bytes in the input buffer (null for one
  // that takes no file space), its size, the base-2 logarithm of its
  // alignment (0 for none) and, when asked, its type. False when there is
  // no such section, or when a header on the way is malformed (reported).
  bool findSection(const char* sectionName, const uint8_t** data, uint32_t* size, uint32_t* log2Alignment,
                   uint32_t* type = nullptr);

  // The number and address of the section of that name; false when there
  // is none or a header on the way is malformed (reported).
  bool findSectionPlace(const char* sectionName, uint32_t* index, uint32_t* address);
  // The value and section number of the named symbol; false when the
  // symbol table has no such name.
  bool findSymbol(const char* symbolName, uint32_t* value, uint32_t* sectionIndex);

  uint32_t entryAddress() const { return entry; }
  uint32_t textSectionAddress() const { return textAddress; }
  int32_t textSectionNumber() const { return textSectionIndex; }

  // Section numbers of the written file.
  static constexpr uint32_t kSegmentSection = 1;
  static constexpr uint32_t kGlobalsSection = 3;
  static constexpr uint32_t kLocatorsSection = 4;

 private:
  struct SectionHeader {
    uint32_t name, type, flags, address, offset, size, link, info, alignment, entrySize;
  };

  ObjectMemoryStream& input() { return static_cast<ObjectMemoryStream&>(*object); }
  // Records why the file is refused; answers false for the check.
  bool fault(std::string reason);
  // Reports the file as not being one we read, with the recorded reason on
  // a second line, and forgets its sections.
  void refuse();
  // Whether a section's bytes lie inside the file (else a fault).
  bool sectionInFile(const char* what, const SectionHeader& header);
  bool readHeader();
  bool readSectionHeader(uint32_t index, SectionHeader& header);
  bool readSectionNameTable();
  bool scanSections();
  bool checkSymbolNames();
  // The name at an offset of a string table whose last byte is zero; null
  // when the offset lies outside it.
  const char* tableName(const uint8_t* table, uint32_t tableSize, uint32_t offset) const;
  // The symbol at the walk's place, which moves past it; false at the end
  // of the symbol table.
  bool readNextSymbol(uint32_t* nameOffset, uint32_t* value, uint32_t* section);
  // The next symbol of the walk with a name, in the given section; null at
  // the end of the symbol table.
  const char* nextNamedSymbol(uint32_t section, uint32_t* valueOut);

  void writeSectionHeader(uint32_t index);
  void writeSymbolTables();
  void writeRelocations();
  void padToWord();
  void requireCurrentSection() const;

  // Read side, all zero until read() accepts the file.
  std::string refusal;
  const uint8_t* sectionNames = nullptr;
  uint32_t sectionNamesSize = 0;
  const uint8_t* stringTable = nullptr;
  uint32_t stringTableSize = 0;
  uint32_t symbolTableOffset = 0;
  uint32_t symbolTableSize = 0;
  uint32_t sectionCount = 0;
  uint32_t entry = 0;
  int32_t textSectionIndex = -1;
  uint32_t textAddress = 0;
  uint32_t sectionHeaderOffset = 0;
  uint32_t sectionNameTableIndex = 0;

  // Write side.
  uint32_t headerPosition[8] = {};
  uint32_t currentSection = 0;
};
