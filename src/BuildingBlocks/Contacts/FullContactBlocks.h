// The packed blocks of a full contact's extra data: block 0 is the name
// block, blocks 1 to the contact's address count are its addresses, in the
// order they were added. Every block is a whole number of big-endian words
// beginning with a header word whose bits 31-30 give its kind:
//   kind 0  the name block: length in words in bits 29-22, bit 21 set while
//           there is no extension word, fields of name parts 1-5; the
//           extension word (parts 6-15) follows when present
//   kind 1  a one-word telephone (reserved: read, never made)
//   kind 2  binary data: part 31's field in bits 29-24, the data kind in
//           23-16, the data length in bytes in 15-0; the data follows, then
//           the description text when stored
//   kind 3  typed blocks: subtype in bits 29-28, type in 27-24, length in
//           words in 23-16 (telephone 1, postal 2, e-mail 3, reserved 5)
// A text part has a field of bits in one of the header words: all ones is
// empty, 0 is stored. Stored texts follow the header words in ascending
// part number, each a length byte and that many bytes of the text's form
// data. Unused bits are ones; the padding after the last text is zero.
//
// Every routine here finds its block again from the start of the extra
// data, and edits a copy of the block that it then puts back through the
// memory API, so no address into the extra data outlives a resize.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"

namespace contact_blocks {

// Address types and subtypes of the blocks.
inline constexpr uint32_t kNameBlockType = 0;
inline constexpr uint32_t kTelephoneAddressType = 1;
inline constexpr uint32_t kPostalAddressType = 2;
inline constexpr uint32_t kEMailAddressType = 3;
inline constexpr uint32_t kBinaryAddressType = 4;
inline constexpr uint32_t kReservedAddressType = 5;
// Asked for, never stored: a telephone block of subtype kFaxSubtype.
inline constexpr uint32_t kFaxAddressType = 6;
inline constexpr uint32_t kFaxSubtype = 1;
inline constexpr uint32_t kWebSubtype = 1;
inline constexpr uint32_t kNoteSubtype = 2;
inline constexpr uint32_t kWorkSubtype = 3;

// A new contact's whole extra data.
inline constexpr uint32_t kNewNameBlock = 0x007FFFFF;
// The house number that means none.
inline constexpr uint32_t kNoHouseNumber = 0x3FFF;
// The local telephone number that means none.
inline constexpr uint32_t kNoLocalNumber = 0xFFFFFF;
// The most bytes of form data a stored text part keeps.
inline constexpr uint32_t kMostPartBytes = 255;

// The name parts and the textual address parts.
enum Part : uint32_t {
  kRomanGivenName = 1,
  kRomanSurname = 2,
  kNativeGivenName = 3,
  kNativeSurname = 4,
  kRomanCompanyName = 5,
  kSortNameSurname = 6,
  kSortOrderLocale = 7,
  kSortNameGivenName = 12,
  kRomanNickname = 13,
  kNativeCompanyName = 14,
  kNativeNickname = 15,
  kTelephoneDescription = 16,
  kTelephoneCountryCode = 17,
  kTelephoneNumberText = 18,
  kPostalDescription = 19,
  kCity = 20,
  kCountryName = 21,
  kPostalRegion = 22,
  kPostalCode = 23,
  kStreetAddress = 24,
  kPostalReserved = 25,
  kJobTitle = 26,
  kCompanyName = 27,
  kEMailDescription = 28,
  kEMailUserName = 29,
  kEMailDomain = 30,
  kBinaryDescription = 31,
};
inline constexpr uint32_t kLastNamePart = 15;

// A part's place: its group, the header words before the first text (not
// counting an extension word), the word of its field and the field.
struct PartPlace {
  uint32_t minType;
  uint32_t maxType;
  uint32_t headerSize;
  uint32_t word;
  uint32_t bit;
  uint32_t mask;  // shifted down to bit 0
};
// The place of text part 1 to 31.
const PartPlace& PlaceOfPart(uint32_t part);

// The decimal digits of the value.
std::u16string Decimal(uint32_t value);

// The header word's facts.
uint32_t KindOfHeader(uint32_t header);
uint32_t AddressTypeFromHeader(uint32_t header);

// The words of a new block of the type (6 is a telephone of the fax
// subtype; a type outside 1-6 gives one kind 3 word of that type).
std::vector<uint32_t> NewBlockWords(uint32_t type);

// The extra data, block by block.
uint32_t ExtraSize(RAMReference contact);
uint32_t ReadExtraWord(RAMReference contact, uint32_t offset);
// The number of blocks the extra data holds, walking to its end (a block
// that would run past the end ends the walk).
uint32_t BlockCount(RAMReference contact);
// The byte offset of block n, or nullopt when there is no block n.
std::optional<uint32_t> AddressOffset(RAMReference contact, uint32_t n);
// The length in bytes of the block at the offset.
uint32_t BlockLengthAt(RAMReference contact, uint32_t offset);
// A copy of block n's bytes (empty when there is none).
std::vector<uint8_t> BlockBytes(RAMReference contact, uint32_t n);
uint32_t BlockType(RAMReference contact, uint32_t n);
uint32_t BlockSubtype(RAMReference contact, uint32_t n);
bool HasExtension(RAMReference contact, uint32_t n);
// The subtype of a typed (kind 3) block.
void SetBlockSubtype(RAMReference contact, uint32_t n, uint32_t subtype);

// Appends a new block of the type after the last one.
void AppendBlock(RAMReference contact, uint32_t type);
// Removes block n (n >= 1) and what it holds.
void RemoveBlock(RAMReference contact, uint32_t n);

// Text parts of block n: the characters, or nullopt when the part is empty
// (a field that the block has no word for reads as empty).
std::optional<std::u16string> FetchTextPart(RAMReference contact, uint32_t n, uint32_t part);
// Stores the characters as the part (empty empties it). Form data over
// 255 bytes is cut at a character boundary; so is a text that would make
// the block longer than its length field can say.
void StoreTextPart(RAMReference contact, uint32_t n, uint32_t part, const std::u16string& characters);

// The form data of the characters as a plain text, and back.
std::vector<uint8_t> FormDataOf(const std::u16string& characters);
std::u16string CharactersOfFormData(std::span<const uint8_t> bytes);

// Telephones. A split keeps the local number as an integer: the stored
// text is the area code (with the local number's leading zeros moved to its
// end) and `start` the length of the area code.
struct TelephoneSplit {
  std::u16string text;
  uint32_t start = 0;
  uint32_t localNumber = 0;
};
// The split of an area code and a local number (ignorables removed), or
// nullopt when the number must be kept as text: an area code over 7
// characters, an empty local number, or one whose decimal value does not
// print back as itself within 24 bits.
std::optional<TelephoneSplit> SplitTelephone(std::u16string areaCode, std::u16string localNumber);
// Stores the telephone of block n: split, or the whole text with the
// text-only bit set.
void StoreTelephone(RAMReference contact, uint32_t n, const std::u16string& whole,
                    const std::optional<TelephoneSplit>& split);
std::optional<std::u16string> GetTelephone(RAMReference contact, uint32_t n);
// The local number and its start as stored (kNoLocalNumber for none).
uint32_t StoredLocalNumber(RAMReference contact, uint32_t n);
bool TelephoneIsTextOnly(RAMReference contact, uint32_t n);
void SetExtension(RAMReference contact, uint32_t n, const std::u16string& extension);
std::optional<std::u16string> GetExtension(RAMReference contact, uint32_t n);

// Postal blocks: the street address with its house number, and the
// optimise-for-locale flag.
void SetStreetAddress(RAMReference contact, uint32_t n, const std::u16string& street, bool optimizeForLocale);
std::optional<std::u16string> GetStreetAddress(RAMReference contact, uint32_t n);
uint32_t StoredHouseNumber(RAMReference contact, uint32_t n);
bool OptimizeForLocale(RAMReference contact, uint32_t n);

// E-mail blocks: a user name holding "@" also gives the domain.
void SetUserName(RAMReference contact, uint32_t n, const std::u16string& userName);

// Binary blocks: the data kind and the bytes (the description stays after
// them). False when the bytes are more than the length field can say.
bool StoreBinaryData(RAMReference contact, uint32_t n, uint8_t dataKind, std::span<const uint8_t> bytes);
uint8_t BinaryDataKind(RAMReference contact, uint32_t n);
std::vector<uint8_t> BinaryData(RAMReference contact, uint32_t n);

// Whether the address of block n has no characters beyond its description.
bool BlockIsEmpty(RAMReference contact, uint32_t n);

// The address CRC of block n: n in bits 31-24, the low 24 bits of the
// system CRC-32 of the block's stored bytes below.
uint32_t CalcAddressCRC(RAMReference contact, uint32_t n);
// The block that holds the address of the CRC among blocks 1 to count: the
// index in its top byte first, then every index; 0 when none matches.
uint32_t IndexFromCRC(RAMReference contact, uint32_t crc, uint32_t count);

// An address object made from block n near `near` (kind 1 and type 5
// blocks give nil), and the object written back into block n; both give
// the object the block's new CRC.
RAMReference CreateAddressInfo(RAMReference contact, RAMReference near, uint32_t n);
void UpdateAddressInfo(RAMReference contact, uint32_t n, RAMReference address);

}  // namespace contact_blocks
