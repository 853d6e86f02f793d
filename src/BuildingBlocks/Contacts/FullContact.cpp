/*
 * Keeps a contact as numbered blocks in the object's extra data, block 0 for the name parts and
 * blocks from 1 up for addresses, beside one flags word that caches the address count, a name
 * checksum and a few states. FullContact_SetNamePart and the functions that add, remove or change
 * an address keep that word in step and drop a stale match with a simple contact. Lookups lean on
 * the cached values: the search by name compares checksums before it formats a name. The table
 * near the end wraps these functions as operations, which InstallFullContactRoutines registers
 * together with the search intrinsic.
 */
#include "BuildingBlocks/Contacts/FullContact.h"

#include <algorithm>

#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Contacts/FullContactBlocks.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "BuildingBlocks/Contacts/SystemNameFormatter.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "BuildingBlocks/Text/Character.h"
#include "BuildingBlocks/Text/SystemCaseConverter.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Numbers/Math.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "BuildingBlocks/Contacts/ContactsCodeWords.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"

using namespace contact_blocks;

namespace {

// The address count is the low byte of the flags word. The name block is not counted, so the count
// is also the index of the last address block.
constexpr uint32_t kCountMask = 0xFF;

// A fax number is stored as a telephone block with the fax subtype; giving it a type of its own
// here lets a filter ask for fax numbers alone. Every other type passes through, whatever its
// subtype.
uint32_t FilterTypeOf(uint32_t type, uint32_t subtype) {
  return type == kTelephoneAddressType && subtype == kFaxSubtype ? kFaxAddressType : type;
}

// Whether block n is of a wanted type of the filter: 6 is a telephone block
// of the fax subtype, 1 is any telephone block.
bool Matches(RAMReference self, uint32_t n, uint32_t filter) {
  if (filter == 0) return true;
  uint32_t type = BlockType(self, n);
  uint32_t own = FilterTypeOf(type, BlockSubtype(self, n));
  // The two low bytes of the filter are alternatives, and a zero byte is skipped. A filter of
  // 0x0106 takes fax blocks by its low byte and any telephone block by the next. A nonzero filter
  // whose two low bytes are both zero matches nothing.
  for (uint32_t wanted : {filter & 0xFF, (filter >> 8) & 0xFF}) {
    if (wanted == 0) continue;
    // The second test looks at the stored type rather than the mapped one, so a telephone filter
    // takes fax blocks as well, while a fax filter does not take ordinary telephone blocks.
    if (wanted == own || (wanted == kTelephoneAddressType && type == kTelephoneAddressType)) return true;
  }
  return false;
}

// The characters with an initial capital, as the case converter makes it.
std::u16string Capitalized(const std::u16string& characters) {
  if (characters.empty()) return characters;
  RAMReference text = NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
  return TextCharacters(MakeUppercase(text, true));
}

// A change of the names or addresses of the full contact last matched to a
// simple contact makes the match stale.
void ForgetMatchOf(RAMReference self) {
  // The nil test keeps a nil contact from comparing equal to a matched contact that is itself nil.
  if (!self.IsNil() && self == MatchedFullContact()) ClearMatchedContactPair();
}

}  // namespace

// One word holds several fields: bits 0 to 7 the address count, 8 to 15 the name checksum, 16 to
// 19 the disambiguating integer and 28 to 31 the category, besides the empty and user-edited bits.
// A setter must therefore read the word, replace its own bits and write the whole back.
uint32_t FullContact_Flags(RAMReference self) { return ReadWordField(self, kFullContactFlagsOffset); }
void FullContact_SetFlags(RAMReference self, uint32_t flags) {
  // An unchanged value is not written, so setting a field to what it already holds leaves the
  // object untouched.
  if (FullContact_Flags(self) != flags) WriteWordField(self, kFullContactFlagsOffset, flags);
}

void FullContact_Init(RAMReference self) {
  // The extra data must have its size before the header of the empty name block can be stored in
  // it, and the store must stay between the begin and end calls.
  Object_SetExtraSize(self, kFullContactInitialExtraSize);
  Address extra = Object_BeginModifyExtra(self);
  Board::Store32(extra, kNewNameBlock);
  Object_EndModifyExtra(self);
  // This replaces the whole word, so it comes before the checksum is stored; the other way round
  // the checksum would be wiped. The count starts at 0, and the contact starts as an empty person.
  FullContact_SetFlags(self, kCategoryPerson << 28 | kFullContactEmptyBit);
  FullContact_UpdateNameChecksum(self);
}

