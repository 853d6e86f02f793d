/*
 * Shows the panel either as a dialing keypad or as the list of its target's phone numbers, and
 * turns touches into typed characters, password input or a call to the touched row. The same
 * geometry serves drawing and touching: one set of routines places keys and rows, and their
 * counterparts find the key or row under a point, so the two must change together. The highlight
 * field holds a key number or a row number, depending on which view is up, and is written before a
 * redraw because drawing reads it. The index field is the 1-based first row shown; paging,
 * blinking and stabilizing move it, and drawing and hit-testing count from it. The tables at the
 * end make the methods and geometry routines callable by operation and intrinsic number.
 */
#include "Applications/Phone/PhonePanelKeypad.h"

#include <algorithm>
#include <string>

#include "SystemNumbers.h"
#include "Applications/Phone/DialingCountry.h"
#include "Applications/Phone/DialingLocation.h"
#include "Applications/Phone/PhoneCallCard.h"
#include "Applications/Phone/PhoneCodeWords.h"
#include "Applications/Phone/PhoneField.h"
#include "Applications/Phone/PhoneFields.h"
#include "Applications/Phone/PhonePanel.h"
#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Text/Text.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Runtime/System/SystemLocale.h"
#include "Hardware/Telephony/PhoneServer.h"
#include "Input/InputQueue.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Platform/Board/SystemGlobals.h"
#include "ViewSystem/Corridors/Lock.h"
#include "ViewSystem/ListViews/ListView.h"

// constinit keeps these free of start-up order. KeyGlyph and KeyLetters test theirs with Live, so
// a key is drawn without its glyph or label while the reference has no object.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNumberFont;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneKeyButtonImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneSpecialKeyName;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultPhoneDescriptionText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iClearPhoneNumberWarning;

using namespace phone_panel;

