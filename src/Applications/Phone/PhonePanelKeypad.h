// The phone panel's two faces: the keypad of twelve keys (4 rows of 3:
// the digits 1 to 9, "*", "0", "#") and the list of a contact's
// telephone numbers. Their geometry, their drawing, and what a touch on
// either does: a key types (and, during a call, sends its digit), taps
// that wait in the input queue are taken in the same touch, and only the
// pressed key's box is redrawn; a row dials its number.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

class IntrinsicTable;

namespace phone_panel {
inline constexpr uint32_t kKeyCount = 12, kKeyRows = 4, kKeyColumns = 3;
// The telephone entries' address type.
inline constexpr uint32_t kTelephoneAddressType = 1;
// A contact of this category is a group.
inline constexpr uint32_t kGroupCategory = 5;
}  // namespace phone_panel

// The key glyphs by key number, the image of a key (its next form the key
// pressed), and the lines naming the "*" and "#" keys.
extern RAMReference iNumberFont;
extern RAMReference iPhoneKeyButtonImage;
extern RAMReference iPhoneSpecialKeyName;
// The description of an entry the phone field makes, and the warning
// before clearing the number of a call in progress.
extern RAMReference iDefaultPhoneDescriptionText;
extern RAMReference iClearPhoneNumberWarning;

// The box of the key at the row and column (from 0) of the keypad.
Box PhonePanel_MakeButtonBox(RAMReference self, uint32_t row, uint32_t column, const Box& content);
// The key (1 to 12) under the point, the nearer one between keys; 0
// outside the content box. Beyond the keypad's edges the outer row or
// column answers, on every side.
uint32_t PhonePanel_DotToKeyIndex(RAMReference self, const Box& content, Dot point);
// The character a key types: "1" to "9", "*", "0", "#"; 0 for no key.
char16_t PhonePanel_KeyCharacter(uint32_t key);

// The telephone numbers of the entity (a contact); 0 for anything else.
uint32_t PhonePanel_PhoneCount(RAMReference entity);
// The spacing of phone rows for that many phones.
int32_t PhonePanel_RowSpacing(RAMReference self, uint32_t count, const Box& content);
// The dot of the row at the position on the page (from 1).
Dot PhonePanel_IndexToDot(RAMReference self, uint32_t position, uint32_t count, const Box& content);
// The box a row at the dot answers touches in.
Box PhonePanel_RowBox(Dot dot, const Box& content);
uint32_t PhonePanel_NumberOfPhonesPerPage(RAMReference self, const Box& content);
// The absolute row (from 1) under the point; 0 for none.
uint32_t PhonePanel_DotToPhoneIndex(RAMReference self, uint32_t count, const Box& content, Dot point);

// Whether the panel shows the phone list rather than the keypad.
bool PhonePanel_ShowsPhones(RAMReference self);
void PhonePanel_Draw(RAMReference self);
void PhonePanel_DrawKeypad(RAMReference self, const Box& content);
void PhonePanel_DrawEntityPhoneList(RAMReference self, RAMReference entity, const Box& content);
RAMReference PhonePanel_Touch(RAMReference self, RAMReference touch);
void PhonePanel_TouchPhoneList(RAMReference self, RAMReference touch, RAMReference entity);

void PhonePanel_PageUp(RAMReference self);
void PhonePanel_PageDown(RAMReference self);
void PhonePanel_ScrollToTop(RAMReference self);
void PhonePanel_ScrollToBottom(RAMReference self);
uint32_t PhonePanel_ArrowState(RAMReference self);
void PhonePanel_SetTarget(RAMReference self, RAMReference entity);
// A change of state hides a disabled panel and its field, shows an enabled one.
void PhonePanel_SetDisabled(RAMReference self, bool disabled);
// A page that holds every phone starts at the first; one that starts at
// the last phone shows a full page up to it.
void PhonePanel_Stabilize(RAMReference self);
// In password mode a lock left unfinished (modes 1 and 4) is taken off its
// holder and destroyed, and the typed password is emptied.
void PhonePanel_AboutToHide(RAMReference self);
// In the name cards' edit mode a press on the panel is a touch; otherwise
// the view's own.
void PhonePanel_MovePress(RAMReference self, RAMReference touch);
// Scrolls the row into view (as the first row) when it is not shown, then
// blinks its box three times.
void PhonePanel_BlinkLabelAt(RAMReference self, uint32_t row);
// During an outgoing call the user confirms first (clearing the number
// ends the call); otherwise the option key takes the last character, else
// the number is thrown away.
void PhonePanel_ClearDialedNumber(RAMReference self);

std::span<const SystemMethod> PhonePanelKeypadOperations();
void InstallPhonePanelKeypadRoutines();
void EnterPhonePanelKeypadIntrinsics(IntrinsicTable table);
