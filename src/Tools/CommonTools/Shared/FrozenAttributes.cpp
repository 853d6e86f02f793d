/*
 * Turns each attribute of a frozen package into objects and back into bytes. Readers pull words,
 * bytes and names from a cursor, and record a failed check in the shared read state, returning
 * false. Writers put their body between beginWrite and endWrite, which fill in the header once the
 * length is known. The tables and the heap are lists that stop at a zero word, and the zero that
 * endWrite adds is that terminator. The counted forms (script, function names, function offsets)
 * know their own end and step over the padding and the zero word afterwards.
 */
#include "Tools/CommonTools/Shared/FrozenAttributes.h"

#include <cstring>

namespace {

// The read state keeps only the pointer to one of these texts, and FrozenPackage::read prints it
// later, so a check text must outlive the read; string literals do.
constexpr const char* kInsideCheck = "src <= srcEnd";
constexpr const char* kRepeatedClassCheck = "node";
constexpr const char* kScriptEndCheck = "byte == SpecialOpCodeScriptEnd";
constexpr const char* kNameEndCheck = "function name ends within its attribute";

// The tree calls this and deleteAbbreviatedClass through base node pointers, so both cast down to
// the real type. The copy gets its own format list but still points at the same input bytes
// through source. A field added to AbbreviatedClass must be added here too, or copies will lack
// it.
ConcreteTreeNode* copyAbbreviatedClass(const ConcreteTreeNode* node) {
  const auto* source = static_cast<const AbbreviatedClass*>(node);
  auto* copy = new AbbreviatedClass;
  copy->source = source->source;
  copy->classID = source->classID;
  copy->nFixedWords = source->nFixedWords;
  copy->fixedFormats = source->fixedFormats;
  return copy;
}

void deleteAbbreviatedClass(ConcreteTreeNode* node) { delete static_cast<AbbreviatedClass*>(node); }

// A length byte and that many characters.
bool readShortName(RecordCursor& cursor, std::string& name) {
  uint32_t length = cursor.readByte();
  const uint8_t* bytes = cursor.readBytes(length);
  if (!bytes) return false;
  name.assign(reinterpret_cast<const char*>(bytes), length);
  return true;
}

// The length has to fit in one byte, so a longer name is cut to its first 255 characters.
void writeShortName(ByteWeb& web, const std::string& name) {
  uint32_t length = name.size() > 255 ? 255 : static_cast<uint32_t>(name.size());
  web.emitByte(static_cast<uint8_t>(length));
  web.emitBytes(name.data(), length);
}

// The closing zero word that the tools put at the end of an attribute.
bool skipClosingWord(RecordCursor& cursor, FrozenReadState& state) {
  // Padding comes before the zero word, so the cursor must be aligned first. The value of the word
  // is not checked, only that it lies within the bounds.
  cursor.alignWord();
  cursor.skip(4);
  return cursor.isDamaged() ? state.refuse(kInsideCheck) : true;
}

}  // namespace

// Goes through a temporary file because writeTo delivers its bytes to a FILE. The result is empty
// when no temporary file can be opened, and shorter than the web when the read back falls short,
// so callers cannot tell a failure from an empty web.
std::vector<uint8_t> webContents(const ByteWeb& web) {
  std::vector<uint8_t> bytes;
  std::FILE* file = std::tmpfile();
  if (!file) return bytes;
  web.writeTo(file);
  bytes.resize(web.bytesWritten());
  std::rewind(file);
  size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  bytes.resize(got);
  std::fclose(file);
  return bytes;
}

// The body start is marked after the header word is reserved, which keeps the header out of the
// length. Both positions live in the attribute, so each beginWrite needs its endWrite before the
// same attribute is written again.
void FrozenAttribute::beginWrite(ByteWeb& web) {
  web.reserveWord(headerPosition);
  web.markPosition(bodyStart);
}

void FrozenAttribute::endWrite(ByteWeb& web, uint32_t tag, uint32_t flagBits) {
  web.alignWord();
  web.emitWord(0);
  // The end is marked after the closing word, so the length covers padding and terminator: a
  // 10-byte body that starts on a word boundary is padded to 12 and gets the length 16.
  ByteWebPosition end;
  web.markPosition(end);
  uint32_t length = static_cast<uint32_t>(web.offsetOf(bodyStart, end));
  web.patchWord(headerPosition, FrozenAttributeHeader::Make(tag, flagBits, length).Word());
}

