/*
 * Writes an object with one ".data" section that holds the segment followed by the globals, and
 * lists names from a single object or from an archive of them. The writer leaves zeros in the
 * headers and patches them as positions become known; endWriting then adds relocations, symbol
 * records and the string table. The segment has to be written before the globals, since
 * relocations in the globals are shifted by its length. On the read side, read turns the input
 * into a list of checked members, and both name walks step through that list with one shared pair
 * of cursors, so starting one walk ends the other.
 */
#include "Tools/CommonTools/ObjectFiles/EcoffX86ObjectFile.h"

#include <cstring>
#include <string>

#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// The machine number as the file's first two bytes read big-endian.
constexpr uint16_t kSignature = 0x4C01;
// The readers below have already taken the header's first byte, the "/", when they skip the
// remaining 59.
constexpr uint32_t kArchiveMemberHeaderSize = 60;
// A member offset of the second linker member beyond this is not believed.
constexpr uint32_t kLargestMemberOffset = 0x1000000;
// A section with any of these (code, the 16-byte alignment bits,
// executable, readable) named ".text" holds the member's code.
constexpr uint32_t kTextCharacteristics = 0x60500020;
// Written little-endian, so the class byte 3 comes first and the auxiliary count 1 second.
constexpr uint16_t kSectionSymbolClass = 0x0103;  // static, one auxiliary record
constexpr uint16_t kExternalSymbolClass = 0x0002;

// The records of the output. A relocation records its target undefined
// (section 0).
struct CoffSymbol : NativeObjectRecord {
  CoffSymbol(const char* symbolName, uint32_t v, uint32_t s, uint16_t section)
      : NativeObjectRecord(symbolName), value(v), size(s), sectionNumber(section) {}
  uint32_t value;
  uint32_t size;  // kept, never written
  // 1 for a definition in the only section, 0 for an undefined target.
  uint16_t sectionNumber;
  uint32_t index = 0;
};

// The names of the output carry a leading underscore: "main" is stored as "_main". symbolName
// takes one off again when reading.
std::string decorated(const char* name) { return std::string("_") + name; }

// Puts the record in place of any of its name, freeing the one it replaces
// (the dictionary's key is the record's own name).
void replaceRecord(NameDictionary<NativeObjectRecord*>& dictionary, NativeObjectRecord* record) {
  NativeObjectRecord* old = dictionary.lookup(record->name);
  if (old) {
    dictionary.remove(record->name);
    delete old;
  }
  // The key points into the record, so the record has to live as long as its entry.
  dictionary.add(record->name, record);
}

template <typename Record>
Record* recordAt(NameDictionaryNode* node) {
  return static_cast<Record*>(NameDictionary<NativeObjectRecord*>::valueOf(node));
}

}  // namespace

EcoffX86ObjectFile::EcoffX86ObjectFile(std::FILE* file, const char* fileName, uint32_t stamp)
    : NativeObjectFile(file, fileName), timeStamp(stamp) {
  // The base's stream is replaced before anything is written, so that every later half and word
  // comes out little-endian.
  delete object;
  object = new LittleEndianObjectFileStream(file);
}

EcoffX86ObjectFile::EcoffX86ObjectFile(uint8_t* contents, uint32_t length, const char* fileName)
    : NativeObjectFile(contents, length, fileName) {
  // Replaces the base's stream for the same reason, here over the same bytes in memory.
  delete object;
  object = new LittleEndianObjectMemoryStream(contents, length);
}

// ---------------- writing ----------------

