// The code words of the fax receiving classes' native routines (49800 to
// 49899 of the system's index space) and what they use to send and ask.
#pragma once

#include <cstdint>

#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SendForms.h"
#include "SystemNumbers.h"

namespace fax_receive_code_words {
using mail_code_words::InstallMethods;
using mail_code_words::MethodEntries;
using mail_code_words::NamedMethod;

inline constexpr CodeWord kFaxCardFirst = SystemCode(49800);        // to 49819
inline constexpr CodeWord kFaxReceiveFirst = SystemCode(49820);     // to 49834
inline constexpr CodeWord kSetRuleActionFirst = SystemCode(49835);  // to 49839
inline constexpr CodeWord kFaxTelecardFirst = SystemCode(49840);    // to 49844
inline constexpr CodeWord kFaxStackSceneFirst = SystemCode(49845);  // to 49849
inline constexpr CodeWord kFaxListViewFirst = SystemCode(49850);    // to 49854

using send_forms::Ask;
using send_forms::Exists;
using send_forms::Send;
}  // namespace fax_receive_code_words
