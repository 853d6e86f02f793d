// The linker's view of a native object file, whatever its format, and the
// byte streams beneath it.
//
// An input object is built on the whole file read into memory, read and
// walked for its undefined and its code symbols; an output object is built
// on an open file and written section by section. One subclass per format
// implements the operations; the base gives the few that every format
// shares.
//
// The memory streams check every read against the end of the buffer: a read
// that would pass it yields zeros and marks the stream overrun, which a
// reader reports as a malformed file. Names the readers return point into
// the caller's buffer and live as long as it does.
#pragma once

#include <cstdint>
#include <cstdio>

#include "Tools/CommonTools/Shared/NameDictionary.h"

// ELF symbol bindings, the scope values of defineSymbol for every format.
constexpr uint8_t STB_LOCAL = 0;
constexpr uint8_t STB_GLOBAL = 1;
// ELF MIPS relocation kind of a 32-bit absolute word, the only kind the
// writers put into a relocation table.
constexpr uint8_t R_MIPS_32 = 2;

// A stream over a file the caller opened, big-endian unless made otherwise.
class ObjectFileStream {
 public:
  explicit ObjectFileStream(std::FILE* file, bool littleEndian = false);
  virtual ~ObjectFileStream() = default;
  ObjectFileStream(const ObjectFileStream&) = delete;
  ObjectFileStream& operator=(const ObjectFileStream&) = delete;

  virtual uint32_t getWord();
  virtual uint16_t getHalf();
  virtual uint32_t getOffset() { return getWord(); }
  virtual uint32_t getAddress() { return getWord(); }
  virtual uint8_t getByte();
  virtual void putWord(uint32_t value);
  virtual void putHalf(uint16_t value);
  virtual void putOffset(uint32_t value) { putWord(value); }
  virtual void putAddress(uint32_t value) { putWord(value); }
  virtual void putByte(uint8_t value);
  virtual void skip(uint32_t count);
  virtual void seek(uint32_t position);
  virtual void seekToPointer(const uint8_t*) {}
  virtual uint32_t tell();
  virtual const uint8_t* currentPointer() { return nullptr; }
  virtual uint32_t getBigEndianWord();
  virtual uint16_t getBigEndianHalf();

  void putString(const char* text);
  void putZeros(uint32_t count);
  void discard(uint32_t count);
  void patchOffset(uint32_t position, uint32_t value);
  void patchHalf(uint32_t position, uint16_t value);
  void patchWord(uint32_t position, uint32_t value);

  bool isLittleEndian() const { return littleEndian; }
  // Set once a memory stream was asked to read or store outside its buffer.
  bool overrun() const { return passedEnd; }

 protected:
  // For the memory streams, which hold no file.
  explicit ObjectFileStream(bool littleEndian);
  uint32_t assembleWord(const uint8_t bytes[4], bool little) const;
  uint16_t assembleHalf(const uint8_t bytes[2], bool little) const;

  std::FILE* file = nullptr;
  bool littleEndian = false;
  bool passedEnd = false;
};

// A whole input file in memory: reads from a position, advancing it.
class ObjectMemoryStream : public ObjectFileStream {
 public:
  ObjectMemoryStream(uint8_t* buffer, uint32_t length, bool littleEndian = false);

  uint32_t getWord() override;
  uint16_t getHalf() override;
  uint8_t getByte() override;
  void putByte(uint8_t value) override;
  void skip(uint32_t count) override { position += count; }
  void seek(uint32_t newPosition) override { position = newPosition; }
  void seekToPointer(const uint8_t* pointer) override;
  uint32_t tell() override { return position; }
  const uint8_t* currentPointer() override;
  uint32_t getBigEndianWord() override;
  uint16_t getBigEndianHalf() override;

  uint32_t length() const { return bufferLength; }
  const uint8_t* start() const { return buffer; }
  // Whether count bytes from offset lie inside the buffer (in 64 bits, so
  // that no sum wraps).
  bool holds(uint64_t offset, uint64_t count) const { return offset + count <= bufferLength; }

 private:
  // The next count bytes, or null (and the stream marked overrun) when they
  // pass the end; the position advances either way.
  const uint8_t* take(uint32_t count);

  uint8_t* buffer;
  uint32_t bufferLength;
  uint32_t position = 0;
};

class LittleEndianObjectFileStream : public ObjectFileStream {
 public:
  explicit LittleEndianObjectFileStream(std::FILE* file) : ObjectFileStream(file, true) {}
  // The machine number of a Windows object is written big-endian.
  void putBigEndianHalf(uint16_t value);
};