uint32_t FullContact_Category(RAMReference self) { return FullContact_Flags(self) >> 28; }
void FullContact_SetCategory(RAMReference self, uint32_t category) {
  // A category wider than four bits is cut to its low four.
  FullContact_SetFlags(self, (FullContact_Flags(self) & 0x0FFFFFFF) | (category & 0xF) << 28);
}
bool FullContact_Empty(RAMReference self) { return (FullContact_Flags(self) & kFullContactEmptyBit) != 0; }
uint32_t FullContact_InternalCount(RAMReference self) { return FullContact_Flags(self) & kCountMask; }

uint32_t FullContact_DisambiguatingInteger(RAMReference self) { return (FullContact_Flags(self) >> 16) & 0xF; }
void FullContact_SetDisambiguatingInteger(RAMReference self, uint32_t n) {
  // The field has four bits. Without this limit, 16 would be shifted into bit 20, outside the
  // field.
  if (n > 15) n = 15;
  FullContact_SetFlags(self, (FullContact_Flags(self) & ~(0xFu << 16)) | n << 16);
}
uint32_t FullContact_NameChecksum(RAMReference self) { return (FullContact_Flags(self) >> 8) & 0xFF; }
void FullContact_SetNameChecksum(RAMReference self, uint32_t checksum) {
  FullContact_SetFlags(self, (FullContact_Flags(self) & ~(0xFFu << 8)) | (checksum & 0xFF) << 8);
}

std::optional<std::u16string> FullContact_NamePart(RAMReference self, uint32_t part) {
  // Parts are numbered from 1 to kLastNamePart. A number outside that range gives no value here
  // and is ignored by the setter.
  if (part == 0 || part > kLastNamePart) return std::nullopt;
  return FetchTextPart(self, 0, part);
}

void FullContact_SetNamePart(RAMReference self, uint32_t part, const std::u16string& text) {
  if (part == 0 || part > kLastNamePart) return;
  // The text is stored first because the checksum is worked out from the formatted name, which
  // reads the stored parts. A part written without the update would leave the contact with an old
  // checksum, and FindFullContactByName would pass it over.
  StoreTextPart(self, 0, part, text);
  FullContact_UpdateNameChecksum(self);
  ForgetMatchOf(self);
}

uint32_t FullContact_AddNewAddress(RAMReference self, uint32_t type) {
  uint32_t count = FullContact_InternalCount(self);
  // A result of 0 tells the caller that no block was added. The limit must not exceed 255, as the
  // count has one byte in the flags word.
  if (count >= kMostAddressBlocks) return 0;
  AppendBlock(self, type);
  ForgetMatchOf(self);
  // The empty bit is left as it was, since a block without contents does not make the contact
  // non-empty; FullContact_AddAddress clears it once the block is filled.
  FullContact_SetFlags(self, (FullContact_Flags(self) & ~kCountMask) | (count + 1));
  return count + 1;
}

void FullContact_RemoveAddress(RAMReference self, uint32_t index) {
  uint32_t count = FullContact_InternalCount(self);
  // Index 0 is the name block and must not be removed here. It is also the answer for an address
  // that was not found, so callers may pass such a result straight on.
  if (index == 0 || index > count) return;
  RemoveBlock(self, index);
  ForgetMatchOf(self);
  uint32_t flags = (FullContact_Flags(self) & ~kCountMask) | (count - 1);
  // The lower count must be stored before the emptiness check below, which walks the blocks up to
  // the stored count and would otherwise reach past the last one.
  FullContact_SetFlags(self, flags);
  // Removing a block can turn a contact empty but cannot make it non-empty, so the blocks are
  // examined only while the bit is clear. Removing the last remaining address sets the bit.
  if ((flags & kFullContactEmptyBit) == 0 && FullContact_AddressesAreEmpty(self))
    FullContact_SetFlags(self, flags | kFullContactEmptyBit);
}

uint32_t FullContact_CountByType(RAMReference self, uint32_t filter) {
  uint32_t count = FullContact_InternalCount(self), found = 0;
  for (uint32_t n = 1; n <= count; ++n)
    if (Matches(self, n, filter)) ++found;
  return found;
}

// Turns a position among the matching blocks into a block index, both counted from 1. With
// telephone, e-mail and telephone blocks, position 2 under the telephone filter gives 3.
uint32_t FullContact_MapIndexWithFilter(RAMReference self, uint32_t n, uint32_t filter) {
  // The position is counted down on matching blocks only. A position of 0 wraps to the largest
  // value on the first match and so finds nothing, as does a position beyond the last match; both
  // answer 0.
  uint32_t count = FullContact_InternalCount(self);
  for (uint32_t i = 1; i <= count; ++i)
    if (Matches(self, i, filter) && --n == 0) return i;
  return 0;
}

// Judges the address blocks alone: a contact with a name but no addresses counts as empty.
bool FullContact_AddressesAreEmpty(RAMReference self) {
  uint32_t count = FullContact_InternalCount(self);
  for (uint32_t n = 1; n <= count; ++n)
    if (!BlockIsEmpty(self, n)) return false;
  return true;
}

