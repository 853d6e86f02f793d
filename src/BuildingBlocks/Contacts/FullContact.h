// Class FullContact: the stored record behind one name card. Its fixed
// fields are a flags word and the attachment list; its name parts and
// addresses are the packed blocks of its extra data (FullContactBlocks.h).
//
// The flags word:
//   31-28 category (1 person, 2 company, 5 group, 6 service)
//   23 user edited, 22 needs an install entry, 21 cannot be deleted,
//   20 empty (every address is empty; names do not count),
//   19-16 disambiguating integer, 15-8 name checksum,
//   7-0 the number of address blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "FullContact.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kFullContactClass = FullContact_;
inline constexpr uint32_t kFullContactFixedWords = 2;
inline constexpr uint32_t kFullContactFlagsOffset = 0;
inline constexpr uint32_t kFullContactAttachmentsOffset = 4;
inline constexpr uint32_t kFullContactInitialExtraSize = 4;
static_assert(kFullContactFlagsOffset == _FullContact_flags_fixedOffset_ &&
              kFullContactAttachmentsOffset == _FullContact_attachments_fixedOffset_);

inline constexpr uint32_t kCategoryPerson = 1;
inline constexpr uint32_t kCategoryCompany = 2;
inline constexpr uint32_t kCategoryGroup = 5;
inline constexpr uint32_t kCategoryService = 6;

inline constexpr uint32_t kFullContactUserEditedBit = 1u << 23;
inline constexpr uint32_t kFullContactNeedsInstallEntryBit = 1u << 22;
inline constexpr uint32_t kFullContactCannotDeleteBit = 1u << 21;
inline constexpr uint32_t kFullContactEmptyBit = 1u << 20;
// The most address blocks the count field can say.
inline constexpr uint32_t kMostAddressBlocks = 255;

uint32_t FullContact_Flags(RAMReference self);
void FullContact_SetFlags(RAMReference self, uint32_t flags);

// The new contact: the one-word name block, a person, empty, no addresses.
void FullContact_Init(RAMReference self);

uint32_t FullContact_Category(RAMReference self);
// Keeps the low 4 bits of the category.
void FullContact_SetCategory(RAMReference self, uint32_t category);
bool FullContact_Empty(RAMReference self);
uint32_t FullContact_InternalCount(RAMReference self);
// Bits 19-16: a value above 15 stays 15, so that a seventeenth namesake
// keeps a number rather than reading as unique.
uint32_t FullContact_DisambiguatingInteger(RAMReference self);
void FullContact_SetDisambiguatingInteger(RAMReference self, uint32_t n);
uint32_t FullContact_NameChecksum(RAMReference self);
void FullContact_SetNameChecksum(RAMReference self, uint32_t checksum);

// Name parts 1 to 15; other parts read as nothing and store nothing.
// Storing a part recomputes the name checksum.
std::optional<std::u16string> FullContact_NamePart(RAMReference self, uint32_t part);
void FullContact_SetNamePart(RAMReference self, uint32_t part, const std::u16string& text);

// Address blocks. Types 1 telephone, 2 postal, 3 e-mail, 4 binary, 6 fax.
// AddNewAddress answers the new block's index, 0 when the contact holds as
// many as its count can say.
uint32_t FullContact_AddNewAddress(RAMReference self, uint32_t type);
// Removes block `index` (1 to the count); the empty flag follows what is
// left.
void FullContact_RemoveAddress(RAMReference self, uint32_t index);
// The blocks of either type in the filter's low two bytes (6: faxes, a
// telephone block of the fax subtype; 1 takes faxes too); 0 counts all.
uint32_t FullContact_CountByType(RAMReference self, uint32_t filter);
// The block index of the filter's n-th match, 0 when there is none.
uint32_t FullContact_MapIndexWithFilter(RAMReference self, uint32_t n, uint32_t filter);
// Whether every address block is empty.
bool FullContact_AddressesAreEmpty(RAMReference self);
// The block that an address object's CRC names, 0 when none matches.
uint32_t FullContact_IndexFromCRC(RAMReference self, uint32_t crc);

