#include "Communications/MailFramework/Means.h"

#include <string>

#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Communications/MailFramework/Telenumber.h"
#include "Communications/PPP/PPPServer.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SystemGlobals.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iDialupPPPMeansEditSteps;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDialupPPPMeansOptionEditSteps;

namespace {

using namespace native_routine_table;
using namespace mail_code_words;
namespace m = means_fields;
namespace d = dialup_ppp_means_fields;

inline constexpr CodeWord kMeansFirst = SystemCode(35700);
inline constexpr CodeWord kDialupPPPMeansFirst = SystemCode(35710);  // to 35729

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }
ArgumentWord Field(RAMReference self, uint32_t offset) { return ReadWordField(self, offset); }
ArgumentWord SetField(RAMReference self, uint32_t offset, uint32_t value) {
  WriteWordField(self, offset, value);
  return 0;
}

constexpr NamedMethod kMeansMethods[] = {
    {operation_Description.Value(), Nothing, "Means_Description"},
    {operation_EditSteps.Value(), Nothing, "Means_EditSteps"},
    {operation_IsComplete.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Means_IsComplete(Ref(s)) ? 1 : 0; }, "Means_IsComplete"},
    {operation_OptionEditSteps.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ObjectMethod(W(s), operation_EditSteps); },
     "Means_OptionEditSteps"},
};

constexpr NamedMethod kDialupMethods[] = {
    // The number as it is kept: turning it into the number shown takes the
    // dialing rules of a country, which a means does not know.
    {operation_Description.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(Ref(s), d::kPhoneNumber); },
     "DialupPPPMeans_Description"},
    {operation_EditSteps.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iDialupPPPMeansEditSteps.Value(); },
     "DialupPPPMeans_EditSteps"},
    {operation_IsComplete.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DialupPPPMeans_IsComplete(Ref(s)) ? 1 : 0; },
     "DialupPPPMeans_IsComplete"},
    {operation_OptionEditSteps.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iDialupPPPMeansOptionEditSteps.Value(); },
     "DialupPPPMeans_OptionEditSteps"},
    {operation_AccountName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(Ref(s), d::kAccountName); },
     "DialupPPPMeans_AccountName"},
    {operation_SetAccountName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetField(Ref(s), d::kAccountName, W(a.words[0])); },
     "DialupPPPMeans_SetAccountName"},
    {operation_Password.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(Ref(s), d::kPassword); },
     "DialupPPPMeans_Password"},
    {operation_SetPassword.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetField(Ref(s), d::kPassword, W(a.words[0])); },
     "DialupPPPMeans_SetPassword"},
    {operation_PromptForPassword.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(Ref(s), d::kPromptForPassword) != 0 ? 1 : 0; },
     "DialupPPPMeans_PromptForPassword"},
    {operation_SetPromptForPassword.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SetField(Ref(s), d::kPromptForPassword, (a.words[0] & 0xFF) != 0 ? 1 : 0);
     },
     "DialupPPPMeans_SetPromptForPassword"},
    {operation_LocalIPAddress.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(Ref(s), d::kLocalIPAddress); },
     "DialupPPPMeans_LocalIPAddress"},
    {operation_SetLocalIPAddress.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetField(Ref(s), d::kLocalIPAddress, W(a.words[0])); },
     "DialupPPPMeans_SetLocalIPAddress"},
    {operation_NewDataLink.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DialupPPPMeans_NewDataLink(Ref(s)).Value(); },
     "DialupPPPMeans_NewDataLink"},
    {operation_SetDomesticNumber.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DialupPPPMeans_SetDomesticNumber(Ref(s), Ref(a.words[0])), 0;
     },
     "DialupPPPMeans_SetDomesticNumber"},
    {operation_UseTerminalWindow.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(Ref(s), d::kUseTerminalWindow) != 0 ? 1 : 0; },
     "DialupPPPMeans_UseTerminalWindow"},
    {operation_SetUseTerminalWindow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SetField(Ref(s), d::kUseTerminalWindow, (a.words[0] & 0xFF) != 0 ? 1 : 0);
     },
     "DialupPPPMeans_SetUseTerminalWindow"},
    {operation_PhoneNumber.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(Ref(s), d::kPhoneNumber); },
     "DialupPPPMeans_PhoneNumber"},
    {operation_SetPhoneNumber.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetField(Ref(s), d::kPhoneNumber, W(a.words[0])); },
     "DialupPPPMeans_SetPhoneNumber"},
};

constexpr auto kMeansEntries = MethodEntries(kMeansMethods, kMeansFirst);
constexpr auto kDialupEntries = MethodEntries(kDialupMethods, kDialupPPPMeansFirst);

}  // namespace

bool Means_IsComplete(RAMReference self) { return Exists(ReadReferenceField(self, m::kDriver)); }

bool DialupPPPMeans_IsComplete(RAMReference self) {
  const RAMReference number = ReadReferenceField(self, d::kPhoneNumber);
  if (!Exists(number)) return false;
  bool digit = false;
  for (const char16_t c : CharactersOf(number)) digit = digit || (c >= u'0' && c <= u'9');
  return digit && Means_IsComplete(self);
}

void DialupPPPMeans_SetDomesticNumber(RAMReference self, RAMReference number) {
  const RAMReference held = ReadReferenceField(self, d::kPhoneNumber);
  RAMReference kept = nilObject;
  if (Exists(number)) {
    const std::u16string characters = DialupPPPMeans_DomesticNumber(CharactersOf(number));
    const RAMReference made = NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
    kept = Object_CopyNear(made, self);
    Intrinsic(kDestroyIntrinsic, made.Value());
  }
  WriteReferenceField(self, d::kPhoneNumber, kept);
  if (Exists(held) && held != number) Intrinsic(kDestroyIntrinsic, held.Value());
}

RAMReference DialupPPPMeans_NewDataLink(RAMReference self) {
  NewPPPServerParameters parameters{
      ReadReferenceField(self, m::kDriver),
      ReadReferenceField(self, d::kAccountName),
      ReadReferenceField(self, d::kPassword),
      uint8_t(ReadWordField(self, d::kPromptForPassword) != 0 ? 1 : 0),
      ReadWordField(self, d::kLocalIPAddress),
      uint8_t(ReadWordField(self, d::kUseTerminalWindow) != 0 ? 1 : 0),
  };
  return Object_NewTransient(kPPPServerClass, HostWord(&parameters));
}

std::span<const SystemMethod> MeansOperations() { return kMeansEntries; }
std::span<const SystemMethod> DialupPPPMeansOperations() { return kDialupEntries; }

void InstallMeansRoutines() {
  InstallMethods(kMeansMethods, kMeansFirst);
  InstallMethods(kDialupMethods, kDialupPPPMeansFirst);
}
