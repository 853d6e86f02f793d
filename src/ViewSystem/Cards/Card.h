// Card (class 50): a view whose look is a shared prototype form and whose
// contents are card data (CardData.h). The form copy it carries while in
// use is its first subview of class Form; the use is counted per actor
// (CardFormUse.h). The 24 flags lie from the most significant bit of the
// first flag byte in the order of CardFlag.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kCardClass{50};

enum class CardFlag : uint8_t {
  kNoEnvelope, kSentFlag, kIsEnvelope, kIsStationery, kSubstitute, kSuppressCardData, kAutoAddress, kWasSeen,
  kAutoPencil, kNoAutoKeyboard, kTempTOCEntry, kRightPageEntry, kNoDrawing, kDontPurge, kLocked, kIsConfirmed,
  kShrinkToFit, kNoFileAfterSend, kNoSubstituteCard, kIsReadOnly, kDontAppearInLog, kDeliveryReport,
  kCreatedPostR1, kOnePagePerCard,
};
inline constexpr uint32_t kCardFlagCount = 24;

// False (and nothing written) for an object too small for the card's fields.
bool Card_Flag(RAMReference card, CardFlag flag);
void Card_SetFlag(RAMReference card, CardFlag flag, bool on);
RAMReference Card_PrototypeForm(RAMReference card);
void Card_SetPrototypeForm(RAMReference card, RAMReference form);
RAMReference Card_Stack(RAMReference card);

// The first subview of class Form, or nil.
RAMReference Card_InstalledForm(RAMReference card);
// The installed form, else the prototype form, else nil.
RAMReference Card_CurrentForm(RAMReference card);
// Writes the installed form's items into card data (nothing without one).
// With suppressCardData set and no text item holding anything nothing is
// stored; otherwise a store clears suppressCardData and substitute.
void Card_StoreFormData(RAMReference card);
// Pours card data into the form's items (the installed form for nil).
// With skipText, text items are emptied instead of filled.
void Card_ExtractCardData(RAMReference card, RAMReference form, bool skipText);
void Card_SetIsStationery(RAMReference card, bool flag);

std::span<const SystemMethod> CardOperations();
void EnterCardRoutines();
