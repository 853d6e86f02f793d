// The Windows object format ("Windows ECOFF"): x86 COFF objects, all values
// little-endian, and on input also library archives of such objects.
//
// The writer puts everything into one section, ".data": the segment and the
// globals one after the other (a link fills only one of them), then the
// relocations, the section symbol with its auxiliary record, one external
// symbol per name in name order, and the string table. Every name written
// gets a leading underscore; the reader takes one off the names it returns.
//
// The reader checks every header, table and name against the end of the
// input before it uses it; a file that fails a check is reported as not
// being a Windows ECOFF object file and then yields no names.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Tools/CommonTools/ObjectFiles/NativeObjectFile.h"

class EcoffX86ObjectFile : public NativeObjectFile {
 public:
  // Output form; the time stamp goes into the file header (seconds since
  // 1970), so that a link with a fixed clock writes the same bytes.
  EcoffX86ObjectFile(std::FILE* file, const char* name, uint32_t timeStamp);
  // Input form, on the whole file in memory.
  EcoffX86ObjectFile(uint8_t* contents, uint32_t length, const char* name);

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

  static constexpr uint16_t kMachineI386 = 0x014C;
  static constexpr uint32_t kFileHeaderSize = 20;
  static constexpr uint32_t kSectionHeaderSize = 40;
  static constexpr uint32_t kSymbolSize = 18;
  static constexpr uint32_t kRelocationSize = 10;
  static constexpr uint16_t kRelocationAbsolute32 = 6;
  static constexpr uint32_t kDataCharacteristics = 0xC0500040;

 private:
  // One COFF object of the input: a whole file or an archive member.
  struct Member {
    uint32_t start = 0;
    uint32_t sectionCount = 0;
    int32_t textSection = -1;
    uint32_t symbolTable = 0;
    uint32_t stringTable = 0;  // offset of its size word
    uint32_t stringTableSize = 0;
    uint32_t symbolCount = 0;
  };

  ObjectMemoryStream& input() { return static_cast<ObjectMemoryStream&>(*object); }
  void refuse();
  bool readArchive();
  bool readArchiveInOrder(uint32_t memberCount);
  bool parseMember(uint32_t start);
  // The next symbol of the walk in the section (0: undefined); null at the
  // end of the last member.
  const char* nextSymbolIn(bool undefined);
  const char* symbolName(const Member& member, uint32_t record);

  // Read side.
  std::vector<Member> members;
  uint32_t currentMember = 0;
  uint32_t nextSymbol = 0;
  bool refused = false;
  // The names handed out, without their underscore (a short name of eight
  // characters has no terminator in the file).
  std::deque<std::string> returnedNames;

  // Write side.
  uint32_t timeStamp = 0;
  bool globalsBegun = false;
  bool segmentBegun = false;
  uint32_t currentSection = 0;
  uint32_t symbolTablePointerAt = 0;
  uint32_t sectionHeaderAt = 0;
};
