#include "BuildingBlocks/Contacts/SimpleContact.h"

#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/SystemNameFormatter.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"

namespace {

constexpr uint32_t kWordOffset = 0;

TAVEL_SYSTEM_GLOBAL constinit RAMReference gCachedSimpleContact;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gCachedFullContact;

// The object's own name, by the operation every object answers.
RAMReference NameOf(RAMReference self) { return RAMReference(uint32_t(ObjectMethod(self.Value(), kNameOperation))); }

uint32_t Word(RAMReference self) { return ReadWordField(self, kWordOffset); }
void SetWord(RAMReference self, uint32_t word) {
  if (Word(self) != word) WriteWordField(self, kWordOffset, word);
}

bool NamesMatch(RAMReference simple, RAMReference full) {
  return !full.IsNil() && HasText_IsTextSimilar(NameOf(simple), FullContact_DisplayName(full));
}

// Names match, and the address text is empty or one of the full contact's
// addresses of the type has a similar full text.
bool NameAndAddressMatch(RAMReference simple, RAMReference full) {
  if (!NamesMatch(simple, full)) return false;
  RAMReference text = SimpleContact_AddressText(simple);
  if (!Text_HasCharacters(text)) return true;
  uint32_t type = SimpleContact_AddressType(simple);
  for (uint32_t i = 1, count = FullContact_CountByType(full, type); i <= count; ++i) {
    RAMReference address = FullContact_AddressInfoByTypeNear(full, nilObject, i, type);
    if (address.IsNil()) continue;
    std::u16string full = AddressInfo_FullAddress(address);
    Object_Destroy(address);
    if (HasText_IsTextSimilar(text, NewTextFromCharacters(full.data(), uint32_t(full.size())))) return true;
  }
  return false;
}

RAMReference FindMatchingFullContact(RAMReference simple) {
  RAMReference byName = FindFullContactByName(iContactsMasterList, NameOf(simple));
  if (NameAndAddressMatch(simple, byName)) return byName;
  // The list's search by address (FindContactFromInfo) belongs to the name
  // cards; without it only the name finds a contact.
  return nilObject;
}

}  // namespace

RAMReference NewSimpleContactNear(RAMReference near) {
  NewTextParameters empty;
  ArgumentWord parameters = ArgumentWord(&empty);
  RAMReference made =
      near.IsNil() ? Object_New(kSimpleContactClass, parameters) : Object_NewNear(kSimpleContactClass, near, parameters);
  SimpleContact_Init(made);
  return made;
}

void SimpleContact_Init(RAMReference self) { SimpleContact_SetCategory(self, 1); }

void SimpleContact_Finalize(RAMReference self) {
  if (self == gCachedSimpleContact) ClearMatchedContactPair();
}

uint32_t SimpleContact_Category(RAMReference self) { return (Word(self) >> 8) & 0xF; }
void SimpleContact_SetCategory(RAMReference self, uint32_t category) {
  SetWord(self, (Word(self) & ~0xF00u) | (category & 0xF) << 8);
}
uint32_t SimpleContact_AddressType(RAMReference self) { return Word(self) & 0xFF; }
void SimpleContact_SetAddressType(RAMReference self, uint32_t type) {
  SetWord(self, (Word(self) & ~0xFFu) | (type & 0xFF));
}

RAMReference SimpleContact_AddressText(RAMReference self) {
  RAMReference section = CopyTextSection(self, 1, kSectionSeparator);
  return Text_HasCharacters(section) ? section : nilObject;
}

void SimpleContact_SetAddressText(RAMReference self, RAMReference text) {
  ReplaceTextSection(self, 1, kSectionSeparator, text.IsNil() ? NewText() : text);
}

RAMReference SimpleContact_SortName(RAMReference self) {
  RAMReference stored = CopyTextSection(self, 2, kSectionSeparator);
  if (Text_HasCharacters(stored)) return stored;
  if (iDefaultNameFormatter.IsNil()) return nilObject;
  uint32_t category = SimpleContact_Category(self);
  RAMReference parts = SystemNameFormatter_ParseName(iDefaultNameFormatter, category, NameOf(self));
  return SystemNameFormatter_FormatNameParts(iDefaultNameFormatter, parts, kSortNameKind, category == 1);
}

void SimpleContact_SetSimpleContactSortName(RAMReference self, RAMReference name) {
  if (IsTextIdentical(name, SimpleContact_SortName(self))) return;
  ReplaceTextSection(self, 2, kSectionSeparator, name.IsNil() ? NewText() : name);
}

uint32_t SimpleContact_PhoneCount(RAMReference) { return 0; }

RAMReference SimpleContact_FullContact(RAMReference self) {
  if (!self.IsNil() && self == gCachedSimpleContact) return gCachedFullContact;
  RAMReference found = FindMatchingFullContact(self);
  gCachedSimpleContact = self;
  gCachedFullContact = found;
  return found;
}

void ClearMatchedContactPair() { gCachedSimpleContact = gCachedFullContact = nilObject; }
RAMReference MatchedFullContact() { return gCachedFullContact; }
