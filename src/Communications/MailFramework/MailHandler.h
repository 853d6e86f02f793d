// MailHandler (141): the flag a mail formatter raises while it preflights a
// message (the pass that counts the parts and writes nothing) and lowers
// when the message is done.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "MailHandler.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kMailHandlerClass = MailHandler_;

namespace mail_handler_fields {
inline constexpr uint32_t kPreflighting = _MailHandler_preflighting_fixedOffset_;
inline constexpr uint32_t kFixedWords = 1;
static_assert(kPreflighting == 0);
}  // namespace mail_handler_fields

bool MailHandler_Preflighting(RAMReference self);
void MailHandler_SetPreflighting(RAMReference self, bool preflighting);

std::span<const SystemMethod> MailHandlerOperations();
void InstallMailHandlerRoutines();
