/*
 * Writes a one-object library hunk by hunk, and reads objects or libraries back as runs of names.
 * When writing, headers go out first with zeros for sizes and offsets; symbols and relocations are
 * collected until their section ends, and endWriting() appends the name table and patches the
 * headers. Both sections share one id table, so hunks carry name ids and not text. When reading,
 * read() builds and checks the member list, after which the undefined and code walks run through
 * the same loop, one hunk per step. Those walks share one cursor, so each starts with its begin
 * call and the two cannot be interleaved.
 */
#include "Tools/CommonTools/ObjectFiles/MetrowerksObjectFile.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr uint16_t kStartHunk = 0x4567;
constexpr uint16_t kEndHunk = 0x4568;
constexpr uint16_t kSymbolTableHalf = 0x5359;  // a symbol table's tag, met where the end hunk is missing
// A kind number has meaning only together with the processor: 0x4577 is the 68K entry hunk below,
// while step() takes the same number for a reference on PowerPC.
constexpr uint16_t kPowerPCDataHunk = 0x456E, kPowerPCEntryHunk = 0x4570, kPowerPCReferenceHunk = 0x4576,
                   kPowerPCCodeHunk = 0x456B;
constexpr uint16_t k68kDataHunk = 0x4571, k68kEntryHunk = 0x4577, k68kCodeHunk = 0x456A,
                   k68kReferenceKind10Hunk = 0x4573, k68kReferenceHunk = 0x4575;
constexpr uint8_t kReferenceKind10 = 10;
// Section classes: what a data hunk says it holds, and the writer's own
// tags of its two sections.
constexpr uint8_t kDataHunkClass = 5, kSegmentClass = 1, kGlobalsClass = 5;
constexpr uint32_t kObjectVersion = 0;
// The library header of 28 bytes and one directory entry of 20 end at 48, which is 0x30. A second
// entry would move the name and the object after it.
constexpr uint32_t kDirectoryNameAt = 0x30;
// Fields of the object header, from the object's start.
constexpr uint32_t kHunkAreaSizeAt = 8, kNameTableAt = 12, kNameCountAt = 16, kSymbolTableAt = 20,
                   kSymbolTableSizeAt = 24, kPowerPCDataSizeAt = 36, k68kDataSizeAt = 40;
// Fields of the library header and its one directory entry.
constexpr uint32_t kLibraryCodeSizeAt = 16, kLibraryDataSizeAt = 20, kEntryObjectSizeAt = 44;

// What defineSymbol() keeps until endSection() writes the entry hunks. The id is fixed at
// definition, and sectionClass decides which section's pass writes the entry.
struct MetrowerksSymbol : NativeObjectRecord {
  MetrowerksSymbol(const char* symbolName, uint32_t v, uint32_t id, uint8_t c)
      : NativeObjectRecord(symbolName), value(v), nameId(id), sectionClass(c) {}
  uint32_t value;
  uint32_t nameId;
  uint8_t sectionClass;
};

bool inRange(uint16_t kind, uint16_t low, uint16_t high) { return kind >= low && kind <= high; }

// Zero bytes that bring count up to a multiple of unit.
uint64_t fillTo(uint64_t count, uint64_t unit) { return (unit - count % unit) % unit; }

}  // namespace

// Any processor code other than kProcessor68k selects PowerPC.
MetrowerksObjectFile::MetrowerksObjectFile(std::FILE* file, const char* fileName, uint32_t processor,
                                           uint32_t stamp)
    : NativeObjectFile(file, fileName),
      processorTag(processor == kProcessor68k ? kTag68k : kTagPowerPC),
      timeStamp(stamp) {}

MetrowerksObjectFile::MetrowerksObjectFile(uint8_t* contents, uint32_t length, const char* fileName,
                                           uint32_t processor)
    : NativeObjectFile(contents, length, fileName), processorTag(processor == kProcessor68k ? kTag68k : kTagPowerPC) {}

