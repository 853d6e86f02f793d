/*
 * Keeps a contact's name and addresses as packed blocks, laid end to end in the extra data of the
 * contact object, with block 0 the name and the addresses from block 1 on. No table of offsets is
 * kept, so a block is found by walking the lengths in the headers from the start. An edit copies
 * the block into host memory, changes the copy and puts it back in place of the old bytes, which
 * moves the blocks behind it. A copy is therefore stale as soon as another function has stored
 * into the same block, and must be read again. CreateAddressInfo and UpdateAddressInfo carry whole
 * blocks to and from address objects, which find their block again through a CRC.
 */
#include "BuildingBlocks/Contacts/FullContactBlocks.h"

#include <algorithm>
#include <array>
#include <utility>

#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Utilities/Checksums.h"

namespace contact_blocks {

namespace {

// The places of text parts 1 to 31, as the part-type table holds them.
constexpr std::array<PartPlace, 32> kPlaces = {{
    {0, 0, 0, 0, 0, 0},
    {1, 15, 1, 0, 0, 0x1F},   {1, 15, 1, 0, 5, 0xF},    {1, 15, 1, 0, 9, 0x1F},   {1, 15, 1, 0, 14, 0xF},
    {1, 15, 1, 0, 18, 0x3},   {1, 15, 1, 1, 29, 0x3},   {1, 15, 1, 1, 0, 0x7},    {1, 15, 1, 1, 3, 0x7},
    {1, 15, 1, 1, 6, 0x7},    {1, 15, 1, 1, 9, 0x7},    {1, 15, 1, 1, 12, 0x7},   {1, 15, 1, 1, 15, 0x3},
    {1, 15, 1, 1, 17, 0x1F},  {1, 15, 1, 1, 22, 0x3},   {1, 15, 1, 1, 24, 0x1F},  {16, 18, 2, 0, 12, 0xF},
    {16, 18, 2, 1, 24, 0xF},  {16, 18, 2, 0, 0, 0x3F},  {19, 27, 2, 0, 12, 0xF},  {19, 27, 2, 1, 0, 0x1F},
    {19, 27, 2, 1, 5, 0x7},   {19, 27, 2, 1, 8, 0xF},   {19, 27, 2, 1, 12, 0xF},  {19, 27, 2, 0, 3, 0x3F},
    {19, 27, 2, 0, 0, 0x7},   {19, 27, 2, 2, 0, 0x1F},  {19, 27, 2, 2, 6, 0x3F},  {28, 30, 1, 0, 12, 0xF},
    {28, 30, 1, 0, 6, 0x7},   {28, 30, 1, 0, 0, 0x3F},  {31, 31, 1, 0, 24, 0x3F},
}};

constexpr uint32_t kNoNameExtensionBit = 1u << 21;  // name block word 0
constexpr uint32_t kNoExtensionBit = 1u << 31;      // telephone and postal word 1
constexpr uint32_t kTextOnlyBit = 1u << 6;          // telephone word 0
constexpr uint32_t kOptimizeBit = 1u << 30;         // postal word 1
// The name block and the kind 3 blocks count their words in an 8-bit header field, so a longer
// block could not be walked past.
constexpr uint32_t kMostBlockWords = 255;

// A copy of one block in host memory, its words big-endian as stored.
struct Block {
  std::vector<uint8_t> bytes;