// ---- Abbreviated classes

AbbreviatedClassesAttribute::AbbreviatedClassesAttribute() : tree(copyAbbreviatedClass, deleteAbbreviatedClass) {}

// Finds the entry with the greatest class ID not above the given one, or null if every ID is
// higher. It relies on the tree being ordered by class ID. With 20 at the root and 30 to its
// right, a search for 25 notes 20, goes right, finds 30 too high, goes left to nothing and returns
// 20.
AbbreviatedClass* AbbreviatedClassesAttribute::floor(uint32_t classID) const {
  AbbreviatedClass* below = nullptr;
  for (auto* node = static_cast<AbbreviatedClass*>(tree.rootNode()); node;) {
    if (node->classID <= classID) {
      below = node;
      node = static_cast<AbbreviatedClass*>(node->Child(rightSide));
    } else {
      node = static_cast<AbbreviatedClass*>(node->Child(leftSide));
    }
  }
  return below;
}

bool AbbreviatedClassesAttribute::add(std::unique_ptr<AbbreviatedClass> entry) {
  AbbreviatedClass* below = floor(entry->classID);
  if (below && below->classID == entry->classID) return false;
  // The new entry goes to the right of its floor, which keeps the IDs ascending for first() and
  // next(). From release() on, the tree owns the entry.
  tree.addNode(entry.release(), below, rightSide);
  return true;
}

bool AbbreviatedClassesAttribute::read(RecordCursor& cursor, FrozenReadState& state) {
  for (;;) {
    auto entry = std::make_unique<AbbreviatedClass>();
    entry->source = cursor.position();
    entry->classID = cursor.readWord();
    if (cursor.isDamaged()) return state.refuse(kInsideCheck);
    // Class ID 0 is the terminator, so an entry with that ID cannot be stored: a reader would stop
    // there.
    if (entry->classID == 0) return true;
    entry->nFixedWords = cursor.readByte();
    // Two 4-bit codes share a byte, the even-numbered one in the high half, and an odd count
    // rounds up: 3 codes take 2 bytes.
    const uint8_t* codes = cursor.readBytes((entry->nFixedWords + 1) / 2);
    cursor.alignWord();
    if (cursor.isDamaged() || !codes) return state.refuse(kInsideCheck);
    for (uint32_t i = 0; i < entry->nFixedWords; ++i)
      entry->fixedFormats.push_back(i % 2 == 0 ? codes[i / 2] >> 4 : codes[i / 2] & 0xF);
    if (!add(std::move(entry))) return state.refuse(kRepeatedClassCheck);
  }
}

void AbbreviatedClassesAttribute::write(ByteWeb& web) {
  beginWrite(web);
  for (const AbbreviatedClass* entry = first(); entry; entry = entry->next()) {
    web.emitWord(entry->classID);
    // The count is stored in one byte, so codes past the 255th are dropped. Codes missing from
    // fixedFormats are written as 0. Three codes 1, 2, 3 become the bytes 0x12 and 0x30.
    uint32_t n = entry->nFixedWords > 255 ? 255 : entry->nFixedWords;
    web.emitByte(static_cast<uint8_t>(n));
    for (uint32_t i = 0; i < n; i += 2) {
      uint32_t high = i < entry->fixedFormats.size() ? entry->fixedFormats[i] & 0xF : 0;
      uint32_t low = i + 1 < n && i + 1 < entry->fixedFormats.size() ? entry->fixedFormats[i + 1] & 0xF : 0;
      web.emitByte(static_cast<uint8_t>(high << 4 | low));
    }
    web.alignWord();
  }
  endWrite(web, kAbbreviatedClassesAttribute, 0);
}

// ---- Import table

bool ImportTableAttribute::read(RecordCursor& cursor, FrozenReadState& state) {
  for (;;) {
    ImportEntry entry;
    entry.source = cursor.position();
    entry.kind = cursor.readWord();
    if (cursor.isDamaged()) return state.refuse(kInsideCheck);
    if (entry.kind == 0) return true;
    // The second name is read only if the first one was. A failure is kept in named and refused
    // after the three words below, before the entry can reach the list.
    bool named = readShortName(cursor, entry.cliqueName) && readShortName(cursor, entry.packageName);
    cursor.alignWord();
    entry.first = cursor.readWord();
    entry.index = cursor.readWord();
    entry.count = cursor.readWord();
    if (!named || cursor.isDamaged()) return state.refuse(kInsideCheck);
    entries.push_back(std::move(entry));
  }
}