// Rotates a byte right by three bits before adding each character, then puts the length above it.
// For "ab" the byte goes 0x61, rotated 0x2C, plus 0x62 gives 0x8E; with length 2 the hash is
// 0x28E. An empty name hashes to 0.
uint16_t MetrowerksObjectFile::nameHash(const char* text, bool forPowerPC) {
  size_t length = std::strlen(text);
  if (length == 0) return 0;
  uint8_t b = 0;
  for (size_t i = 0; i < length; ++i) {
    uint8_t rotated = static_cast<uint8_t>(b >> 3 | b << 5);
    b = static_cast<uint8_t>(rotated + static_cast<uint8_t>(text[i]));
  }
  uint32_t hash = (length % 256) * 256 + b;
  // The mask keeps the low three bits of the length for PowerPC and the low two for 68K, so a
  // five-character name contributes 5 or 1 above the byte.
  return static_cast<uint16_t>(hash & (forPowerPC ? 0x7FF : 0x3FF));
}

// ---------------- writing ----------------

uint32_t MetrowerksObjectFile::nameId(const char* text) {
  // Ids start at 1 and follow first use, which must stay the order of namesInOrder: the name table
  // holds no ids, and a reader finds a name by its place. Id 0 is left to mean no name.
  auto found = nameIds.find(text);
  if (found != nameIds.end()) return found->second;
  namesInOrder.emplace_back(text);
  uint32_t id = static_cast<uint32_t>(namesInOrder.size());
  nameIds.emplace(text, id);
  return id;
}

// Counts from the start of the output, not of the object. The two agree because objectStart is a
// multiple of four.
void MetrowerksObjectFile::align() {
  uint32_t unit = powerPC() ? 4 : 2;
  while (object->tell() % unit != 0) object->putByte(0);
}

void MetrowerksObjectFile::beginWriting() {
  makeDictionaries();
  ObjectFileStream& out = *object;
  out.putWord(kLibrarySignature);
  out.putWord(processorTag);
  out.putWord(0);  // flags
  out.putWord(powerPC() ? 1 : 2);
  out.putWord(0);  // code size, patched
  out.putWord(0);  // data size, patched
  out.putWord(1);
  // The one directory entry, then the object's name padded to a word.
  uint32_t nameBytes = static_cast<uint32_t>(std::strlen(name)) + 1;
  // One to four zeros, not none to three. "a.o" takes 4 bytes with its end byte and gets 4 more,
  // "ab.o" takes 5 and gets 3; both put the object at 56.
  uint32_t padding = 4 - nameBytes % 4;
  objectStart = kDirectoryNameAt + nameBytes + padding;
  out.putWord(timeStamp);
  out.putWord(kDirectoryNameAt);
  out.putWord(0);  // full path
  out.putWord(objectStart);
  out.putWord(0);  // object size, patched
  out.putString(name);
  out.putZeros(padding);
  if (powerPC()) {
    out.putWord(kPowerPCSignature);
    out.putWord(kObjectVersion << 16);  // version and flags
    // With the words around them these zeros make up the 108 bytes of kPowerPCHeaderSize, the
    // distance a reader skips to the first hunk. The fields endWriting() patches lie among them,
    // so the total must not change.
    out.putZeros(4 * 5 + 4 * 2 + 4 + 4 + 4 * 3);
    out.putWord(timeStamp);
    out.putZeros(48);
  } else {
    out.putWord(k68kSignature);
    out.putWord(kObjectVersion << 16);
    // Signature and version, 48 zeros and the 8 bytes below add up to the 64 of k68kHeaderSize.
    out.putZeros(4 * 5 + 4 + 4 * 2 + 4 + 4 * 3);
    for (uint8_t b : {1, 0, 1, 1, 1, 5, 0, 0}) out.putByte(b);
  }
  // The hunk area size is measured from here, so it includes the start hunk.
  hunkAreaStart = out.tell();
  out.putHalf(kStartHunk);
  if (powerPC()) out.putHalf(0);
}

// Only notes that a data hunk is due. The first nonempty write opens it, so a section without
// bytes leaves no hunk, and endSection() then writes no entries or references for it either.
void MetrowerksObjectFile::beginSegment() {
  currentClass = kSegmentClass;
  dataHunkPending = true;
}

void MetrowerksObjectFile::beginGlobals() {
  currentClass = kGlobalsClass;
  dataHunkPending = true;
}

