#include "Applications/Phone/HasPhoneLabel.h"

#include "Applications/Phone/PhoneCodeWords.h"
#include "Applications/Phone/PhoneFields.h"
#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/FullContactBlocks.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"

using namespace phone_label;

namespace {

RAMReference NameOf(RAMReference contact) {
  return RAMReference(uint32_t(ObjectMethod(contact.Value(), kNameOperation)));
}

void ClearField(RAMReference self, uint32_t offset) {
  const RAMReference old = ReadReferenceField(self, offset);
  if (old.IsNil()) return;
  WriteReferenceField(self, offset, nilObject);
  Object_Destroy(old);
}

// The text field takes a copy of the characters, made near the object
// when it has no text yet.
void KeepText(RAMReference self, uint32_t offset, const std::u16string& characters) {
  const RAMReference kept = ReadReferenceField(self, offset);
  if (!kept.IsNil()) {
    ReplaceTextWithCharacters(kept, characters.data(), uint32_t(characters.size()));
    return;
  }
  WriteReferenceField(self, offset, KeptTextNear(characters, self));
}

}  // namespace

RAMReference LightContactNear(RAMReference contact, RAMReference near) {
  if (Object_ClassNumberOfObject(contact) == kSimpleContactClass)
    return SimpleContact_MakeSimpleContactWithNoAddressNear(contact, near);
  return FullContact_MakeSimpleContactNear(contact, near, false, 0);
}

void HasPhoneLabel_UpdateDescription(RAMReference self) {
  RAMReference callee = ReadReferenceField(self, kCallee);
  const RAMReference calleeName = ReadReferenceField(self, kCalleeName);
  if (callee.IsNil() && Text_HasCharacters(calleeName) && !iContactsMasterList.IsNil()) {
    const RAMReference found = FindFullContactByName(iContactsMasterList, calleeName);
    if (!found.IsNil()) {
      callee = LightContactNear(found, self);
      WriteReferenceField(self, kCallee, callee);
    }
  }
  if (!callee.IsNil()) {
    const std::u16string name = TextCharacters(NameOf(callee));
    if (!name.empty()) KeepText(self, kCalleeName, name);
  }

  RAMReference label = ReadReferenceField(self, kPhoneLabel);
  const RAMReference description = ReadReferenceField(self, kPhoneLabelDescription);
  if (label.IsNil() && Text_HasCharacters(description) && !callee.IsNil()) {
    const RAMReference full = SimpleContact_FullContact(callee);
    if (!full.IsNil()) {
      const uint32_t count = FullContact_CountByType(full, contact_blocks::kTelephoneAddressType);
      for (uint32_t i = 1; i <= count && label.IsNil(); ++i) {
        const RAMReference entry = FullContact_AddressInfoByTypeNear(full, self, i, contact_blocks::kTelephoneAddressType);
        if (entry.IsNil()) continue;
        const RAMReference text = NewTextOfCharacters(AddressInfo_Description(entry));
        const bool similar = HasText_IsTextSimilar(text, description);
        Object_Destroy(text);
        if (similar)
          label = entry;
        else
          Object_Destroy(entry);
      }
      if (!label.IsNil()) WriteReferenceField(self, kPhoneLabel, label);
    }
  }
  if (!label.IsNil()) {
    const std::u16string text = AddressInfo_Description(label);
    if (!text.empty()) KeepText(self, kPhoneLabelDescription, text);
  }
}

void HasPhoneLabel_SetCallee(RAMReference self, RAMReference contact) {
  ClearField(self, kCallee);
  if (contact.IsNil()) {
    ClearField(self, kCalleeName);
    return;
  }
  WriteReferenceField(self, kCallee, LightContactNear(contact, self));
  const RAMReference old = ReadReferenceField(self, kCalleeName);
  WriteReferenceField(self, kCalleeName, CopyTextNear(NameOf(contact), contact));
  if (!old.IsNil()) Object_Destroy(old);
}

void HasPhoneLabel_SetPhoneLabel(RAMReference self, RAMReference label) {
  ClearField(self, kPhoneLabel);
  if (label.IsNil())
    ClearField(self, kPhoneLabelDescription);
  else
    WriteReferenceField(self, kPhoneLabel, Object_CopyNear(label, self));
  HasPhoneLabel_UpdateDescription(self);
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

constexpr ContactMethod kMethods[] = {
    {operation_UpdateDescription.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       HasPhoneLabel_UpdateDescription(Ref(s));
       return 0;
     },
     "HasPhoneLabel_UpdateDescription"},
    {operation_Callee.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       HasPhoneLabel_UpdateDescription(Ref(s));
       return ReadReferenceField(Ref(s), kCallee).Value();
     },
     "HasPhoneLabel_Callee"},
    {operation_SetCallee.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasPhoneLabel_SetCallee(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "HasPhoneLabel_SetCallee"},
    {operation_PhoneLabel.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       HasPhoneLabel_UpdateDescription(Ref(s));
       return ReadReferenceField(Ref(s), kPhoneLabel).Value();
     },
     "HasPhoneLabel_PhoneLabel"},
    {operation_SetPhoneLabel.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasPhoneLabel_SetPhoneLabel(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "HasPhoneLabel_SetPhoneLabel"},
};
constexpr auto kEntries = MethodEntries(kMethods, kHasPhoneLabelFirst);

}  // namespace

std::span<const SystemMethod> HasPhoneLabelOperations() { return kEntries; }
void InstallHasPhoneLabelRoutines() { InstallMethods(kMethods, kHasPhoneLabelFirst); }
