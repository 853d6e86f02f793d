// Class AddressInfo and its four subclasses: one address of a contact while
// somebody works with it. The object is a text: line 1 is the description,
// the lines after it the address's parts:
//   telephone  2 the number, 3 the extension, 4 the country code
//   postal     2 street, 3 city, 4 region, 5 postal code, 6 country,
//              7 company, 8 job title (a part's line feeds kept as
//              character 0, so that each part stays one line)
//   e-mail     2 user name, 3 domain
//   binary     only the description; the bytes are in a data object
// Fixed fields: a flags word (bits 3-0 type, 5-4 subtype, 8 unlisted,
// 9 auto-update, 11 hidden, 12 optimise for locale), the image, the
// contact, and the address CRC (its block's index in bits 31-24). The
// postal subclass adds the computed country and full address, the binary
// one its data kind and data object.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "AddressInfo.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kAddressInfoClass = AddressInfo_;
inline constexpr ClassNumber kTelephoneAddressInfoClass = TelephoneAddressInfo_;
inline constexpr ClassNumber kPostalAddressInfoClass = PostalAddressInfo_;
inline constexpr ClassNumber kEMailAddressInfoClass = EMailAddressInfo_;
inline constexpr ClassNumber kDataAddressInfoClass = DataAddressInfo_;

inline constexpr uint32_t kAddressInfoFixedWords = 4;
inline constexpr uint32_t kPostalAddressInfoFixedWords = 6;
inline constexpr uint32_t kDataAddressInfoFixedWords = 6;
// The fields as the class definition lays them out.
static_assert(_AddressInfo_addressFlags_fixedOffset_ == 0 && _AddressInfo_image_fixedOffset_ == 4 &&
              _AddressInfo_contact_fixedOffset_ == 8 && _AddressInfo_addressCRC_fixedOffset_ == 12 &&
              _PostalAddressInfo_postalCountry_fixedOffset_ == 16 &&
              _PostalAddressInfo_computedFullAddress_fixedOffset_ == 20 &&
              _DataAddressInfo_dataKind_fixedOffset_ == 16 && _DataAddressInfo_dataObject_fixedOffset_ == 20);

inline constexpr uint32_t kAddressUnlistedBit = 1u << 8;
inline constexpr uint32_t kAddressAutoUpdateBit = 1u << 9;
inline constexpr uint32_t kAddressHiddenBit = 1u << 11;
inline constexpr uint32_t kAddressOptimizeBit = 1u << 12;

// A new address object of the class near the object (nil: the current
// cluster), its text empty.
RAMReference NewAddressInfoNear(ClassNumber addressClass, RAMReference near);
// The class of each address type (6: telephone), none for others.
ClassNumber AddressInfoClassOfType(uint32_t type);

uint32_t AddressInfo_Flags(RAMReference self);
void AddressInfo_SetFlags(RAMReference self, uint32_t flags);
uint32_t AddressInfo_AddressType(RAMReference self);
void AddressInfo_SetAddressType(RAMReference self, uint32_t type);
uint32_t AddressInfo_AddressSubtype(RAMReference self);
void AddressInfo_SetAddressSubtype(RAMReference self, uint32_t subtype);
bool AddressInfo_Unlisted(RAMReference self);
void AddressInfo_SetUnlisted(RAMReference self, bool unlisted);
bool AddressInfo_AutoUpdate(RAMReference self);
void AddressInfo_SetAutoUpdate(RAMReference self, bool autoUpdate);
bool AddressInfo_OptimizeForLocale(RAMReference self);
void AddressInfo_SetOptimizeForLocale(RAMReference self, bool optimize);
RAMReference AddressInfo_Entity(RAMReference self);
void AddressInfo_SetEntity(RAMReference self, RAMReference contact);
uint32_t AddressInfo_AddressCRC(RAMReference self);
void AddressInfo_SetAddressCRC(RAMReference self, uint32_t crc);
uint32_t AddressInfo_Index(RAMReference self);

// Line n of the text, as stored.
std::u16string AddressInfo_AddressPart(RAMReference self, uint32_t n);
void AddressInfo_SetAddressPart(RAMReference self, uint32_t n, const std::u16string& text);
std::u16string AddressInfo_Description(RAMReference self);
void AddressInfo_SetDescription(RAMReference self, const std::u16string& text);
// With auto-update, the contact rewrites the address's block.
void AddressInfo_UpdateIfNecessary(RAMReference self);
// No characters beyond the description (a telephone: neither number nor
// extension; an e-mail address: no user name).
bool AddressInfo_Empty(RAMReference self);
// The address as one text: a telephone's global form (country code, a tab,
// the number; empty without a country code), the postal layout, an e-mail
// address; empty for others.
std::u16string AddressInfo_FullAddress(RAMReference self);

// Makes the description unique among the contact's other addresses ("Home"
// becomes "Home 2", "Home 9" "Home 10"); the address is taken out of the
// contact and added back, so it becomes the last. False, and nothing
// changed, when the description was unique or the contact does not hold
// the address.
bool AddressInfo_MakeUniqueDescription(RAMReference self, RAMReference contact);

// Telephones.
std::u16string TelephoneAddressInfo_Telephone(RAMReference self);
void TelephoneAddressInfo_SetTelephone(RAMReference self, const std::u16string& text);
std::u16string TelephoneAddressInfo_Extension(RAMReference self);
void TelephoneAddressInfo_SetExtension(RAMReference self, const std::u16string& text);
std::u16string TelephoneAddressInfo_CountryCode(RAMReference self);
void TelephoneAddressInfo_SetCountryCode(RAMReference self, const std::u16string& text);

// Postal addresses: the parts read with their line feeds.
enum PostalLine : uint32_t {
  kStreetLine = 2,
  kCityLine = 3,
  kRegionLine = 4,
  kPostalCodeLine = 5,
  kCountryLine = 6,
  kCompanyLine = 7,
  kJobTitleLine = 8,
};
std::u16string PostalAddressInfo_Part(RAMReference self, PostalLine line);
void PostalAddressInfo_SetPart(RAMReference self, PostalLine line, const std::u16string& text);
// Street, city, region and (with includeCode) postal code, laid out by
// iDefaultPostalAddressFormatter (by the built-in separators without one).
std::u16string PostalAddressInfo_AddressExceptCountry(RAMReference self, bool includeCode);

// E-mail addresses.
std::u16string EMailAddressInfo_AddressText(RAMReference self);
// Line feeds go; a text with "@" gives the user name before it and, when
// not empty, the domain after it.
void EMailAddressInfo_SetAddressText(RAMReference self, std::u16string text);

// Binary addresses: the data kind and the bytes of the data object.
uint32_t DataAddressInfo_DataKind(RAMReference self);
void DataAddressInfo_SetDataKind(RAMReference self, uint32_t kind);
std::vector<uint8_t> DataAddressInfo_AddressData(RAMReference self);
void DataAddressInfo_SetAddressData(RAMReference self, const std::vector<uint8_t>& bytes);

// Bit 11: the address is hidden.
bool AddressInfo_Visible(RAMReference self);
void AddressInfo_SetVisible(RAMReference self, bool visible);

std::span<const SystemMethod> AddressInfoOperations();
std::span<const SystemMethod> TelephoneAddressInfoOperations();
std::span<const SystemMethod> PostalAddressInfoOperations();
std::span<const SystemMethod> EMailAddressInfoOperations();
std::span<const SystemMethod> DataAddressInfoOperations();
// The routines of the five address classes.
void InstallAddressInfoRoutines();