void MetrowerksObjectFile::writeDataHunkHead(const char* sectionName, uint32_t exponent) {
  ObjectFileStream& out = *object;
  align();
  uint32_t id = nameId(sectionName);
  if (powerPC()) {
    out.putHalf(kPowerPCDataHunk);
    out.putByte(kDataHunkClass);
    // The alignment goes out in bytes: exponent 3 gives 8. The 68K form has no place for it.
    out.putByte(static_cast<uint8_t>(1u << exponent));
  } else {
    out.putHalf(k68kDataHunk);
  }
  out.putWord(id);
  // Only one hunk can be open at a time: endSection() has to patch this size before the next
  // section's head replaces the position.
  openHunkSizeAt = out.tell();
  out.putWord(0);  // size, patched
  out.putWord(0x80000000);
  out.putWord(0);
  sectionBytesWritten = 0;
  // Further writes to the section now append to this hunk instead of opening another.
  dataHunkPending = false;
}

void MetrowerksObjectFile::writeDataBytes(const uint8_t* bytes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) object->putByte(bytes[i]);
  // The first count restarts with each data hunk and becomes its size; the second runs over both
  // sections and goes into the object and library headers.
  sectionBytesWritten += count;
  dataBytesWritten += count;
}

void MetrowerksObjectFile::writeSegment(const uint8_t* bytes, uint32_t count) {
  if (count == 0) return;
  if (dataHunkPending) {
    writeDataHunkHead(".rodata", segmentExponent);
    segmentHunkWritten = true;
  }
  segmentBytesWritten += count;
  writeDataBytes(bytes, count);
}

void MetrowerksObjectFile::writeGlobals(const uint8_t* bytes, uint32_t count) {
  if (count == 0) return;
  if (dataHunkPending) {
    writeDataHunkHead(".data", globalsExponent);
    globalsHunkWritten = true;
  }
  globalsBytesWritten += count;
  writeDataBytes(bytes, count);
}

// The section's size, then its symbols' entries and its relocations'
// references, each in name order.
void MetrowerksObjectFile::endSection(uint8_t sectionClass, bool written) {
  if (!written) return;
  ObjectFileStream& out = *object;
  out.patchWord(openHunkSizeAt, sectionBytesWritten);
  for (NameDictionaryNode* node = symbols->firstNode(); node; node = node->next()) {
    auto* symbol = static_cast<MetrowerksSymbol*>(NameDictionary<NativeObjectRecord*>::valueOf(node));
    // The dictionary holds the symbols of both sections, so each pass picks out its own.
    if (symbol->sectionClass != sectionClass) continue;
    align();
    if (powerPC()) {
      out.putHalf(kPowerPCEntryHunk);
      out.putHalf(0);
      out.putWord(symbol->nameId);
      out.putWord(symbol->value);
      out.putZeros(8);
    } else {
      out.putHalf(k68kEntryHunk);
      out.putWord(symbol->nameId);
      out.putWord(symbol->value);
    }
  }
  forEachRelocation([&](const NativeObjectRelocation& relocation) {
    if (relocation.section != sectionClass) return;
    align();
    // The lookup cannot miss, because addRelocation() gives every target an id before keeping the
    // relocation.
    uint32_t id = nameIds.at(relocation.name);
    if (powerPC()) {
      out.putHalf(kPowerPCReferenceHunk);
      out.putByte(kReferenceKind10);
      out.putByte(0);
      out.putWord(id);
      out.putWord(relocation.offset);
    } else {
      // On 68K the relocation's kind selects the hunk, whose count of 1 makes it carry a single
      // offset. The PowerPC branch does not look at the kind.
      out.putHalf(relocation.kind == kReferenceKind10 ? k68kReferenceKind10Hunk : k68kReferenceHunk);
      out.putWord(id);
      out.putHalf(1);
      out.putWord(relocation.offset);
      out.putWord(0);
    }
  });
}

void MetrowerksObjectFile::endSegment() { endSection(kSegmentClass, segmentHunkWritten); }

void MetrowerksObjectFile::endGlobals() { endSection(kGlobalsClass, globalsHunkWritten); }

