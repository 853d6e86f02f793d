#include "BuildingBlocks/Contacts/AddressInfo.h"

#include <algorithm>

#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/FullContactBlocks.h"
#include "BuildingBlocks/Contacts/ContactsRoutines.h"
#include "BuildingBlocks/Contacts/PostalAddressFormatter.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "BuildingBlocks/Contacts/ContactsCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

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
  return PostalAddressFormatter_FormatPostalAddress(iDefaultPostalAddressFormatter, self, includeCode);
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
    RAMReference other = FullContact_AddressInfoNear(contact, InternalTransientCluster(), n);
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

bool AddressInfo_Visible(RAMReference self) { return (AddressInfo_Flags(self) & kAddressHiddenBit) == 0; }
void AddressInfo_SetVisible(RAMReference self, bool visible) { SetFlagBit(self, kAddressHiddenBit, !visible); }

namespace {

using namespace native_routine_table;
using namespace contact_code_words;

ArgumentWord TextOf(const std::u16string& characters) { return NewTextOfCharacters(characters).Value(); }
std::u16string CharactersOf(ArgumentWord text) { return TextCharacters(Ref(text)); }
bool Flag(ArgumentWord word) { return uint8_t(word) != 0; }

// A line of the text and its setter, which then updates the contact.
template <uint32_t kLine>
ArgumentWord LineOf(ArgumentWord s, A, uint32_t) {
  return TextOf(AddressInfo_AddressPart(Ref(s), kLine));
}
template <uint32_t kLine>
ArgumentWord SetLineOf(ArgumentWord s, A a, uint32_t) {
  AddressInfo_SetAddressPart(Ref(s), kLine, CharactersOf(a.words[0]));
  AddressInfo_UpdateIfNecessary(Ref(s));
  return 0;
}
// A postal part, read with its line feeds.
template <PostalLine kLine>
ArgumentWord PostalPartOf(ArgumentWord s, A, uint32_t) {
  return TextOf(PostalAddressInfo_Part(Ref(s), kLine));
}
template <PostalLine kLine>
ArgumentWord SetPostalPartOf(ArgumentWord s, A a, uint32_t) {
  PostalAddressInfo_SetPart(Ref(s), kLine, CharactersOf(a.words[0]));
  return 0;
}

ArgumentWord EmptyOf(ArgumentWord s, A, uint32_t) { return AddressInfo_Empty(Ref(s)); }
ArgumentWord FullAddressOf(ArgumentWord s, A, uint32_t) { return TextOf(AddressInfo_FullAddress(Ref(s))); }

constexpr ContactMethod kAddressMethods[] = {
    {operation_Empty.Value(), EmptyOf, "AddressInfo_Empty", "TelephoneAddressInfo_Empty"},
    {operation_Visible.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AddressInfo_Visible(Ref(s)); }, "AddressInfo_Visible"},
    {operation_SetVisible.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AddressInfo_SetVisible(Ref(s), Flag(a.words[0]));
       return 0;
     },
     "AddressInfo_SetVisible"},
    {operation_SetEntity.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AddressInfo_SetEntity(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "AddressInfo_SetEntity"},
    {operation_FullAddress.Value(), FullAddressOf, "AddressInfo_FullAddress", "TelephoneAddressInfo_FullAddress"},
    {operation_Description.Value(), LineOf<1>, "AddressInfo_Description"},
    {operation_SetDescription.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AddressInfo_SetDescription(Ref(s), CharactersOf(a.words[0]));
       return 0;
     },
     "AddressInfo_SetDescription"},
    {operation_Index.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AddressInfo_Index(Ref(s)); },
     "AddressInfo_Index"},
    {operation_OptimizeForLocale.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AddressInfo_OptimizeForLocale(Ref(s)); },
     "AddressInfo_OptimizeForLocale"},
    {operation_SetOptimizeForLocale.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AddressInfo_SetOptimizeForLocale(Ref(s), Flag(a.words[0]));
       return 0;
     },
     "AddressInfo_SetOptimizeForLocale"},
    {operation_MakeUniqueDescription.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return AddressInfo_MakeUniqueDescription(Ref(s), Ref(a.words[0]));
     },
     "AddressInfo_MakeUniqueDescription"},
    {operation_Unlisted.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AddressInfo_Unlisted(Ref(s)); }, "AddressInfo_Unlisted"},
    {operation_SetUnlisted.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AddressInfo_SetUnlisted(Ref(s), Flag(a.words[0]));
       return 0;
     },
     "AddressInfo_SetUnlisted"},
    {operation_AddressSubtype.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AddressInfo_AddressSubtype(Ref(s)); },
     "AddressInfo_AddressSubtype"},
    {operation_SetAddressSubtype.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AddressInfo_SetAddressSubtype(Ref(s), W(a.words[0]));
       return 0;
     },
     "AddressInfo_SetAddressSubtype"},
    {operation_AddressType.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AddressInfo_AddressType(Ref(s)); },
     "AddressInfo_AddressType"},
    {operation_SetAddressType.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AddressInfo_SetAddressType(Ref(s), W(a.words[0]));
       return 0;
     },
     "AddressInfo_SetAddressType"},
    {operation_AutoUpdate.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AddressInfo_AutoUpdate(Ref(s)); },
     "AddressInfo_AutoUpdate"},
    {operation_SetAutoUpdate.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AddressInfo_SetAutoUpdate(Ref(s), Flag(a.words[0]));
       return 0;
     },
     "AddressInfo_SetAutoUpdate"},
    {operation_UpdateIfNecessary.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AddressInfo_UpdateIfNecessary(Ref(s));
       return 0;
     },
     "AddressInfo_UpdateIfNecessary"},
    {operation_AddressPart.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TextOf(AddressInfo_AddressPart(Ref(s), W(a.words[0]))); },
     "AddressInfo_AddressPart"},
    {operation_SetAddressPart.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AddressInfo_SetAddressPart(Ref(s), W(a.words[0]), CharactersOf(a.words[1]));
       return 0;
     },
     "AddressInfo_SetAddressPart"},
    // The CRC field's accessors, which the image makes itself.
    {operation_AddressCRC.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AddressInfo_AddressCRC(Ref(s)); }, nullptr},
    {operation_SetAddressCRC.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AddressInfo_SetAddressCRC(Ref(s), W(a.words[0]));
       return 0;
     },
     nullptr},
};

