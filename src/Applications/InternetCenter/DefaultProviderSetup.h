// DefaultProviderSetup (1440): the guided editor of any Internet provider.
//
// StartEditing finds the edited provider's mailbox (type 110), mail server
// (25), name server (53) and dial-up PPP means, copying a prototype into the
// provider for each that is missing; StopEditing lets go of them. The steps
// read and write those objects through the operations below; a value left
// empty is shown derived at each read: the POP account and the dial-up
// account from the e-mail address's user part, the POP host from its domain
// part, the SMTP host from the POP host. A stored value always wins over a
// derived one. AcceptEdit refuses a malformed e-mail or name-server address
// with an announcement, and empty account and host names silently. Under a
// password step the prompt-for-password switch is shown, bound to the
// matching flag.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Communications/MailFramework/InternetProvider.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "DefaultProviderSetup.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kDefaultProviderSetupClass = DefaultProviderSetup_;

namespace default_provider_setup_fields {
inline constexpr uint32_t kEditedPOPService = _DefaultProviderSetup_editedPOPService_fixedOffset_;
inline constexpr uint32_t kEditedSMTPService = _DefaultProviderSetup_editedSMTPService_fixedOffset_;
inline constexpr uint32_t kEditedDNSService = _DefaultProviderSetup_editedDNSService_fixedOffset_;
inline constexpr uint32_t kEditedMeans = _DefaultProviderSetup_editedMeans_fixedOffset_;
}  // namespace default_provider_setup_fields

// The well-known ports that tell service descriptions apart (the name
// server's, kDNSServiceType, is the provider's).
inline constexpr uint32_t kPOPServiceType = 110;
inline constexpr uint32_t kSMTPServiceType = 25;

// The prototypes new descriptions and means are copied from, the switch
// shown under a password step, and the set-up of providers without one of
// their own (nil until the system's data gives them).
extern RAMReference iInternetServiceInfoPrototypes;
extern RAMReference iInternetMeansPrototypes;
extern RAMReference ipSetupPromptForPasswordSwitch;
extern RAMReference ipDefaultProviderSetup;

// The part after the first "@" (domain) or before it (user) as a new text;
// a text without "@" is all user part and has no domain part. Nil for nil.
RAMReference EmailAddressPart(RAMReference text, bool domain);
// The description itself when it is of the type, else nil.
RAMReference FindServiceInfo(RAMReference info, uint32_t type);
// The provider's description of the type, or a copy of the first prototype
// of that type added to its list (nil without such a prototype).
RAMReference FindOrMakeProviderServiceInfo(RAMReference provider, uint32_t type);
// The means itself when it is a dial-up PPP means, else nil.
RAMReference FindDialupPPPMeans(RAMReference means);
// The provider's first dial-up PPP means, or a copy of the first such
// prototype added to its means (nil without one).
RAMReference FindOrMakeProviderMeans(RAMReference provider);

RAMReference DefaultProviderSetup_EmailAddress(RAMReference self);
RAMReference DefaultProviderSetup_POPAccountName(RAMReference self);
RAMReference DefaultProviderSetup_POPHostName(RAMReference self);
RAMReference DefaultProviderSetup_SMTPHostName(RAMReference self);
RAMReference DefaultProviderSetup_MeansAccountName(RAMReference self);
void DefaultProviderSetup_SetPOPAccountName(RAMReference self, RAMReference name);
void DefaultProviderSetup_StartEditing(RAMReference self);
void DefaultProviderSetup_StopEditing(RAMReference self);
void DefaultProviderSetup_BeginEdit(RAMReference self, RAMReference control, RAMReference partner,
                                    uint32_t attribute);
bool DefaultProviderSetup_AcceptEdit(RAMReference self, RAMReference control, RAMReference partner,
                                     uint32_t attribute);

// The characters of a text (empty for nil), and a new text of characters.
std::u16string ProviderSetupCharacters(RAMReference text);
RAMReference NewProviderSetupText(const std::u16string& characters);

std::span<const SystemMethod> DefaultProviderSetupOperations();
std::span<const SystemMethod> DefaultProviderSetupValueOperations();
void InstallDefaultProviderSetupRoutines();