void MetrowerksObjectFile::defineSymbol(const char* symbolName, uint32_t value, uint32_t, uint8_t scope) {
  // A symbol belongs to the section begun last, so beginSegment() or beginGlobals() has to come
  // first.
  if (currentClass == 0) fatalError("Assertion failed: currentSection != 0");
  if (scope != STB_GLOBAL) fatalError("Assertion failed: scope == STB_GLOBAL");
  if (symbols->lookup(symbolName)) return;  // the first definition stays
  // Taking the id here puts names in the table in order of definition, although the entry hunks
  // come out in name order.
  auto* symbol = new MetrowerksSymbol(symbolName, value, nameId(symbolName), currentClass);
  symbols->add(symbol->name, symbol);
}

void MetrowerksObjectFile::addRelocation(const char* targetName, uint32_t offset, uint8_t kind) {
  if (!symbols) fatalError("Assertion failed: symbols");
  // Registers the target even if it is not defined in this object; its id is then in place when
  // endSection() needs it.
  nameId(targetName);
  keepRelocation(targetName, offset, kind, currentClass);
}

void MetrowerksObjectFile::endWriting() {
  if (!symbols) fatalError("Assertion failed: symbols");
  ObjectFileStream& out = *object;
  align();
  out.putHalf(kEndHunk);
  if (powerPC()) out.putHalf(0);
  // Taken before the alignment below, so the size runs from the start hunk through the end hunk
  // and leaves out any fill after it.
  out.patchWord(objectStart + kHunkAreaSizeAt, out.tell() - hunkAreaStart);
  out.patchWord(objectStart + (powerPC() ? kPowerPCDataSizeAt : k68kDataSizeAt), dataBytesWritten);
  align();
  out.patchWord(objectStart + kSymbolTableAt, out.tell() - objectStart);
  out.patchWord(objectStart + kSymbolTableSizeAt, kSymbolTableSize);
  out.putWord(kSymbolTableSignature);
  // The symbol table is just its signature and 28 zeros, and the name table follows directly.
  out.putZeros(kSymbolTableSize - 4);
  uint32_t tableAt = out.tell();
  for (const std::string& text : namesInOrder) {
    // The hash comes before the text, which is why nameOf() looks for the first name two bytes
    // into the table.
    out.putHalf(nameHash(text.c_str(), powerPC()));
    out.putString(text.c_str());
  }
  if (!namesInOrder.empty()) {
    out.patchWord(objectStart + kNameTableAt, tableAt - objectStart);
    // The stored count is one more than the number of names. With no names at all, both fields
    // keep their zeros.
    out.patchWord(objectStart + kNameCountAt, static_cast<uint32_t>(namesInOrder.size()) + 1);
  }
  out.patchWord(kLibraryDataSizeAt, dataBytesWritten);
  out.patchWord(kLibraryCodeSizeAt, 0);  // the linker writes no code hunks
  // Must come after the last name is written, since the object's size runs to the end of the
  // output. The library fields need no base because the library starts at 0.
  out.patchWord(kEntryObjectSizeAt, out.tell() - objectStart);
}

// ---------------- reading ----------------

void MetrowerksObjectFile::refuse() {
  // Reports once however many checks fail. Emptying the member list also ends any walk under way,
  // and makes references into it invalid.
  if (!refused) reportError("%s does not appear to be a Metrowerks object file", name);
  refused = true;
  members.clear();
  lastNamedHunk = nullptr;
}

void MetrowerksObjectFile::read() {
  members.clear();
  refused = false;
  lastNamedHunk = nullptr;
  ObjectMemoryStream& in = input();
  in.seek(0);
  uint32_t first = in.getWord();
  if (in.overrun()) return refuse();
  // A bare object is accepted for PowerPC only; a 68K input has to be a library. The calls in the
  // next condition depend on their order, as nested libraries are looked for in the list the
  // directory has just filled.
  if (first == kPowerPCSignature && powerPC()) {
    Member single;
    single.size = in.length();
    members.push_back(single);
  } else if (first != kLibrarySignature || !readDirectory(0, members) || !openNestedLibraries()) {
    return refuse();
  }
  for (Member& member : members)
    if (!readMemberHeader(member)) return refuse();
  // One walk over everything, so that the walks the linker asks for meet
  // only checked hunks and names; what it leaves behind is forgotten.
  startMember(0);
  // In Check mode step() yields no name, so one call crosses all members and returns null. Name
  // positions found on the way stay cached in the members for later walks.
  while (walk(Walk::Check)) {
  }
  lastNamedHunk = nullptr;
  startMember(0);
}