uint32_t FullContact_IndexFromCRC(RAMReference self, uint32_t crc) {
  return IndexFromCRC(self, crc, FullContact_InternalCount(self));
}

// Guesses a person's name from an e-mail address: the part before the @ is kept, underscores and
// then periods become spaces, and the words get capitals. For example, "first_last@host" is cut to
// "first_last", becomes "first Last" in the loop and "First Last" at the end.
std::u16string BestGuessName(std::u16string text) {
  size_t at = text.find(u'@');
  // Text without an @, or starting with one, is answered unchanged. Excluding a leading @ also
  // leaves at least one character for the letter test below.
  if (at == std::u16string::npos || at == 0) return text;
  text.erase(at);
  // An account name that starts with something other than a letter loses its domain but is not
  // split or capitalized: "123_a@host" gives "123_a".
  if (!CharacterIsLetter(text[0])) return text;
  // Each pass turns one separator into a space, so the walk ends.
  for (;;) {
    // Periods are looked for only once no underscore is left. The text after the separator is
    // capitalized before it is joined on again, so the first word is left for the final call.
    size_t separator = text.find(u'_');
    if (separator == std::u16string::npos) separator = text.find(u'.');
    if (separator == std::u16string::npos) break;
    std::u16string rest = Capitalized(text.substr(separator + 1));
    text.erase(separator);
    text += u" " + rest;
  }
  return Capitalized(text);
}

RAMReference FullContact_FormattedName(RAMReference self, uint32_t flags) {
  return SystemNameFormatter_FormatName(iDefaultNameFormatter, self, flags);
}

RAMReference FullContact_Name(RAMReference self) { return FullContact_FormattedName(self, kFullNameKind); }

// Answers bits 8 to 15 of the CRC of the name's comparable form. Using that form, rather than the
// raw characters, lets names that differ only in ways the comparison ignores share a checksum. A
// name without characters gets 0xFF, from 0xFFFFFFFF.
uint32_t NameChecksumOf(RAMReference name) {
  // A name without characters has the CRC of no characters.
  RAMReference comparable = Text_HasCharacters(name) ? HasText_MakeComparable(name) : nilObject;
  uint32_t crc = comparable.IsNil() ? 0xFFFFFFFF : ComputeTextCRC(comparable);
  return (crc >> 8) & 0xFF;
}

// Must run whenever a change to the contact alters its full name, as the checksum is taken from
// the formatted name and not from the single parts.
void FullContact_UpdateNameChecksum(RAMReference self) {
  FullContact_SetNameChecksum(self, NameChecksumOf(FullContact_Name(self)));
}

RAMReference FindFullContactByName(RAMReference list, RAMReference name) {
  // An empty name finds nothing, even where the list has contacts without a name.
  if (list.IsNil() || !Text_HasCharacters(name)) return nilObject;
  // The wanted name goes through the same function that made the stored checksums. A change to
  // that function would make contacts with older checksums unfindable until they are updated.
  uint32_t checksum = NameChecksumOf(name);
  uint32_t count = uint32_t(ObjectMethod(list.Value(), kCountOperation));
  // An object list is read directly; any other collection (the contacts
  // master list concatenates its letter lists) through its At.
  const bool objectList = Object_Implements(list, kObjectListClass);
  for (uint32_t i = 1; i <= count; ++i) {
    RAMReference contact = objectList ? ObjectList_At(list, i)
                                      : RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(i))));
    // Reading a checksum takes one field access, while a comparison needs the name to be
    // formatted. Different names can share one of the 256 values, so an equal checksum only admits
    // the contact to the real comparison.
    if (contact.IsNil() || FullContact_NameChecksum(contact) != checksum) continue;
    // The first similar name in list order wins.
    if (HasText_IsTextSimilar(FullContact_Name(contact), name)) return contact;
  }
  return nilObject;
}

// Reduces a telephone number to its last seven digits as an integer, so that numbers written with
// and without country or area code compare equal. The digits 15552341234 and 2341234 both give
// 2341234. A result of 0 stands for no usable number.
int32_t ParsePhoneNumber(RAMReference text) {
  if (text.IsNil() || !Object_HasObject(text.Value())) return 0;
  const RAMReference digits = DigitsOnly(text);
  // The characters are copied out before the temporary digits text is destroyed.
  std::u16string characters = TextCharacters(digits);
  if (Object_HasObject(digits.Value())) Object_Destroy(digits);
  constexpr size_t kMatchedDigits = 7;
  // Seven digits are at most 9999999, which fits a signed 32-bit integer.
  if (characters.size() > kMatchedDigits) characters.erase(0, characters.size() - kMatchedDigits);
  if (characters.empty()) return 0;
  const std::optional<NumberFormatterSettings> settings = DefaultNumberFormatterSettings();
  int32_t number = 0;
  if (math::SignedFromNumeral(settings ? &*settings : nullptr, characters, number) == 0) return 0;
  return number;
}