class LittleEndianObjectMemoryStream : public ObjectMemoryStream {
 public:
  LittleEndianObjectMemoryStream(uint8_t* buffer, uint32_t length) : ObjectMemoryStream(buffer, length, true) {}
};

// Every symbol and relocation record of a format begins with its name, a
// copy the record owns.
struct NativeObjectRecord {
  explicit NativeObjectRecord(const char* recordName);
  virtual ~NativeObjectRecord();
  NativeObjectRecord(const NativeObjectRecord&) = delete;
  NativeObjectRecord& operator=(const NativeObjectRecord&) = delete;

  char* name;
};

// One relocation of an output, in the section its format tags it with.
// Every relocation is kept, however many name one target: the relocation
// dictionary holds the first against a name, which owns the chain of the
// others in the order they were added.
struct NativeObjectRelocation : NativeObjectRecord {
  NativeObjectRelocation(const char* targetName, uint32_t at, uint8_t relocationKind, uint32_t sectionTag)
      : NativeObjectRecord(targetName), offset(at), kind(relocationKind), section(sectionTag) {}
  ~NativeObjectRelocation() override;

  uint32_t offset;
  uint8_t kind;
  uint32_t section;
  NativeObjectRelocation* next = nullptr;
  NativeObjectRelocation* last = this;  // kept in the first of a chain
};

class NativeObjectFile {
 public:
  // Output form: on a file opened for writing by the caller.
  NativeObjectFile(std::FILE* file, const char* name);
  // Input form: on the whole file in memory, which the caller keeps until
  // the object file is deleted.
  NativeObjectFile(uint8_t* contents, uint32_t length, const char* name);
  virtual ~NativeObjectFile();
  NativeObjectFile(const NativeObjectFile&) = delete;
  NativeObjectFile& operator=(const NativeObjectFile&) = delete;

  virtual void read() = 0;
  virtual void beginUndefinedSymbols() = 0;
  virtual const char* nextUndefinedSymbol() = 0;
  virtual void endUndefinedSymbols() {}
  virtual void beginCodeSymbols() = 0;
  virtual const char* nextCodeSymbol(uint32_t* offsetOut) = 0;
  virtual void endCodeSymbols() {}
  virtual void endReading() {}
  virtual void beginWriting() = 0;
  virtual void beginSegment() = 0;
  virtual void setSegmentAlignment(uint32_t log2) = 0;
  virtual void endSegment() {}
  virtual void beginGlobals() = 0;
  virtual void endGlobals() {}
  virtual void beginPreassignedLocators();
  virtual void endPreassignedLocators() {}
  virtual void endWriting() = 0;
  virtual bool supportsDeadCodeStripping() { return false; }
  // The defined symbol whose code holds the current undefined reference.
  virtual const char* referrer() { return nullptr; }
  virtual void defineSymbol(const char* name, uint32_t value, uint32_t size, uint8_t scope) = 0;
  virtual void addRelocation(const char* name, uint32_t offset, uint8_t kind) = 0;
  virtual void writeGlobals(const uint8_t* bytes, uint32_t count) = 0;
  virtual void writeSegment(const uint8_t* bytes, uint32_t count) = 0;

  const char* fileName() const { return name; }
  ObjectFileStream& stream() { return *object; }

 protected:
  // Made by a writer's beginWriting; the records are freed with the file.
  void makeDictionaries();
  // Adds a relocation after any against the same target.
  void keepRelocation(const char* target, uint32_t offset, uint8_t kind, uint32_t section);
  // Each relocation in name order, those against one name in the order
  // they were added.
  template <typename Visit>
  void forEachRelocation(Visit visit) const {
    for (NameDictionaryNode* node = relocations->firstNode(); node; node = node->next())
      for (auto* r = static_cast<NativeObjectRelocation*>(NameDictionary<NativeObjectRecord*>::valueOf(node)); r;
           r = r->next)
        visit(*r);
  }

  ObjectFileStream* object;
  char* name;
  NameDictionary<NativeObjectRecord*>* symbols = nullptr;
  NameDictionary<NativeObjectRecord*>* relocations = nullptr;
  uint32_t sectionBytesWritten = 0;
  uint32_t segmentBytesWritten = 0;
  uint32_t globalsBytesWritten = 0;
  uint32_t codeBytesWritten = 0;
};