// A library's header and directory, its entries' starts made absolute.
bool MetrowerksObjectFile::readDirectory(uint32_t libraryStart, std::vector<Member>& into) {
  ObjectMemoryStream& in = input();
  in.seek(libraryStart);
  if (in.getWord() != kLibrarySignature || in.getWord() != processorTag) return false;
  in.getWord();  // flags
  uint32_t version = in.getWord();
  if (version != 1 && version != 2) return false;
  in.getWord();  // code size
  in.getWord();  // data size
  uint32_t count = in.getWord();
  uint64_t entries = uint64_t(libraryStart) + kLibraryHeaderSize;
  // The product is taken in 64 bits, so a huge count cannot wrap round to a small size and pass.
  if (in.overrun() || !in.holds(entries, uint64_t(count) * kDirectoryEntrySize)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    // The object's start and size are the fourth and fifth words of an entry, hence the 12.
    in.seek(static_cast<uint32_t>(entries + i * kDirectoryEntrySize + 12));
    uint64_t start = uint64_t(libraryStart) + in.getWord();
    Member member;
    member.size = in.getWord();
    // Ensures that the signature word can be read, and that the start fits in 32 bits for the cast
    // below.
    if (!in.holds(start, 4)) return false;
    member.start = static_cast<uint32_t>(start);
    into.push_back(member);
  }
  return true;
}

// A member that is itself a library gives way to its objects, in their
// order; those are not looked into again.
bool MetrowerksObjectFile::openNestedLibraries() {
  ObjectMemoryStream& in = input();
  for (size_t i = 0; i < members.size();) {
    in.seek(members[i].start);
    if (in.getWord() != kLibrarySignature) {
      ++i;
      continue;
    }
    std::vector<Member> inner;
    if (!readDirectory(members[i].start, inner)) return false;
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
    members.insert(members.begin() + static_cast<std::ptrdiff_t>(i), inner.begin(), inner.end());
    // Steps over the objects just inserted: with A, L, B where L holds X and Y, the list becomes
    // A, X, Y, B and i goes from 1 to 3. An empty library adds nothing, and i then stands at the
    // next member. A library nested deeper stays in the list and fails the signature check in
    // readMemberHeader().
    i += inner.size();
  }
  return true;
}

bool MetrowerksObjectFile::readMemberHeader(Member& member) {
  ObjectMemoryStream& in = input();
  uint32_t headerSize = powerPC() ? kPowerPCHeaderSize : k68kHeaderSize;
  if (!in.holds(member.start, headerSize)) return false;
  in.seek(member.start);
  if (in.getWord() != (powerPC() ? kPowerPCSignature : k68kSignature)) return false;
  uint32_t version = in.getHalf();
  in.getHalf();  // flags
  // Another version goes to fatalError(), unlike the other failures here, which have the file
  // refused.
  if (version != kObjectVersion) fatalError("%s: unsupported Metrowerks object version %d", name, int(version));
  member.hunkAreaSize = in.getWord();
  uint64_t nameTable = uint64_t(member.start) + in.getWord();
  // A table position beyond the file is cut to its length. A member that names nothing still
  // passes, while the first name asked for makes nameOf() refuse the file.
  member.nameTable = nameTable < in.length() ? static_cast<uint32_t>(nameTable) : in.length();
  member.nameCount = in.getWord();
  return !in.overrun();
}

void MetrowerksObjectFile::startMember(uint32_t index) {
  current = index;
  // The count belongs to one member. An index past the last leaves position alone, and walk()
  // stops on the index.
  counted = 0;
  if (index < members.size())
    position = members[index].start + (powerPC() ? kPowerPCHeaderSize : k68kHeaderSize);
}

void MetrowerksObjectFile::beginUndefinedSymbols() { startMember(0); }

const char* MetrowerksObjectFile::nextUndefinedSymbol() { return walk(Walk::Undefined); }

void MetrowerksObjectFile::beginCodeSymbols() { startMember(0); }

