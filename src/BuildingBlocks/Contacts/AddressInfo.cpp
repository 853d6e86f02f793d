#include "BuildingBlocks/Contacts/AddressInfo.h"

#include <algorithm>

#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/FullContactBlocks.h"
#include "BuildingBlocks/Contacts/PostalAddressFormatter.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

using namespace contact_blocks;

namespace {

constexpr uint32_t kFlagsOffset = 0, kImageOffset = 4, kContactOffset = 8, kCRCOffset = 12;
constexpr uint32_t kDataKindOffset = 16, kDataObjectOffset = 20;
constexpr ClassNumber kDataObjectClass{1};

std::vector<std::u16string> Lines(RAMReference self) {
  std::u16string text = TextCharacters(self);
  std::vector<std::u16string> lines;
  size_t at = 0;
  for (;;) {
    size_t end = text.find(u'\n', at);
    lines.push_back(text.substr(at, end == std::u16string::npos ? std::u16string::npos : end - at));
    if (end == std::u16string::npos) break;
    at = end + 1;
  }
  return lines;
}

std::u16string Joined(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? u"\n" : u"") + lines[i];
  return text;
}

std::u16string WithLineFeeds(std::u16string text) {
  std::replace(text.begin(), text.end(), u'\0', u'\n');
  return text;
}

void SetFlagBit(RAMReference self, uint32_t bit, bool on) {
  uint32_t flags = AddressInfo_Flags(self);
  AddressInfo_SetFlags(self, on ? flags | bit : flags & ~bit);
}

// The name of the dialing country of the current location, nil without one.
RAMReference CurrentCountryName() {
  if (iCurrentDialingLocation.IsNil()) return nilObject;
  RAMReference country(uint32_t(ObjectMethod(iCurrentDialingLocation.Value(), system_services::kDialingCountryOperation)));
  if (country.IsNil()) return nilObject;
  return RAMReference(uint32_t(ObjectMethod(country.Value(), kNameOperation)));
}

// The next name in the order names are made unique: trailing digits count
// up (with carry), a name without them gets " 2".
std::u16string NextDescription(std::u16string text) {
  size_t position = text.size();
  while (position > 0 && text[position - 1] >= u'0' && text[position - 1] <= u'9') {
    if (text[position - 1] != u'9') {
      ++text[position - 1];
      return text;
    }
    text[--position] = u'0';
  }
  if (position < text.size()) return text.insert(position, u"1");
  return text + u" 2";
}

}  // namespace

RAMReference NewAddressInfoNear(ClassNumber addressClass, RAMReference near) {
  NewTextParameters empty;
  ArgumentWord parameters = ArgumentWord(&empty);
  return near.IsNil() ? Object_New(addressClass, parameters) : Object_NewNear(addressClass, near, parameters);
}

ClassNumber AddressInfoClassOfType(uint32_t type) {
  switch (type) {
    case kTelephoneAddressType:
    case kFaxAddressType: return kTelephoneAddressInfoClass;
    case kPostalAddressType: return kPostalAddressInfoClass;
    case kEMailAddressType: return kEMailAddressInfoClass;
    case kBinaryAddressType: return kDataAddressInfoClass;
    default: return ClassNumber(0);
  }
}

uint32_t AddressInfo_Flags(RAMReference self) { return ReadWordField(self, kFlagsOffset); }
void AddressInfo_SetFlags(RAMReference self, uint32_t flags) {
  if (AddressInfo_Flags(self) != flags) WriteWordField(self, kFlagsOffset, flags);
}
uint32_t AddressInfo_AddressType(RAMReference self) { return AddressInfo_Flags(self) & 0xF; }
void AddressInfo_SetAddressType(RAMReference self, uint32_t type) {
  AddressInfo_SetFlags(self, (AddressInfo_Flags(self) & ~0xFu) | (type & 0xF));
}
uint32_t AddressInfo_AddressSubtype(RAMReference self) { return (AddressInfo_Flags(self) >> 4) & 3; }
void AddressInfo_SetAddressSubtype(RAMReference self, uint32_t subtype) {
  AddressInfo_SetFlags(self, (AddressInfo_Flags(self) & ~0x30u) | (subtype & 3) << 4);
}
bool AddressInfo_Unlisted(RAMReference self) { return (AddressInfo_Flags(self) & kAddressUnlistedBit) != 0; }
void AddressInfo_SetUnlisted(RAMReference self, bool unlisted) {
  if (AddressInfo_Unlisted(self) == unlisted) return;
  SetFlagBit(self, kAddressUnlistedBit, unlisted);
  AddressInfo_UpdateIfNecessary(self);
}
bool AddressInfo_AutoUpdate(RAMReference self) { return (AddressInfo_Flags(self) & kAddressAutoUpdateBit) != 0; }
void AddressInfo_SetAutoUpdate(RAMReference self, bool autoUpdate) {
  SetFlagBit(self, kAddressAutoUpdateBit, autoUpdate);
}
bool AddressInfo_OptimizeForLocale(RAMReference self) { return (AddressInfo_Flags(self) & kAddressOptimizeBit) != 0; }
void AddressInfo_SetOptimizeForLocale(RAMReference self, bool optimize) {
  SetFlagBit(self, kAddressOptimizeBit, optimize);
}
RAMReference AddressInfo_Entity(RAMReference self) { return ReadReferenceField(self, kContactOffset); }
void AddressInfo_SetEntity(RAMReference self, RAMReference contact) {
  WriteReferenceField(self, kContactOffset, contact);
}
uint32_t AddressInfo_AddressCRC(RAMReference self) { return ReadWordField(self, kCRCOffset); }
void AddressInfo_SetAddressCRC(RAMReference self, uint32_t crc) { WriteWordField(self, kCRCOffset, crc); }
uint32_t AddressInfo_Index(RAMReference self) { return AddressInfo_AddressCRC(self) >> 24; }

