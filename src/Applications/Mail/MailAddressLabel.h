// Class MailAddressLabel (96): the address block of a message card. It
// draws the To section, the From section, a blank row, then the Copy,
// BlindCopy (not on sent cards) and ReplyTo sections that have entries,
// each as at most maxEntries rows of names in nameStyle, hOffset and
// vOffset in from the content box; a section with more names ends in a
// row that counts the rest. The hit test walks the same rows.
//
// Every recipient it adds goes in through Message_InsertRecipient, so the
// new entry's nil delivery choice lands at the entry's combined index and
// the choices of the recipients after it move with them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#include "Utilities/Geometry.h"

// The class's generated header stays in its own file: its operation names
// (Entity, SetEntity, EditStepsForNewEntity) are also the system object's.
inline constexpr ClassNumber kMailAddressLabelClass{96};

// The row that stands for the names a section does not show ("/1/" the
// count, that row included).
extern RAMReference iOthersTemplate;
// The list window's names, a line per list kind (1 To to 5 From).
extern RAMReference iMailLabelModeNames;

// The fields, as the class lays them out (checked against its definition).
namespace mail_label_fields {
inline constexpr uint32_t kMessage = 48, kLabelImages = 52, kHOffset = 56, kVOffset = 60, kNameStyle = 64,
                          kPicker = 68, kListWindow = 72, kMode = 76, kPostageDisplay = 80, kAboutField = 84,
                          kMaxEntries = 92, kBalloonDotH = 96, kBalloonDotV = 100;
}  // namespace mail_label_fields

// Rows and the title column, in coordinate units.
inline constexpr int32_t kMailLabelLeastLineHeight = 4608;
inline constexpr int32_t kMailLabelNamesInset = 3072;
inline constexpr int32_t kMailLabelTitleColumn = 13824;
inline constexpr int32_t kMailLabelReplyToTitleDrop = 768;
// The kind of the blank row under the From section.
inline constexpr int32_t kMailLabelBlankRow = -1;

// Where a point falls: the list kind (0 above the first row, -1 the blank
// row or below all sections when none of Copy, BlindCopy and ReplyTo has
// entries) and the row's position in that section (from 1).
struct MailLabelHit {
  int32_t kind;
  uint32_t position;
};
MailLabelHit MailAddressLabel_HitTest(RAMReference self, Dot point);

// The message shown: the label's own, else its card's, else nil.
RAMReference MailAddressLabel_CurMessage(RAMReference self);
RAMReference MailAddressLabel_Target(RAMReference self);
void MailAddressLabel_SetTarget(RAMReference self, RAMReference message);
int32_t MailAddressLabel_LineHeight(RAMReference self);
// The most rows a section shows (0 for anything but a label). The
// salutation names as many recipients as the current label shows.
uint32_t MailAddressLabel_MaxEntries(RAMReference self);
// The text a section row shows (names, the count of the rest, the bullet
// suffix), as drawn; empty for a row without a name.
std::u16string MailAddressLabel_RowText(RAMReference self, uint32_t kind, uint32_t row);
// The text cut to the width with dots, as the label paints names.
RAMReference EllipsedText(RAMReference text, int32_t width, RAMReference style);
void MailAddressLabel_SetEntity(RAMReference self, RAMReference contact);
void MailAddressLabel_SetEntityAtPosition(RAMReference self, RAMReference contact, Dot point);
void MailAddressLabel_Tap(RAMReference self, Dot start);

std::span<const SystemMethod> MailAddressLabelOperations();
void InstallMailAddressLabelRoutines();
