/*
 * Writes a two-section object in one forward pass and lists the names found in an existing one.
 * The writer puts out headers with zero placeholders, then the section bytes, and patches sizes
 * and offsets once they are known; relocations, symbols and names wait in memory until endWriting.
 * beginWriting comes first, and the segment has to be complete before endWriting, because its
 * length is the address at which ".data" begins. Definitions and relocations belong to whichever
 * section was begun last. On the read side, read checks the tables once, and the two name walks
 * then share one cursor, so only one walk can be under way at a time.
 */
#include "Tools/CommonTools/ObjectFiles/EcoffMipsObjectFile.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// The first section header follows the file header and the optional header: 20 + 56 = 76. The
// second is 40 bytes on, at 116.
constexpr uint32_t kRDataHeaderAt = EcoffMipsObjectFile::kFileHeaderSize + EcoffMipsObjectFile::kOptionalHeaderSize;
constexpr uint32_t kDataHeaderAt = kRDataHeaderAt + EcoffMipsObjectFile::kSectionHeaderSize;
// Fields of a section header.
constexpr uint32_t kVirtualAddress = 12, kSize = 16, kContents = 20, kRelocations = 24, kRelocationCount = 32,
                   kFlags = 36;
// The words of the symbolic header after its two halves, by number.
constexpr uint32_t kLocalSymbolOffset = 8, kExternalStringSize = 15, kExternalStringOffset = 16,
                   kExternalCount = 21, kExternalOffset = 22, kSymbolicWords = 23;
// Symbol types of a definition.
constexpr uint32_t kTypeGlobal = 1, kTypeProcedure = 6;
constexpr uint8_t kProcedureScope = 15;
// Twenty one-bits, filling the low field of a symbol's last word.
constexpr uint32_t kNoAuxiliary = 0xFFFFF;
constexpr uint16_t kNoFileDescriptor = 0xFFFF;
// A full 32-bit word, against an external symbol.
constexpr uint32_t kRelocationWordExternal = 2 << 1 | 1;

// One external symbol of the output, either a definition or the undefined target of a relocation.
struct EcoffSymbol : NativeObjectRecord {
  EcoffSymbol(const char* symbolName, uint32_t v, uint32_t s, uint32_t t, uint32_t c)
      : NativeObjectRecord(symbolName), value(v), size(s), type(t), storageClass(c) {}
  uint32_t value;
  uint32_t size;  // kept, never written
  uint32_t type;
  uint32_t storageClass;
  // Set by endWriting, just before the relocation entries that refer to it are written.
  uint32_t index = 0;
};

// The downcast holds because defineSymbol and addRelocation, which fill the dictionary here, add
// nothing but EcoffSymbol records.
EcoffSymbol* symbolAt(NameDictionaryNode* node) {
  return static_cast<EcoffSymbol*>(NameDictionary<NativeObjectRecord*>::valueOf(node));
}

// Writes 8 + 24 + 4 + 4 = 40 bytes, which must equal kSectionHeaderSize, since the patch positions
// are computed from that size.
void putSectionHeader(ObjectFileStream& out, const char* sectionName, uint32_t flags) {
  // Eight bytes: the name and zeros after it.
  size_t length = std::strlen(sectionName);
  for (size_t i = 0; i < 8; ++i) out.putByte(i < length ? static_cast<uint8_t>(sectionName[i]) : 0);
  out.putZeros(kRelocationCount - 8);  // addresses, size and offsets, patched
  out.putWord(0);                  // relocation and line-number counts
  out.putWord(flags);
}

}  // namespace

EcoffMipsObjectFile::EcoffMipsObjectFile(std::FILE* file, const char* fileName, uint32_t stamp)
    : NativeObjectFile(file, fileName), timeStamp(stamp) {}

EcoffMipsObjectFile::EcoffMipsObjectFile(uint8_t* contents, uint32_t length, const char* fileName)
    : NativeObjectFile(contents, length, fileName) {}

// ---------------- writing ----------------