// Lines 2 to 4; the country code needs no update of its own (the contact
// keeps it with the number).
constexpr ContactMethod kTelephoneMethods[] = {
    {operation_Telephone.Value(), LineOf<2>, "TelephoneAddressInfo_Telephone"},
    {operation_SetTelephone.Value(), SetLineOf<2>, "TelephoneAddressInfo_SetTelephone"},
    {operation_Extension.Value(), LineOf<3>, "TelephoneAddressInfo_Extension"},
    {operation_SetExtension.Value(), SetLineOf<3>, "TelephoneAddressInfo_SetExtension"},
    {operation_CountryCode.Value(), LineOf<4>, "TelephoneAddressInfo_CountryCode"},
    {operation_SetCountryCode.Value(), SetLineOf<4>, "TelephoneAddressInfo_SetCountryCode"},
};

constexpr ContactMethod kPostalMethods[] = {
    {operation_FullAddress.Value(), FullAddressOf, "PostalAddressInfo_FullAddress"},
    {operation_JobTitle.Value(), PostalPartOf<kJobTitleLine>, "PostalAddressInfo_JobTitle"},
    {operation_SetJobTitle.Value(), SetPostalPartOf<kJobTitleLine>, "PostalAddressInfo_SetJobTitle"},
    {operation_CompanyName.Value(), PostalPartOf<kCompanyLine>, "PostalAddressInfo_CompanyName"},
    {operation_SetCompanyName.Value(), SetPostalPartOf<kCompanyLine>, "PostalAddressInfo_SetCompanyName"},
    {operation_StreetAddress.Value(), PostalPartOf<kStreetLine>, "PostalAddressInfo_StreetAddress"},
    {operation_SetStreetAddress.Value(), SetPostalPartOf<kStreetLine>, "PostalAddressInfo_SetStreetAddress"},
    {operation_City.Value(), PostalPartOf<kCityLine>, "PostalAddressInfo_City"},
    {operation_SetCity.Value(), SetPostalPartOf<kCityLine>, "PostalAddressInfo_SetCity"},
    {operation_PostalCode.Value(), PostalPartOf<kPostalCodeLine>, "PostalAddressInfo_PostalCode"},
    {operation_SetPostalCode.Value(), SetPostalPartOf<kPostalCodeLine>, "PostalAddressInfo_SetPostalCode"},
    {operation_PostalRegion.Value(), PostalPartOf<kRegionLine>, "PostalAddressInfo_PostalRegion"},
    {operation_SetPostalRegion.Value(), SetPostalPartOf<kRegionLine>, "PostalAddressInfo_SetPostalRegion"},
    {operation_CountryName.Value(), PostalPartOf<kCountryLine>, "PostalAddressInfo_CountryName"},
    {operation_SetCountryName.Value(), SetPostalPartOf<kCountryLine>, "PostalAddressInfo_SetCountryName"},
    {operation_AddressExceptCountry.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextOf(PostalAddressInfo_AddressExceptCountry(Ref(s), Flag(a.words[0])));
     },
     "PostalAddressInfo_AddressExceptCountry"},
};