std::u16string AddressInfo_AddressPart(RAMReference self, uint32_t n) {
  std::vector<std::u16string> lines = Lines(self);
  return n >= 1 && n <= lines.size() ? lines[n - 1] : std::u16string();
}

void AddressInfo_SetAddressPart(RAMReference self, uint32_t n, const std::u16string& text) {
  if (n == 0) return;
  std::vector<std::u16string> lines = Lines(self);
  if (lines.size() < n) lines.resize(n);
  // A part is one line: a line feed in it would shift every later part.
  lines[n - 1] = PostalPartForStoring(text);
  std::u16string joined = Joined(lines);
  ReplaceTextWithCharacters(self, joined.data(), uint32_t(joined.size()));
}

std::u16string AddressInfo_Description(RAMReference self) { return AddressInfo_AddressPart(self, 1); }
void AddressInfo_SetDescription(RAMReference self, const std::u16string& text) {
  AddressInfo_SetAddressPart(self, 1, text);
  AddressInfo_UpdateIfNecessary(self);
}

void AddressInfo_UpdateIfNecessary(RAMReference self) {
  RAMReference contact = AddressInfo_Entity(self);
  if (AddressInfo_AutoUpdate(self) && !contact.IsNil()) FullContact_ChangedAddress(contact, self);
}

bool AddressInfo_Empty(RAMReference self) {
  switch (AddressInfo_AddressType(self)) {
    case kTelephoneAddressType:
      return TelephoneAddressInfo_Telephone(self).empty() && TelephoneAddressInfo_Extension(self).empty();
    case kEMailAddressType: return AddressInfo_AddressPart(self, 2).empty();
    default: {
      std::vector<std::u16string> lines = Lines(self);
      return std::all_of(lines.begin() + std::min<size_t>(1, lines.size()), lines.end(),
                         [](const std::u16string& line) { return line.empty(); });
    }
  }
}

std::u16string AddressInfo_FullAddress(RAMReference self) {
  switch (AddressInfo_AddressType(self)) {
    case kTelephoneAddressType: {
      std::u16string code = TelephoneAddressInfo_CountryCode(self);
      return code.empty() ? code : code + u"\t" + TelephoneAddressInfo_Telephone(self);
    }
    case kPostalAddressType: {
      uint32_t subtype = AddressInfo_AddressSubtype(self);
      if (subtype == kWebSubtype || subtype == kNoteSubtype) return PostalAddressInfo_Part(self, kStreetLine);
      std::vector<std::u16string> parts = {PostalAddressInfo_Part(self, kCompanyLine),
                                           PostalAddressInfo_Part(self, kJobTitleLine),
                                           PostalAddressInfo_AddressExceptCountry(self, true)};
      std::u16string country = PostalAddressInfo_Part(self, kCountryLine);
      if (!country.empty()) {
        RAMReference current = CurrentCountryName();
        if (current.IsNil() || !HasText_IsTextSimilar(NewTextOfCharacters(country), current)) parts.push_back(country);
      }
      std::u16string text;
      for (const std::u16string& part : parts)
        if (!part.empty()) text += (text.empty() ? u"" : u"\n") + part;
      return text;
    }
    case kEMailAddressType: return EMailAddressInfo_AddressText(self);
    default: return u"";
  }
}