void EcoffMipsObjectFile::beginWriting() {
  // The dictionaries have to exist before the first defineSymbol or addRelocation, which look
  // names up in them.
  makeDictionaries();
  ObjectFileStream& out = *object;
  out.putHalf(kSignature);
  out.putHalf(2);
  out.putWord(timeStamp);
  // This word lies at offset 8 (2 + 2 + 4), the position endWriting patches.
  out.putWord(0);  // the symbolic header's offset, patched
  out.putWord(kSymbolicHeaderSize);
  out.putHalf(kOptionalHeaderSize);
  out.putHalf(kFileFlags);
  out.putHalf(kOptionalSignature);
  out.putHalf(kVersionStamp);
  // The two halves just written are part of the 56 bytes, so 52 zeros complete the optional
  // header.
  out.putZeros(kOptionalHeaderSize - 4);
  putSectionHeader(out, ".rdata", kReadOnlyDataFlag);
  putSectionHeader(out, ".data", kDataFlag);
}

void EcoffMipsObjectFile::beginSegment() {
  // The section's flag doubles as the state that currentStorageClass translates for later
  // definitions and relocations.
  currentSection = kReadOnlyDataFlag;
  object->patchWord(kRDataHeaderAt + kContents, object->tell());
}

void EcoffMipsObjectFile::writeSegment(const uint8_t* bytes, uint32_t count) {
  // The running total becomes the size of ".rdata" and later the base address of ".data".
  segmentBytesWritten += count;
  for (uint32_t i = 0; i < count; ++i) object->putByte(bytes[i]);
}

void EcoffMipsObjectFile::endSegment() { object->patchWord(kRDataHeaderAt + kSize, segmentBytesWritten); }

void EcoffMipsObjectFile::beginGlobals() {
  currentSection = kDataFlag;
  object->patchWord(kDataHeaderAt + kContents, object->tell());
}

void EcoffMipsObjectFile::writeGlobals(const uint8_t* bytes, uint32_t count) {
  globalsBytesWritten += count;
  for (uint32_t i = 0; i < count; ++i) object->putByte(bytes[i]);
}

void EcoffMipsObjectFile::endGlobals() { object->patchWord(kDataHeaderAt + kSize, globalsBytesWritten); }

// Answers 0 as long as no section has been begun.
uint32_t EcoffMipsObjectFile::currentStorageClass() const {
  if (currentSection == kDataFlag) return kClassData;
  if (currentSection == kReadOnlyDataFlag) return kClassReadOnlyData;
  return 0;
}

// The value is kept relative to its section. endWriting adds the segment's length for symbols in
// ".data", when that length is final.
void EcoffMipsObjectFile::defineSymbol(const char* symbolName, uint32_t value, uint32_t size, uint8_t scope) {
  if (currentSection == 0) fatalError("Assertion failed: currentSection != 0");
  if (scope == STB_LOCAL) fatalError("Assertion failed: scope != STB_LOCAL");
  if (symbols->lookup(symbolName)) return;  // the first definition stays
  uint32_t type = scope == STB_GLOBAL ? kTypeGlobal : scope == kProcedureScope ? kTypeProcedure : 0;
  auto* symbol = new EcoffSymbol(symbolName, value, size, type, currentStorageClass());
  symbols->add(symbol->name, symbol);
}

void EcoffMipsObjectFile::addRelocation(const char* targetName, uint32_t offset, uint8_t kind) {
  if (!symbols) fatalError("Assertion failed: symbols");
  if (NativeObjectRecord* old = symbols->lookup(targetName)) {
    // The entry is removed before its record is freed, because the dictionary's key is the name
    // inside that record.
    symbols->remove(targetName);
    delete old;
  }
  auto* target = new EcoffSymbol(targetName, 0, 0, kTypeGlobal, kClassUndefined);
  symbols->add(target->name, target);
  // The relocation is filed under the section that contains the word, not the one that defines the
  // target, so that each section's table can be picked out later.
  keepRelocation(targetName, offset, kind, currentStorageClass());
}