// Finds the first address, among those the filter admits, that has the given main number or whose
// attribute is similar to the text. The address info it answers is newly made and passes to the
// caller; the ones tried before it are destroyed.
RAMReference FullContact_FindAddressByAttribute(RAMReference self, OperationNumber attribute, uint32_t filter,
                                                RAMReference text, int32_t mainNumber) {
  const uint32_t count = FullContact_CountByType(self, filter);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference address = FullContact_AddressInfoByTypeNear(self, self, i, filter);
    if (address.IsNil()) continue;
    bool match = false;
    // With a nonzero main number, a telephone address is judged by its number alone, and the text
    // is not tried for it. Other kinds of address, and all of them when the main number is 0, are
    // compared by the attribute.
    if (mainNumber != 0 && Object_Implements(address, kTelephoneAddressInfoClass)) {
      const RAMReference number = NewTextOfCharacters(TelephoneAddressInfo_Telephone(address));
      match = ParsePhoneNumber(number) == mainNumber;
      Object_Destroy(number);
    } else if (Object_HasObject(text.Value())) {
      const RAMReference value(uint32_t(ObjectMethod(address.Value(), attribute)));
      match = Object_HasObject(value.Value()) && HasText_IsTextSimilar(value, text);
      // The attribute's value is destroyed after the comparison, unless the operation answered the
      // address itself: that is still needed as the result or is destroyed below.
      if (Object_HasObject(value.Value()) && value != address) Object_Destroy(value);
    }
    if (match) return address;
    Object_Destroy(address);
  }
  return nilObject;
}

uint32_t FullContact_LetterIndex(RAMReference self) {
  // Without a sort order, contacts all fall under the first letter.
  if (iDefaultSortOrder.IsNil()) return 1;
  RAMReference sortName = FullContact_FormattedName(self, kSortNameKind);
  return uint16_t(ObjectMethod(iDefaultSortOrder.Value(), kContactListIndexOperation, Arguments(sortName.Value())));
}

RAMReference FullContact_AddressInfoNear(RAMReference self, RAMReference near, uint32_t index) {
  // Block 0 holds the name, so 0 is refused along with indexes past the count. This is also how a
  // failed filter lookup, which gives 0, ends as nil.
  if (index == 0 || index > FullContact_InternalCount(self)) return nilObject;
  return CreateAddressInfo(self, near, index);
}

RAMReference FullContact_AddressInfoByTypeNear(RAMReference self, RAMReference near, uint32_t index, uint32_t filter) {
  // Without a filter the index is already a block index and needs no mapping.
  uint32_t block = filter == 0 ? index : FullContact_MapIndexWithFilter(self, index, filter);
  return FullContact_AddressInfoNear(self, near, block);
}

void FullContact_AddAddress(RAMReference self, RAMReference address) {
  if (address.IsNil()) return;
  ClassNumber addressClass = Object_ClassNumberOfObject(address);
  // The class is compared exactly, so an object of a subclass of these four is not added.
  if (addressClass != kTelephoneAddressInfoClass && addressClass != kPostalAddressInfoClass &&
      addressClass != kEMailAddressInfoClass && addressClass != kDataAddressInfoClass)
    return;
  uint32_t index = FullContact_AddNewAddress(self, AddressInfo_AddressType(address));
  // The contact is full: the address is left without an entity, and the contact is unchanged.
  if (index == 0) return;
  // The new block takes its contents from the address, which is then tied to this contact. The
  // empty bit is cleared only if the address holds something.
  UpdateAddressInfo(self, index, address);
  AddressInfo_SetEntity(address, self);
  if (!AddressInfo_Empty(address))
    FullContact_SetFlags(self, FullContact_Flags(self) & ~kFullContactEmptyBit);
}

bool FullContact_ChangedAddress(RAMReference self, RAMReference address) {
  // Both states are noted before the block is rewritten, to tell below whether the empty bit can
  // change.
  bool contactEmpty = FullContact_Empty(self), addressEmpty = AddressInfo_Empty(address);
  // The block is found by the address's CRC. An address that matches no block changes nothing, not
  // even the user-edited bit.
  uint32_t index = FullContact_AddressIndex(self, address);
  if (index == 0) return false;
  UpdateAddressInfo(self, index, address);
  ForgetMatchOf(self);
  uint32_t flags = FullContact_Flags(self) | kFullContactUserEditedBit;
  // If the two states agree, the bit is already right. A filled address in an empty contact clears
  // it; an emptied address in a non-empty contact sets it only if the other blocks are empty too,
  // which is why the block is updated first.
  if (contactEmpty != addressEmpty) {
    bool empty = addressEmpty && FullContact_AddressesAreEmpty(self);
    flags = empty ? flags | kFullContactEmptyBit : flags & ~kFullContactEmptyBit;
  }
  FullContact_SetFlags(self, flags);
  return true;
}

