// Means (367) and DialupPPPMeans (561): the ways a mail service's
// connection travels. A means has a driver (the object that carries the
// connection) and is complete once the driver is set; its description and
// edit steps are nil, its option edit steps its own edit steps.
//
// A dial-up PPP means keeps the number dialed, the account (HasAccountInfo:
// name, password, whether to ask for the password), this end's address and
// the terminal-window flag. A number given to SetDomesticNumber is kept
// without its ",", "#" and "*" characters; the means is complete with a
// number that holds a digit and a driver; its data link is a new transient
// PPP server made from those fields.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "Means.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DialupPPPMeans.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kMeansClass = Means_;
inline constexpr ClassNumber kDialupPPPMeansClass = DialupPPPMeans_;

namespace means_fields {
inline constexpr uint32_t kImage = _Means_image_fixedOffset_;
inline constexpr uint32_t kDriver = _Means_driver_fixedOffset_;
inline constexpr uint32_t kFixedWords = 2;
static_assert(kImage == 0 && kDriver == 4);
}  // namespace means_fields

namespace dialup_ppp_means_fields {
inline constexpr uint32_t kAccountName = _DialupPPPMeans_accountName_fixedOffset_;
inline constexpr uint32_t kPassword = _DialupPPPMeans_password_fixedOffset_;
inline constexpr uint32_t kPromptForPassword = _DialupPPPMeans_promptForPassword_fixedOffset_;
inline constexpr uint32_t kPhoneNumber = _DialupPPPMeans_phoneNumber_fixedOffset_;
inline constexpr uint32_t kLocalIPAddress = _DialupPPPMeans_localIPAddress_fixedOffset_;
inline constexpr uint32_t kUseTerminalWindow = _DialupPPPMeans_useTerminalWindow_fixedOffset_;
inline constexpr uint32_t kFixedWords = 8;
static_assert(kAccountName == 8 && kUseTerminalWindow == 28);
}  // namespace dialup_ppp_means_fields

// The step lists the attribute windows show for a dial-up means (nil until
// the system's data gives them).
extern RAMReference iDialupPPPMeansEditSteps;
extern RAMReference iDialupPPPMeansOptionEditSteps;

bool Means_IsComplete(RAMReference self);
bool DialupPPPMeans_IsComplete(RAMReference self);
// Keeps a near copy of the number's characters without ",", "#" and "*"
// (nil for a nil number), destroying the number held before.
void DialupPPPMeans_SetDomesticNumber(RAMReference self, RAMReference number);
RAMReference DialupPPPMeans_NewDataLink(RAMReference self);

std::span<const SystemMethod> MeansOperations();
std::span<const SystemMethod> DialupPPPMeansOperations();
void InstallMeansRoutines();