// Goes through all kept relocations and writes those of one section, eight bytes each. The symbols
// must already be numbered.
void EcoffMipsObjectFile::writeRelocationsOf(uint32_t storageClass, uint32_t sectionHeader) {
  ObjectFileStream& out = *object;
  uint32_t first = out.tell();
  uint16_t count = 0;
  // Offsets in the globals count from the start of ".data", but the file wants addresses. With a
  // segment of 0x100 bytes, offset 8 becomes 0x108.
  uint32_t base = storageClass == kClassData ? segmentBytesWritten : 0;
  forEachRelocation([&](const NativeObjectRelocation& relocation) {
    if (relocation.section != storageClass) return;
    if (relocation.kind != R_MIPS_32) fatalError("Assertion failed: i == R_MIPS_32");
    out.putWord(relocation.offset + base);
    // The symbol's index fills the upper 24 bits: index 3 gives 0x305.
    out.putWord(static_cast<EcoffSymbol*>(symbols->lookup(relocation.name))->index << 8 | kRelocationWordExternal);
    ++count;
  });
  // A section without relocations gets a zero pointer.
  out.patchWord(sectionHeader + kRelocations, count ? first : 0);
  out.patchHalf(sectionHeader + kRelocationCount, count);
}

void EcoffMipsObjectFile::endWriting() {
  if (!symbols) fatalError("Assertion failed: symbols");
  ObjectFileStream& out = *object;
  uint32_t index = 0;
  // Numbers the symbols in dictionary order. The loops below walk the same order, so an index
  // equals the symbol's position in the external table.
  for (NameDictionaryNode* node = symbols->firstNode(); node; node = node->next()) symbolAt(node)->index = index++;
  writeRelocationsOf(kClassReadOnlyData, kRDataHeaderAt);
  writeRelocationsOf(kClassData, kDataHeaderAt);
  out.patchWord(kDataHeaderAt + kVirtualAddress, segmentBytesWritten);

  uint32_t symbolicAt = out.tell();
  out.patchWord(8, symbolicAt);
  out.putHalf(kSymbolicSignature);
  out.putHalf(kVersionStamp);
  // Two halves and 23 words make the 96 bytes announced in the file header.
  out.putZeros(4 * kSymbolicWords);
  // The position of a numbered word, past the two halves: word 21 lies at symbolicAt + 88.
  auto field = [&](uint32_t word) { return symbolicAt + 4 + 4 * word; };
  uint32_t externalsStart = out.tell();
  out.patchWord(field(kLocalSymbolOffset), externalsStart);
  out.patchWord(field(kExternalOffset), externalsStart);
  uint32_t stringOffset = 0;
  for (NameDictionaryNode* node = symbols->firstNode(); node; node = node->next()) {
    EcoffSymbol* symbol = symbolAt(node);
    out.putHalf(0);
    out.putHalf(kNoFileDescriptor);
    out.putWord(stringOffset);
    out.putWord(symbol->value + (symbol->storageClass == kClassData ? segmentBytesWritten : 0));
    // Type in bits 26 to 31, storage class in bits 21 to 25. A global defined in ".rdata" gives 1
    // << 26 | 15 << 21 | 0xFFFFF = 0x05EFFFFF.
    out.putWord(symbol->type << 26 | symbol->storageClass << 21 | kNoAuxiliary);
    stringOffset += static_cast<uint32_t>(std::strlen(symbol->name)) + 1;
  }
  out.patchWord(field(kExternalCount), index);
  out.patchWord(field(kExternalStringOffset), out.tell());
  for (NameDictionaryNode* node = symbols->firstNode(); node; node = node->next()) out.putString(symbolAt(node)->name);
  // Yields 1 to 4, never 0: 10 bytes of names get 2 zeros, 8 bytes get 4. The recorded size
  // includes them.
  uint32_t padding = 4 - stringOffset % 4;
  out.putZeros(padding);
  out.patchWord(field(kExternalStringSize), stringOffset + padding);
}

// ---------------- reading ----------------

void EcoffMipsObjectFile::refuse() {
  // Reports once per read. Zeroing the count and the text section makes both walks end at once.
  if (!refused) reportError("%s does not appear to be an ECOFF object file", name);
  refused = true;
  externalCount = 0;
  textSection = -1;
}