uint32_t FullContact_AddressIndex(RAMReference self, RAMReference address) {
  return address.IsNil() ? 0 : FullContact_IndexFromCRC(self, AddressInfo_AddressCRC(address));
}

void FullContact_RemoveAddressInfo(RAMReference self, RAMReference address) {
  // An address that is nil or not found has index 0, which the removal ignores.
  FullContact_RemoveAddress(self, FullContact_AddressIndex(self, address));
}

namespace {

// The formatted name, or without one the full address of address 1.
RAMReference NameOrAddress(RAMReference self, uint32_t flags, bool guess) {
  RAMReference name = FullContact_FormattedName(self, flags);
  // An empty name is answered as it is when there is no address to stand in for it.
  if (Text_HasCharacters(name) || FullContact_InternalCount(self) == 0) return name;
  // The address info is needed only for its text, so it is made in the transient cluster and
  // destroyed once the text is copied.
  RAMReference address = FullContact_AddressInfoNear(self, InternalTransientCluster(), 1);
  std::u16string full = address.IsNil() ? u"" : AddressInfo_FullAddress(address);
  if (!address.IsNil()) Object_Destroy(address);
  if (guess) full = BestGuessName(full);
  return NewTextFromCharacters(full.data(), uint32_t(full.size()));
}

}  // namespace

RAMReference FullContact_IdentifyingName(RAMReference self) { return NameOrAddress(self, kIdentifyingNameKind, true); }
RAMReference FullContact_DisplayName(RAMReference self) {
  return NameOrAddress(self, kFullNameKind | kNameFormatDisplay, false);
}

// Gives contacts of the same name different numbers. The letter list must keep namesakes together,
// because the search goes outward from this contact and stops at the first other name.
void FullContact_DisambiguateDisplayNameInList(RAMReference self, RAMReference letterList) {
  RAMReference name = FullContact_Name(self);
  if (letterList.IsNil() || !Text_HasCharacters(name)) return;
  // The contact must be in the list by identity; otherwise its number stays as it is.
  uint32_t count = uint32_t(ObjectMethod(letterList.Value(), kCountOperation)), at = 0;
  for (uint32_t i = 1; i <= count && at == 0; ++i)
    if (ObjectList_At(letterList, i) == self) at = i;
  if (at == 0) return;
  // Starting from 1 makes 2 the first number given out. If this contact and one namesake both have
  // 0, this one becomes 2; a third arriving with 0 then finds 0 and 2 and becomes 3.
  uint32_t own = FullContact_DisambiguatingInteger(self), largest = 1;
  bool namesake = false, sameNumber = false;
  // Each way ends at the list's end, a missing element or the first full
  // contact of another name; other elements are passed over.
  auto scan = [&](uint32_t from, int32_t step) {
    // The signed 64-bit index lets the backward walk step down to 0 and stop. A contact at either
    // end of the list starts that walk out of range, so it does nothing.
    for (int64_t i = from; i >= 1 && i <= int64_t(count); i += step) {
      RAMReference other = ObjectList_At(letterList, uint32_t(i));
      if (other.IsNil()) break;
      if (Object_ClassNumberOfObject(other) != kFullContactClass) continue;
      if (!IsTextIdentical(FullContact_Name(other), name)) break;
      namesake = true;
      uint32_t number = FullContact_DisambiguatingInteger(other);
      largest = std::max(largest, number);
      if (number == own) sameNumber = true;
    }
  };
  scan(at + 1, 1);
  scan(at - 1, -1);
  // Without namesakes the number goes back to 0. With namesakes it changes only if one of them has
  // the same number, so a number that already tells the contacts apart is kept.
  if (!namesake)
    FullContact_SetDisambiguatingInteger(self, 0);
  else if (sameNumber)
    FullContact_SetDisambiguatingInteger(self, largest + 1);
}

// Writes one line for each part, in part order. A missing part still gets its empty line, because
// the line's position is what tells FullContact_SetAllNameParts which part it is.
RAMReference FullContact_AllNameParts(RAMReference self) {
  std::u16string lines;
  for (uint32_t part = 1; part <= kLastNamePart; ++part) {
    if (part > 1) lines += u'\n';
    lines += FullContact_NamePart(self, part).value_or(u"");
  }
  return NewTextOfCharacters(lines);
}