// The name guessed from an address text for a contact without a name: the
// user name of an e-mail address with each "_" or "." a space and each
// word capitalised. A text without "@", or beginning with it, is kept
// whole; a user name that does not begin with a letter is kept as it is.
std::u16string BestGuessName(std::u16string text);

// Formatted names, asked of iDefaultNameFormatter (nil without one): Name
// is the full name (format flags 1).
RAMReference FullContact_FormattedName(RAMReference self, uint32_t flags);
RAMReference FullContact_Name(RAMReference self);
// Bits 15-8 of the text CRC of the name's comparable form.
uint32_t NameChecksumOf(RAMReference name);
void FullContact_UpdateNameChecksum(RAMReference self);
// The first full contact of the list whose stored checksum matches the
// name's and whose name is similar; nil for an empty name. The list holds
// full contacts (a letter list of the master list).
RAMReference FindFullContactByName(RAMReference list, RAMReference name);
// The contact's letter list: the sort order's ContactListIndex of the sort
// name, 1 without a sort order.
uint32_t FullContact_LetterIndex(RAMReference self);

// Address objects. AddressInfoNear builds address `index` near `near`; the
// filter form counts only the filter's matches. The caller owns the object.
RAMReference FullContact_AddressInfoNear(RAMReference self, RAMReference near, uint32_t index);
RAMReference FullContact_AddressInfoByTypeNear(RAMReference self, RAMReference near, uint32_t index, uint32_t filter);
// Stores an object of one of the four address classes in a new block; an
// object of any other class is not added.
void FullContact_AddAddress(RAMReference self, RAMReference address);
// Rewrites the block the object's CRC finds; false when none matches.
bool FullContact_ChangedAddress(RAMReference self, RAMReference address);
uint32_t FullContact_AddressIndex(RAMReference self, RAMReference address);
void FullContact_RemoveAddressInfo(RAMReference self, RAMReference address);

// The number a telephone text is matched by: its decimal digits, the last
// seven when there are more, read as a signed number (through the default
// number formatter); 0 when they spell none. Numbers that differ only in
// the area or country code therefore match.
int32_t ParsePhoneNumber(RAMReference text);
// The first address the filter takes whose attribute (the address
// operation, FullAddress or AddressText) is similar to the text, as a new
// address object near the contact; with a main number (not 0) a telephone
// address matches when its number's key is that number. Nil when none does.
RAMReference FullContact_FindAddressByAttribute(RAMReference self, OperationNumber attribute, uint32_t filter,
                                                RAMReference text, int32_t mainNumber);

// Names with the empty-name rule: without a formatted name, the full
// address of address 1 (IdentifyingName guesses a name from it).
RAMReference FullContact_IdentifyingName(RAMReference self);
RAMReference FullContact_DisplayName(RAMReference self);

// Gives the contact the number that tells it from its namesakes in its
// letter list (sorted by name, so namesakes are neighbours): 0 without an
// identically named neighbour, one more than the largest neighbour's when a
// neighbour has the contact's own number, else its number unchanged.
void FullContact_DisambiguateDisplayNameInList(RAMReference self, RAMReference letterList);

// The whole name, one part a line (parts 1 to 15), and the setter that
// stores line n as part n.
RAMReference FullContact_AllNameParts(RAMReference self);
void FullContact_SetAllNameParts(RAMReference self, RAMReference parts);
// SetName: the formatter's parse of the text; without a formatter the text
// is the native surname (a person) or the native company name.
void FullContact_SetName(RAMReference self, RAMReference name);
// Stores a name part through the formatter where there is one.
void FullContact_EnterNamePart(RAMReference self, uint32_t part, RAMReference text);

std::span<const SystemMethod> FullContactOperations();
void InstallFullContactRoutines();
// FindFullContactByName, entered in the intrinsic table by its number.
void EnterFullContactIntrinsics(IntrinsicTable table);
