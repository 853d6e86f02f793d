/*
 * Reads, writes and prints the objects of a frozen heap. The static read looks at one header word,
 * checks it, and builds the subclass that its kind calls for; the caller repeats it until it
 * returns null. Each object keeps its header word as read and writes that word back, so the fields
 * decoded from it serve queries and printing only. Subclasses extend write and dump by calling the
 * base version first.
 */
#include "Tools/CommonTools/Shared/FrozenEntity.h"

namespace {

constexpr const char* kGenerationCheck = "frozen object generation is 0, 2 or 3";
constexpr const char* kUnattachedCheck = "(frozenHeader & kFrozenClassNumberMask) <= Locator::kEarlyDeleted";
constexpr const char* kInsideCheck = "src <= srcEnd";

// The counted text of a named object: a halfword count, the characters
// (two bytes each) and zeros to a multiple of 4, count included.
bool readNameRecord(RecordCursor& cursor, std::vector<uint8_t>& name) {
  const uint8_t* start = cursor.position();
  uint32_t count = cursor.readHalfword();
  // Adding 3 and clearing the low two bits rounds up to a word: 4 characters need 2 + 8 = 10
  // bytes, stored as 12. A count of 0 still takes 4.
  uint32_t size = (2 + 2 * count + 3) & ~3u;
  // Going back to the count makes it part of the kept bytes, so BlockEntity::write can emit the
  // record unchanged.
  cursor.seek(start);
  const uint8_t* bytes = cursor.readBytes(size);
  if (!bytes) return false;
  name.assign(bytes, bytes + size);
  return true;
}

void printBlockLine(std::FILE* stream, const uint8_t* bytes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) std::fprintf(stream, "%.2X ", bytes[i]);
  // Fills a short last line with three blanks per missing byte, so that the text column lines up
  // with the full lines above.
  for (uint32_t i = count; i < 16; ++i) std::fputs("   ", stream);
  std::fputs(" | ", stream);
  for (uint32_t i = 0; i < count; ++i) std::fputc(bytes[i] >= 0x20 && bytes[i] <= 0x7F ? bytes[i] : '.', stream);
  std::fputc('\n', stream);
}

}  // namespace

std::unique_ptr<FrozenEntity> FrozenEntity::read(RecordCursor& cursor, bool littleEndian, FrozenReadState& state) {
  const uint8_t* source = cursor.position();
  uint32_t word = cursor.readWord();
  // The comma records the failure first and then yields the null pointer to return.
  if (cursor.isDamaged()) return state.refuse(kInsideCheck), nullptr;
  if (word == 0) return nullptr;
  FrozenObjectHeader header{word};
  // This failure has its own status, which FrozenPackage::Read treats as fatal, while the other
  // checks here only refuse the package.
  if (header.Kind() == kFrozenUnused0Kind)
    return state.fail(FrozenReadStatus::kBadFrozenObjectHeader, "Bad frozen object header"), nullptr;
  if (header.Generation() == kFrozenUnusedGeneration) return state.refuse(kGenerationCheck), nullptr;
  switch (header.Kind()) {
    case kFrozenUnattachedKind:
      // For an unattached object the class number bits hold a locator kind, and 3 is the highest
      // accepted. The header word is the whole object, so nothing more is read.
      if (header.ClassNumber() > kLocatorEarlyDeleted) return state.refuse(kUnattachedCheck), nullptr;
      return std::make_unique<UnattachedEntity>(source, word);
    case kFrozenIndirectKind: {
      uint32_t refID = cursor.readWord();
      if (cursor.isDamaged()) return state.refuse(kInsideCheck), nullptr;
      return std::make_unique<IndirectEntity>(source, word, refID);
    }
    default: {
      // The length word comes before the name but counts only the contents, so a named object
      // takes up more bytes than its length says.
      uint32_t length = cursor.readWord();
      std::vector<uint8_t> name;
      if (header.CarriesName())
        readNameRecord(cursor, name);
      const uint8_t* bytes = cursor.readBytes(length);
      cursor.alignWord();
      if (cursor.isDamaged() || !bytes) return state.refuse(kInsideCheck), nullptr;
      return std::make_unique<BlockEntity>(source, word, littleEndian, std::move(name),
                                           std::vector<uint8_t>(bytes, bytes + length));
    }
  }
}

void FrozenEntity::write(ByteWeb& web) const { web.emitWord(header); }

// Prints only the offset and leaves the line open; each subclass finishes it.
void FrozenEntity::dump(std::FILE* stream, uint32_t offset) const { std::fprintf(stream, "$%.8X  ", offset); }

void UnattachedEntity::dump(std::FILE* stream, uint32_t offset) const {
  FrozenEntity::dump(stream, offset);
  std::fputs("Unattached Entity\n", stream);
}

// The flags, sharing state and class ID are all decoded from the header, so they cannot disagree
// with the word that write emits. The byte order is not in that word; it comes from the heap's
// attribute header and does not change how the contents are stored.
BlockEntity::BlockEntity(const uint8_t* source, uint32_t header, bool littleEndian, std::vector<uint8_t> name,
                         std::vector<uint8_t> bytes)
    : FrozenEntity(source, header), littleEndian(littleEndian), extraList(FrozenObjectHeader{header}.ExtraIsList()),
      sharing(FrozenObjectHeader{header}.Sharing()), classNumber(header & kFrozenClassNumberMask),
      name(std::move(name)), contents(std::move(bytes)) {}

void BlockEntity::write(ByteWeb& web) const {
  FrozenEntity::write(web);
  // The order must match FrozenEntity::read: length, name record, contents, padding. An unnamed
  // object has an empty record and adds nothing here.
  web.emitWord(length());
  web.emitBytes(name.data(), static_cast<uint32_t>(name.size()));
  web.emitBytes(contents.data(), length());
  web.alignWord();
}

void BlockEntity::dump(std::FILE* stream, uint32_t offset) const {
  FrozenEntity::dump(stream, offset);
  const char* sharingText = sharing == 0 ? "Modifiable" : sharing == 1 ? "Shared" : "OwnedByShared";
  std::fprintf(stream, "Block Entity  [%s] [%s] [%s] classID=$%.8X length=%d\n",
               littleEndian ? "Little Endian" : "Big Endian", extraList ? "ExtraList" : "ExtraNotList", sharingText,
               classNumber, static_cast<int>(length()));
  // The last line takes what is left: a length of 20 prints 16 bytes and then 4. An empty block
  // prints no lines.
  for (uint32_t at = 0; at < length(); at += 16)
    printBlockLine(stream, contents.data() + at, length() - at < 16 ? length() - at : 16);
}

void IndirectEntity::write(ByteWeb& web) const {
  FrozenEntity::write(web);
  web.emitWord(ref);
}

void IndirectEntity::dump(std::FILE* stream, uint32_t offset) const {
  FrozenEntity::dump(stream, offset);
  std::fprintf(stream, "Indirect Entity refID=$%.8X\n", ref);
}