void FullContact_SetAllNameParts(RAMReference self, RAMReference parts) {
  const std::u16string lines = TextCharacters(parts);
  size_t at = 0;
  for (uint32_t part = 1; part <= kLastNamePart; ++part) {
    // The last line has no line break, so the search result is limited to the text's size. For
    // "A\nB" the start moves from 0 to 2 and then to 4, past the size of 3; from there the parts
    // are empty, and the guard keeps substr from throwing. Parts without a line are thus cleared.
    size_t end = at <= lines.size() ? std::min(lines.find(u'\n', at), lines.size()) : lines.size();
    const std::u16string line = at <= lines.size() ? lines.substr(at, end - at) : u"";
    // A part that is already so changes nothing, so that an unchanged
    // name leaves the blocks as they are.
    if (FullContact_NamePart(self, part).value_or(u"") != line) FullContact_SetNamePart(self, part, line);
    at = end + 1;
  }
}

void FullContact_SetName(RAMReference self, RAMReference name) {
  const uint32_t category = FullContact_Category(self);
  if (!iDefaultNameFormatter.IsNil()) {
    FullContact_SetAllNameParts(self, SystemNameFormatter_ParseName(iDefaultNameFormatter, category, name));
    return;
  }
  std::u16string lines(category == kCategoryPerson ? 3 : 13, u'\n');
  FullContact_SetAllNameParts(self, NewTextOfCharacters(lines + TextCharacters(name)));
}

// Lets the name formatter, if there is one, decide how an entered part is stored;
// FullContact_SetNamePart stores just the part it is given.
void FullContact_EnterNamePart(RAMReference self, uint32_t part, RAMReference text) {
  if (!iDefaultNameFormatter.IsNil())
    SystemNameFormatter_EnterNamePart(iDefaultNameFormatter, self, part, TextCharacters(text));
  else
    FullContact_SetNamePart(self, part, TextCharacters(text));
}

