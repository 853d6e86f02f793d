// NameCard: the card that shows one contact (a full contact, or nil for an
// empty prototype). The contact keeps the data; the card keeps which
// contact it shows.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "NameCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kNameCardClass = NameCard_;  // provisional
inline constexpr uint32_t kNameCardContactField = _NameCard_contact_fixedOffset_;

RAMReference NameCard_Contact(RAMReference self);
void NameCard_SetContact(RAMReference self, RAMReference contact);

std::span<const SystemMethod> NameCardOperations();
void InstallNameCardRoutines();