void EcoffX86ObjectFile::beginWriting() {
  makeDictionaries();
  ObjectFileStream& out = *object;
  // Written big-endian because the constant is held in that order. The bytes 4C 01 are what read
  // looks for.
  static_cast<LittleEndianObjectFileStream&>(out).putBigEndianHalf(kSignature);
  out.putHalf(1);
  out.putWord(timeStamp);
  // Remembered for endWriting, which patches this word and, 4 bytes on, the symbol count.
  symbolTablePointerAt = out.tell();
  out.putWord(0);  // symbol-table pointer, patched
  out.putWord(0);  // number of symbols, patched
  out.putHalf(0);  // no optional header
  out.putHalf(0);
  sectionHeaderAt = out.tell();
  // The array has no terminator; its last three elements are zero and pad the name to eight bytes.
  const char sectionName[8] = {'.', 'd', 'a', 't', 'a'};
  for (char c : sectionName) out.putByte(static_cast<uint8_t>(c));
  out.putWord(0);  // virtual size
  out.putWord(0);  // virtual address
  out.putWord(0);  // raw-data size, patched
  out.putWord(0);  // raw-data pointer, patched
  out.putWord(0);  // relocation pointer, patched
  out.putWord(0);  // line numbers
  out.putHalf(0);  // relocation count, patched
  out.putHalf(0);  // line-number count
  out.putWord(kDataCharacteristics);
}

void EcoffX86ObjectFile::beginSegment() {
  segmentBegun = true;
  // The segment and the globals both belong to section 1.
  currentSection = 1;
  // Offsets within the 40-byte section header: 16 raw-data size, 20 raw-data pointer, 24
  // relocation pointer, 32 relocation count.
  object->patchWord(sectionHeaderAt + 20, object->tell());
}

void EcoffX86ObjectFile::writeSegment(const uint8_t* bytes, uint32_t count) {
  segmentBytesWritten += count;
  for (uint32_t i = 0; i < count; ++i) object->putByte(bytes[i]);
}

void EcoffX86ObjectFile::endSegment() { object->patchWord(sectionHeaderAt + 16, segmentBytesWritten); }

void EcoffX86ObjectFile::beginGlobals() {
  globalsBegun = true;
  currentSection = 1;
  // The globals continue the segment's section, so the pointer is set here only when no segment
  // has set it.
  if (!segmentBegun) object->patchWord(sectionHeaderAt + 20, object->tell());
}

void EcoffX86ObjectFile::writeGlobals(const uint8_t* bytes, uint32_t count) {
  globalsBytesWritten += count;
  for (uint32_t i = 0; i < count; ++i) object->putByte(bytes[i]);
}

void EcoffX86ObjectFile::endGlobals() {
  if (globalsBytesWritten != 0 && segmentBytesWritten == 0)
    object->patchWord(sectionHeaderAt + 16, globalsBytesWritten);
}

void EcoffX86ObjectFile::defineSymbol(const char* symbolName, uint32_t value, uint32_t size, uint8_t scope) {
  if (currentSection == 0) fatalError("Assertion failed: currentSection != 0");
  if (scope == STB_LOCAL) fatalError("Assertion failed: scope != STB_LOCAL");
  std::string name = decorated(symbolName);
  if (symbols->lookup(name.c_str())) return;  // the first definition stays
  // The record holds the decorated name, the same form that the lookup above and the relocations
  // use.
  auto* symbol = new CoffSymbol(name.c_str(), value, size, static_cast<uint16_t>(currentSection));
  symbols->add(symbol->name, symbol);
}

void EcoffX86ObjectFile::addRelocation(const char* targetName, uint32_t offset, uint8_t kind) {
  if (!symbols) fatalError("Assertion failed: symbols");
  std::string name = decorated(targetName);
  replaceRecord(*symbols, new CoffSymbol(name.c_str(), 0, 0, 0));
  // Makes the offset relative to the whole section: with a segment of 0x200 bytes, offset 0x10 in
  // the globals becomes 0x210.
  if (globalsBegun) offset += segmentBytesWritten;
  keepRelocation(name.c_str(), offset, kind, currentSection);
}

