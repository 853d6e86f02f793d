// HasAccountInfo (provisional class 2423, a mixin): an account name, a
// password and the prompt-for-password flag.
//   AccountName, SetAccountName, Password, SetPassword, PromptForPassword,
//   SetPromptForPassword  the fields, kept by the classes that mix it in
//                        (texts are kept, not copied); AccountInfoGetters
//                        gives them the routines over their own offsets
//   HiddenPassword       a new text of one U+2022 per character of the
//                        password, at most 50; none without a password
//   SetHiddenPassword (text)  ignored when the text holds U+2022 anywhere
//                        (the user left the bullets); otherwise it becomes
//                        the password
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "HasAccountInfo.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHasAccountInfoClass{2423};  // provisional
inline constexpr char16_t kPasswordBullet = u'\u2022';
inline constexpr uint32_t kMostPasswordBullets = 50;

namespace account_info_operations {
inline constexpr OperationNumber kAccountName = operation_AccountName;
inline constexpr OperationNumber kSetAccountName = operation_SetAccountName;
inline constexpr OperationNumber kPassword = operation_Password;
inline constexpr OperationNumber kSetPassword = operation_SetPassword;
inline constexpr OperationNumber kPromptForPassword = operation_PromptForPassword;
inline constexpr OperationNumber kSetPromptForPassword = operation_SetPromptForPassword;
inline constexpr OperationNumber kHiddenPassword = operation_HiddenPassword;
inline constexpr OperationNumber kSetHiddenPassword = operation_SetHiddenPassword;
}  // namespace account_info_operations


// The characters of the bullets shown for a password of `characters`.
std::u16string HiddenPasswordOf(const std::u16string& characters);

RAMReference HasAccountInfo_HiddenPassword(RAMReference self);
void HasAccountInfo_SetHiddenPassword(RAMReference self, RAMReference text);

void InstallHasAccountInfoRoutines();
