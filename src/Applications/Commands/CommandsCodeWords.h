// The code words of the commands' native routines (47350 to 47449 of the
// system's index space) and what they use to send and ask.
#pragma once

#include <cstdint>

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

template <class... Values>
inline uint32_t Send(RAMReference receiver, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, Arguments(ArgumentWord(values)...)));
}
template <class... Values>
inline RAMReference Ask(RAMReference receiver, OperationNumber operation, Values... values) {
  return RAMReference(Send(receiver, operation, values...));
}
inline bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
inline bool Yes(uint32_t answer) { return (answer & 0xFF) != 0; }
inline bool Is(RAMReference object, ClassNumber k) { return Exists(object) && Object_Implements(object, k); }
inline uint32_t CountOf(RAMReference list) { return Exists(list) ? Send(list, operation_Count) : 0; }
inline RAMReference At(RAMReference list, uint32_t i) { return Ask(list, operation_At, i); }
}  // namespace commands_code_words