namespace {

// Phone-list layout, in the system's geometry units.
constexpr int32_t kNamedListTop = 0x5300, kUnnamedListTop = 0x1A00, kUnnamedSpaceLess = 0x600;
// The first caps the distance between rows when there are few phones. The other two set the left
// inset: half of what the content width exceeds 0x6400 by, but at least 0x1E00, so contents up to
// 0xA000 wide all get the least inset.
constexpr int32_t kWidestRowSpacing = 0x3700, kLeastRowInset = 0x1E00, kRowInsetWidthLess = 0x6400;
// A row's box is 0x1800 + 0x2400 = 0x3C00 tall, more than the widest spacing of 0x3700, so the
// boxes of neighbouring rows overlap by at least 0x500. DotToPhoneIndex settles which row gets a
// point in the overlap.
constexpr int32_t kRowAbove = 0x1800, kRowBelow = 0x2400, kNameBaseline = 0x1E00, kDefaultLabelMargin = 0x600;
// Key letters sit this far above the lowered glyph centre; in password
// mode the "*" and "#" labels sit this far below the centre.
constexpr int32_t kLettersAbove = 0xC00, kPasswordLabelBelow = 0x400;
// A blinked row: its box less this at the bottom, three times, 125
// milliseconds each.
constexpr int32_t kBlinkTrim = 0xC00;
constexpr uint32_t kBlinks = 3, kBlinkMilliseconds = 125;
// A touch that is a tap (WaitTouchKind's answer).
constexpr uint32_t kTapKind = 2;
// The longest a held key is followed (samples of the touch).
constexpr uint32_t kLongestTouchSamples = 1u << 20;

bool Live(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// A target that is not live answers 0 and nothing is sent. Callers rely on this: an absent server
// counts as inactive and an absent image has no thickness, without a test at each call.
ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  if (!Live(target)) return 0;
  return ObjectMethod(target.Value(), operation, arguments);
}
// Only the low byte of an answer is a truth value; the higher bits are ignored.
bool Yes(ArgumentWord answer) { return (answer & 0xFF) != 0; }
RAMReference RefOf(ArgumentWord word) { return RAMReference(uint32_t(word)); }

int32_t Signed(RAMReference self, uint32_t offset) { return int32_t(ReadWordField(self, offset)); }
bool IsSet(RAMReference self, phone_panel::Flag flag) { return PhonePanel_Flag(self, flag); }

// Left and top edges belong to the box, right and bottom edges do not, so a point on the edge
// shared by two adjoining boxes is in just one of them.
bool Inside(const Box& box, Dot point) {
  return point.h >= box.left && point.h < box.right && point.v >= box.top && point.v < box.bottom;
}
// Boxes that only share an edge do not meet.
bool Meets(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
Dot CentreOf(const Box& box) { return {box.left + (box.right - box.left) / 2, box.top + (box.bottom - box.top) / 2}; }

// Division rounding towards minus infinity, so that a point left of or
// above the keypad counts as before its first column or row.
int32_t FloorDivide(int32_t n, int32_t d) {
  // C++ division rounds towards zero, so -1 / 10 is 0; the remainder and the differing signs turn
  // that into -1. An exact -10 / 10 stays -1. The divisor must not be 0, which DotToKeyIndex makes
  // sure of beforehand.
  const int32_t q = n / d;
  return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

// The receiver fills the box through the address passed in the argument word. The box starts
// zeroed and stays so when the panel is not live.
Box ContentBoxOf(RAMReference self) {
  Box content{};
  Send(self, operation_ContentBox, Arguments(HostWord(&content)));
  return content;
}
void DirtyBox(RAMReference self, Box box) { Send(self, operation_DirtyBox, Arguments(HostWord(&box))); }
void RedrawNow() { IntrinsicIfEntered(system_services::kRedrawNowIntrinsic); }
void PlayNamedSound(const char* name) { Send(IndexicalByName(name), operation_PlaySound); }

RAMReference DisplayField(RAMReference self) { return ReadReferenceField(self, kField); }

void DeleteLastCharacter(RAMReference field) {
  const uint32_t length = HasText_TextLength(field);
  // The length is unsigned, so without this test an empty field would give a range starting at the
  // largest number instead of at the last character.
  if (length == 0) return;
  const TextRange last{length - 1, 1};
  DeleteTextRange(field, &last);
}

// All zero for an image that is not live; the row limits then reach down to the bottom of the
// content.
Box ImageThickness(RAMReference image) {
  Box thickness{};
  Send(image, operation_Thickness, Arguments(HostWord(&thickness)));
  return thickness;
}
void DrawImageAt(RAMReference image, Dot at) { Send(image, operation_DrawImage, Arguments(HostWord(&at))); }
// The image's pressed (or alternate) form: its next image, itself without one.
RAMReference NextForm(RAMReference image) {
  const RAMReference next = RefOf(Send(image, operation_NextImage));
  return Live(next) ? next : image;
}

int32_t TextWidth(RAMReference text, RAMReference style) {
  return int32_t(uint32_t(Intrinsic(intrinsic_TextWidthInStyle, text.Value(), Arguments(style.Value()))));
}
void Paint(RAMReference text, RAMReference style, Dot at) {
  if (Live(text)) Intrinsic(intrinsic_PaintText, text.Value(), Arguments(HostWord(&at), style.Value()));
}
// Liveness is tested before the width is measured, because TextWidth hands the text to the
// intrinsic unchecked. The text starts half its width left of the centre.
void PaintCentred(RAMReference text, RAMReference style, int32_t centre, int32_t baseline) {
  if (Live(text)) Paint(text, style, {centre - TextWidth(text, style) / 2, baseline});
}
// Destroys a temporary object; nil or an object already gone is passed over, so callers can hand
// in optional texts untested.
void GiveBack(RAMReference object) {
  if (Live(object)) Object_Destroy(object);
}

// Key glyph images come from iNumberFont by key number.
RAMReference KeyGlyph(uint32_t key) {
  const RAMReference font = iNumberFont;
  if (!Live(font)) return nilObject;
  return RefOf(Send(font, operation_At, Arguments(key)));
}

// The letters under a key: the dialing country's for a digit; for "*" and
// "#" a line of iPhoneSpecialKeyName, only when the keys are described.
RAMReference KeyLetters(RAMReference self, uint32_t key) {
  const bool password = IsSet(self, kPasswordMode);
  if (key == 10 || key == 12) {
    if (!password && !IsSet(self, kKeyDescription)) return nilObject;
    const RAMReference names = iPhoneSpecialKeyName;
    if (!Live(names)) return nilObject;
    return CopyLineOfText(names, key == 10 ? 1 : password ? 2 : 3);
  }
  const RAMReference country = PhonePanel_DialingCountry();
  if (!Live(country)) return nilObject;
  return Dialing_PhoneDigitToLetters(country, PhonePanel_KeyCharacter(key));
}

void DrawKey(RAMReference self, uint32_t key, const Box& box) {
  const RAMReference image = ReadReferenceField(self, kButtonImage);
  const Dot centre = CentreOf(box);
  // Keys are numbered from 1, so a highlight of 0 matches no key and shows them all released.
  const bool pressed = ReadWordField(self, kHighlightState) == key;
  if (Live(image)) DrawImageAt(pressed ? NextForm(image) : image, centre);
  const bool password = IsSet(self, kPasswordMode);
  const bool special = key == 10 || key == 12;
  // Digits move by the label offset to make room for the letters above them; "*" and "#" stay on
  // the key's centre. With a centre at 0x4000 and an offset of 0x800 the digit is drawn at 0x4800
  // and its letters have their baseline at 0x4800 - 0xC00 = 0x3C00.
  const int32_t lowered = special ? centre.v : centre.v + Signed(self, kLabelVOffset);
  // In password mode "*" and "#" show only their word label, which takes the place of the glyph
  // near the centre.
  if (!(password && special)) {
    const RAMReference glyph = KeyGlyph(key);
    if (Live(glyph)) DrawImageAt(glyph, {centre.h, lowered});
  }
  const RAMReference letters = KeyLetters(self, key);
  if (!Text_HasCharacters(letters)) {
    GiveBack(letters);
    return;
  }
  const int32_t baseline = password && special ? centre.v + kPasswordLabelBelow : lowered - kLettersAbove;
  PaintCentred(letters, IndexicalByName("iSign10"), centre.h, baseline);
  GiveBack(letters);
}

// Keys count along the rows from 1, while MakeButtonBox wants row and column from 0, hence the key
// - 1. DotToKeyIndex does the reverse.
Box KeyBox(RAMReference self, uint32_t key, const Box& content) {
  return PhonePanel_MakeButtonBox(self, (key - 1) / kKeyColumns, (key - 1) % kKeyColumns, content);
}

// Shows the key pressed (or released) at once: only its box is redrawn.
void ShowKey(RAMReference self, uint32_t key, uint32_t highlight, const Box& content) {
  // The state goes in first because DrawKey picks the pressed or released image from it during the
  // redraw.
  WriteWordField(self, kHighlightState, highlight);
  DirtyBox(self, KeyBox(self, key, content));
  RedrawNow();
}

// Polls the touch until it is done, idling between samples. The sample limit makes sure that a
// touch which never reports its end cannot hold the panel for ever.
void WaitUntilDone(RAMReference touch) {
  for (uint32_t samples = 0; samples < kLongestTouchSamples; ++samples) {
    if (Yes(Send(touch, operation_Done))) return;
    IntrinsicIfEntered(intrinsic_IdleNow);
  }
}

// A character typed during a call joins the call card's dialed number.
void AddToDialedNumber(char16_t character) {
  const RAMReference card = iCurrentPhoneCall;
  // Without a current call, or when the current object is not a call card, the character is not
  // recorded.
  if (!Live(card) || !IsPhoneCallCard(card)) return;
  const RAMReference number = ReadReferenceField(card, phone_call_card::kDialedNumber);
  if (Live(number)) {
    AppendCharacters(number, &character, 1);
    return;
  }
  // The first character typed into a call without a dialed number creates the text; later ones are
  // appended to it.
  WriteReferenceField(card, phone_call_card::kDialedNumber, KeptTextNear(std::u16string(1, character), card));
}

// Carries out one key: password input, an editing key, or a character for the line. Touch calls it
// while the key is shown pressed and before the touch has ended, so a digit is sent on the press
// and not on the lift.
void TypeKey(RAMReference self, uint32_t key) {
  const char16_t character = PhonePanel_KeyCharacter(key);
  const RAMReference field = DisplayField(self);
  // A password character goes to HandlePassword alone; it is not dialed, not appended to the field
  // here and not recorded on the call card.
  if (IsSet(self, kPasswordMode)) {
    PhonePanel_HandlePassword(self, character);
    return;
  }
  const bool special = key == 10 || key == 12;
  // On a panel with described keys "*" empties the field and "#" removes its last character. Both
  // return before the dialing step, so neither reaches the phone line or the call card.
  if (special && IsSet(self, kKeyDescription)) {
    PlayNamedSound("iTouchSound");
    if (!Live(field)) return;
    if (key == 10) {
      Send(field, operation_DeleteText);
    } else {
      DeleteLastCharacter(field);
    }
    RedrawNow();
    return;
  }
  // The digit goes to the line only when the server is active and the panel may dial; otherwise
  // the key just makes the touch sound. In both cases the character is still added to the field
  // and to the current call's card, if there are such.
  const RAMReference server = FirstPhoneServer();
  if (Yes(Send(server, operation_Active)) && !IsSet(self, kNoDial))
    Send(server, operation_DialDigit, Arguments(uint32_t(character)));
  else
    PlayNamedSound("iTouchSound");
  if (Live(field)) {
    Send(field, operation_AppendCharacters, Arguments(HostWord(&character), 1u));
    RedrawNow();
  }
  AddToDialedNumber(character);
}

// The next queued touch inside the box, or nil without a queue. Touch hands each one it takes back
// with ReleaseInput.
RAMReference NextTouchInBox(const Box& content) {
  if (!Live(iInputQueue)) return nilObject;
  return RefOf(Intrinsic(intrinsic_NextTouchInputIfInBox, iInputQueue.Value(), Arguments(HostWord(&content))));
}

// The entry is made in the transient cluster on each call, and the caller destroys it after use.
// Rows count from 1.
RAMReference TelephoneEntry(RAMReference entity, uint32_t row) {
  return RefOf(Send(entity, operation_AddressInfoByTypeNear,
                    Arguments(transientCluster.Value(), row, kTelephoneAddressType)));
}
// An entry can be dialed when it holds a number.
bool CanDial(RAMReference entry) {
  if (!Live(entry)) return false;
  const RAMReference global = Dialing_GlobalPhoneNumber(entry);
  const bool has = Text_HasCharacters(PhoneNumberPartText(global, 1));
  GiveBack(global);
  return has;
}

// Draws one entry around its dot: the images on the dot, the text to their right. The description
// comes first, then up to three lines under it: international prefix, number and extension.
void DrawRow(RAMReference self, RAMReference entry, Dot dot, bool pressed, const Box& content) {
  const RAMReference button = IndexicalByName("iPhoneButtonImage");
  if (Live(button) && CanDial(entry)) DrawImageAt(pressed ? NextForm(button) : button, dot);
  const RAMReference image = IndexicalByName("iHomePhone");
  if (Live(image)) DrawImageAt(image, dot);
  const RAMReference global = Dialing_GlobalPhoneNumber(entry);
  RAMReference prefix = nilObject;
  const bool international = Live(global) && Dialing_IsInternational(global);
  if (international) {
    const RAMReference country = PhonePanel_DialingCountry();
    // The prefix line is the access code of the country dialed from, a space and part 0 of the
    // number. With an access code of 011 and a part 0 of 44 it reads "011 44"; without an access
    // code it is just "44", with no leading space.
    std::u16string line = Live(country) ? DialingCountry_AccessCodeLine(country, dialing_country::kInternationalAccessCodeLine)
                                        : std::u16string();
    if (!line.empty()) line += u" ";
    const RAMReference code = PhoneNumberPartText(global, 0);
    line += TextCharacters(code);
    GiveBack(code);
    prefix = NewTextOfCharacters(line);
  }
  const RAMReference normal = Live(global) ? Dialing_NormalizedPhoneNumber(global, 1, !international) : nilObject;
  const RAMReference number = PhoneNumberPartText(normal, 1);
  const RAMReference extension = PhoneNumberPartText(normal, 2);
  const RAMReference numberStyle = ReadReferenceField(self, kNumberStyle);
  const int32_t lineHeight = int32_t(uint32_t(Send(numberStyle, operation_Height)));
  const int32_t ascent = int32_t(uint32_t(Send(numberStyle, operation_Ascent)));
  const int32_t margin = IsSet(self, kUseDialLeftMargin) ? Signed(self, kDialLeftMargin) : kDefaultLabelMargin;
  // The text starts past the image's right side plus the margin, but never left of the content.
  const int32_t left = std::max(content.left, dot.h + ImageThickness(image).right + margin);
  // Each extra line lifts the block by half an ascent to keep it about the dot. With an ascent of
  // 0xA00, a number with both prefix and extension starts 0xA00 above the dot; a plain number
  // starts on the dot itself.
  int32_t baseline = dot.v - (Live(prefix) ? ascent / 2 : 0) - (Text_HasCharacters(extension) ? ascent / 2 : 0);
  std::u16string description = AddressInfo_Description(entry);
  if (AddressInfo_Unlisted(entry)) description += u" (unlisted)";
  const RAMReference shown = NewTextOfCharacters(description);
  Paint(shown, ReadReferenceField(self, kDescriptionStyle), {left, baseline});
  GiveBack(shown);
  // The description already stands on the first baseline, so each line moves down before it is
  // painted. Empty parts are skipped and leave no gap.
  for (RAMReference line : {prefix, number, extension}) {
    if (!Text_HasCharacters(line)) continue;
    baseline += lineHeight;
    Paint(line, numberStyle, {left, baseline});
  }
  // The texts and number objects were made for this row alone and are destroyed here, after the
  // last painting that uses them.
  for (RAMReference made : {prefix, number, extension, normal, global}) GiveBack(made);
}

void DialRow(RAMReference self, RAMReference entity, RAMReference entry, uint32_t row, const Box& content) {
  if (!CanDial(entry)) {
    PhoneHonk();
    return;
  }
  // The row is highlighted and redrawn before the call starts, so it shows pressed while
  // DialEntity runs. TouchPhoneList clears the highlight afterwards.
  WriteWordField(self, kHighlightState, row);
  const uint32_t index = ReadWordField(self, kIndex);
  // Turns the row number into a place on the page: with index 4, row 5 is at position 2. An index
  // still at 0 counts as 1.
  const Dot dot = PhonePanel_IndexToDot(self, row + 1 - std::max(index, 1u), PhonePanel_PhoneCount(entity), content);
  DirtyBox(self, PhonePanel_RowBox(dot, content));
  RedrawNow();
  Send(self, operation_DialEntity, Arguments(entity.Value(), entry.Value()));
}

}  // namespace

// Row and column count from 0. The pitch sets where a key begins and the button size where it
// ends, so a pitch wider than the button leaves a gap. With a left margin of 0x400 and a column
// width of 0x2000, column 2 begins 0x4400 right of the content's edge.
Box PhonePanel_MakeButtonBox(RAMReference self, uint32_t row, uint32_t column, const Box& content) {
  Box box{};
  box.left = content.left + Signed(self, kDialLeftMargin) + int32_t(column) * Signed(self, kColumnWidth);
  box.right = box.left + Signed(self, kButtonWidth);
  box.top = content.top + Signed(self, kDialTopMargin) + int32_t(row) * Signed(self, kRowHeight);
  box.bottom = box.top + Signed(self, kButtonHeight);
  return box;
}

// Finds the key nearest the point, or 0 for a point outside the content. Within the content each
// point belongs to some key, the margins included, because column and row are clamped to the
// keypad.
uint32_t PhonePanel_DotToKeyIndex(RAMReference self, const Box& content, Dot point) {
  if (!Inside(content, point)) return 0;
  const int32_t columnWidth = Signed(self, kColumnWidth), rowHeight = Signed(self, kRowHeight);
  // A panel without a pitch has no keys to find.
  if (columnWidth <= 0 || rowHeight <= 0) return 0;
  // Adding half the gap splits it between two neighbours. With a pitch of 100 and buttons 80 wide,
  // points from 10 before the first button up to 89 after its left edge give column 0, and 90
  // starts column 1.
  const int32_t x = point.h + (columnWidth - Signed(self, kButtonWidth)) / 2 - (content.left + Signed(self, kDialLeftMargin));
  const int32_t y = point.v + (rowHeight - Signed(self, kButtonHeight)) / 2 - (content.top + Signed(self, kDialTopMargin));
  // Clamped on both sides: left of or above the keypad is its first
  // column or row, not a key of the row before.
  const int32_t column = std::clamp(FloorDivide(x, columnWidth), 0, int32_t(kKeyColumns) - 1);
  const int32_t row = std::clamp(FloorDivide(y, rowHeight), 0, int32_t(kKeyRows) - 1);
  return uint32_t(row) * kKeyColumns + uint32_t(column) + 1;
}

// Keys 1 to 9 are their own digits; the bottom row is "*", "0" and "#", so the zero is key 11 and
// not key 10. Any other number gives 0.
char16_t PhonePanel_KeyCharacter(uint32_t key) {
  if (key >= 1 && key <= 9) return char16_t(u'0' + key);
  if (key == 10) return u'*';
  if (key == 11) return u'0';
  if (key == 12) return u'#';
  return 0;
}

// Only a full contact has phones to count; nil and every other kind of target give 0, which makes
// paging and touching the list do nothing.
uint32_t PhonePanel_PhoneCount(RAMReference entity) {
  if (!Live(entity) || !Object_Implements(entity, kFullContactClass)) return 0;
  return uint32_t(Send(entity, operation_CountByType, Arguments(kTelephoneAddressType)));
}

int32_t PhonePanel_RowSpacing(RAMReference self, uint32_t count, const Box& content) {
  // No phones would mean a division by zero below.
  if (count == 0) return kWidestRowSpacing;
  const int32_t space = (content.bottom - content.top) - (IsSet(self, kDrawName) ? kNamedListTop : kUnnamedSpaceLess);
  // Rows share the space evenly up to the widest spacing. Without a name line, a content 0x10000
  // high leaves 0xFA00: five phones get 0x3200 each, while four would get 0x3E80 and are held to
  // 0x3700.
  return std::min(space / int32_t(count), kWidestRowSpacing);
}

// Position counts from 1 within the page, not within the whole list; callers subtract the index
// first. Count is the number of all phones, since that sets the spacing.
Dot PhonePanel_IndexToDot(RAMReference self, uint32_t position, uint32_t count, const Box& content) {
  const int32_t inset = std::max(kLeastRowInset, (content.right - content.left - kRowInsetWidthLess) / 2);
  const int32_t top = IsSet(self, kDrawName) ? kNamedListTop : kUnnamedListTop;
  return {content.left + inset,
          content.top + top + (int32_t(position) - 1) * PhonePanel_RowSpacing(self, count, content)};
}

Box PhonePanel_RowBox(Dot dot, const Box& content) {
  Box box{};
  box.left = content.left;
  box.right = content.right;
  box.top = dot.v - kRowAbove;
  box.bottom = dot.v + kRowBelow;
  return box;
}

uint32_t PhonePanel_NumberOfPhonesPerPage(RAMReference self, const Box& content) {
  const RAMReference entity = PhonePanel_Target(self);
  if (!Live(entity)) return 0;
  const uint32_t count = PhonePanel_PhoneCount(entity);
  // A contact without phones still counts as one row, so the paging arithmetic never works with an
  // empty page.
  if (count == 0) return 1;
  // A row counts only if the button image, whose lower part reaches below the dot, still fits
  // above the content's bottom. DrawEntityPhoneList uses the same limit, and the two must agree or
  // paging would skip or repeat rows.
  const int32_t limit = content.bottom - ImageThickness(IndexicalByName("iPhoneButtonImage")).bottom;
  // The rows whose dots lie within the page, at least one and at most
  // every phone.
  uint32_t rows = 0;
  while (rows < count && PhonePanel_IndexToDot(self, rows + 1, count, content).v <= limit) ++rows;
  return std::max(rows, 1u);
}

// Answers a row of the whole list, or 0 when no shown row holds the point. With index 4, a hit at
// position 2 is row 5.
uint32_t PhonePanel_DotToPhoneIndex(RAMReference self, uint32_t count, const Box& content, Dot point) {
  const uint32_t index = std::max(ReadWordField(self, kIndex), 1u);
  const uint32_t perPage = PhonePanel_NumberOfPhonesPerPage(self, content);
  // Positions are tried from the top, so where two boxes overlap the upper row wins. The second
  // test stops a last, partly filled page from answering rows past the count.
  for (uint32_t p = 1; p <= perPage && index - 1 + p <= count; ++p)
    if (Inside(PhonePanel_RowBox(PhonePanel_IndexToDot(self, p, count, content), content), point)) return index - 1 + p;
  return 0;
}

// Chooses for Touch as Draw does for drawing. With phones forced and no target, Draw paints
// neither view and a touch goes to the phone list, which ignores it for want of phones.
bool PhonePanel_ShowsPhones(RAMReference self) {
  if (IsSet(self, kForceKeypad)) return false;
  return Live(PhonePanel_Target(self)) || IsSet(self, kForcePhones);
}

void PhonePanel_Draw(RAMReference self) {
  InheritedObjectMethod(kPhonePanelClass, self.Value(), operation_Draw, kNoArguments);
  const Box content = ContentBoxOf(self);
  const RAMReference entity = PhonePanel_Target(self);
  if (Live(entity) && !IsSet(self, kForceKeypad))
    PhonePanel_DrawEntityPhoneList(self, entity, content);
  else if (IsSet(self, kForceKeypad) || (!Live(entity) && !IsSet(self, kForcePhones)))
    PhonePanel_DrawKeypad(self, content);
}

void PhonePanel_DrawKeypad(RAMReference self, const Box& content) {
  if (Yes(Send(self, operation_Disabled))) return;
  for (uint32_t key = 1; key <= kKeyCount; ++key) {
    const Box box = KeyBox(self, key, content);
    if (Meets(box, content)) DrawKey(self, key, box);
  }
}

void PhonePanel_DrawEntityPhoneList(RAMReference self, RAMReference entity, const Box& content) {
  const uint32_t count = PhonePanel_PhoneCount(entity);
  // An index of 0 means no row has been chosen yet; it becomes 1 as soon as there are phones,
  // since the loop below starts at it.
  if (ReadWordField(self, kIndex) == 0 && count > 0) WriteWordField(self, kIndex, 1);
  // Cleared on each drawing and set again only when a row falls below the limit, so ArrowState
  // tells what the latest drawing found.
  PhonePanel_SetFlag(self, kMoreToScroll, false);
  const int32_t centre = content.left + (content.right - content.left) / 2;
  if (IsSet(self, kDrawName)) {
    const RAMReference name = RefOf(Send(entity, operation_Name));
    PaintCentred(name, ReadReferenceField(self, kNameStyle), centre, content.top + kNameBaseline);
  }
  if (count == 0) {
    // With no phones a group shows its own prompt and any other target the panel's empty text.
    const bool group = uint32_t(Send(entity, operation_Category)) == kGroupCategory;
    const RAMReference prompt = group ? IndexicalByName("iPhonePanelGroupSelectedPrompt") : ReadReferenceField(self, kEmptyText);
    const RAMReference style = ReadReferenceField(self, kDescriptionStyle);
    PaintCentred(prompt, style, centre, content.top + (content.bottom - content.top) / 2);
    return;
  }
  const int32_t limit = content.bottom - ImageThickness(IndexicalByName("iPhoneButtonImage")).bottom;
  const uint32_t index = ReadWordField(self, kIndex);
  const uint32_t highlight = ReadWordField(self, kHighlightState);
  for (uint32_t row = index; row <= count; ++row) {
    const Dot dot = PhonePanel_IndexToDot(self, row - index + 1, count, content);
    if (dot.v > limit) {
      PhonePanel_SetFlag(self, kMoreToScroll, true);
      break;
    }
    const RAMReference entry = TelephoneEntry(entity, row);
    // An entry that cannot be had leaves its place blank; the rows after it keep their positions,
    // which come from the row number.
    if (!Live(entry)) continue;
    DrawRow(self, entry, dot, highlight == row, content);
    Object_Destroy(entry);
  }
}

RAMReference PhonePanel_Touch(RAMReference self, RAMReference touch) {
  if (PhonePanel_ShowsPhones(self)) {
    PhonePanel_TouchPhoneList(self, touch, PhonePanel_Target(self));
    return self;
  }
  if (Yes(Send(self, operation_Disabled))) {
    PhoneHonk();
    return self;
  }
  const Box content = ContentBoxOf(self);
  // This touch, then each tap waiting in the queue inside the panel: fast
  // typing is taken in one go, each key redrawing only its own box.
  for (RAMReference input = touch; Live(input);) {
    Dot start{};
    Send(input, operation_StartPoint, Arguments(HostWord(&start)));
    // The key is taken from where the touch began, so sliding to another key before lifting does
    // not change it.
    const uint32_t key = PhonePanel_DotToKeyIndex(self, content, start);
    if (key == 0) {
      PhoneHonk();
    } else {
      ShowKey(self, key, key, content);
      TypeKey(self, key);
      WaitUntilDone(input);
      ShowKey(self, key, 0, content);
    }
    // Only touches taken from the queue by this loop are released; the one passed in stays with
    // the caller.
    if (input != touch) Send(iInputQueue, operation_ReleaseInput, Arguments(input.Value()));
    // A miss ends the run, and touches still waiting are left in the queue.
    if (key == 0) break;
    input = NextTouchInBox(content);
    // This answer ends the run as nil does, and is neither typed nor released.
    if (input == iInputNotAppropriate) break;
  }
  // The status is brought up to date once after the whole run of keys, not per key. Password
  // typing does not touch it.
  if (Live(iCurrentPhoneCall) && !IsSet(self, kPasswordMode)) Send(iPhoneStatus, operation_UpdateStatusMessage);
  return self;
}

void PhonePanel_TouchPhoneList(RAMReference self, RAMReference touch, RAMReference entity) {
  const uint32_t count = PhonePanel_PhoneCount(entity);
  if (count == 0) return;
  const Box content = ContentBoxOf(self);
  Dot start{};
  Send(touch, operation_StartPoint, Arguments(HostWord(&start)));
  // The row is fixed by the touch's starting point, before waiting to learn whether it is a tap.
  const uint32_t row = PhonePanel_DotToPhoneIndex(self, count, content, start);
  if (row == 0) {
    PhoneHonk();
    return;
  }
  const RAMReference entry = TelephoneEntry(entity, row);
  if (uint32_t(Send(self, operation_WaitTouchKind, Arguments(touch.Value()))) == kTapKind)
    DialRow(self, entity, entry, row, content);
  else
    // A row is not taken out as a phone label stamp here: without the
    // option key, outside the name cards' edit mode, a drag beeps and the
    // contact keeps its number.
    PhoneHonk();
  // Put back after a dialed tap and a refused drag alike, so no row stays drawn as pressed. The
  // entry is destroyed last because DialRow passes it to DialEntity.
  WriteWordField(self, kHighlightState, 0);
  Send(self, operation_DirtyContent);
  GiveBack(entry);
}

// Moves forward to later rows by a page. With 7 phones and 3 to a page the index goes 1, 4, 7 and
// then stays, without a redraw.
void PhonePanel_PageUp(RAMReference self) {
  const uint32_t count = PhonePanel_PhoneCount(PhonePanel_Target(self));
  if (count == 0) return;
  const uint32_t perPage = PhonePanel_NumberOfPhonesPerPage(self, ContentBoxOf(self));
  const uint32_t index = ReadWordField(self, kIndex);
  const uint32_t moved = std::clamp(index + perPage, 1u, count);
  if (moved == index) return;
  WriteWordField(self, kIndex, moved);
  Send(self, operation_DirtyContent);
}

void PhonePanel_PageDown(RAMReference self) {
  const uint32_t count = PhonePanel_PhoneCount(PhonePanel_Target(self));
  if (count == 0) return;
  const uint32_t perPage = PhonePanel_NumberOfPhonesPerPage(self, ContentBoxOf(self));
  const uint32_t index = ReadWordField(self, kIndex);
  // The comparison comes before the subtraction because the numbers are unsigned: from index 2
  // with 3 to a page, 2 - 3 would wrap to a huge row and be clamped to the last one instead of the
  // first.
  const uint32_t moved = std::clamp(index > perPage ? index - perPage : 1u, 1u, count);
  if (moved == index) return;
  WriteWordField(self, kIndex, moved);
  Send(self, operation_DirtyContent);
}

// The index is 0 when there are no phones, and 1 otherwise. It asks for no redraw, which is left
// to the caller.
void PhonePanel_ScrollToTop(RAMReference self) {
  WriteWordField(self, kIndex, PhonePanel_PhoneCount(PhonePanel_Target(self)) > 0 ? 1 : 0);
}

// Makes the last phone the first row shown; Stabilize then moves the index back so that the last
// page is full. Targets other than full contacts keep their index.
void PhonePanel_ScrollToBottom(RAMReference self) {
  const RAMReference entity = PhonePanel_Target(self);
  if (Live(entity) && Object_Implements(entity, kFullContactClass))
    WriteWordField(self, kIndex, PhonePanel_PhoneCount(entity));
}

// Bit 24 says that there are rows before the first one shown, bit 28 that there are rows after the
// last. The second depends on the flag left by the latest drawing.
uint32_t PhonePanel_ArrowState(RAMReference self) {
  if (!Live(PhonePanel_Target(self))) return 0;
  uint32_t state = 0;
  if (ReadWordField(self, kIndex) >= 2) state |= 1u << 24;
  if (IsSet(self, kMoreToScroll)) state |= 1u << 28;
  return state;
}

// Does nothing on a panel forced to be a keypad, or while the stored target is a list view.
void PhonePanel_SetTarget(RAMReference self, RAMReference entity) {
  if (IsSet(self, kForceKeypad)) return;
  const RAMReference current = ReadReferenceField(self, kTarget);
  if (Live(current) && Object_Implements(current, kListViewClass)) return;
  WriteReferenceField(self, kTarget, entity);
  const RAMReference field = DisplayField(self);
  // The display field belongs to the keypad view: it is hidden when a target brings up the list
  // and shown again when the target becomes nil.
  if (Live(field)) Send(field, entity.IsNil() ? operation_Show : operation_Hide);
  Send(self, operation_DirtyContent);
  // Must follow the writing of the target, because it counts the phones of the new one.
  PhonePanel_ScrollToTop(self);
}

void PhonePanel_SetDisabled(RAMReference self, bool disabled) {
  // Without a change nothing is passed on, so visibility set elsewhere is not overridden by a
  // repeated call.
  if (Yes(Send(self, operation_Disabled)) == disabled) return;
  InheritedObjectMethod(kPhonePanelClass, self.Value(), operation_SetDisabled, Arguments(uint32_t(disabled)));
  Send(self, operation_SetVisible, Arguments(uint32_t(!disabled)));
  Send(DisplayField(self), operation_SetVisible, Arguments(uint32_t(!disabled)));
}

void PhonePanel_Stabilize(RAMReference self) {
  InheritedObjectMethod(kPhonePanelClass, self.Value(), operation_Stabilize, kNoArguments);
  const RAMReference entity = PhonePanel_Target(self);
  if (!Live(entity)) return;
  const uint32_t count = PhonePanel_PhoneCount(entity);
  const uint32_t perPage = PhonePanel_NumberOfPhonesPerPage(self, ContentBoxOf(self));
  if (count <= perPage)
    PhonePanel_ScrollToTop(self);
  else if (ReadWordField(self, kIndex) == count)
    WriteWordField(self, kIndex, count - perPage + 1);
}

void PhonePanel_AboutToHide(RAMReference self) {
  if (PhonePanel_Flag(self, kPasswordMode)) {
    const RAMReference lock = PhonePanel_TargetLock(self);
    if (Live(lock)) {
      // A lock still taking a new password, or its confirmation, does not
      // outlive the panel that typed into it.
      const auto mode = LockMode(int32_t(uint32_t(Send(lock, operation_Mode))));
      if (mode == LockMode::kNewPassword || mode == LockMode::kConfirm) {
        const RAMReference holder = RefOf(Send(RefOf(Send(self, operation_Superview)), operation_Target));
        // The holder lets go of the lock before it is destroyed, so that it is not left referring
        // to an object that is gone.
        Send(holder, operation_SetLock, Arguments(0u));
        Send(self, operation_DirtyContent);
        Object_Destroy(lock);
      }
    }
    // Done for every lock mode, and without a lock too, so no typed password characters remain in
    // the field when the panel is shown again.
    Send(DisplayField(self), operation_DeleteText);
  }
  InheritedObjectMethod(kPhonePanelClass, self.Value(), operation_AboutToHide, kNoArguments);
}

void PhonePanel_MovePress(RAMReference self, RAMReference touch) {
  // While the name cards are in edit mode a press is handled as an ordinary touch; otherwise the
  // inherited handling takes it.
  const RAMReference scene = IndexicalByName("iNameCardsScene");
  if (Live(scene) && Yes(Send(scene, operation_EditMode))) {
    PhonePanel_Touch(self, touch);
    return;
  }
  InheritedObjectMethod(kPhonePanelClass, self.Value(), operation_MovePress, Arguments(touch.Value()));
}

void PhonePanel_BlinkLabelAt(RAMReference self, uint32_t row) {
  const uint32_t count = PhonePanel_PhoneCount(PhonePanel_Target(self));
  if (row == 0 || row > count) return;
  const Box content = ContentBoxOf(self);
  const uint32_t perPage = PhonePanel_NumberOfPhonesPerPage(self, content);
  const uint32_t index = ReadWordField(self, kIndex);
  // A row off the page becomes the first one shown and is redrawn at once, so that the blink falls
  // on the row's own drawing and not on what stood there before.
  if (row < index || row >= index + perPage) {
    WriteWordField(self, kIndex, row);
    Send(self, operation_DirtyContent);
    RedrawNow();
  }
  // The index is read again because the step above may have changed it. With index 3, row 5 is at
  // position 3.
  Box box = PhonePanel_RowBox(PhonePanel_IndexToDot(self, row - ReadWordField(self, kIndex) + 1, count, content), content);
  box.bottom -= kBlinkTrim;
  Intrinsic(intrinsic_BlinkBox, HostWord(&box), Arguments(kBlinks, kBlinkMilliseconds));
}

void PhonePanel_ClearDialedNumber(RAMReference self) {
  const RAMReference field = DisplayField(self);
  const bool outgoing = Yes(Send(FirstPhoneServer(), operation_Active)) && Live(iCurrentPhoneCall) &&
                        IsPhoneCallCard(iCurrentPhoneCall) && !PhoneCallCard_IsIncoming(iCurrentPhoneCall);
  // While an outgoing call is up, the number is not erased here: the field and the operation go to
  // the confirmation window along with the warning. Without that window the request is dropped and
  // the field stays as it is.
  if (outgoing) {
    const RAMReference confirm = IndexicalByName("iConfirmationWindow");
    if (Live(confirm))
      Send(confirm, operation_PerformWithConfirmation,
           Arguments(iClearPhoneNumberWarning.Value(), field.Value(),
                     operation_ClearDialedNumber.Value(), IndexicalByName("iTrashSound").Value(),
                     IndexicalByName("iPhoneHangUpImage").Value(), 1u));
    return;
  }
  if (!Live(field) || !PhoneField_HasCharacters(field)) return;
  // With the option key down only the last character goes, without a sound; otherwise the whole
  // number is deleted.
  if (Yes(IntrinsicIfEntered(intrinsic_OptionKey))) {
    DeleteLastCharacter(field);
    return;
  }
  PlayNamedSound("iTrashSound");
  Send(field, operation_DeleteText);
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

// Codes set aside for the methods. MethodEntries and InstallMethods both start from this code over
// the same table, which keeps the entries and the installed routines matched.
inline constexpr CodeWord kKeypadFirst = SystemCode(46460);            // to 46479
inline constexpr CodeWord kKeypadIntrinsicsFirst = SystemCode(46490);  // to 46493

// Adapts a method that takes only the panel and returns nothing to the common routine form;
// callers get 0.
template <void (*f)(RAMReference)>
ArgumentWord Plain(ArgumentWord s, A, uint32_t) {
  f(Ref(s));
  return 0;
}

constexpr ContactMethod kMethods[] = {
    {operation_SetDisabled.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte carries the truth value, as in Yes.
       PhonePanel_SetDisabled(Ref(s), uint8_t(a.words[0]) != 0);
       return 0;
     },
     "PhonePanel_SetDisabled"},
    {operation_Stabilize.Value(), &Plain<PhonePanel_Stabilize>, "PhonePanel_Stabilize"},
    {operation_MovePress.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhonePanel_MovePress(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "PhonePanel_MovePress"},
    {operation_PageUp.Value(), &Plain<PhonePanel_PageUp>, "PhonePanel_PageUp"},
    {operation_PageDown.Value(), &Plain<PhonePanel_PageDown>, "PhonePanel_PageDown"},
    {operation_ScrollToTop.Value(), &Plain<PhonePanel_ScrollToTop>, "PhonePanel_ScrollToTop"},
    {operation_ScrollToBottom.Value(), &Plain<PhonePanel_ScrollToBottom>, "PhonePanel_ScrollToBottom"},
    {operation_ArrowState.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PhonePanel_ArrowState(Ref(s)); },
     "PhonePanel_ArrowState"},
    {operation_AboutToHide.Value(), &Plain<PhonePanel_AboutToHide>, "PhonePanel_AboutToHide"},
    {operation_ClearDialedNumber.Value(), &Plain<PhonePanel_ClearDialedNumber>, "PhonePanel_ClearDialedNumber"},
    {operation_BlinkLabelAt.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhonePanel_BlinkLabelAt(Ref(s), uint32_t(a.words[0]));
       return 0;
     },
     "PhonePanel_BlinkLabelAt"},
    {operation_Draw.Value(), &Plain<PhonePanel_Draw>, "PhonePanel_Draw"},
    {operation_Touch.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PhonePanel_Touch(Ref(s), Ref(a.words[0])).Value(); },
     "PhonePanel_Touch"},
    {operation_SetTarget.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhonePanel_SetTarget(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "PhonePanel_SetTarget"},
};
constexpr auto kEntries = MethodEntries(kMethods, kKeypadFirst);

// The boxes and points of these intrinsics travel as host addresses in the argument words and must
// stay valid for the call. Those that answer a box or dot write it through word 3 and return 0;
// the others return their number directly.
constexpr NativeRoutine kDotToKeyIndex = [](ArgumentWord first, A a, uint32_t) -> ArgumentWord {
  return PhonePanel_DotToKeyIndex(Ref(first), *HostPointer<const Box*>(a.words[0]), *HostPointer<const Dot*>(a.words[1]));
};
constexpr NativeRoutine kMakeButtonBox = [](ArgumentWord first, A a, uint32_t) -> ArgumentWord {
  *HostPointer<Box*>(a.words[3]) =
      PhonePanel_MakeButtonBox(Ref(first), uint32_t(a.words[0]), uint32_t(a.words[1]), *HostPointer<const Box*>(a.words[2]));
  return 0;
};
constexpr NativeRoutine kIndexToDot = [](ArgumentWord first, A a, uint32_t) -> ArgumentWord {
  *HostPointer<Dot*>(a.words[3]) =
      PhonePanel_IndexToDot(Ref(first), uint32_t(a.words[0]), uint32_t(a.words[1]), *HostPointer<const Box*>(a.words[2]));
  return 0;
};
constexpr NativeRoutine kNumberOfPhonesPerPage = [](ArgumentWord first, A a, uint32_t) -> ArgumentWord {
  return PhonePanel_NumberOfPhonesPerPage(Ref(first), *HostPointer<const Box*>(a.words[0]));
};

}  // namespace