// The offset argument is left unwritten; a caller gets the name only.
const char* MetrowerksObjectFile::nextCodeSymbol(uint32_t*) { return walk(Walk::Code); }

const char* MetrowerksObjectFile::walk(Walk wanted) {
  while (!refused && current < members.size()) {
    // A member ends at its end hunk, or here once the count has passed the header's size. At
    // equality one more hunk is still read.
    if (counted > members[current].hunkAreaSize) {
      startMember(current + 1);
      continue;
    }
    const char* found = nullptr;
    if (!step(wanted, &found)) {
      refuse();
      return nullptr;
    }
    if (found) return found;
  }
  return nullptr;
}

bool MetrowerksObjectFile::skipBytes(uint64_t count) {
  // Checked before moving, so position stays within the input and the narrowing below loses
  // nothing.
  if (!input().holds(position, count)) return false;
  position += static_cast<uint32_t>(count);
  return true;
}

// Finds names by walking the table from the last one located, so each text is measured once and
// later requests are lookups. The result points into the input buffer.
const char* MetrowerksObjectFile::nameOf(uint32_t id) {
  Member& member = members[current];
  if (id > member.nameCount) fatalError("%s: name id %d beyond the name table", name, int(id));
  if (id == 0) return nullptr;
  ObjectMemoryStream& in = input();
  const uint8_t* bytes = in.start();
  // Fills slot 0, so that a name's id is its index.
  if (member.names.empty()) member.names.push_back(0);
  // Names follow one another, each after its hash and before a zero byte.
  while (member.names.size() <= id) {
    // The 3 covers the zero byte and the next hash: with the table at 100, "ab" starts at 102 and
    // the next name at 102 + 2 + 3 = 107.
    uint64_t at = member.names.size() == 1
                      ? uint64_t(member.nameTable) + 2
                      : uint64_t(member.names.back()) + std::strlen(reinterpret_cast<const char*>(bytes) +
                                                                     member.names.back()) + 3;
    // Requiring a zero byte before the end of the input keeps the strlen() for the next name
    // inside the buffer.
    if (at >= in.length() || !std::memchr(bytes + at, 0, in.length() - at)) {
      // This destroys the member referred to above, so nothing may touch it afterwards.
      refuse();
      return nullptr;
    }
    member.names.push_back(static_cast<uint32_t>(at));
  }
  return reinterpret_cast<const char*>(bytes) + member.names[id];
}

// A hunk of a word, a size s and s + 8 bytes, then the zero fill; its
// word names it. Position is past the hunk's kind and any bytes before
// the word.
bool MetrowerksObjectFile::skipNamedHunk(uint32_t before, const char** hunkName, uint32_t* size) {
  ObjectMemoryStream& in = input();
  if (!skipBytes(before + 8)) return false;
  in.seek(position - 8);
  uint32_t id = in.getWord();
  *size = in.getWord();
  // The fill depends on size plus 8: a PowerPC hunk of size 5 has a body of 13 and 3 bytes of
  // fill, so 16 are skipped.
  uint64_t body = uint64_t(*size) + 8;
  if (!skipBytes(body + fillTo(body, powerPC() ? 4 : 2))) return false;
  *hunkName = nameOf(id);
  return !refused;
}