namespace {

using namespace native_routine_table;
using namespace contact_code_words;

ArgumentWord Named(RAMReference self, uint32_t flags) { return FullContact_FormattedName(self, flags).Value(); }

// The formatted names of the Roman and native scripts.
template <uint32_t kFlags>
ArgumentWord NameOfFlags(ArgumentWord s, A, uint32_t) {
  return Named(Ref(s), kFlags);
}
// A stored part as it is.
template <uint32_t kPart>
ArgumentWord PartOf(ArgumentWord s, A, uint32_t) {
  const std::optional<std::u16string> part = FullContact_NamePart(Ref(s), kPart);
  // A part that is missing or empty is answered as nil, so callers of the operation cannot tell
  // the two apart.
  return part && !part->empty() ? NewTextOfCharacters(*part).Value() : 0;
}
// A part stored through the formatter, or as it is.
template <uint32_t kPart, bool kThroughFormatter>
ArgumentWord SetPartOf(ArgumentWord s, A a, uint32_t) {
  if (kThroughFormatter)
    FullContact_EnterNamePart(Ref(s), kPart, Ref(a.words[0]));
  else
    FullContact_SetNamePart(Ref(s), kPart, TextCharacters(Ref(a.words[0])));
  return 0;
}
bool IsPerson(ArgumentWord s) { return FullContact_Category(Ref(s)) == kCategoryPerson; }
// A service counts as a company for the operation, whereas the surname setters below ask only
// whether the contact is a person.
bool IsCompanyCategory(uint32_t category) { return category == kCategoryCompany || category == kCategoryService; }

// The operations sent to a full contact; the field accessors of the image
// are none (its two fields are read only here).
constexpr ContactMethod kMethods[] = {
    {operation_Empty.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FullContact_Empty(Ref(s)); },
     "FullContact_Empty"},
    {kCountOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FullContact_InternalCount(Ref(s)); },
     "FullContact_Count"},
    {operation_Category.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FullContact_Category(Ref(s)); },
     "FullContact_Category"},
    {operation_SetCategory.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FullContact_SetCategory(Ref(s), W(a.words[0]));
       return 0;
     },
     "FullContact_SetCategory"},
    {operation_PhoneCount.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FullContact_CountByType(Ref(s), kTelephoneAddressType); },
     "FullContact_PhoneCount"},
    {operation_AddressCount.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The telephone filter includes fax blocks, so they are left out here. Two telephones, a
       // fax and an e-mail address give a phone count of 3 and an address count of 1.
       return FullContact_InternalCount(Ref(s)) - FullContact_CountByType(Ref(s), kTelephoneAddressType);
     },
     "FullContact_AddressCount"},
    {operation_UserEdited.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return (FullContact_Flags(Ref(s)) & kFullContactUserEditedBit) != 0;
     },
     "FullContact_UserEdited"},
    {operation_SetUserEdited.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const uint32_t flags = FullContact_Flags(Ref(s));
       // The flag is the low byte of the argument word; the higher bytes are ignored.
       FullContact_SetFlags(Ref(s), uint8_t(a.words[0]) != 0 ? flags | kFullContactUserEditedBit
                                                             : flags & ~kFullContactUserEditedBit);
       return 0;
     },
     "FullContact_SetUserEdited"},
    {operation_Nickname.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Reading and setting are not mirror images: this formats the given name with the nickname
       // option, while the setter enters the native nickname part.
       return Named(Ref(s), kGivenNameKind | kNameFormatNicknameForGiven);
     },
     "FullContact_Nickname"},
    {operation_SetNickname.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FullContact_EnterNamePart(Ref(s), kNativeNickname, Ref(a.words[0]));
       return 0;
     },
     "FullContact_SetNickname"},
    {operation_LetterIndex.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FullContact_LetterIndex(Ref(s)); },
     "FullContact_LetterIndex"},
    {operation_Surname.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Named(Ref(s), kSurnameKind); },
     "FullContact_Surname"},
    {operation_GivenName.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Named(Ref(s), kGivenNameKind); },
     "FullContact_GivenName"},
    {operation_SortName.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Named(Ref(s), kSortNameKind); },
     "FullContact_SortName"},
    {operation_AddressInfoNear.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FullContact_AddressInfoNear(Ref(s), Ref(a.words[0]), W(a.words[1])).Value();
     },
     "FullContact_AddressInfoNear"},
    {operation_ChangedAddress.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FullContact_ChangedAddress(Ref(s), Ref(a.words[0])); },
     "FullContact_ChangedAddress"},
    {operation_AddressInfoByTypeNear.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FullContact_AddressInfoByTypeNear(Ref(s), Ref(a.words[0]), W(a.words[1]), W(a.words[2])).Value();
     },
     "FullContact_AddressInfoByTypeNear"},
    {operation_CountByType.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FullContact_CountByType(Ref(s), W(a.words[0])); },
     "FullContact_CountByType"},
    {operation_RemoveAddressInfo.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FullContact_RemoveAddressInfo(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "FullContact_RemoveAddressInfo"},
    {operation_AddNewAddress.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FullContact_AddNewAddress(Ref(s), W(a.words[0])); },
     "FullContact_AddNewAddress"},
    {operation_RemoveAddress.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FullContact_RemoveAddress(Ref(s), W(a.words[0]));
       return 0;
     },
     "FullContact_RemoveAddress"},
    {operation_AddressIndex.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FullContact_AddressIndex(Ref(s), Ref(a.words[0])); },
     "FullContact_AddressIndex"},
    {operation_NamePart.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const std::optional<std::u16string> part = FullContact_NamePart(Ref(s), W(a.words[0]));
       return part && !part->empty() ? NewTextOfCharacters(*part).Value() : 0;
     },
     "FullContact_NamePart"},
    {operation_SetNamePart.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FullContact_SetNamePart(Ref(s), W(a.words[0]), TextCharacters(Ref(a.words[1])));
       return 0;
     },
     "FullContact_SetNamePart"},
    {operation_MakeSimpleContactNear.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The three operations that make a simple contact share one routine and differ in its last
       // two arguments: true with 0 here, true with the caller's index next, and false with 0 for
       // a contact without an address.
       return FullContact_MakeSimpleContactNear(Ref(s), Ref(a.words[0]), true, 0).Value();
     },
     "FullContact_MakeSimpleContactNear"},
    {operation_MakeSimpleContactWithAddressNear.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FullContact_MakeSimpleContactNear(Ref(s), Ref(a.words[0]), true, W(a.words[1])).Value();
     },
     "FullContact_MakeSimpleContactWithAddressNear"},
    {operation_MakeSimpleContactWithNoAddressNear.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FullContact_MakeSimpleContactNear(Ref(s), Ref(a.words[0]), false, 0).Value();
     },
     "FullContact_MakeSimpleContactWithNoAddressNear"},
    {operation_AllNameParts.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FullContact_AllNameParts(Ref(s)).Value(); },
     "FullContact_AllNameParts"},
    {operation_SetAllNameParts.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FullContact_SetAllNameParts(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "FullContact_SetAllNameParts"},
    {operation_RomanName.Value(), NameOfFlags<kFullNameKind | kNameFormatRequireRoman>, "FullContact_RomanName"},
    {operation_RomanGivenName.Value(), NameOfFlags<kGivenNameKind | kNameFormatRequireRoman>,
     "FullContact_RomanGivenName"},
    {operation_SetRomanGivenName.Value(), SetPartOf<kRomanGivenName, false>, "FullContact_SetRomanGivenName"},
    {operation_RomanSurname.Value(), NameOfFlags<kSurnameKind | kNameFormatRequireRoman>, "FullContact_RomanSurname"},
    {operation_SetRomanSurname.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A contact that is not a person has its company name stored where a person has a surname,
       // so the category must be set before this is called. The Roman parts are stored directly,
       // the native ones through the formatter.
       return IsPerson(s) ? SetPartOf<kRomanSurname, false>(s, a, 0) : SetPartOf<kRomanCompanyName, false>(s, a, 0);
     },
     "FullContact_SetRomanSurname"},
    {operation_SortNameGivenName.Value(), PartOf<kSortNameGivenName>, "FullContact_SortNameGivenName"},
    {operation_SetSortNameGivenName.Value(), SetPartOf<kSortNameGivenName, true>, "FullContact_SetSortNameGivenName"},
    {operation_SortNameSurname.Value(), PartOf<kSortNameSurname>, "FullContact_SortNameSurname"},
    {operation_SetSortNameSurname.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetPartOf<kSortNameSurname, true>(s, a, 0);
       // The sort name is kept with the sort order it was made for.
       if (!iDefaultSortOrder.IsNil())
         FullContact_EnterNamePart(Ref(s), kSortOrderLocale,
                                   RAMReference(uint32_t(ObjectMethod(iDefaultSortOrder.Value(), operation_LocaleCode))));
       return 0;
     },
     "FullContact_SetSortNameSurname"},
    {operation_NativeSurname.Value(), NameOfFlags<kSurnameKind | kNameFormatRequireNative>,
     "FullContact_NativeSurname"},
    {operation_SetNativeSurname.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return IsPerson(s) ? SetPartOf<kNativeSurname, true>(s, a, 0) : SetPartOf<kNativeCompanyName, true>(s, a, 0);
     },
     "FullContact_SetNativeSurname"},
    {operation_NativeGivenName.Value(), NameOfFlags<kGivenNameKind | kNameFormatRequireNative>,
     "FullContact_NativeGivenName"},
    {operation_SetNativeGivenName.Value(), SetPartOf<kNativeGivenName, true>, "FullContact_SetNativeGivenName"},
    {operation_AddAddress.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FullContact_AddAddress(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "FullContact_AddAddress"},
    {operation_FullContact.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return s; }, "FullContact_FullContact"},
    {operation_IdentifyingName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FullContact_IdentifyingName(Ref(s)).Value(); },
     "FullContact_IdentifyingName"},
    {operation_SalutationName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Named(Ref(s), kSalutationNameKind); },
     "FullContact_SalutationName"},
    {operation_DisambiguatingInteger.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FullContact_DisambiguatingInteger(Ref(s)); },
     "FullContact_DisambiguatingInteger"},
    {operation_SetDisambiguatingInteger.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FullContact_SetDisambiguatingInteger(Ref(s), W(a.words[0]));
       return 0;
     },
     "FullContact_SetDisambiguatingInteger"},
    {kDisplayNameOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FullContact_DisplayName(Ref(s)).Value(); },
     "FullContact_DisplayName"},
    {kNameOperation.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Named(Ref(s), kFullNameKind); },
     "FullContact_Name"},
    {kSetNameOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FullContact_SetName(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "FullContact_SetName"},
    {operation_IsCompany.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IsCompanyCategory(FullContact_Category(Ref(s))); },
     "FullContact_IsCompany"},
    {operation_FindAddressByAttribute.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FullContact_FindAddressByAttribute(Ref(s), OperationNumber(W(a.words[0])), W(a.words[1]),
                                                 Ref(a.words[2]), int32_t(W(a.words[3])))
           .Value();
     },
     "FullContact_FindAddressByAttribute"},
    {kInitOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited initialization runs first, with the caller's parameters; the contact's own
       // extra data and flags are then set up on top of it.
       InheritedObjectMethod(kFullContactClass, s, kInitOperation, Arguments(a.words[0]));
       FullContact_Init(Ref(s));
       return 0;
     },
     "FullContact_Init"},
};
// The entries are built from the same table and first code that InstallFullContactRoutines uses.
// The two must stay in agreement, or an operation's code would not lead to its routine.
constexpr auto kEntries = MethodEntries(kMethods, kFullContactFirst);
constexpr CodeWord kFindFullContactByNameCode = kContactIntrinsicsFirst;

const NativeRoutine kFindFullContactByName = [](ArgumentWord collection, A a, uint32_t) -> ArgumentWord {
  return FindFullContactByName(Ref(collection), Ref(a.words[0])).Value();
};

}  // namespace

// The span refers to a constant with static storage, so it stays valid after the call.
std::span<const SystemMethod> FullContactOperations() { return kEntries; }

void InstallFullContactRoutines() {
  InstallMethods(kMethods, kFullContactFirst);
  InstallIntrinsic(kFindFullContactByNameCode, kFindFullContactByName, "FullContact_FindFullContactByName");
}

// Installs the routines first, so that the code entered in the table already has its routine.
void EnterFullContactIntrinsics(IntrinsicTable table) {
  InstallFullContactRoutines();
  EnterIntrinsic(table, intrinsic_FindFullContactByName, kFindFullContactByNameCode);
}
