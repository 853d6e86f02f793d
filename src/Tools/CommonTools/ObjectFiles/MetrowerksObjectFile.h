// Object and library files of the Metrowerks compilers for 68K and
// PowerPC code, all values big-endian.
//
// An object is a run of hunks (each a 16-bit kind and its fields) between a
// header and a name table; a library lists objects, and may hold other
// libraries. The writer makes a library of one object: the segment and the
// globals as two data hunks, an entry hunk per defined symbol, a reference
// hunk per relocation. The reader walks the hunks for the names referred
// to and the names of code hunks, and knows which named hunk made each
// reference, which is what dead-code stripping needs.
//
// The reader walks every member once in read(), checking each field, hunk
// and name against the end of the input, so that the later walks meet
// nothing unchecked; a file that fails is reported as not being a
// Metrowerks object file and yields no names.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Tools/CommonTools/ObjectFiles/NativeObjectFile.h"

class MetrowerksObjectFile : public NativeObjectFile {
 public:
  // The processor codes the linker passes: 68K, and PowerPC.
  static constexpr uint32_t kProcessor68k = 4;
  static constexpr uint32_t kProcessorPowerPC = 0x1001;

  // Output form; the time stamp (seconds since 1970) goes into the library
  // directory and, on PowerPC, the object header.
  MetrowerksObjectFile(std::FILE* file, const char* name, uint32_t processor, uint32_t timeStamp);
  // Input form, on the whole file in memory.
  MetrowerksObjectFile(uint8_t* contents, uint32_t length, const char* name, uint32_t processor);

  void read() override;
  void beginUndefinedSymbols() override;
  const char* nextUndefinedSymbol() override;
  void beginCodeSymbols() override;
  const char* nextCodeSymbol(uint32_t* offsetOut) override;
  bool supportsDeadCodeStripping() override { return true; }
  const char* referrer() override { return lastNamedHunk; }

  void beginWriting() override;
  void beginSegment() override;
  void setSegmentAlignment(uint32_t log2) override { segmentExponent = log2 < 3 ? log2 : 3; }
  void endSegment() override;
  void beginGlobals() override;
  void endGlobals() override;
  void endWriting() override;
  void defineSymbol(const char* name, uint32_t value, uint32_t size, uint8_t scope) override;
  void addRelocation(const char* name, uint32_t offset, uint8_t kind) override;
  void writeGlobals(const uint8_t* bytes, uint32_t count) override;
  void writeSegment(const uint8_t* bytes, uint32_t count) override;

  // The hash the name table keeps beside each name.
  static uint16_t nameHash(const char* name, bool powerPC);

  static constexpr uint32_t kLibrarySignature = 0x4D574F42;   // 'MWOB'
  static constexpr uint32_t kTag68k = 0x4D36384B;             // 'M68K'
  static constexpr uint32_t kTagPowerPC = 0x50504320;         // 'PPC '
  static constexpr uint32_t kPowerPCSignature = 0x504F5752;   // 'POWR'
  static constexpr uint32_t k68kSignature = 0xFEEDBEAD;
  static constexpr uint32_t kSymbolTableSignature = 0x53594D48;  // 'SYMH'
  static constexpr uint32_t kLibraryHeaderSize = 28;
  static constexpr uint32_t kDirectoryEntrySize = 20;
  static constexpr uint32_t kPowerPCHeaderSize = 108;
  static constexpr uint32_t k68kHeaderSize = 64;
  static constexpr uint32_t kSymbolTableSize = 32;

 private:
  // One object of the input.
  struct Member {
    uint32_t start = 0;
    uint32_t size = 0;
    uint32_t hunkAreaSize = 0;
    uint32_t nameTable = 0;  // absolute
    uint32_t nameCount = 0;  // the header's count: the names + 1
    std::vector<uint32_t> names;  // where each name id's text starts, 0 until found
    uint32_t located = 0;
  };
  enum class Walk { Check, Undefined, Code };

  bool powerPC() const { return processorTag == kTagPowerPC; }
  ObjectMemoryStream& input() { return static_cast<ObjectMemoryStream&>(*object); }
  void refuse();
  bool readLibrary();
  bool readDirectory(uint32_t libraryStart, std::vector<Member>& into);
  bool openNestedLibraries();
  bool readMemberHeader(Member& member);
  void startMember(uint32_t index);
  // The next name the walk wants, or null at the end (or on a fault).
  const char* walk(Walk wanted);
  // One hunk of the current member; sets found to the name it yields.
  bool step(Walk wanted, const char** found);
  bool skipNamedHunk(uint32_t before, const char** name, uint32_t* size);
  bool skipBytes(uint64_t count);
  // The text of a name id of the current member; null for id 0 or a fault.
  const char* nameOf(uint32_t id);

  // Common to both sides.
  uint32_t processorTag;

  // Read side.
  std::vector<Member> members;
  uint32_t current = 0;
  uint32_t position = 0;
  uint64_t counted = 0;
  const char* lastNamedHunk = nullptr;
  bool refused = false;

  // Write side.
  uint32_t timeStamp = 0;
  uint32_t segmentExponent = 2;
  uint32_t globalsExponent = 2;
  uint8_t currentClass = 0;
  bool dataHunkPending = false;
  bool segmentHunkWritten = false;
  bool globalsHunkWritten = false;
  uint32_t dataBytesWritten = 0;
  std::map<std::string, uint32_t> nameIds;
  std::vector<std::string> namesInOrder;
  uint32_t objectStart = 0;
  uint32_t hunkAreaStart = 0;
  uint32_t openHunkSizeAt = 0;

  uint32_t nameId(const char* name);
  void align();
  void writeDataHunkHead(const char* sectionName, uint32_t exponent);
  void writeDataBytes(const uint8_t* bytes, uint32_t count);
  void endSection(uint8_t sectionClass, bool written);
};