void EcoffX86ObjectFile::endWriting() {
  if (!symbols) fatalError("Assertion failed: symbols");
  ObjectFileStream& out = *object;
  // The section symbol and its auxiliary record take indexes 0 and 1. The names must be numbered
  // before the relocations, which store these indexes.
  uint32_t index = 2;
  for (NameDictionaryNode* node = symbols->firstNode(); node; node = node->next())
    recordAt<CoffSymbol>(node)->index = index++;

  uint32_t relocationsAt = out.tell();
  uint16_t relocationCount = 0;
  forEachRelocation([&](const NativeObjectRelocation& relocation) {
    if (relocation.section != 1) return;
    if (relocation.kind != R_MIPS_32) fatalError("Assertion failed: rel->kind == R_MIPS_32");
    // Each entry is 10 bytes: offset, symbol index and type.
    out.putWord(relocation.offset);
    out.putWord(static_cast<CoffSymbol*>(symbols->lookup(relocation.name))->index);
    out.putHalf(kRelocationAbsolute32);
    ++relocationCount;
  });
  out.patchWord(sectionHeaderAt + 24, relocationCount ? relocationsAt : 0);
  out.patchHalf(sectionHeaderAt + 32, relocationCount);

  out.patchWord(symbolTablePointerAt, out.tell());
  // The section symbol's record comes to 18 bytes (8 + 4 + 2 + 2 + 2), and so does the auxiliary
  // record after it (4 + 4 + 4 + 6).
  const char sectionName[8] = {'.', 'd', 'a', 't', 'a'};
  for (char c : sectionName) out.putByte(static_cast<uint8_t>(c));
  out.putWord(0);
  out.putHalf(1);
  out.putHalf(0);
  out.putHalf(kSectionSymbolClass);
  out.putWord(segmentBytesWritten + globalsBytesWritten);
  // In little-endian order the count lands in the first half of the word, and the second half
  // stays 0.
  out.putWord(relocationCount);  // the relocation count and a line-number count of 0
  out.putWord(0);                // checksum
  out.putZeros(6);
  // Name offsets count from the start of the string table, whose first 4 bytes are its own size.
  uint32_t nameOffset = 4;
  for (NameDictionaryNode* node = symbols->firstNode(); node; node = node->next()) {
    auto* symbol = recordAt<CoffSymbol>(node);
    // Four zero bytes in the name field say that an offset into the string table follows. Every
    // name is stored this way, even one that would fit in eight bytes.
    out.putWord(0);
    out.putWord(nameOffset);
    out.putWord(symbol->value);
    out.putHalf(symbol->sectionNumber);
    out.putHalf(0);
    out.putHalf(kExternalSymbolClass);
    nameOffset += static_cast<uint32_t>(std::strlen(symbol->name)) + 1;
  }
  // The size includes this word: a single name "_a" sits at offset 4 and gives a size of 7.
  out.putWord(nameOffset);
  for (NameDictionaryNode* node = symbols->firstNode(); node; node = node->next())
    out.putString(recordAt<CoffSymbol>(node)->name);
  // After the numbering, index is the number of records, the first two included.
  out.patchWord(symbolTablePointerAt + 4, index);
  out.putZeros(4);
}

// ---------------- reading ----------------

void EcoffX86ObjectFile::refuse() {
  if (!refused) reportError("%s does not appear to be a Windows ECOFF object file", name);
  refused = true;
  // With no members left, both walks return null at once, even if some members had parsed before
  // the failure.
  members.clear();
}

void EcoffX86ObjectFile::read() {
  members.clear();
  refused = false;
  ObjectMemoryStream& in = input();
  in.seek(0);
  // A single object begins with the machine number and is parsed as one member at offset 0.
  if (in.getBigEndianHalf() == kSignature) {
    if (!parseMember(0)) refuse();
    return;
  }
  // The test above consumed two bytes, which belong to the archive signature.
  in.seek(0);
  if (!readArchive()) refuse();
}

