// POPServiceInfo (549): a provider's mailbox, an Internet service
// description that keeps the account's name, password and whether to ask
// for the password when connecting.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "POPServiceInfo.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPOPServiceInfoClass = POPServiceInfo_;

namespace pop_service_info_fields {
inline constexpr uint32_t kAccountName = _POPServiceInfo_accountName_fixedOffset_;
inline constexpr uint32_t kPassword = _POPServiceInfo_password_fixedOffset_;
inline constexpr uint32_t kPromptForPassword = _POPServiceInfo_promptForPassword_fixedOffset_;
inline constexpr uint32_t kFixedWords = 7;
static_assert(kAccountName == 16 && kPromptForPassword == 24);
}  // namespace pop_service_info_fields

std::span<const SystemMethod> POPServiceInfoOperations();
void InstallPOPServiceInfoRoutines();
