// Class HasPhoneLabel (99): the person called and which of their
// telephone entries was meant, kept as a light contact and an address info
// and also as the texts last seen (the callee's name, the entry's
// description), so that a lost reference is found again by its text.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "HasPhoneLabel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHasPhoneLabelClass = HasPhoneLabel_;
inline constexpr uint32_t kHasPhoneLabelFixedWords = (_HasPhoneLabel_fixedOffset_ + _HasPhoneLabel_leafSize_) / 4;

namespace phone_label {
inline constexpr uint32_t kCallee = _HasPhoneLabel_callee_fixedOffset_;
inline constexpr uint32_t kPhoneLabel = _HasPhoneLabel_phoneLabel_fixedOffset_;
inline constexpr uint32_t kCalleeName = _HasPhoneLabel_calleeName_fixedOffset_;
inline constexpr uint32_t kPhoneLabelDescription = _HasPhoneLabel_phoneLabelDescription_fixedOffset_;
}  // namespace phone_label

// A light contact of the given one (full or light) made near the object.
RAMReference LightContactNear(RAMReference contact, RAMReference near);

void HasPhoneLabel_UpdateDescription(RAMReference self);
void HasPhoneLabel_SetCallee(RAMReference self, RAMReference contact);
void HasPhoneLabel_SetPhoneLabel(RAMReference self, RAMReference label);

std::span<const SystemMethod> HasPhoneLabelOperations();
void InstallHasPhoneLabelRoutines();