void EcoffMipsObjectFile::read() {
  refused = false;
  textSection = -1;
  externalCount = 0;
  ObjectMemoryStream& in = input();
  in.seek(0);
  if (in.getHalf() != kSignature || in.overrun()) return refuse();
  uint32_t sectionCount = in.getHalf();
  in.getWord();  // time stamp
  symbolicHeaderAt = in.getWord();
  in.getWord();  // the size given for the symbolic header: it has one size
  // The optional header's size is taken from the file, so inputs with a size other than the
  // writer's 56 are read too.
  uint32_t optionalSize = in.getHalf();
  in.getHalf();  // flags
  if (in.overrun()) return refuse();
  if (!readSectionHeaders(sectionCount, kFileHeaderSize + optionalSize) || !readSymbolicHeader()) refuse();
}

bool EcoffMipsObjectFile::readSectionHeaders(uint32_t count, uint32_t at) {
  ObjectMemoryStream& in = input();
  // Checked for all headers at once, so the name comparison below stays inside the input.
  if (!in.holds(at, uint64_t(count) * kSectionHeaderSize)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t header = at + i * kSectionHeaderSize;
    in.seek(header + kFlags);
    // The last text section named ".text" holds the code.
    if ((in.getWord() & kTextFlag) != 0 && std::memcmp(in.start() + header, ".text\0\0\0", 8) == 0)
      textSection = static_cast<int32_t>(i);
  }
  return true;
}

// The external table and its strings must lie in the input, and every
// entry's name must end inside the strings.
bool EcoffMipsObjectFile::readSymbolicHeader() {
  ObjectMemoryStream& in = input();
  if (!in.holds(symbolicHeaderAt, kSymbolicHeaderSize)) return false;
  uint32_t words[kSymbolicWords];
  in.seek(symbolicHeaderAt + 4);
  for (uint32_t& word : words) word = in.getWord();
  externalStringsSize = words[kExternalStringSize];
  externalStringsAt = words[kExternalStringOffset];
  uint32_t count = words[kExternalCount];
  externalsAt = words[kExternalOffset];
  // The product is formed in 64 bits: a count of 0x10000000 times 16 would wrap to 0 in 32 bits
  // and pass.
  if (!in.holds(externalStringsAt, externalStringsSize) || !in.holds(externalsAt, uint64_t(count) * kExternalSize))
    return false;
  const uint8_t* strings = in.start() + externalStringsAt;
  for (uint32_t i = 0; i < count; ++i) {
    in.seek(externalsAt + i * kExternalSize + 4);
    uint32_t offset = in.getWord();
    // The first test also keeps the length given to memchr above zero.
    if (offset >= externalStringsSize || !std::memchr(strings + offset, 0, externalStringsSize - offset))
      return false;
  }
  // Set only after every name has passed, which lets nextExternalOfClass use the offsets without
  // checking again.
  externalCount = count;
  return true;
}

const char* EcoffMipsObjectFile::nextExternalOfClass(uint32_t storageClass, uint32_t* valueOut) {
  ObjectMemoryStream& in = input();
  while (nextExternal < externalCount) {
    // The cursor moves on before the class is tested, so the next call resumes after this entry
    // whether it matched or not.
    in.seek(externalsAt + nextExternal++ * kExternalSize);
    in.getHalf();  // flags
    in.getHalf();  // file descriptor
    uint32_t stringOffset = in.getWord();
    uint32_t value = in.getWord();
    uint32_t storage = in.getWord();
    if ((storage >> 21 & 0x1F) != storageClass) continue;
    if (valueOut) *valueOut = value;
    // The pointer goes into the input itself and is valid only as long as that memory is.
    return reinterpret_cast<const char*>(in.start() + externalStringsAt + stringOffset);
  }
  return nullptr;
}

void EcoffMipsObjectFile::beginUndefinedSymbols() { nextExternal = 0; }

const char* EcoffMipsObjectFile::nextUndefinedSymbol() { return nextExternalOfClass(kClassUndefined, nullptr); }

void EcoffMipsObjectFile::beginCodeSymbols() { nextExternal = 0; }

const char* EcoffMipsObjectFile::nextCodeSymbol(uint32_t* offsetOut) {
  // Without a ".text" section there are no code names, whatever classes the externals carry.
  if (textSection < 0) return nullptr;
  return nextExternalOfClass(kClassText, offsetOut);
}
