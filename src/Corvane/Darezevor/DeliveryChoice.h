// Class DeliveryChoice (535): how one recipient is reached. The service
// choice is the choice's own; the address label is the address of the
// contact through which the recipient is reached; the recipient is shared.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "DeliveryChoice.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kDeliveryChoiceClass = DeliveryChoice_;
inline constexpr uint32_t kDeliveryChoiceFixedWords =
    (_DeliveryChoice_fixedOffset_ + _DeliveryChoice_leafSize_ + 3) / 4;

namespace delivery_choice_fields {
inline constexpr uint32_t kServiceChoice = _DeliveryChoice_serviceChoice_fixedOffset_;
inline constexpr uint32_t kAddressLabel = _DeliveryChoice_addressLabel_fixedOffset_;
inline constexpr uint32_t kRecipient = _DeliveryChoice_recipient_fixedOffset_;
}  // namespace delivery_choice_fields

// Valid when the service choice is valid by its own test and the address
// label and the recipient are existing objects.
bool DeliveryChoice_IsValid(RAMReference self);

std::span<const SystemMethod> DeliveryChoiceOperations();
void InstallDeliveryChoiceRoutines();