constexpr ContactMethod kEMailMethods[] = {
    {operation_Empty.Value(), EmptyOf, "EMailAddressInfo_Empty"},
    {operation_FullAddress.Value(), FullAddressOf, "EMailAddressInfo_FullAddress"},
    {operation_AddressText.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextOf(EMailAddressInfo_AddressText(Ref(s))); },
     "EMailAddressInfo_AddressText"},
    {operation_SetAddressText.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       EMailAddressInfo_SetAddressText(Ref(s), CharactersOf(a.words[0]));
       return 0;
     },
     "EMailAddressInfo_SetAddressText"},
    {operation_UserName.Value(), LineOf<2>, "EMailAddressInfo_UserName"},
    {operation_SetUserName.Value(), SetLineOf<2>, "EMailAddressInfo_SetUserName"},
    {operation_DomainName.Value(), LineOf<3>, "EMailAddressInfo_DomainName"},
    {operation_SetDomainName.Value(), SetLineOf<3>, "EMailAddressInfo_SetDomainName"},
};

constexpr ContactMethod kDataMethods[] = {
    {operation_AddressSize.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(DataAddressInfo_AddressData(Ref(s)).size()); },
     "DataAddressInfo_AddressSize"},
    // The kind field's accessors, which the image makes itself.
    {operation_DataKind.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DataAddressInfo_DataKind(Ref(s)); }, nullptr},
    {operation_SetDataKind.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DataAddressInfo_SetDataKind(Ref(s), W(a.words[0]));
       return 0;
     },
     nullptr},
};

constexpr auto kAddressEntries = MethodEntries(kAddressMethods, kAddressInfoFirst);
constexpr auto kTelephoneEntries = MethodEntries(kTelephoneMethods, kTelephoneAddressInfoFirst);
constexpr auto kPostalEntries = MethodEntries(kPostalMethods, kPostalAddressInfoFirst);
constexpr auto kEMailEntries = MethodEntries(kEMailMethods, kEMailAddressInfoFirst);
constexpr auto kDataEntries = MethodEntries(kDataMethods, kDataAddressInfoFirst);

}  // namespace

std::span<const SystemMethod> AddressInfoOperations() { return kAddressEntries; }
std::span<const SystemMethod> TelephoneAddressInfoOperations() { return kTelephoneEntries; }
std::span<const SystemMethod> PostalAddressInfoOperations() { return kPostalEntries; }
std::span<const SystemMethod> EMailAddressInfoOperations() { return kEMailEntries; }
std::span<const SystemMethod> DataAddressInfoOperations() { return kDataEntries; }

void InstallAddressInfoRoutines() {
  InstallMethods(kAddressMethods, kAddressInfoFirst);
  InstallMethods(kTelephoneMethods, kTelephoneAddressInfoFirst);
  InstallMethods(kPostalMethods, kPostalAddressInfoFirst);
  InstallMethods(kEMailMethods, kEMailAddressInfoFirst);
  InstallMethods(kDataMethods, kDataAddressInfoFirst);
}
