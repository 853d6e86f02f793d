// FaxTelecard: the message card of a received fax (see FaxTelecard.cdef):
// the stack of its pages and the list of problems met receiving it.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "FaxTelecard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kFaxTelecardClass = FaxTelecard_;

namespace fax_telecard_fields {
inline constexpr uint32_t kStackOfFaxes = _FaxTelecard_stackOfFaxes_fixedOffset_;
inline constexpr uint32_t kErrorList = _FaxTelecard_errorList_fixedOffset_;
}  // namespace fax_telecard_fields

std::span<const SystemMethod> FaxTelecardOperations();
void InstallFaxTelecardRoutines();
