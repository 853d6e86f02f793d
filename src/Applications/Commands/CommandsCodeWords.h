// The code words of the commands' native routines (47350 to 47449 of the
// system's index space); they send and ask as the file cabinet does.
#pragma once

#include <cstdint>

#include "Applications/FileCabinet/FileCabinetCodeWords.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "SystemNumbers.h"

namespace commands_code_words {
using mail_code_words::InstallMethods;
using mail_code_words::MethodEntries;
using mail_code_words::NamedMethod;

inline constexpr CodeWord kContentProxyFirst = SystemCode(47350);  // to 47369

using file_cabinet_code_words::Ask;
using file_cabinet_code_words::At;
using file_cabinet_code_words::CountOf;
using file_cabinet_code_words::Exists;
using file_cabinet_code_words::Is;
using file_cabinet_code_words::Send;
using file_cabinet_code_words::Yes;
}  // namespace commands_code_words