bool MetrowerksObjectFile::step(Walk wanted, const char** found) {
  ObjectMemoryStream& in = input();
  in.seek(position);
  uint16_t kind = in.getHalf();
  if (in.overrun()) return false;
  position += 2;
  if (kind == kEndHunk || kind == kSymbolTableHalf) {
    startMember(current + 1);
    return true;
  }
  // Skips bytes, counting what the format counts for the hunk.
  auto skipCounted = [&](uint64_t bytes, uint64_t count) {
    counted += count;
    return skipBytes(bytes);
  };
  const char* hunkName = nullptr;
  uint32_t size = 0;
  if (powerPC()) {
    if (inRange(kind, 0x4573, 0x4577)) {
      if (!skipBytes(10)) return false;
      in.seek(position - 8);
      const char* target = nameOf(in.getWord());
      // A null name alone is no fault, since id 0 gives one too; only the flag tells them apart.
      // With id 0 the undefined walk simply goes on to the next hunk.
      if (refused) return false;
      if (wanted == Walk::Undefined) {
        *found = target;
        return true;
      }
      counted += 12;
      return true;
    }
    // Has to precede the switch, which takes the same kind for the other walks. A leading dot is
    // dropped, so ".main" yields "main".
    if (kind == kPowerPCCodeHunk && wanted == Walk::Code) {
      if (!skipNamedHunk(2, &hunkName, &size)) return false;
      *found = hunkName && hunkName[0] == '.' ? hunkName + 1 : hunkName;
      return true;
    }
    switch (kind) {
      case 0x456A:
      case 0x456B:
      case 0x456E:
      case 0x456F:
        if (!skipNamedHunk(2, &hunkName, &size)) return false;
        // Becomes the referrer of the references that follow, until the next named hunk replaces
        // it.
        lastNamedHunk = hunkName;
        counted += uint64_t(size) + 20;
        return true;
      case kStartHunk:
        return skipCounted(2, 2);
      case 0x4569:
      case 0x4572:
        return skipCounted(6, 8);
      case 0x456C:
      case 0x456D:
      case 0x4570:
      case 0x4571:
      case 0x457A:
        // The kind's two bytes are already behind position, so 18 are skipped but 20 counted.
        return skipCounted(18, 20);
      case 0x457B:
        return skipCounted(10, 12);
      default:
        fatalError("Unimplemented hunk kind");
    }
  }
  // One hunk names a single target and then lists its references at 8 bytes each, so the target is
  // yielded once however many there are.
  if (inRange(kind, 0x4573, 0x4575) || kind == 0x4581 || kind == 0x4582 || kind == 0x4587) {
    if (!skipBytes(6)) return false;
    in.seek(position - 6);
    uint32_t id = in.getWord();
    uint32_t references = in.getHalf();
    if (!skipBytes(uint64_t(references) * 8)) return false;
    const char* target = nameOf(id);
    if (refused) return false;
    if (wanted == Walk::Undefined) {
      *found = target;
      return true;
    }
    counted += uint64_t(references) * 8 + 6;
    return true;
  }
  if (kind == k68kCodeHunk && wanted == Walk::Code) {
    if (!skipNamedHunk(0, &hunkName, &size)) return false;
    *found = hunkName;
    return true;
  }
  switch (kind) {
    case 0x4569:
    case 0x456A:
    case 0x456D:
    case 0x456E:
    case 0x4571:
    case 0x4572:
      // The word these begin with names the hunk, as on PowerPC, so that
      // the references after it have a referrer.
      if (!skipNamedHunk(0, &hunkName, &size)) return false;
      lastNamedHunk = hunkName;
      counted += uint64_t(size) + 16;
      return true;
    case kStartHunk:
      return true;
    case 0x456B:
    case 0x456C:
    case 0x456F:
    case 0x4570:
    case 0x458C:
      return skipCounted(16, 18);
    case 0x4576:
    case 0x457F:
    case 0x4580:
    case 0x458A:
      return skipCounted(0, 2);
    case 0x4577:
    case 0x4578:
    case 0x4584:
    case 0x4585:
    case 0x4586:
    case 0x458D:
    case 0x458E:
    case 0x458F:
    case 0x4590:
      return skipCounted(8, 10);
    case 0x4579:
    case 0x457A:
    case 0x457B: {
      if (!skipBytes(2)) return false;
      in.seek(position - 2);
      uint64_t n = in.getHalf();
      // The number n is read first and sizes the rest: n = 3 skips 20 more bytes and counts 24,
      // which includes the kind and n itself.
      return skipCounted(4 * n + 8, 4 * n + 12);
    }
    case 0x457C:
    case 0x458B:
      return skipCounted(4, 6);
    case 0x457D:
    case 0x457E:
    case 0x4591: {
      if (!skipBytes(4)) return false;
      in.seek(position - 4);
      uint64_t n = in.getWord();
      // Data of odd length is followed by one more byte, so n = 5 skips 6. The 64-bit n keeps the
      // sum from wrapping at the largest word.
      return skipCounted(n + (n & 1), n + 4);
    }
    default:
      fatalError("Unimplemented hunk kind");
  }
}