void ImportTableAttribute::write(ByteWeb& web) {
  beginWrite(web);
  for (const ImportEntry& entry : entries) {
    web.emitWord(entry.kind);
    writeShortName(web, entry.cliqueName);
    writeShortName(web, entry.packageName);
    // Padding follows the two names together, not each one: names of 3 and 6 characters take 1 + 3
    // + 1 + 6 = 11 bytes, padded to 12.
    web.alignWord();
    web.emitWord(entry.first);
    web.emitWord(entry.index);
    web.emitWord(entry.count);
  }
  endWrite(web, kImportTableAttribute, 0);
}

// ---- Defined component table

bool DefinedComponentTableAttribute::read(RecordCursor& cursor, FrozenReadState& state) {
  for (;;) {
    DefinedComponentEntry entry;
    entry.source = cursor.position();
    entry.kind = cursor.readWord();
    if (cursor.isDamaged()) return state.refuse(kInsideCheck);
    // A zero kind ends the table before first and count are read, so the terminator is one word
    // and not a whole entry.
    if (entry.kind == 0) return true;
    entry.first = cursor.readWord();
    entry.count = cursor.readWord();
    if (cursor.isDamaged()) return state.refuse(kInsideCheck);
    entries.push_back(entry);
  }
}

void DefinedComponentTableAttribute::write(ByteWeb& web) {
  beginWrite(web);
  for (const DefinedComponentEntry& entry : entries) {
    web.emitWord(entry.kind);
    web.emitWord(entry.first);
    web.emitWord(entry.count);
  }
  endWrite(web, kDefinedComponentTableAttribute, 0);
}

// ---- Object addressing table

bool ObjectAddressingTableAttribute::read(RecordCursor& cursor, FrozenAttributeHeader header,
                                          FrozenReadState& state) {
  // The header flags decide the layout: pairs of first and count, or single words that each stand
  // for a range of one. Reading a table with the wrong layout would take counts for firsts.
  rangeStructure = header.AddressingStructure() == kAddressingRangeKind;
  for (;;) {
    AddressingRange range;
    range.first = cursor.readWord();
    if (cursor.isDamaged()) return state.refuse(kInsideCheck);
    if (range.first == 0) return true;
    range.count = rangeStructure ? cursor.readWord() : 1;
    if (cursor.isDamaged()) return state.refuse(kInsideCheck);
    // Empty ranges are dropped here, so they do not come back when the table is written.
    if (range.count != 0) ranges.push_back(range);
  }
}

void ObjectAddressingTableAttribute::write(ByteWeb& web) {
  beginWrite(web);
  for (const AddressingRange& range : ranges) {
    web.emitWord(range.first);
    // The list layout has no place for a count, so ranges must hold a count of 1 when
    // rangeStructure is false.
    if (rangeStructure) web.emitWord(range.count);
  }
  uint32_t flags = kPackageFrozenHeap << 1 | (rangeStructure ? kAddressingRangeKind : kAddressingListKind);
  endWrite(web, kObjectAddressingTableAttribute, flags);
}

// ---- Heap

bool HeapAttribute::read(RecordCursor& cursor, FrozenAttributeHeader header, FrozenReadState& state) {
  littleEndian = header.HeapIsLittleEndian();
  for (;;) {
    std::unique_ptr<FrozenEntity> entity = FrozenEntity::read(cursor, littleEndian, state);
    // A null entity means either the closing zero word or a failure; only the state tells them
    // apart.
    if (!entity) return state.ok();
    entities.push_back(std::move(entity));
  }
}

void HeapAttribute::write(ByteWeb& web) {
  beginWrite(web);
  for (const auto& entity : entities) entity->write(web);
  endWrite(web, kHeapAttribute, littleEndian ? kHeapIsLittleEndianFlag : 0);
}

// ---- Code

bool CodeAttribute::read(RecordCursor& cursor, FrozenAttributeHeader header, FrozenReadState& state) {
  codeType = header.CodeType();
  debugSystem = header.CodeForDebugSystem();
  entry = cursor.readWord();
  if (cursor.isDamaged()) return state.refuse(kInsideCheck);
  // Takes all that the cursor has left, so the cursor must be bounded by this attribute and not by
  // the package.
  const uint8_t* bytes = cursor.readBytes(cursor.remaining());
  code.assign(bytes, bytes + (cursor.position() - bytes));
  return true;
}

