// Class PhoneStatus (383): the indicator of a call in progress, a clock
// counting the call's time that carries iPhoneStatusAnnouncement. Its
// message templates, by number, are mapped through statusMapping into
// the text fields of the announcement's window: field 1 the template for
// the call, field 2 the number dialed (template 8) for a call to a
// contact, field 3 of the calling-card window its card's name
// (template 5). A tap presents the announcement again; with the option
// key it hangs up.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

#define TAVEL_GENERATED_HEADER "PhoneStatus.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPhoneStatusClass = PhoneStatus_;
inline constexpr uint32_t kPhoneStatusFixedWords = (_PhoneStatus_fixedOffset_ + _PhoneStatus_leafSize_ + 3) / 4;

namespace phone_status {
inline constexpr uint32_t kStatusMapping = _PhoneStatus_statusMapping_fixedOffset_;
inline constexpr uint32_t kMessages = _PhoneStatus_messages_fixedOffset_;
inline constexpr uint32_t kStatusWindow = _PhoneStatus_statusWindow_fixedOffset_;

// The message templates, by their number in messages.
enum Template : uint32_t {
  kToContact = 1,
  kToContactsEntry = 2,
  kIncomingUnknown = 3,
  kIncomingFromCaller = 4,
  kCallingCardLine = 5,
  kToNumber = 6,
  kIncomingFromUnknownPerson = 7,
  kNumberDialed = 8,
};
// The lines of the status mapping.
enum MappingLine : uint32_t { kPartyName = 1, kContactLocation = 2, kCardName = 3, kNumber = 4 };
}  // namespace phone_status

// The template of field 1 for the current call card: incoming 3, 4 or 7;
// outgoing 1 or 2 to a contact (also on the calling-card window), else 6.
uint32_t PhoneStatus_TemplateFor(RAMReference card, bool callingCardWindow);
// The announcement's window filled in for iCurrentPhoneCall (nothing
// without a mapping or a call card).
void PhoneStatus_UpdateStatusMessage(RAMReference self);
// The status box: the content box with its right edge moved by 0x800
// less the sum of the image box's left and right.
Box PhoneStatus_StatusBox(RAMReference self);
// Vertically the content's middle; horizontally from the right for an
// orientation with bit 1 set, else from the left, by the image box.
Dot PhoneStatus_ImageOrigin(RAMReference self);
// A tap: the touch sound, highlighted and drawn; Action, or with the
// option key the call ended; unhighlighted.
void PhoneStatus_Touch(RAMReference self, RAMReference touch);

std::span<const SystemMethod> PhoneStatusOperations();
void InstallPhoneStatusRoutines();
