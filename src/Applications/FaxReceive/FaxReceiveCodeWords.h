// The code words of the fax receiving classes' native routines (49800 to
// 49899 of the system's index space) and what they use to send and ask.
#pragma once

#include <cstdint>

#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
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

template <class... Values>
inline uint32_t Send(RAMReference receiver, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, Arguments(ArgumentWord(values)...)));
}
template <class... Values>
inline RAMReference Ask(RAMReference receiver, OperationNumber operation, Values... values) {
  return RAMReference(Send(receiver, operation, values...));
}
inline bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
}  // namespace fax_receive_code_words