std::span<const SystemMethod> PhonePanelKeypadOperations() { return kEntries; }
void InstallPhonePanelKeypadRoutines() {
  InstallMethods(kMethods, kKeypadFirst);
  // The offsets 0 to 3 must name the same routines here as in EnterPhonePanelKeypadIntrinsics; a
  // mismatch would run one routine with another's arguments.
  InstallIntrinsic(kKeypadIntrinsicsFirst, kDotToKeyIndex, "PhonePanel_DotToKeyIndex");
  InstallIntrinsic(kKeypadIntrinsicsFirst + 1, kMakeButtonBox, "PhonePanel_MakeButtonBox");
  InstallIntrinsic(kKeypadIntrinsicsFirst + 2, kIndexToDot, "PhonePanel_IndexToDot");
  InstallIntrinsic(kKeypadIntrinsicsFirst + 3, kNumberOfPhonesPerPage, "PhonePanel_NumberOfPhonesPerPage");
}
void EnterPhonePanelKeypadIntrinsics(IntrinsicTable table) {
  EnterIntrinsic(table, intrinsic_DotToKeyIndex, kKeypadIntrinsicsFirst);
  EnterIntrinsic(table, intrinsic_MakeButtonBox, kKeypadIntrinsicsFirst + 1);
  EnterIntrinsic(table, intrinsic_IndexToDot, kKeypadIntrinsicsFirst + 2);
  EnterIntrinsic(table, intrinsic_NumberOfPhonesPerPage, kKeypadIntrinsicsFirst + 3);
}