bool EcoffX86ObjectFile::readArchive() {
  ObjectMemoryStream& in = input();
  // The eight bytes of the archive signature, taken as a half, a word and a half.
  if (in.getBigEndianHalf() != 0x213C || in.getBigEndianWord() != 0x61726368 || in.getBigEndianHalf() != 0x3E0A)
    return false;
  // The first linker member: big-endian offsets and the names, not used.
  if (in.getByte() != '/') return false;
  in.skip(kArchiveMemberHeaderSize - 1);
  uint32_t names = in.getBigEndianWord();
  // The 64-bit product keeps a huge count from wrapping: 0x40000000 * 4 would be 0 in 32 bits.
  if (!in.holds(in.tell(), uint64_t(names) * 4)) return false;
  in.skip(4 * names);
  // Passes over one zero-ended name per offset. The overrun tests end both loops on a truncated
  // input.
  for (uint32_t i = 0; i < names && !in.overrun(); ++i)
    while (in.getByte() != 0 && !in.overrun()) {
    }
  uint8_t next = in.getByte();
  // Archive members start at even offsets, so a newline may stand between them.
  if (next == '\n') next = in.getByte();
  // The second linker member: the members' offsets, little-endian.
  if (next != '/') return false;
  in.skip(kArchiveMemberHeaderSize - 1);
  uint32_t memberCount = in.getWord();
  if (in.overrun() || !in.holds(in.tell(), uint64_t(memberCount) * 4)) return false;
  std::vector<uint32_t> starts;
  // All offsets are judged before any member is parsed. The fallback then starts with an empty
  // member list and adds no member twice.
  bool usable = true;
  for (uint32_t i = 0; i < memberCount; ++i) {
    uint32_t offset = in.getWord();
    if (offset == 0 || offset > kLargestMemberOffset) usable = false;
    // An offset points at the member's header, and the object starts 60 bytes later: offset 100
    // gives 160.
    starts.push_back(offset + kArchiveMemberHeaderSize);
  }
  uint32_t afterOffsets = in.tell();
  for (uint32_t start : starts) {
    if (!usable) break;
    in.seek(start);
    if (in.getBigEndianHalf() != kSignature || in.overrun()) usable = false;
  }
  if (!usable) {
    // Returns to just behind the offsets, where the walk in file order expects to begin.
    in.seek(afterOffsets);
    return readArchiveInOrder(memberCount);
  }
  for (uint32_t start : starts)
    if (!parseMember(start)) return false;
  return true;
}

// Finds the members without their offsets, by walking from the end of one to the start of the
// next.
bool EcoffX86ObjectFile::readArchiveInOrder(uint32_t memberCount) {
  ObjectMemoryStream& in = input();
  if (in.getWord() != 0 || in.overrun()) return false;
  // The long-name member.
  if (in.getByte() != '/') return false;
  in.skip(kArchiveMemberHeaderSize - 1);
  // Passes over one zero-ended long name per member.
  for (uint32_t i = 0; i < memberCount && !in.overrun(); ++i)
    while (in.getByte() != 0 && !in.overrun()) {
    }
  for (uint32_t i = 0; i < memberCount; ++i) {
    // Rounds up to an even position: 101 becomes 102, and 100 stays.
    in.seek((in.tell() + 1) & ~1u);
    if (in.getByte() != '/' || in.overrun()) return false;
    in.skip(kArchiveMemberHeaderSize - 1);
    uint32_t start = in.tell();
    if (!parseMember(start)) return false;
    const Member& member = members.back();
    // The end of the string table is taken as the end of the member, since the size in the archive
    // header is not read.
    in.seek(member.stringTable + member.stringTableSize);
  }
  return true;
}

