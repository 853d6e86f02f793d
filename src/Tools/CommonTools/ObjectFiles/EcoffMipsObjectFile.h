// Big-endian MIPS ECOFF objects: the file header, the a.out optional
// header, the section headers, the relocations and the symbolic header
// with its external symbols.
//
// The writer makes an object of two data sections, the linked segment in
// ".rdata" (addresses from 0) and the native-code globals in ".data" (just
// after it), with one external symbol per definition or relocation target,
// in name order. The reader lists an object's undefined externals, and the
// text externals when it has a ".text" section.
//
// The reader checks the headers, the external table and every name against
// the end of the input before it walks them; a file that fails a check is
// reported as not being an ECOFF object file and yields no names.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/ObjectFiles/NativeObjectFile.h"

class EcoffMipsObjectFile : public NativeObjectFile {
 public:
  // Output form; the time stamp (seconds since 1970) goes into the file
  // header, so that a link with a fixed clock writes the same bytes.
  EcoffMipsObjectFile(std::FILE* file, const char* name, uint32_t timeStamp);
  // Input form, on the whole file in memory.
  EcoffMipsObjectFile(uint8_t* contents, uint32_t length, const char* name);

  void read() override;
  void beginUndefinedSymbols() override;
  const char* nextUndefinedSymbol() override;
  void beginCodeSymbols() override;
  const char* nextCodeSymbol(uint32_t* offsetOut) override;

  void beginWriting() override;
  void beginSegment() override;
  void setSegmentAlignment(uint32_t) override {}
  void endSegment() override;
  void beginGlobals() override;
  void endGlobals() override;
  void endWriting() override;
  void defineSymbol(const char* name, uint32_t value, uint32_t size, uint8_t scope) override;
  void addRelocation(const char* name, uint32_t offset, uint8_t kind) override;
  void writeGlobals(const uint8_t* bytes, uint32_t count) override;
  void writeSegment(const uint8_t* bytes, uint32_t count) override;

  static constexpr uint16_t kSignature = 0x0160;
  static constexpr uint16_t kOptionalSignature = 0x0107;
  static constexpr uint16_t kSymbolicSignature = 0x7009;
  static constexpr uint16_t kVersionStamp = 0x020B;
  static constexpr uint16_t kFileFlags = 0x020C;
  static constexpr uint32_t kFileHeaderSize = 20;
  static constexpr uint32_t kOptionalHeaderSize = 56;
  static constexpr uint32_t kSectionHeaderSize = 40;
  static constexpr uint32_t kSymbolicHeaderSize = 96;
  static constexpr uint32_t kExternalSize = 16;
  static constexpr uint32_t kRelocationSize = 8;
  // Section flags, which are also the writer's tags of its two sections.
  static constexpr uint32_t kTextFlag = 0x20;
  static constexpr uint32_t kDataFlag = 0x40;
  static constexpr uint32_t kReadOnlyDataFlag = 0x100;
  // Storage classes of an external symbol.
  static constexpr uint32_t kClassText = 1;
  static constexpr uint32_t kClassData = 2;
  static constexpr uint32_t kClassUndefined = 6;
  static constexpr uint32_t kClassReadOnlyData = 15;

 private:
  ObjectMemoryStream& input() { return static_cast<ObjectMemoryStream&>(*object); }
  void refuse();
  bool readSectionHeaders(uint32_t count, uint32_t at);
  bool readSymbolicHeader();
  // The name of the walk's next external of the storage class (its value
  // through valueOut), or null after the last.
  const char* nextExternalOfClass(uint32_t storageClass, uint32_t* valueOut);
  uint32_t currentStorageClass() const;
  void writeRelocationsOf(uint32_t storageClass, uint32_t sectionHeader);

  // Read side.
  bool refused = false;
  int32_t textSection = -1;
  uint32_t symbolicHeaderAt = 0;
  uint32_t externalStringsSize = 0;
  uint32_t externalStringsAt = 0;
  uint32_t externalCount = 0;
  uint32_t externalsAt = 0;
  uint32_t nextExternal = 0;

  // Write side.
  uint32_t timeStamp = 0;
  uint32_t currentSection = 0;
};