std::u16string TelephoneAddressInfo_Telephone(RAMReference self) { return AddressInfo_AddressPart(self, 2); }
void TelephoneAddressInfo_SetTelephone(RAMReference self, const std::u16string& text) {
  AddressInfo_SetAddressPart(self, 2, text);
  AddressInfo_UpdateIfNecessary(self);
}
std::u16string TelephoneAddressInfo_Extension(RAMReference self) { return AddressInfo_AddressPart(self, 3); }
void TelephoneAddressInfo_SetExtension(RAMReference self, const std::u16string& text) {
  AddressInfo_SetAddressPart(self, 3, text);
  AddressInfo_UpdateIfNecessary(self);
}
std::u16string TelephoneAddressInfo_CountryCode(RAMReference self) { return AddressInfo_AddressPart(self, 4); }
void TelephoneAddressInfo_SetCountryCode(RAMReference self, const std::u16string& text) {
  AddressInfo_SetAddressPart(self, 4, text);
  AddressInfo_UpdateIfNecessary(self);
}

std::u16string PostalAddressInfo_Part(RAMReference self, PostalLine line) {
  return WithLineFeeds(AddressInfo_AddressPart(self, line));
}
void PostalAddressInfo_SetPart(RAMReference self, PostalLine line, const std::u16string& text) {
  AddressInfo_SetAddressPart(self, line, text);
  AddressInfo_UpdateIfNecessary(self);
}

std::u16string PostalAddressInfo_AddressExceptCountry(RAMReference self, bool includeCode) {
  PostalParts parts{PostalAddressInfo_Part(self, kStreetLine), PostalAddressInfo_Part(self, kCityLine),
                    PostalAddressInfo_Part(self, kRegionLine),
                    includeCode ? PostalAddressInfo_Part(self, kPostalCodeLine) : u""};
  return FormatPostalLayout(1, BuiltInPostalSeparators(1), parts);
}

std::u16string EMailAddressInfo_AddressText(RAMReference self) {
  std::u16string user = AddressInfo_AddressPart(self, 2), domain = AddressInfo_AddressPart(self, 3);
  return domain.empty() ? user : user + u"@" + domain;
}

void EMailAddressInfo_SetAddressText(RAMReference self, std::u16string text) {
  text.erase(std::remove(text.begin(), text.end(), u'\n'), text.end());
  size_t at = text.find(u'@');
  if (at != std::u16string::npos) {
    std::u16string domain = text.substr(at + 1);
    if (!domain.empty()) AddressInfo_SetAddressPart(self, 3, domain);
    text.erase(at);
  }
  AddressInfo_SetAddressPart(self, 2, text);
  AddressInfo_UpdateIfNecessary(self);
}

uint32_t DataAddressInfo_DataKind(RAMReference self) { return ReadWordField(self, kDataKindOffset); }
void DataAddressInfo_SetDataKind(RAMReference self, uint32_t kind) { WriteWordField(self, kDataKindOffset, kind); }

std::vector<uint8_t> DataAddressInfo_AddressData(RAMReference self) {
  RAMReference data = ReadReferenceField(self, kDataObjectOffset);
  if (data.IsNil()) return {};
  std::vector<uint8_t> bytes(Object_ExtraSize(data));
  if (!bytes.empty()) Board::ReadBytes(Object_PeekExtra(data), bytes.data(), uint32_t(bytes.size()));
  return bytes;
}

void DataAddressInfo_SetAddressData(RAMReference self, const std::vector<uint8_t>& bytes) {
  RAMReference data = ReadReferenceField(self, kDataObjectOffset);
  if (data.IsNil()) {
    data = Object_NewNear(kDataObjectClass, self, 0);
    WriteReferenceField(self, kDataObjectOffset, data);
  }
  Object_SetExtraSize(data, uint32_t(bytes.size()));
  if (bytes.empty()) return;
  Address extra = Object_BeginModifyExtra(data);
  Board::WriteBytes(extra, bytes.data(), uint32_t(bytes.size()));
  Object_EndModifyExtra(data);
}

bool AddressInfo_MakeUniqueDescription(RAMReference self, RAMReference contact) {
  uint32_t index = FullContact_AddressIndex(contact, self);
  if (index == 0) return false;
  FullContact_RemoveAddress(contact, index);
  std::vector<std::u16string> others;
  for (uint32_t n = 1, count = FullContact_InternalCount(contact); n <= count; ++n) {
    RAMReference other = FullContact_AddressInfoNear(contact, nilObject, n);
    if (other.IsNil()) continue;
    others.push_back(AddressInfo_Description(other));
    Object_Destroy(other);
  }
  std::u16string description = AddressInfo_Description(self);
  bool changed = false;
  while (std::find(others.begin(), others.end(), description) != others.end()) {
    description = NextDescription(description);
    changed = true;
  }
  if (changed) AddressInfo_SetAddressPart(self, 1, description);
  FullContact_AddAddress(contact, self);
  return changed;
}