void CodeAttribute::write(ByteWeb& web) {
  beginWrite(web);
  web.emitWord(entry);
  web.emitBytes(code.data(), codeSize());
  uint32_t flags = (codeType & 7) | (debugSystem ? kCodeForDebugSystemFlag : 0);
  endWrite(web, kCodeAttribute, flags);
}

void CodeAttribute::setCode(const uint8_t* bytes, uint32_t size) {
  code.assign(bytes, bytes + size);
  present = true;
}

// ---- Global data initialization

bool GlobalDataInitializationAttribute::read(RecordCursor& cursor, FrozenReadState& state) {
  globalsSize = cursor.readWord();
  const uint8_t* record = cursor.position();
  uint32_t length = cursor.readWord();
  // The length counts the End byte: a record has at least that byte.
  const uint8_t* opcodes = length ? cursor.readBytes(length) : nullptr;
  if (cursor.isDamaged() || !opcodes) return state.refuse(kInsideCheck);
  if (opcodes[length - 1] != SpecialOpCodeScriptEnd) return state.refuse(kScriptEndCheck);
  // The script gets its whole record, from the length word through the End byte. This has to come
  // before skipClosingWord, which moves the cursor past the padding.
  script.read(record, cursor.position());
  return skipClosingWord(cursor, state);
}

void GlobalDataInitializationAttribute::write(ByteWeb& web) {
  beginWrite(web);
  web.emitWord(globalsSize);
  script.emit(web);
  endWrite(web, kGlobalDataInitializationAttribute, 0);
}

// Emits the script alone into a web of its own, giving the bytes that write() puts after the
// globalsSize word.
std::vector<uint8_t> GlobalDataInitializationAttribute::scriptRecord() const {
  ByteWeb web(1, DataInitScript::kChunkSize);
  script.emit(web);
  return webContents(web);
}

// ---- External function names

bool ExternalFunctionNamesAttribute::read(RecordCursor& cursor, FrozenReadState& state) {
  uint32_t count = cursor.readWord();
  // Dividing the remaining size, rather than multiplying the count, avoids wraparound: a count of
  // 0x20000000 times 8 would be 0 in 32 bits and pass.
  if (cursor.isDamaged() || count > cursor.remaining() / 8) return state.refuse(kInsideCheck);
  // The index of number and offset pairs is not kept. The names are taken in the order they lie,
  // and write() builds a new index.
  cursor.skip(8 * count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* start = cursor.position();
    // The search stops at the end of the attribute, so a last name without its zero byte is
    // refused instead of running into what follows.
    const void* end = std::memchr(start, 0, cursor.remaining());
    if (!end) return state.refuse(kNameEndCheck);
    uint32_t length = static_cast<uint32_t>(static_cast<const uint8_t*>(end) - start);
    names.emplace_back(reinterpret_cast<const char*>(start), length);
    cursor.skip(length + 1);
  }
  return skipClosingWord(cursor, state);
}

void ExternalFunctionNamesAttribute::write(ByteWeb& web) {
  beginWrite(web);
  web.emitWord(static_cast<uint32_t>(names.size()));
  uint32_t offset = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    // Numbers start at 1, and offsets count from the first character of the first name, zero bytes
    // included: "ab" and "cde" get 0 and 3.
    web.emitWord(static_cast<uint32_t>(i + 1));
    web.emitWord(offset);
    offset += static_cast<uint32_t>(names[i].size()) + 1;
  }
  for (const std::string& name : names) web.emitBytes(name.c_str(), static_cast<uint32_t>(name.size()) + 1);
  endWrite(web, kExternalFunctionNamesAttribute, 0);
}

// ---- Function offsets

bool FunctionOffsetsAttribute::read(RecordCursor& cursor, FrozenReadState& state) {
  uint32_t count = cursor.readWord();
  // Once the count is known to fit, the loop below cannot run past the attribute, so its reads
  // need no check of their own.
  if (cursor.isDamaged() || count > cursor.remaining() / 4) return state.refuse(kInsideCheck);
  for (uint32_t i = 0; i < count; ++i) offsets.push_back(cursor.readWord());
  return skipClosingWord(cursor, state);
}

void FunctionOffsetsAttribute::write(ByteWeb& web) {
  beginWrite(web);
  web.emitWord(static_cast<uint32_t>(offsets.size()));
  for (uint32_t offset : offsets) web.emitWord(offset);
  endWrite(web, kFunctionOffsetsAttribute, 0);
}