// Reads one object's headers and adds it to the list only if its tables lie inside the input. The
// name walks rely on these checks and index the symbol table directly.
bool EcoffX86ObjectFile::parseMember(uint32_t start) {
  ObjectMemoryStream& in = input();
  Member member;
  member.start = start;
  in.seek(start);
  if (in.getBigEndianHalf() != kSignature) return false;
  member.sectionCount = in.getHalf();
  in.getWord();  // time stamp
  // Positions in an object count from its own start, so in an archive the start has to be added.
  member.symbolTable = start + in.getWord();
  member.symbolCount = in.getWord();
  uint16_t optionalHeaderSize = in.getHalf();
  in.getHalf();  // characteristics
  // The extra 4 bytes are the size word of the string table, which directly follows the symbols.
  if (in.overrun() || !in.holds(member.symbolTable, uint64_t(member.symbolCount) * kSymbolSize + 4)) return false;
  member.stringTable = member.symbolTable + member.symbolCount * kSymbolSize;
  // Computed before the seek below, which moves the stream away from the end of the header.
  uint32_t sections = in.tell() + optionalHeaderSize;
  in.seek(member.stringTable);
  member.stringTableSize = in.getWord();
  // The size counts its own 4 bytes, so a smaller value cannot be right.
  if (member.stringTableSize < 4 || !in.holds(member.stringTable, member.stringTableSize)) return false;
  if (!in.holds(sections, uint64_t(member.sectionCount) * kSectionHeaderSize)) return false;
  for (uint32_t i = 0; i < member.sectionCount; ++i) {
    uint32_t header = sections + i * kSectionHeaderSize;
    in.seek(header + 36);
    uint32_t characteristics = in.getWord();
    // The first match is kept. Its number counts from 1, as the section numbers in the symbol
    // records do.
    if (member.textSection < 0 && (characteristics & kTextCharacteristics) != 0 &&
        std::memcmp(in.start() + header, ".text\0\0\0", 8) == 0)
      member.textSection = static_cast<int32_t>(i + 1);
  }
  members.push_back(member);
  return true;
}

// Returns null for a name that does not lie whole inside the string table; nextSymbolIn then
// passes over that symbol.
const char* EcoffX86ObjectFile::symbolName(const Member& member, uint32_t record) {
  const uint8_t* bytes = input().start() + member.symbolTable + record * kSymbolSize;
  std::string text;
  if (bytes[0] || bytes[1] || bytes[2] || bytes[3]) {
    size_t length = 0;
    while (length < 8 && bytes[length]) ++length;
    // A name of exactly eight characters has no terminator, so the length is counted up to 8.
    text.assign(reinterpret_cast<const char*>(bytes), length);
  } else {
    uint32_t offset = uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 | uint32_t(bytes[6]) << 16 | uint32_t(bytes[7]) << 24;
    // Offsets below 4 would point into the size word.
    if (offset < 4 || offset >= member.stringTableSize) return nullptr;
    const char* table = reinterpret_cast<const char*>(input().start() + member.stringTable);
    const void* end = std::memchr(table + offset, 0, member.stringTableSize - offset);
    if (!end) return nullptr;
    text.assign(table + offset, static_cast<const char*>(end));
  }
  if (!text.empty() && text[0] == '_') text.erase(0, 1);
  // The text is kept in this object so that the returned pointer stays good after the call.
  returnedNames.push_back(std::move(text));
  return returnedNames.back().c_str();
}

const char* EcoffX86ObjectFile::nextSymbolIn(bool undefined) {
  while (currentMember < members.size()) {
    const Member& member = members[currentMember];
    // A member without a ".text" section can hold no code symbol and is passed over whole.
    if (!undefined && member.textSection < 0) {
      ++currentMember;
      nextSymbol = 0;
      continue;
    }
    while (nextSymbol < member.symbolCount) {
      uint32_t record = nextSymbol;
      const uint8_t* bytes = input().start() + member.symbolTable + record * kSymbolSize;
      // Read as signed, so a special number such as 0xFFFF becomes -1 and matches neither 0 nor a
      // text section.
      int16_t section = static_cast<int16_t>(bytes[12] | bytes[13] << 8);
      // Byte 17 counts the auxiliary records that follow: a symbol with one moves the cursor by 2.
      // Without this, auxiliary data would be read as symbols.
      nextSymbol += 1 + bytes[17];
      bool wanted = undefined ? section == 0 : section == member.textSection;
      if (!wanted) continue;
      if (const char* found = symbolName(member, record)) return found;
    }
    ++currentMember;
    nextSymbol = 0;
  }
  return nullptr;
}

void EcoffX86ObjectFile::beginUndefinedSymbols() {
  currentMember = 0;
  nextSymbol = 0;
}

const char* EcoffX86ObjectFile::nextUndefinedSymbol() { return nextSymbolIn(true); }

void EcoffX86ObjectFile::beginCodeSymbols() {
  currentMember = 0;
  nextSymbol = 0;
}

const char* EcoffX86ObjectFile::nextCodeSymbol(uint32_t*) { return nextSymbolIn(false); }