  // A block has at least its header word, so an empty copy can stand for a block that was not
  // found.
  bool Found() const { return !bytes.empty(); }
  uint32_t Word(uint32_t i) const {
    // A word past the end reads as all ones, the pattern in which part fields say that no text is
    // stored.
    if (4 * i + 4 > bytes.size()) return 0xFFFFFFFF;
    return uint32_t(bytes[4 * i]) << 24 | uint32_t(bytes[4 * i + 1]) << 16 | uint32_t(bytes[4 * i + 2]) << 8 |
           bytes[4 * i + 3];
  }
  void SetWord(uint32_t i, uint32_t value) {
    // Writes in place without a bounds check: the word must already be in the copy, so an
    // extension word is inserted before it is set.
    for (uint32_t b = 0; b < 4; ++b) bytes[4 * i + b] = uint8_t(value >> (24 - 8 * b));
  }
  uint32_t Header() const { return Word(0); }
  uint32_t Kind() const { return KindOfHeader(Header()); }
  uint32_t Type() const { return AddressTypeFromHeader(Header()); }
  // The extension word: the name block's word 1, a telephone or postal
  // block's word 2.
  bool HasExtension() const {
    // The bit is inverted: set means that there is no extension word. A header field filled with
    // ones thus says "no text" and "no extension" alike.
    if (Kind() == 0) return (Header() & kNoNameExtensionBit) == 0;
    if (Kind() == 3 && (Type() == kTelephoneAddressType || Type() == kPostalAddressType))
      return (Word(1) & kNoExtensionBit) == 0;
    return false;
  }
  // The last header word that every block of the kind has.
  uint32_t AlwaysWords() const {
    // These two types always carry a second word, for the local number or the house number. Their
    // extension is therefore word 2, while the name block's is word 1.
    if (Kind() == 3 && (Type() == kTelephoneAddressType || Type() == kPostalAddressType)) return 2;
    return 1;
  }
  uint32_t HeaderWords() const { return AlwaysWords() + (HasExtension() ? 1 : 0); }
  // Binary data stands between the header word and the description, so the one text of such a
  // block begins behind the data: with 5 data bytes, at byte 9.
  uint32_t DataLength() const { return Kind() == 2 ? Header() & 0xFFFF : 0; }
  // Where the texts begin.
  uint32_t TextStart() const { return Kind() == 2 ? 4 + DataLength() : 4 * HeaderWords(); }
  // A field in the extension word exists only while that word does; without it the same position
  // would already hold text bytes.
  bool FieldExists(const PartPlace& place) const { return place.word < AlwaysWords() || (place.word == AlwaysWords() && HasExtension()); }
  uint32_t Field(const PartPlace& place) const {
    // A missing field answers its full mask, which is the same answer as a field that says no text
    // is stored.
    if (!FieldExists(place)) return place.mask;
    return (Word(place.word) >> place.bit) & place.mask;
  }
  void SetField(const PartPlace& place, uint32_t value) {
    // Replaces only the bits under the mask, since the same word also holds lengths, numbers and
    // other parts' fields. The field must exist, because SetWord does not check.
    uint32_t word = Word(place.word);
    word = (word & ~(place.mask << place.bit)) | ((value & place.mask) << place.bit);
    SetWord(place.word, word);
  }
  // Reading 0 past the end makes a damaged length byte count as an empty text instead of reaching
  // outside the copy.
  uint8_t ByteAt(uint32_t at) const { return at < bytes.size() ? bytes[at] : 0; }
  // The position of the part's text, or with toEnd the end of the group's
  // texts.
  uint32_t BumpToExtension(uint32_t part, bool toEnd) const {
    const PartPlace& wanted = PlaceOfPart(part);
    uint32_t at = TextStart();
    uint32_t last = toEnd ? wanted.maxType + 1 : part;
    // Texts carry no offsets: they lie in part order, each behind one length byte, and only parts
    // whose field is 0 have one. In a name block without extension the texts start at byte 4; if
    // part 1 holds 5 bytes, part 2 begins at 4 + 1 + 5 = 10. The field of the wanted part itself
    // is not read, so the answer is also the place where a new text must be inserted.
    for (uint32_t p = wanted.minType; p < last; ++p) {
      const PartPlace& place = PlaceOfPart(p);
      if (!FieldExists(place)) {
        // In each group the parts of the extension word come after all the others, so the first
        // missing one means that no later part has a text.
        if (place.word >= AlwaysWords()) break;
        continue;
      }
      if (Field(place) == 0) at += 1 + ByteAt(at);
    }
    return at;
  }
  bool Owns(uint32_t part) const {
    // Must be asked before a part's place is used: the same bits mean different things in
    // different blocks. A one-word block of kind 1 owns no part at all.
    if (part == 0 || part > 31) return false;
    switch (Kind()) {
      case 0: return part <= kLastNamePart;
      case 2: return part == kBinaryDescription;
      case 3:
        switch (Type()) {
          case kTelephoneAddressType: return part >= 16 && part <= 18;
          case kPostalAddressType: return part >= 19 && part <= 27;
          case kEMailAddressType: return part >= 28 && part <= 30;
          default: return false;
        }
      default: return false;
    }
  }
  void AddExtension() {
    if (HasExtension() || Kind() == 1 || Kind() == 2) return;
    if (Kind() == 3 && Type() != kTelephoneAddressType && Type() != kPostalAddressType) return;
    // The new word goes in front of the texts and starts as all ones, so that its part fields say
    // "no text". Clearing the inverted bit afterwards makes TextStart four bytes larger, which
    // matches the four bytes the texts have moved.
    uint32_t at = 4 * AlwaysWords();
    bytes.insert(bytes.begin() + at, {0xFF, 0xFF, 0xFF, 0xFF});
    if (Kind() == 0)
      SetWord(0, Header() & ~kNoNameExtensionBit);
    else
      SetWord(1, Word(1) & ~kNoExtensionBit);
  }
  // Pads to a whole word with zeros and writes the length field.
  void Finish(uint32_t end) {
    // `end` is the end of the texts without padding; 13 bytes become 16, which is 4 words. The
    // padding must be zero because the CRC covers it too: leftovers of an old text would make
    // equal contents look different.
    bytes.resize((end + 3) / 4 * 4, 0);
    for (uint32_t i = end; i < bytes.size(); ++i) bytes[i] = 0;
    uint32_t words = uint32_t(bytes.size() / 4);
    // The length field lies at bits 29-22 in a name block and at bits 23-16 in kind 3. A binary
    // block has no word count; its length follows from its data length and description.
    if (Kind() == 0) SetWord(0, (Header() & ~(0xFFu << 22)) | (words << 22));
    if (Kind() == 3) SetWord(0, (Header() & ~(0xFFu << 16)) | (words << 16));
  }
};

std::vector<uint8_t> ReadExtraBytes(RAMReference contact, uint32_t offset, uint32_t count) {
  std::vector<uint8_t> bytes(count);
  if (count == 0) return bytes;
  // The extra data's address is used only between Begin and End. Callers get a host copy, which
  // stays good when the object is resized later.
  Address extra = Object_BeginReadExtra(contact);
  Board::ReadBytes(extra + offset, bytes.data(), count);
  Object_EndReadExtra(contact);
  return bytes;
}

// Puts `bytes` in place of the `count` bytes at the offset, moving the
// rest of the extra data; the object grows before the move up and shrinks
// after the move down, so that nothing beyond its end is touched.
void ReplaceExtraBytes(RAMReference contact, uint32_t offset, uint32_t count, const std::vector<uint8_t>& bytes) {
  // The replaced range must lie inside the extra data, or the unsigned subtractions wrap. With 20
  // bytes, putting 12 in place of the 8 at offset 4 makes 24: the 8 bytes from offset 12 are saved
  // first and written back at offset 16. Because the tail is held in host memory, an overlap of
  // its old and new place does no harm.
  uint32_t size = ExtraSize(contact);
  uint32_t newSize = size - count + uint32_t(bytes.size());
  std::vector<uint8_t> tail = ReadExtraBytes(contact, offset + count, size - offset - count);
  if (newSize > size) Object_SetExtraSize(contact, newSize);
  Address extra = Object_BeginModifyExtra(contact);
  if (!bytes.empty()) Board::WriteBytes(extra + offset, bytes.data(), uint32_t(bytes.size()));
  if (!tail.empty()) Board::WriteBytes(extra + offset + uint32_t(bytes.size()), tail.data(), uint32_t(tail.size()));
  Object_EndModifyExtra(contact);
  if (newSize < size) Object_SetExtraSize(contact, newSize);
}

// Block n, or a block of no bytes when there is none.
Block ReadBlock(RAMReference contact, uint32_t n) {
  std::optional<uint32_t> at = AddressOffset(contact, n);
  if (!at) return Block{};
  return Block{ReadExtraBytes(contact, *at, BlockLengthAt(contact, *at))};
}

void WriteBlock(RAMReference contact, uint32_t n, const Block& block) {
  // The bytes replaced are measured from the stored header, not from the copy, so the copy may
  // have grown or shrunk since it was read. Nothing is written when the block does not exist.
  std::optional<uint32_t> at = AddressOffset(contact, n);
  if (at) ReplaceExtraBytes(contact, *at, BlockLengthAt(contact, *at), block.bytes);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The text part stored in the block copy; false when the block would
// outgrow its length field (the copy is then unchanged).
bool StoreInBlock(Block& block, uint32_t part, const std::vector<uint8_t>& form) {
  const PartPlace& place = PlaceOfPart(part);
  // All work is done on a second copy, so that a text that turns out too long leaves the caller's
  // block as it was.
  Block edited = block;
  // The extension word is made only for a text that needs it. Clearing a part whose extension word
  // is missing has nothing to do and counts as success.
  if (!form.empty() && place.word >= edited.AlwaysWords()) edited.AddExtension();
  if (!edited.FieldExists(place)) return form.empty();
  // The end of the texts is taken before anything moves. The block's size would not serve, as it
  // includes up to three bytes of padding, which would pile up with repeated edits.
  uint32_t end = edited.BumpToExtension(part, true);
  edited.bytes.resize(std::max<size_t>(end, edited.bytes.size()), 0);
  uint32_t at = edited.BumpToExtension(part, false);
  if (edited.Field(place) == 0) {
    // The old text goes together with its length byte. If 2 bytes give way to 5, `end` falls by 3
    // here and rises by 6 below.
    uint32_t old = 1 + edited.ByteAt(at);
    edited.bytes.erase(edited.bytes.begin() + at, edited.bytes.begin() + at + old);
    end -= old;
  }
  // The field first says "no text" and is set to 0 only once a text has been inserted, so an empty
  // form removes the part.
  edited.SetField(place, place.mask);
  if (!form.empty()) {
    std::vector<uint8_t> stored;
    stored.push_back(uint8_t(form.size()));
    stored.insert(stored.end(), form.begin(), form.end());
    edited.bytes.insert(edited.bytes.begin() + at, stored.begin(), stored.end());
    end += uint32_t(stored.size());
    edited.SetField(place, 0);
  }
  edited.Finish(end);
  // Measured after the padding, in whole words. Binary blocks are exempt because their header does
  // not count words.
  if (edited.Kind() != 2 && edited.bytes.size() / 4 > kMostBlockWords) return false;
  block = std::move(edited);
  return true;
}

}  // namespace

std::u16string Decimal(uint32_t value) {
  std::u16string digits;
  // The loop runs at least once, so that 0 is spelled "0" and not as an empty text.
  do {
    digits.insert(digits.begin(), char16_t(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

// A part number beyond the table gets entry 0, whose mask is 0. Its field would read as 0, meaning
// "stored", so callers ask Owns first.
const PartPlace& PlaceOfPart(uint32_t part) { return kPlaces[part < kPlaces.size() ? part : 0]; }

uint32_t KindOfHeader(uint32_t header) { return header >> 30; }

uint32_t AddressTypeFromHeader(uint32_t header) {
  switch (KindOfHeader(header)) {
    case 0: return kNameBlockType;
    case 1: return kTelephoneAddressType;
    case 2: return kBinaryAddressType;
    // Only kind 3 writes its type in the header, at bits 27-24; the other kinds imply it. A fax
    // has no type of its own here and reads as a telephone block.
    default: return (header >> 24) & 0xF;
  }
}

std::vector<uint32_t> NewBlockWords(uint32_t type) {
  // Fresh blocks have their part fields full of ones, so no text is stored and the optional
  // extension word is absent. The fax header differs from the telephone header only in the
  // subtype, 1 in bits 29-28. Kind 3 headers already carry their length, 2 words or 1, because the
  // walk depends on it at once.
  switch (type) {
    case kTelephoneAddressType: return {0xC102FFFF, 0xFFFFFFFF};
    case kFaxAddressType: return {0xD102FFFF, 0xFFFFFFFF};
    case kPostalAddressType: return {0xC202FFFF, 0xFFFFFFFF};
    case kEMailAddressType: return {0xC301FFFF};
    case kBinaryAddressType: return {0xBF000000};
    default: return {0xC001FFFF | (type & 0xF) << 24};
  }
}

uint32_t ExtraSize(RAMReference contact) { return Object_ExtraSize(contact); }

uint32_t ReadExtraWord(RAMReference contact, uint32_t offset) {
  if (offset + 4 > ExtraSize(contact)) return 0;
  Address extra = Object_BeginReadExtra(contact);
  uint32_t word = Board::Load32(extra + offset);
  Object_EndReadExtra(contact);
  return word;
}

uint32_t BlockLengthAt(RAMReference contact, uint32_t offset) {
  uint32_t size = ExtraSize(contact);
  // Length 0 stands for "no block here", and the walks stop on it; it also covers a header that
  // does not fit whole.
  if (offset + 4 > size) return 0;
  uint32_t header = ReadExtraWord(contact, offset);
  switch (KindOfHeader(header)) {
    case 0: return 4 * ((header >> 22) & 0xFF);
    case 1: return 4;
    case 2: {
      uint32_t length = header & 0xFFFF;
      // A nonzero description field means that no description follows: 5 data bytes take 4 + 5 =
      // 9, rounded up to 12. With a description of 3 bytes its length byte counts too, and 4 + 5 +
      // 1 + 3 = 13 becomes 16.
      if (((header >> 24) & 0x3F) != 0) return (length + 4 + 3) / 4 * 4;
      // The description's length byte must itself lie inside the extra data before it may be read.
      if (offset + 4 + length >= size) return 0;
      uint32_t description = ReadExtraBytes(contact, offset + 4 + length, 1)[0];
      return (length + 4 + 1 + description + 3) / 4 * 4;
    }
    default: return 4 * ((header >> 16) & 0xFF);
  }
}

std::optional<uint32_t> AddressOffset(RAMReference contact, uint32_t n) {
  uint32_t size = ExtraSize(contact), at = 0;
  for (uint32_t i = 0;; ++i) {
    // A block of no words or one that runs past the end ends the walk: a
    // damaged header must not send it round or out.
    uint32_t length = BlockLengthAt(contact, at);
    if (length == 0 || at + length > size) return std::nullopt;
    // Tested after the length check, so an offset that is answered belongs to a block that lies
    // whole inside the extra data. With blocks of 4, 8 and 12 bytes, block 2 is at offset 12.
    if (i == n) return at;
    at += length;
  }
}

uint32_t BlockCount(RAMReference contact) {
  uint32_t size = ExtraSize(contact), at = 0, count = 0;
  // Counts the name block as well, so a contact with two addresses answers 3. A damaged block ends
  // the count as it ends AddressOffset's walk.
  while (at < size) {
    uint32_t length = BlockLengthAt(contact, at);
    if (length == 0 || at + length > size) break;
    at += length;
    ++count;
  }
  return count;
}

std::vector<uint8_t> BlockBytes(RAMReference contact, uint32_t n) {
  Block block = ReadBlock(contact, n);
  return block.bytes;
}

uint32_t BlockType(RAMReference contact, uint32_t n) {
  std::optional<uint32_t> at = AddressOffset(contact, n);
  return at ? AddressTypeFromHeader(ReadExtraWord(contact, *at)) : 0;
}

uint32_t BlockSubtype(RAMReference contact, uint32_t n) {
  std::optional<uint32_t> at = AddressOffset(contact, n);
  if (!at) return 0;
  uint32_t header = ReadExtraWord(contact, *at);
  // Bits 29-28 are a subtype only in kind 3; in a name block they belong to the length and in a
  // binary block to the description field.
  return KindOfHeader(header) == 3 ? (header >> 28) & 3 : 0;
}

bool HasExtension(RAMReference contact, uint32_t n) {
  Block block = ReadBlock(contact, n);
  return block.Found() && block.HasExtension();
}

void SetBlockSubtype(RAMReference contact, uint32_t n, uint32_t subtype) {
  Block block = ReadBlock(contact, n);
  if (!block.Found() || block.Kind() != 3) return;
  block.SetWord(0, (block.Header() & ~(3u << 28)) | (subtype & 3) << 28);
  WriteBlock(contact, n, block);
}

void AppendBlock(RAMReference contact, uint32_t type) {
  std::vector<uint8_t> bytes;
  // Bytes are laid out with the highest first, the order in which Block and the stored headers are
  // read.
  for (uint32_t word : NewBlockWords(type))
    for (uint32_t b = 0; b < 4; ++b) bytes.push_back(uint8_t(word >> (24 - 8 * b)));
  uint32_t end = 0;
  for (uint32_t n = 0;; ++n) {
    std::optional<uint32_t> at = AddressOffset(contact, n);
    if (!at) break;
    // After the loop this is the end of the last whole block, or 0 when there is none.
    end = *at + BlockLengthAt(contact, *at);
  }
  // Whatever a damaged walk left after the last whole block goes.
  ReplaceExtraBytes(contact, end, ExtraSize(contact) - end, bytes);
}

void RemoveBlock(RAMReference contact, uint32_t n) {
  // The name block cannot be removed, since the addresses are numbered from 1 behind it. Removing
  // an address lowers the index of each later one by one, so an index held by a caller may then
  // name another block.
  if (n == 0) return;
  std::optional<uint32_t> at = AddressOffset(contact, n);
  if (at) ReplaceExtraBytes(contact, *at, BlockLengthAt(contact, *at), {});
}

std::vector<uint8_t> FormDataOf(const std::u16string& characters) {
  if (characters.empty()) return {};
  RAMReference text = NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
  uint32_t count = 0;
  // The first call only asks for the size; the second fills the buffer made from it.
  Text_FormDataInfo(text, nullptr, &count);
  std::vector<uint8_t> bytes(count);
  Text_FormData(text, nilObject, bytes.data());
  return bytes;
}

std::u16string CharactersOfFormData(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return {};
  RAMReference text = NewText();
  Text_SetFormData(text, nilObject, bytes.data(), uint32_t(bytes.size()));
  return TextCharacters(text);
}

std::optional<std::u16string> FetchTextPart(RAMReference contact, uint32_t n, uint32_t part) {
  Block block = ReadBlock(contact, n);
  if (!block.Found() || !block.Owns(part)) return std::nullopt;
  const PartPlace& place = PlaceOfPart(part);
  // A missing part answers nullopt and not an empty text, which lets callers tell "not stored"
  // from "stored".
  if (block.Field(place) != 0) return std::nullopt;
  uint32_t at = block.BumpToExtension(part, false);
  uint32_t count = block.ByteAt(at);
  // The length byte may claim more than the block holds; such a part reads as missing.
  if (at + 1 + count > block.bytes.size()) return std::nullopt;
  std::u16string characters =
      CharactersOfFormData(std::span<const uint8_t>(block.bytes.data() + at + 1, count));
  return characters;
}

void StoreTextPart(RAMReference contact, uint32_t n, uint32_t part, const std::u16string& characters) {
  Block block = ReadBlock(contact, n);
  if (!block.Found() || !block.Owns(part)) return;
  const PartPlace& place = PlaceOfPart(part);
  uint32_t shiftLimit = block.Kind() == 3 ? 63 : 31;
  // Tells whether the part's field would lie in the extension word: bit 31 is the last before it
  // in a name block, bit 63 in a telephone or postal block. Part 6 of a name is at 1 * 32 + 29 =
  // 61, past 31, so clearing it without an extension needs no write.
  if (characters.empty() && !block.HasExtension() && place.word * 32 + place.bit > shiftLimit) return;
  // The longest beginning of the text whose form data and block fit: both
  // grow with the number of characters kept, so halving finds it.
  RAMReference text = characters.empty() ? nilObject : NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
  // One text object serves all the trials; its characters are replaced for each length tried.
  auto formOf = [&](uint32_t count) {
    std::vector<uint8_t> form;
    if (count == 0) return form;
    ReplaceTextWithCharacters(text, characters.data(), count);
    uint32_t bytes = 0;
    Text_FormDataInfo(text, nullptr, &bytes);
    form.resize(bytes);
    Text_FormData(text, nilObject, form.data());
    return form;
  };
  auto fits = [&](const std::vector<uint8_t>& form) {
    Block trial = block;
    // The form must fit its single length byte, and the block its word count. The trial uses its
    // own copy, as StoreInBlock changes the block when it succeeds.
    return form.size() <= kMostPartBytes && StoreInBlock(trial, part, form);
  };
  uint32_t kept = uint32_t(characters.size());
  if (!fits(formOf(kept))) {
    // Zero characters always fit, because an empty form only removes. If 200 of 300 characters
    // fit, the trials go 150, 225, 187, 206 and close in on 200. A text of which not even one
    // character fits ends as a cleared part.
    uint32_t low = 0, high = kept;  // low fits, high does not
    while (high - low > 1) {
      uint32_t middle = low + (high - low) / 2;
      (fits(formOf(middle)) ? low : high) = middle;
    }
    kept = low;
  }
  StoreInBlock(block, part, formOf(kept));
  WriteBlock(contact, n, block);
}

std::optional<TelephoneSplit> SplitTelephone(std::u16string areaCode, std::u16string localNumber) {
  // The start is stored in three bits, so an area code of more than 7 characters cannot be split
  // off.
  if (areaCode.size() > 7) return std::nullopt;
  TelephoneSplit split;
  split.start = uint32_t(areaCode.size());
  // An integer loses leading zeros, so they move to the end of the stored text, while `start`
  // keeps the true length of the area code. "408" and "0055512" become the text "40800", the
  // number 55512 and start 3. The last digit always stays, so that "0" is still a number.
  while (localNumber.size() > 1 && localNumber[0] == u'0') {
    areaCode.push_back(u'0');
    localNumber.erase(0, 1);
  }
  if (localNumber.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char16_t c : localNumber) {
    if (!IsDigit(c)) return std::nullopt;
    value = (value * 10 + uint32_t(c - u'0')) & 0xFFFFFF;
  }
  // Detects a number beyond 24 bits: 16777216 wraps to 0, and "0" is not what was given. Such a
  // number must be kept as text.
  if (Decimal(value) != localNumber) return std::nullopt;
  split.text = areaCode;
  split.localNumber = value;
  return split;
}

void StoreTelephone(RAMReference contact, uint32_t n, const std::u16string& whole,
                    const std::optional<TelephoneSplit>& split) {
  Block block = ReadBlock(contact, n);
  if (!block.Found() || block.Kind() != 3 || block.Type() != kTelephoneAddressType) return;
  StoreTextPart(contact, n, kTelephoneNumberText, split ? split->text : whole);
  // StoreTextPart has written the block through its own copy and may have changed its length.
  // Writing back the earlier copy would undo that.
  block = ReadBlock(contact, n);
  // Keeps the extension bit and the field of part 17, and clears the start and the local number.
  uint32_t word1 = block.Word(1) & 0x8F000000;
  if (split) {
    block.SetWord(0, block.Header() & ~kTextOnlyBit);
    block.SetWord(1, word1 | (split->start & 7) << 28 | (split->localNumber & 0xFFFFFF));
  } else {
    block.SetWord(0, block.Header() | kTextOnlyBit);
    block.SetWord(1, word1 | kNoLocalNumber);
  }
  WriteBlock(contact, n, block);
}

uint32_t StoredLocalNumber(RAMReference contact, uint32_t n) {
  Block block = ReadBlock(contact, n);
  if (!block.Found() || block.Kind() != 3 || block.Type() != kTelephoneAddressType) return kNoLocalNumber;
  return block.Word(1) & 0xFFFFFF;
}

bool TelephoneIsTextOnly(RAMReference contact, uint32_t n) {
  Block block = ReadBlock(contact, n);
  return !block.Found() || block.Kind() != 3 || (block.Header() & kTextOnlyBit) != 0;
}

std::optional<std::u16string> GetTelephone(RAMReference contact, uint32_t n) {
  Block block = ReadBlock(contact, n);
  if (!block.Found() || block.Type() != kTelephoneAddressType) return std::nullopt;
  std::optional<std::u16string> text = FetchTextPart(contact, n, kTelephoneNumberText);
  if (block.Kind() != 3 || (block.Header() & kTextOnlyBit) != 0) return text;
  uint32_t local = block.Word(1) & 0xFFFFFF;
  if (local == kNoLocalNumber) return text;
  std::u16string number = text.value_or(u"") + Decimal(local);
  uint32_t start = (block.Word(1) >> 28) & 7;
  // Puts back the space between area code and local number. "40800" and 55512 join to
  // "4080055512", and start 3 gives "408 0055512", with the moved zeros in place again.
  if (start != 0 && start <= number.size()) number.insert(number.begin() + start, u' ');
  return number;
}

void SetExtension(RAMReference contact, uint32_t n, const std::u16string& extension) {
  Block block = ReadBlock(contact, n);
  if (!block.Found() || block.Kind() != 3 || block.Type() != kTelephoneAddressType) return;
  if (extension.empty()) {
    if (!block.HasExtension()) return;
    // An extension word once made is not taken out; a word of 0 reads as no extension.
    block.SetWord(2, 0);
  } else {
    // The count keeps the leading zeros; the digits make the value.
    uint32_t value = 0;
    for (char16_t c : extension)
      if (IsDigit(c)) value = (value * 10 + uint32_t(c - u'0')) & 0xFFFFFF;
    uint32_t count = std::min<uint32_t>(uint32_t(extension.size()), 255);
    block.AddExtension();
    // "007" is stored as count 3 and value 7, the word 0x03000007, and GetExtension fills "7" up
    // with zeros to three digits. The extension "0" gives 0x01000000, which stays distinct from
    // the empty word 0.
    block.SetWord(2, count << 24 | value);
  }
  block.Finish(uint32_t(block.bytes.size()));
  WriteBlock(contact, n, block);
}

std::optional<std::u16string> GetExtension(RAMReference contact, uint32_t n) {
  Block block = ReadBlock(contact, n);
  if (!block.Found() || block.Kind() != 3 || block.Type() != kTelephoneAddressType || !block.HasExtension())
    return std::nullopt;
  uint32_t word = block.Word(2);
  // All ones is how AddExtension leaves a word that has not been given a value.
  if (word == 0 || word == 0xFFFFFFFF) return std::nullopt;
  std::u16string digits = Decimal(word & 0xFFFFFF);
  uint32_t count = word >> 24;
  if (digits.size() < count) digits.insert(0, count - digits.size(), u'0');
  return digits;
}

void SetStreetAddress(RAMReference contact, uint32_t n, const std::u16string& street, bool optimizeForLocale) {
  Block block = ReadBlock(contact, n);
  if (!block.Found() || block.Kind() != 3 || block.Type() != kPostalAddressType) return;
  uint32_t digits = 0, number = 0;
  // Stops as soon as the number reaches the limit, so a long run of digits cannot overflow. "12
  // Main St" gives 12 and "Main St"; with no leading digits or too large a number the whole street
  // is kept as text.
  while (digits < street.size() && IsDigit(street[digits]) && number < kNoHouseNumber)
    number = number * 10 + uint32_t(street[digits++] - u'0');
  std::u16string rest = street.substr(digits);
  if (digits == 0 || number >= kNoHouseNumber) {
    number = kNoHouseNumber;
    rest = street;
  } else if (!rest.empty() && rest[0] == u' ') {
    rest.erase(0, 1);
  }
  StoreTextPart(contact, n, kStreetAddress, rest);
  // Read again, because storing the text has rewritten the block. Only the optimize bit and the
  // 14-bit number are replaced, as the rest of word 1 holds the extension bit and part fields.
  block = ReadBlock(contact, n);
  uint32_t word1 = block.Word(1) & ~(kOptimizeBit | 0x3FFFu << 16);
  block.SetWord(1, word1 | (optimizeForLocale ? kOptimizeBit : 0) | number << 16);
  WriteBlock(contact, n, block);
}

uint32_t StoredHouseNumber(RAMReference contact, uint32_t n) {
  Block block = ReadBlock(contact, n);
  if (!block.Found() || block.Kind() != 3 || block.Type() != kPostalAddressType) return kNoHouseNumber;
  return (block.Word(1) >> 16) & 0x3FFF;
}

bool OptimizeForLocale(RAMReference contact, uint32_t n) {
  Block block = ReadBlock(contact, n);
  return block.Found() && block.Kind() == 3 && block.Type() == kPostalAddressType && (block.Word(1) & kOptimizeBit) != 0;
}

std::optional<std::u16string> GetStreetAddress(RAMReference contact, uint32_t n) {
  std::optional<std::u16string> rest = FetchTextPart(contact, n, kStreetAddress);
  uint32_t number = StoredHouseNumber(contact, n);
  if (number == kNoHouseNumber) return rest;
  // The space that the store took off comes back only before a rest.
  return rest ? Decimal(number) + u" " + *rest : Decimal(number);
}

void SetUserName(RAMReference contact, uint32_t n, const std::u16string& userName) {
  std::u16string name = userName;
  size_t at = name.find(u'@');
  // "ann@host" stores the domain "host" and the user name "ann". Without a domain after the sign,
  // or without a sign, the stored domain is left alone.
  if (at != std::u16string::npos) {
    std::u16string domain = name.substr(at + 1);
    if (!domain.empty()) StoreTextPart(contact, n, kEMailDomain, domain);
    name.erase(at);
  }
  StoreTextPart(contact, n, kEMailUserName, name);
}

bool StoreBinaryData(RAMReference contact, uint32_t n, uint8_t dataKind, std::span<const uint8_t> bytes) {
  // The data length has 16 bits in the header.
  if (bytes.size() > 0xFFFF) return false;
  Block block = ReadBlock(contact, n);
  if (!block.Found() || block.Kind() != 2) return false;
  uint32_t oldLength = block.DataLength();
  std::vector<uint8_t> description;
  // The description lies behind the data, so it is lifted out with its length byte and set down
  // again after the new data. With 2 new data bytes and a 3-byte description the block is 4 + 2 +
  // 4 = 10 bytes, padded to 12.
  if (((block.Header() >> 24) & 0x3F) == 0) {
    uint32_t at = 4 + oldLength;
    uint32_t count = 1 + block.ByteAt(at);
    description.assign(block.bytes.begin() + at, block.bytes.begin() + std::min<size_t>(at + count, block.bytes.size()));
  }
  Block edited;
  edited.bytes.assign(block.bytes.begin(), block.bytes.begin() + 4);
  // The top byte keeps the kind and the description field, which must go on matching the
  // description bytes appended below.
  edited.SetWord(0, (block.Header() & 0xFF000000) | uint32_t(dataKind) << 16 | uint32_t(bytes.size()));
  edited.bytes.insert(edited.bytes.end(), bytes.begin(), bytes.end());
  edited.bytes.insert(edited.bytes.end(), description.begin(), description.end());
  edited.Finish(uint32_t(edited.bytes.size()));
  WriteBlock(contact, n, edited);
  return true;
}

uint8_t BinaryDataKind(RAMReference contact, uint32_t n) {
  Block block = ReadBlock(contact, n);
  return block.Found() && block.Kind() == 2 ? uint8_t(block.Header() >> 16) : 0;
}

std::vector<uint8_t> BinaryData(RAMReference contact, uint32_t n) {
  Block block = ReadBlock(contact, n);
  if (!block.Found() || block.Kind() != 2) return {};
  // Guards against a header that claims more data than the block holds.
  uint32_t length = std::min<uint32_t>(block.DataLength(), uint32_t(block.bytes.size()) - 4);
  return {block.bytes.begin() + 4, block.bytes.begin() + 4 + length};
}

bool BlockIsEmpty(RAMReference contact, uint32_t n) {
  auto has = [&](uint32_t part) {
    std::optional<std::u16string> text = FetchTextPart(contact, n, part);
    return text && !text->empty();
  };
  switch (BlockType(contact, n)) {
    case kTelephoneAddressType: {
      std::optional<std::u16string> number = GetTelephone(contact, n);
      // A description or a country code alone does not make a telephone block count as filled; a
      // number or an extension does.
      return (!number || number->empty()) && !GetExtension(contact, n);
    }
    case kPostalAddressType: {
      std::optional<std::u16string> street = GetStreetAddress(contact, n);
      if (street && !street->empty()) return false;
      uint32_t subtype = BlockSubtype(contact, n);
      // Blocks of these subtypes use only the street text, so other postal parts that may still be
      // stored are not looked at.
      if (subtype == kWebSubtype || subtype == kNoteSubtype) return true;
      for (uint32_t part : {kCity, kCountryName, kPostalRegion, kPostalCode, kJobTitle, kCompanyName})
        if (has(part)) return false;
      return true;
    }
    case kEMailAddressType: return !has(kEMailUserName);
    // A binary block counts as empty whatever data it holds.
    default: return true;
  }
}

uint32_t CalcAddressCRC(RAMReference contact, uint32_t n) {
  std::optional<uint32_t> at = AddressOffset(contact, n);
  if (!at) return 0;
  uint32_t length = BlockLengthAt(contact, *at);
  Address extra = Object_BeginReadExtra(contact);
  uint32_t crc = CalcCRC32(extra + *at, length);
  Object_EndReadExtra(contact);
  // The index goes in the top byte and the low 24 bits of the CRC below it: block 2 with CRC
  // 0x89ABCDEF gives 0x02ABCDEF. The CRC covers the whole block with its header and padding, so a
  // store that changes the block makes earlier values out of date.
  return n << 24 | (crc & 0xFFFFFF);
}

uint32_t IndexFromCRC(RAMReference contact, uint32_t crc, uint32_t count) {
  uint32_t first = crc >> 24;
  // The index in the top byte is tried first, which picks the right one of several identical
  // blocks. If blocks have moved since, the search below compares contents only: after block 1 is
  // removed, the object made from block 2 is found at 1.
  if (first >= 1 && first <= count && (CalcAddressCRC(contact, first) & 0xFFFFFF) == (crc & 0xFFFFFF)) return first;
  for (uint32_t n = 1; n <= count; ++n)
    if ((CalcAddressCRC(contact, n) & 0xFFFFFF) == (crc & 0xFFFFFF)) return n;
  return 0;
}

namespace {

// The postal parts after the street address, with the object's lines.
constexpr std::pair<uint32_t, uint32_t> kPostalPartLines[] = {
    {kCity, kCityLine},       {kPostalRegion, kRegionLine}, {kPostalCode, kPostalCodeLine},
    {kCountryName, kCountryLine}, {kCompanyName, kCompanyLine}, {kJobTitle, kJobTitleLine},
};

// A description whose first character is character 0 marks an unlisted
// address.
void BuildDescription(RAMReference contact, uint32_t n, uint32_t part, RAMReference address) {
  std::u16string description = FetchTextPart(contact, n, part).value_or(u"");
  bool unlisted = !description.empty() && description[0] == u'\0';
  if (unlisted) description.erase(0, 1);
  AddressInfo_SetAddressPart(address, 1, description);
  AddressInfo_SetFlags(address, (AddressInfo_Flags(address) & ~kAddressUnlistedBit) | (unlisted ? kAddressUnlistedBit : 0));
}

void StoreDescription(RAMReference contact, uint32_t n, uint32_t part, RAMReference address) {
  std::u16string description = AddressInfo_Description(address);
  // The mark is stored as part of the text, so an unlisted address without a description still
  // stores one character.
  if (AddressInfo_Unlisted(address)) description.insert(description.begin(), u'\0');
  StoreTextPart(contact, n, part, description);
}

// A stored part as the object keeps it (its line feeds character 0).
void BuildPart(RAMReference contact, uint32_t n, uint32_t part, RAMReference address, uint32_t line) {
  AddressInfo_SetAddressPart(address, line, FetchTextPart(contact, n, part).value_or(u""));
}

void StorePart(RAMReference contact, uint32_t n, uint32_t part, RAMReference address, uint32_t line) {
  StoreTextPart(contact, n, part, AddressInfo_AddressPart(address, line));
}

}  // namespace

RAMReference CreateAddressInfo(RAMReference contact, RAMReference near, uint32_t n) {
  uint32_t type = BlockType(contact, n);
  Block block = ReadBlock(contact, n);
  // The name block, a missing block and a one-word telephone block have no address object; neither
  // has a type without an address class.
  if (n == 0 || !block.Found() || block.Kind() == 1) return nilObject;
  ClassNumber addressClass = AddressInfoClassOfType(type);
  if (addressClass.Value() == 0) return nilObject;
  RAMReference address = NewAddressInfoNear(addressClass, near);
  AddressInfo_SetAddressType(address, type);
  AddressInfo_SetAddressSubtype(address, BlockSubtype(contact, n));
  AddressInfo_SetEntity(address, contact);
  switch (type) {
    case kTelephoneAddressType:
      BuildDescription(contact, n, kTelephoneDescription, address);
      AddressInfo_SetAddressPart(address, 2, GetTelephone(contact, n).value_or(u""));
      AddressInfo_SetAddressPart(address, 3, GetExtension(contact, n).value_or(u""));
      BuildPart(contact, n, kTelephoneCountryCode, address, 4);
      break;
    case kPostalAddressType: {
      BuildDescription(contact, n, kPostalDescription, address);
      AddressInfo_SetAddressPart(address, kStreetLine, GetStreetAddress(contact, n).value_or(u""));
      AddressInfo_SetOptimizeForLocale(address, OptimizeForLocale(contact, n));
      uint32_t subtype = BlockSubtype(contact, n);
      // The remaining lines are not filled for these subtypes, whose only content is the street
      // text.
      if (subtype == kWebSubtype || subtype == kNoteSubtype) break;
      for (auto [part, line] : kPostalPartLines) BuildPart(contact, n, part, address, line);
      break;
    }
    case kEMailAddressType:
      BuildDescription(contact, n, kEMailDescription, address);
      BuildPart(contact, n, kEMailUserName, address, 2);
      BuildPart(contact, n, kEMailDomain, address, 3);
      break;
    default:
      BuildDescription(contact, n, kBinaryDescription, address);
      DataAddressInfo_SetDataKind(address, BinaryDataKind(contact, n));
      DataAddressInfo_SetAddressData(address, BinaryData(contact, n));
      break;
  }
  // The object remembers which block it came from by this value, and IndexFromCRC leads back from
  // it.
  AddressInfo_SetAddressCRC(address, CalcAddressCRC(contact, n));
  return address;
}

void UpdateAddressInfo(RAMReference contact, uint32_t n, RAMReference address) {
  if (n == 0 || !ReadBlock(contact, n).Found()) return;
  // The object's type chooses the steps, and each step reads and writes the block anew. The block
  // should be of the same type, since the store functions skip parts that the block does not own.
  switch (AddressInfo_AddressType(address)) {
    case kTelephoneAddressType: {
      StoreDescription(contact, n, kTelephoneDescription, address);
      SetBlockSubtype(contact, n, AddressInfo_AddressSubtype(address));
      StorePart(contact, n, kTelephoneCountryCode, address, 4);
      // Kept as text: keeping the local number as an integer asks the
      // dialing country's formatter to find its area code.
      StoreTelephone(contact, n, AddressInfo_AddressPart(address, 2), std::nullopt);
      SetExtension(contact, n, AddressInfo_AddressPart(address, 3));
      break;
    }
    case kPostalAddressType: {
      StoreDescription(contact, n, kPostalDescription, address);
      uint32_t subtype = AddressInfo_AddressSubtype(address);
      SetBlockSubtype(contact, n, subtype);
      SetStreetAddress(contact, n, AddressInfo_AddressPart(address, kStreetLine), AddressInfo_OptimizeForLocale(address));
      // Postal parts already stored in the block stay as they are for these subtypes.
      if (subtype == kWebSubtype || subtype == kNoteSubtype) break;
      for (auto [part, line] : kPostalPartLines) StorePart(contact, n, part, address, line);
      break;
    }
    case kEMailAddressType:
      StoreDescription(contact, n, kEMailDescription, address);
      SetBlockSubtype(contact, n, AddressInfo_AddressSubtype(address));
      SetUserName(contact, n, AddressInfo_AddressPart(address, 2));
      StorePart(contact, n, kEMailDomain, address, 3);
      break;
    case kBinaryAddressType: {
      StoreDescription(contact, n, kBinaryDescription, address);
      std::vector<uint8_t> bytes = DataAddressInfo_AddressData(address);
      StoreBinaryData(contact, n, uint8_t(DataAddressInfo_DataKind(address)), bytes);
      break;
    }
    default: return;
  }
  // Must come last: the stores above have changed the block's bytes, and with the old value the
  // object would no longer find its block.
  AddressInfo_SetAddressCRC(address, CalcAddressCRC(contact, n));
}

}  // namespace contact_blocks
