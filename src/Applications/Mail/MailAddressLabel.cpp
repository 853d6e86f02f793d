/*
 * Shows and edits the address block of a mail message: rows of names for To and From, a blank row,
 * then Copy, BlindCopy and ReplyTo where they have names, plus the subject field. SectionRows
 * decides how many rows a section has, and drawing, sizing, hit testing and row text all use it,
 * so they agree on where a name lies. A contact enters through SetEntity, which picks the list
 * from the stored mode, or SetEntityAtPosition, which picks it from a point. Both take the old
 * salutation first, then run Insert, AfterChange and Invalidate in that order. The method table
 * near the end makes these functions answer the label's operations.
 */
#include "Applications/Mail/MailAddressLabel.h"

#include <algorithm>
#include <string_view>

#include "Applications/Mail/MailCodeWords.h"
#include "Applications/Mail/Telecard.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Corvane/Darezevor/MailAsking.h"
#include "Corvane/Darezevor/Message.h"
#include "Corvane/Darezevor/PersonalMessage.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardSceneMail.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyleCoupon.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "MailAddressLabel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kMailAddressLabelClass == MailAddressLabel_);
// The code below reads and writes fields by raw offset, so an offset that strays from the
// generated class layout would silently touch another field. These checks turn that into a build
// error.
static_assert(mail_label_fields::kMessage == _MailAddressLabel_message_fixedOffset_ &&
              mail_label_fields::kLabelImages == _MailAddressLabel_labelImages_fixedOffset_ &&
              mail_label_fields::kHOffset == _MailAddressLabel_hOffset_fixedOffset_ &&
              mail_label_fields::kVOffset == _MailAddressLabel_vOffset_fixedOffset_ &&
              mail_label_fields::kNameStyle == _MailAddressLabel_nameStyle_fixedOffset_ &&
              mail_label_fields::kPicker == _MailAddressLabel_picker_fixedOffset_ &&
              mail_label_fields::kListWindow == _MailAddressLabel_listWindow_fixedOffset_ &&
              mail_label_fields::kMode == _MailAddressLabel_mode_fixedOffset_ &&
              mail_label_fields::kPostageDisplay == _MailAddressLabel_postageDisplay_fixedOffset_ &&
              mail_label_fields::kAboutField == _MailAddressLabel_aboutField_fixedOffset_ &&
              mail_label_fields::kMaxEntries == _MailAddressLabel_maxEntries_fixedOffset_ &&
              mail_label_fields::kBalloonDotH == _MailAddressLabel_balloonDot_h_fixedOffset_ &&
              mail_label_fields::kBalloonDotV == _MailAddressLabel_balloonDot_v_fixedOffset_);

// Message template that WordsOfRow fills with a numeral when a section has more names than rows.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOthersTemplate;
// A text with one line per list kind, numbered as the kinds are. Tap copies the line of the tapped
// kind to name the list window.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMailLabelModeNames;

using namespace mail_asking;
namespace f = mail_label_fields;

namespace {

RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
// Reads the word as signed, so offsets and dot coordinates may be negative.
int32_t Word(RAMReference self, uint32_t offset) { return int32_t(ReadWordField(self, offset)); }
void Honk() { IntrinsicIfEntered(intrinsic_Honk); }
void Play(RAMReference sound) { AskWord(sound, operation_PlaySound); }

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kMailAddressLabelClass, self.Value(), operation, arguments));
}

Box ContentBoxOf(RAMReference view) {
  Box box{};
  AskWord(view, operation_ContentBox, Arguments(HostWord(&box)));
  return box;
}

// The floor of 1 matters even when the field holds 0: SectionRows clamps between 1 and this value,
// and std::clamp needs its upper bound to be no less than its lower one.
uint32_t MaxEntries(RAMReference self) { return std::max<uint32_t>(1, ReadWordField(self, f::kMaxEntries)); }
uint32_t Mode(RAMReference self) { return ReadWordField(self, f::kMode); }
bool OneEntityOnly(RAMReference self) {
  return ReadBitField(self, TAVEL_BIT_FIELD(_MailAddressLabel_oneEntityOnly_fixedOffset_)) != 0;
}
void SetOneEntityOnly(RAMReference self, bool on) {
  WriteBitField(self, TAVEL_BIT_FIELD(_MailAddressLabel_oneEntityOnly_fixedOffset_), on ? 1 : 0);
}

// The message card the label lies on, nil when none.
RAMReference CardOf(RAMReference self) {
  // The walk starts at the superview, so the label itself is not tested, and the nearest enclosing
  // message card wins.
  for (RAMReference view = Viewable_Superview(self); Exists(view); view = Viewable_Superview(view))
    if (Is(view, kMessageCardClass)) return view;
  return nilObject;
}
// The card the label acts on: an envelope's label acts on its letter.
RAMReference LetterOf(RAMReference self) {
  const RAMReference card = CardOf(self);
  if (Exists(card) && Card_Flag(card, CardFlag::kIsEnvelope)) {
    const RAMReference letter = Telecard_Envelope(card);
    // If the envelope yields no message card, the envelope itself is answered, so callers get nil
    // only when the label lies on no message card.
    if (Is(letter, kMessageCardClass)) return letter;
  }
  return card;
}
bool WasSent(RAMReference card) { return Exists(card) && Card_Flag(card, CardFlag::kSentFlag); }
bool MayChangeAddress(RAMReference card) {
  return Exists(card) && !Card_Flag(card, CardFlag::kLocked) && Answers(card, operation_AddressCanBeChanged);
}

// The list of the kind as the message has it (nil when it has none): a
// look never makes one.
constexpr OperationNumber kListGetters[] = {operation_ToRecipients, operation_CopyRecipients,
                                            operation_BlindCopyRecipients, operation_ReplyTo, operation_From};
// The getters stand in the order of the list kinds because kind - 1 is the index. The range test
// must come first, since callers may pass a kind that is 0 or otherwise out of range.
RAMReference ListOf(RAMReference message, uint32_t kind) {
  if (kind < kToList || kind > kFromList) return nilObject;
  return Ask(message, kListGetters[kind - 1]);
}
// The list of the kind, made when missing (the From list excepted).
RAMReference TheListOf(RAMReference message, uint32_t kind) {
  return Exists(message) ? Message_MailList(message, kind) : nilObject;
}
uint32_t CountOf(RAMReference message, uint32_t kind) { return Count(ListOf(message, kind)); }

// The rows each section takes, as drawn: To and From at least one, Copy,
// BlindCopy (not on a sent card) and ReplyTo one a name; none beyond
// maxEntries.
uint32_t SectionRows(RAMReference self, RAMReference message, uint32_t kind) {
  // With maxEntries 4, a To list of 0 names takes 1 row, 3 names take 3 and 7 names take 4. A Copy
  // list of 0 names takes no row at all.
  const uint32_t most = MaxEntries(self);
  const uint32_t count = CountOf(message, kind);
  if (kind == kToList || kind == kFromList) return std::clamp<uint32_t>(count, 1, most);
  // LetterOf makes an envelope's label follow the sent state of its letter, not of the envelope.
  if (kind == kBlindCopyList && WasSent(LetterOf(self))) return 0;
  return std::min(count, most);
}

// Top to bottom order of the sections under the blank row. Draw and HitTest both walk it, so
// changing it here moves the drawing and the hit areas together.
constexpr uint32_t kLowerSections[] = {kCopyList, kBlindCopyList, kReplyToList};

// The combined index of the selected recipient as a list kind and a
// position; kind 0 for none.
void Selected(RAMReference message, uint32_t* kind, uint32_t* position) {
  *kind = 0;
  *position = 0;
  if (!Exists(message)) return;
  uint32_t at = 0;
  // The message keeps one index that runs through its recipient lists. The mapping gives the list
  // and the position in it, and the loop below finds the kind by comparing list identity. From is
  // not among the kinds compared, so a From name is not reported as selected.
  const RAMReference list = Message_MapIndexToList(message, Message_DeliveryChoiceIndex(message), &at);
  if (!Exists(list)) return;
  for (uint32_t k : {kToList, kCopyList, kBlindCopyList, kReplyToList})
    if (Same(list, ListOf(message, k))) {
      *kind = k;
      *position = at;
      return;
    }
}

// The digits are plain ASCII, so widening them one by one gives correct UTF-16.
RAMReference NumeralText(uint32_t n) {
  const std::string digits = std::to_string(n);
  const std::u16string characters(digits.begin(), digits.end());
  return NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
}

// A nil text gives an empty string, and a text of length 0 skips the copy.
std::u16string Characters(RAMReference text) {
  if (!Exists(text)) return u"";
  TextRange range{0, HasText_TextLength(text)};
  std::u16string characters(range.length, u'\0');
  if (range.length > 0) CopyTextRangeToBuffer(text, &range, characters.data());
  return characters;
}

// A space and a bullet, added after the name of the selected recipient.
constexpr std::u16string_view kSelectedSuffix = u" \u2022";

// A row's name and suffix: row `row` of section `kind`, as drawn.
struct RowWords {
  // The name belongs to whoever supplied it unless madeHere is set. In that case the text was
  // generated for this one call and the caller must destroy it after use.
  RAMReference name;  // nil for no name
  bool madeHere = false;
  bool suffix = false;
};

RowWords WordsOfRow(RAMReference self, RAMReference message, uint32_t kind, uint32_t row) {
  RowWords words{};
  RAMReference list = ListOf(message, kind);
  // With an empty From list the message's sender stands in on row 1, without being added to the
  // list.
  if (kind == kFromList && Count(list) == 0) {
    const RAMReference sender = Ask(message, operation_Sender);
    if (row == 1 && Exists(sender)) words.name = Ask(sender, operation_DisplayName);
    return words;
  }
  const uint32_t n = Count(list), m = std::min(n, MaxEntries(self));
  if (row < 1 || row > m) return words;
  // The last row stands for the names that do not fit, including the one whose place it takes.
  // With 7 names and maxEntries 4, rows 1 to 3 show names and row 4 counts 7 - 4 + 1 = 4 others.
  if (n > m && row == m) {
    words.name = GenerateSimpleMessage(iOthersTemplate, NumeralText(n - m + 1));
    words.madeHere = true;
    return words;
  }
  words.name = Ask(At(list, row), operation_DisplayName);
  uint32_t selectedKind = 0, selectedAt = 0;
  Selected(message, &selectedKind, &selectedAt);
  // The mark tells which recipient the delivery choice applies to. It is left off where there is
  // nothing to choose: on a sent card, in the From section, and for a To list with a single name.
  // The row that counts the others has returned above and gets no mark either.
  words.suffix = kind != kFromList && selectedKind == kind && selectedAt == row && !WasSent(LetterOf(self)) &&
                 !(kind == kToList && n == 1);
  return words;
}

void PaintRow(const RowWords& words, const Box& box, RAMReference style) {
  if (!Exists(words.name)) return;
  RAMReference suffix = nilObject;
  // The suffix width comes off the room before the name is measured, so a long name is shortened
  // and the mark after it stays visible.
  int32_t room = box.right - box.left;
  if (words.suffix) {
    suffix = NewTextFromCharacters(kSelectedSuffix.data(), uint32_t(kSelectedSuffix.size()));
    room -= TextWidthInStyle(suffix, style);
  }
  const bool cut = TextWidthInStyle(words.name, style) > room;
  // Both branches give a new text, so the suffix can be appended and the text destroyed without
  // touching the name the caller passed in.
  const RAMReference shown = cut ? EllipsedText(words.name, room, style) : CopyText(words.name);
  if (!Exists(shown)) return Destroy(suffix);
  if (Exists(suffix)) AppendCharacters(shown, kSelectedSuffix.data(), uint32_t(kSelectedSuffix.size()));
  PaintTextInBox(shown, &box, style, kLeftAlignment);
  Destroy(shown);
  Destroy(suffix);
}

// The names of one section from the pen down, one line each; a section
// with nothing to show still takes its line.
void DrawNameList(RAMReference self, RAMReference message, uint32_t kind, Dot* pen, int32_t width) {
  const int32_t line = MailAddressLabel_LineHeight(self);
  const RAMReference style = Field(self, f::kNameStyle);
  const uint32_t rows = Exists(message) ? SectionRows(self, message, kind) : 0;
  bool drew = false;
  for (uint32_t row = 1; row <= rows; ++row) {
    const RowWords words = WordsOfRow(self, message, kind, row);
    if (!Exists(words.name) && row > 1) continue;
    // The pen's v is the text baseline, so the box starts one ascent above it. The pen moves by
    // the whole line height, which is the step HitTest divides by.
    const int32_t top = pen->v - TextStyle_Ascent(style);
    const Box box{pen->h + kMailLabelNamesInset, top, pen->h + width, top + line};
    PaintRow(words, box, style);
    // This must follow PaintRow, which still reads the name.
    if (words.madeHere) Destroy(words.name);
    pen->v += line;
    drew = true;
  }
  // This also serves a nil message, where rows is 0: the title still has a line to itself and the
  // next section does not overlap it.
  if (!drew) pen->v += line;
}

// Title image k of labelImages, its left at the content box's left, on the
// pen's line.
void DrawTitle(RAMReference self, uint32_t kind, Dot pen, const Box& content) {
  // The images are indexed by list kind, so their order in labelImages must follow the kinds.
  const RAMReference image = At(Field(self, f::kLabelImages), kind);
  if (!Exists(image)) return;
  const RAMReference style = Field(self, f::kNameStyle);
  const Dot at{content.left, pen.v - TextStyle_Ascent(style)};
  Image_DrawImage(image, &at);
}

void Draw(RAMReference self) {
  const RAMReference message = MailAddressLabel_CurMessage(self);
  const Box content = ContentBoxOf(self);
  // Narrows the clip so that long rows cannot paint outside the label. The saved clip is put back
  // at the end, so a return added in between would have to restore it too.
  const RAMReference saved = IntersectCurrentClipBox(&content);
  const int32_t hOffset = Word(self, f::kHOffset), line = MailAddressLabel_LineHeight(self);
  // The first baseline lies one full line below vOffset. HitTest takes off the same amount less
  // the ascent to find the top of the first row, so the two must change together.
  Dot pen{content.left + hOffset, content.top + Word(self, f::kVOffset) + line};
  // The width counts from the pen, so pen.h + width is the content's right edge. With left 10,
  // right 210 and hOffset 60, the pen is at 70, the width is 140 and rows end at 210.
  const int32_t width = (content.right - content.left) - hOffset;
  for (uint32_t kind : {kToList, kFromList}) {
    DrawTitle(self, kind, pen, content);
    DrawNameList(self, message, kind, &pen, width);
  }
  if (Exists(message)) {
    // Leaves the blank row that HitTest reports between From and the lower sections.
    pen.v += line;
    for (uint32_t kind : kLowerSections) {
      // An empty lower section gets neither a title nor a line, and HitTest skips it the same way.
      if (SectionRows(self, message, kind) == 0) continue;
      Dot title = pen;
      // Moves the title image alone; the names stay on the pen's line.
      if (kind == kReplyToList) title.v += kMailLabelReplyToTitleDrop;
      DrawTitle(self, kind, title, content);
      DrawNameList(self, message, kind, &pen, width);
    }
    AskWord(message, operation_SetDeliveryChoiceIndex, Arguments(Message_DeliveryChoiceIndex(message)));
  }
  SetCurrentClip(saved);
}

// Nil for a message that is not a personal one, which AfterChange takes as no salutation to
// replace.
RAMReference SalutationOf(RAMReference message) {
  return Is(message, kPersonalMessageClass) ? Ask(message, operation_SalutationNames) : nilObject;
}

void Invalidate(RAMReference self) {
  // Asked as an operation and not called directly, so an override in a subclass takes part. The
  // size changes before the content is marked dirty, so the marking works on the new box.
  AskWord(self, operation_AdjustSize);
  AskWord(self, operation_DirtyContent);
  AskWord(iNameBar, operation_InvalidateNameBar);
}

// Puts the contact into the list of the kind at the position (1 to the
// count + 1) with a nil choice at its combined index, and selects it.
void Insert(RAMReference self, RAMReference message, uint32_t kind, uint32_t position, RAMReference contact) {
  const RAMReference list = TheListOf(message, kind);
  // What goes into the list is the simple contact made near that list, not the contact passed in.
  // If none can be made, the lists and the selection stay as they were.
  const RAMReference simple = Ask(contact, operation_MakeSimpleContactNear, Arguments(list.Value()));
  if (!Exists(simple)) return;
  Message_InsertRecipient(message, kind, position, simple, nilObject);
  // The index is worked out after the insertion, when the new recipient already has its place.
  // From names carry no delivery choice, so they do not change the selection.
  if (kind != kFromList)
    AskWord(message, operation_SetDeliveryChoiceIndex, Arguments(Message_MapListToIndex(message, kind, position)));
  (void)self;
}

// After a recipient came or went: a group resolves, the card's data is
// stored, a changed salutation is written, and the choices follow.
void AfterChange(RAMReference self, RAMReference message, RAMReference contact, RAMReference oldNames) {
  // oldNames must have been read before the lists changed, or the comparison below would find no
  // difference. It stays the caller's to destroy. With no card, none of these steps run.
  const RAMReference card = LetterOf(self);
  if (Exists(card)) {
    // The group is resolved before the choices are verified, so that the verification sees the
    // recipients the group brought in.
    if (IsGroupContact(contact)) {
      AskWord(message, operation_ResolveAddressing);
      AskWord(card, operation_VerifyDeliveryChoices);
    }
    Card_StoreFormData(card);
    const RAMReference newNames = SalutationOf(message);
    if (Exists(oldNames) && !IsTextIdentical(oldNames, newNames))
      AskWord(card, operation_SubstituteSalutation, Arguments(oldNames.Value(), newNames.Value()));
    AskWord(card, operation_UpdateDeliveryChoices);
  }
}

void ClearLists(RAMReference self) {
  const RAMReference message = MailAddressLabel_CurMessage(self);
  // Removing from the last position down keeps the remaining positions valid. The unsigned counter
  // stops at 0, and an empty list does not enter the loop. The removed recipients are handed back
  // and destroyed here, while the lists themselves stay.
  for (uint32_t kind : {kToList, kFromList, kCopyList, kBlindCopyList, kReplyToList})
    for (uint32_t n = CountOf(message, kind); n >= 1; --n) Destroy(Message_RemoveRecipient(message, kind, n));
}

RAMReference SubjectField(RAMReference self) { return Field(self, f::kAboutField); }

uint32_t FirstOne(RAMReference view, void* found) {
  *static_cast<RAMReference*>(found) = view;
  return 1;
}
// Nil for a nil view or one without subviews.
RAMReference FirstSubview(RAMReference view) {
  RAMReference found = nilObject;
  if (Exists(view)) Viewable_ShallowEachSubview(view, FirstOne, &found);
  return found;
}

// A nil subject empties the field, which AboutToHide uses after saving the text. A label without a
// subject field ignores the call.
void SetSubject(RAMReference self, RAMReference subject) {
  const RAMReference field = SubjectField(self);
  if (!Exists(field)) return;
  if (Exists(subject)) return ReplaceText(field, subject);
  const TextRange all{0, HasText_TextLength(field)};
  if (all.length > 0) DeleteTextRange(field, &all);
}

// The label is as tall as its rows, two more lines for the blank row and
// the subject; it grows or shrinks at the bottom.
void AdjustSize(RAMReference self) {
  const RAMReference message = MailAddressLabel_CurMessage(self);
  uint32_t entries = 0;
  for (uint32_t kind : {kToList, kFromList, kCopyList, kBlindCopyList, kReplyToList})
    entries += SectionRows(self, message, kind);
  Box box = ContentBoxOf(self);
  // For 3 To, 1 From and 2 Copy rows with a line height of 16 and vOffset 4, the height is 4 + (6
  // + 2) * 16 = 132. If the box already has that height, it is not set again.
  const int32_t wanted = Word(self, f::kVOffset) + int32_t(entries + 2) * MailAddressLabel_LineHeight(self);
  if (box.bottom - box.top == wanted) return;
  box.bottom = box.top + wanted;
  AskWord(self, operation_SetContentBox, Arguments(HostWord(&box)));
}

using namespace mail_code_words;
using namespace native_routine_table;

// A null pointer is read as the point 0, 0.
Dot DotAt(ArgumentWord word) {
  const Dot* dot = P<const Dot>(word);
  return dot != nullptr ? *dot : Dot{0, 0};
}

// One row per operation: its number, the function that unpacks the argument words, and its name.
// Functions with nothing to report answer 0. MethodEntries and InstallMethods both take this table
// with kMailLabelFirst, so the published entries and the installed routines stay in step as long
// as both use the same table and base.
constexpr ContactMethod kMethods[] = {
    {operation_Mode.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Mode(Ref(s)); },
     "MailAddressLabel_Mode"},
    {operation_SetMode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return WriteWordField(Ref(s), f::kMode, W(a.words[0])), 0; },
     "MailAddressLabel_SetMode"},
    {operation_OneEntityOnly.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return OneEntityOnly(Ref(s)); },
     "MailAddressLabel_OneEntityOnly"},
    {operation_SetOneEntityOnly.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetOneEntityOnly(Ref(s), (W(a.words[0]) & 0xFF) != 0), 0; },
     "MailAddressLabel_SetOneEntityOnly"},
    {operation_SetEntityAtPosition.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return MailAddressLabel_SetEntityAtPosition(Ref(s), Ref(a.words[0]), DotAt(a.words[1])), 0;
     },
     "MailAddressLabel_SetEntityAtPosition"},
    {operation_Message.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(Ref(s), f::kMessage).Value(); },
     "MailAddressLabel_Message"},
    {operation_SetMessage.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Stores the message without resizing, unlike SetTarget, which writes the same field.
       return WriteReferenceField(Ref(s), f::kMessage, Ref(a.words[0])), 0;
     },
     "MailAddressLabel_SetMessage"},
    {operation_BalloonDot.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Dot* out = P<Dot>(a.words[0]);
       // The dot is the start point of the last tap that opened the list window; Tap stores it
       // before showing the window.
       if (out != nullptr) *out = {Word(Ref(s), f::kBalloonDotH), Word(Ref(s), f::kBalloonDotV)};
       return 1;
     },
     "MailAddressLabel_BalloonDot"},
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference message = MailAddressLabel_CurMessage(Ref(s));
       const RAMReference field = SubjectField(Ref(s));
       if (Exists(message) && Exists(field)) {
         // The text is copied into the message before the field is emptied; the other way round,
         // the subject would be lost. With no message the field keeps its text.
         AskWord(message, operation_SetSubject, Arguments(CopyText(field).Value()));
         SetSubject(Ref(s), nilObject);
       }
       return Inherited(Ref(s), operation_AboutToHide, a);
     },
     "MailAddressLabel_AboutToHide"},
    {operation_SalutationNames.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SalutationOf(MailAddressLabel_CurMessage(Ref(s))).Value(); },
     "MailAddressLabel_SalutationNames"},
    {operation_Subject.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CopyText(SubjectField(Ref(s))).Value(); },
     "MailAddressLabel_Subject"},
    {operation_SetSubject.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetSubject(Ref(s), Ref(a.words[0])), 0; },
     "MailAddressLabel_SetSubject"},
    {operation_CanAcceptCoupon.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Styles do not apply to the names.
       if (Is(Ref(a.words[0]), kTextStyleCouponClass)) return 0;
       return Inherited(Ref(s), operation_CanAcceptCoupon, a);
     },
     "MailAddressLabel_CanAcceptCoupon"},
    {operation_Draw.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited drawing goes first so that the titles and names land on top of it.
       Inherited(Ref(s), operation_Draw, a);
       return Draw(Ref(s)), 0;
     },
     "MailAddressLabel_Draw"},
    {operation_Tap.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Dot start{};
       AskWord(Ref(a.words[0]), operation_StartPoint, Arguments(HostWord(&start)));
       return MailAddressLabel_Tap(Ref(s), start), 1;
     },
     "MailAddressLabel_Tap"},
    {operation_CanDrawIn.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; },
     "MailAddressLabel_CanDrawIn"},
    {operation_Target.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MailAddressLabel_Target(Ref(s)).Value(); },
     "MailAddressLabel_Target"},
    {operation_SetTarget.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return MailAddressLabel_SetTarget(Ref(s), Ref(a.words[0])), 0; },
     "MailAddressLabel_SetTarget"},
    {operation_Clear.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ClearLists(Ref(s)), 0; },
     "MailAddressLabel_Clear"},
    {operation_AdjustSize.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AdjustSize(Ref(s)), 0; },
     "MailAddressLabel_AdjustSize"},
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference message = MailAddressLabel_CurMessage(Ref(s));
       // Counterpart of AboutToHide: the subject comes back from the message into the field, and
       // the height is settled before the inherited method runs.
       if (Exists(message)) SetSubject(Ref(s), Ask(message, operation_Subject));
       AdjustSize(Ref(s));
       return Inherited(Ref(s), operation_AboutToShow, a);
     },
     "MailAddressLabel_AboutToShow"},
};
constexpr auto kEntries = MethodEntries(kMethods, kMailLabelFirst);

}  // namespace

// Answers the label's own message alone, so it can be nil while MailAddressLabel_CurMessage still
// finds the card's.
RAMReference MailAddressLabel_Target(RAMReference self) { return Field(self, f::kMessage); }

void MailAddressLabel_SetTarget(RAMReference self, RAMReference message) {
  WriteReferenceField(self, f::kMessage, message);
  // Setting nil hands the label back to its card's message and leaves the height as it is.
  if (Exists(message)) AdjustSize(self);
}

// A message set on the label wins over the one of the card it lies on.
RAMReference MailAddressLabel_CurMessage(RAMReference self) {
  const RAMReference own = Field(self, f::kMessage);
  if (Exists(own)) return own;
  const RAMReference card = CardOf(self);
  return Exists(card) ? Telecard_Message(card) : nilObject;
}

int32_t MailAddressLabel_LineHeight(RAMReference self) {
  const RAMReference style = Field(self, f::kNameStyle);
  // The least height covers a missing or very small style. HitTest divides by this value, so it
  // must not fall to zero.
  return std::max(Exists(style) ? TextStyle_Height(style) : 0, kMailLabelLeastLineHeight);
}

RAMReference EllipsedText(RAMReference text, int32_t width, RAMReference style) {
  const RAMReference shown = CopyText(text);
  const uint32_t length = HasText_TextLength(shown);
  // A text under 4 characters comes back whole even if it is too wide, since dots would leave
  // nothing of it. The result is in all cases a new text that the caller destroys.
  if (length < 4 || TextWidthInStyle(shown, style) <= width) return shown;
  const char16_t dots[] = u"...";
  const TextRange last{length - 3, 3};
  DeleteTextRange(shown, &last);
  AppendCharacters(shown, dots, 3);
  // The last three characters give way to the dots, then the character just before the dots goes
  // until the text fits. "Catherine" becomes "Cather...", then "Cathe...", and so on. If the room
  // is tiny, the three dots remain even when they are too wide.
  for (uint32_t before = length - 3; before > 0 && TextWidthInStyle(shown, style) > width; --before) {
    const TextRange one{before - 1, 1};
    DeleteTextRange(shown, &one);
  }
  return shown;
}

MailLabelHit MailAddressLabel_HitTest(RAMReference self, Dot point) {
  const RAMReference message = MailAddressLabel_CurMessage(self);
  const RAMReference style = Field(self, f::kNameStyle);
  const Box content = ContentBoxOf(self);
  const int32_t line = MailAddressLabel_LineHeight(self);
  const int32_t ascent = Exists(style) ? TextStyle_Ascent(style) : 0;
  // Distance below the top of the first row. With a line of 16 and an ascent of 12, a point 25
  // below the vOffset gives 25 - 4 = 21, and 21 / 16 + 1 is row 2. A negative distance must leave
  // before the conversion to unsigned.
  const int32_t from = point.v - content.top - Word(self, f::kVOffset) - (line - ascent);
  if (from < 0) return {0, 0};
  uint32_t row = uint32_t(from / line) + 1;
  for (uint32_t kind : {kToList, kFromList}) {
    const uint32_t rows = SectionRows(self, message, kind);
    if (row <= rows) return {int32_t(kind), row};
    // Each section's rows are taken off until the row falls inside one. With 3 To, 1 From and 2
    // Copy rows, row 5 is the blank row and row 6 is the first Copy row.
    row -= rows;
  }
  if (row == 1) return {kMailLabelBlankRow, 0};
  row -= 1;
  int32_t last = 0;
  for (uint32_t kind : kLowerSections) {
    const uint32_t rows = SectionRows(self, message, kind);
    if (rows == 0) continue;
    if (row <= rows) return {int32_t(kind), row};
    row -= rows;
    last = int32_t(kind);
  }
  // Below the last section shown, the answer is the next kind, with the rows left over. Under a
  // Copy section with no others after it, this names BlindCopy, so a contact placed there starts
  // that list. Under ReplyTo the next kind is From, which Tap and SetEntityAtPosition do not treat
  // as a usable row. With no lower section, it is the blank row kind with a position of 1 or more,
  // while position 0 means the blank row itself.
  return {last == 0 ? kMailLabelBlankRow : last + 1, row};
}

std::u16string MailAddressLabel_RowText(RAMReference self, uint32_t kind, uint32_t row) {
  const RAMReference message = MailAddressLabel_CurMessage(self);
  // Gives the words the row is drawn with, mark included, but not shortened to the width. A row
  // outside the section gives an empty string.
  if (!Exists(message) || row > SectionRows(self, message, kind)) return u"";
  const RowWords words = WordsOfRow(self, message, kind, row);
  std::u16string text = Characters(words.name);
  if (words.suffix) text += kSelectedSuffix;
  if (words.madeHere) Destroy(words.name);
  return text;
}

void MailAddressLabel_SetEntity(RAMReference self, RAMReference contact) {
  const RAMReference card = LetterOf(self);
  const RAMReference message =
      Exists(MailAddressLabel_CurMessage(self)) || !Exists(card) ? MailAddressLabel_CurMessage(self)
                                                                  : Telecard_TheMessage(card);
  uint32_t kind = Mode(self);
  // A mode that names no list falls back to To.
  if (kind < kToList || kind > kFromList) kind = kToList;
  const RAMReference list = TheListOf(message, kind);
  // On a card with kSubstitute set, the old salutation is read just when another name joins a To
  // list that already has one; otherwise it is read each time. Leaving it nil makes AfterChange
  // keep the salutation in the letter. This has to be settled before ClearLists and Insert change
  // the count and the names.
  const bool takeSalutation = (kind == kToList && Count(list) > 0) || !(Exists(card) && Card_Flag(card, CardFlag::kSubstitute));
  const RAMReference oldNames = takeSalutation ? SalutationOf(message) : nilObject;
  // Clearing comes before the search, so a contact that was already in the list is not taken for a
  // duplicate and goes in as the first one.
  if (OneEntityOnly(self)) ClearLists(self);
  if (Exists(contact) && IsList(list) && SearchByCorrespondent(list, contact) == 0) {
    Insert(self, message, kind, Count(list) + 1, contact);
    AfterChange(self, message, contact, oldNames);
    // The setting serves a single contact: the next one is added beside it instead of replacing
    // it.
    SetOneEntityOnly(self, false);
  }
  Destroy(oldNames);
  Invalidate(self);
}

void MailAddressLabel_SetEntityAtPosition(RAMReference self, RAMReference contact, Dot point) {
  const MailLabelHit hit = MailAddressLabel_HitTest(self, point);
  if (hit.kind == 0) return Honk();
  const RAMReference message = MailAddressLabel_CurMessage(self);
  uint32_t kind = uint32_t(hit.kind), position = hit.position;
  // From and the blank or lower area take no contact, so it goes to To at the position of the last
  // name. With 3 To names it goes in at 3, ahead of the former third; with none, position 0
  // becomes 1 at the insertion.
  if (hit.kind < 0 || kind == kFromList || kind > kFromList) {
    kind = kToList;
    position = CountOf(message, kToList);
  }
  const RAMReference list = TheListOf(message, kind);
  // A correspondent already in the list is left where it is, with no sound and no redraw.
  if (!IsList(list) || !Exists(contact) || SearchByCorrespondent(list, contact) != 0) return;
  const RAMReference card = LetterOf(self);
  const bool takeSalutation = (kind == kToList && Count(list) > 0) || !(Exists(card) && Card_Flag(card, CardFlag::kSubstitute));
  const RAMReference oldNames = takeSalutation ? SalutationOf(message) : nilObject;
  // Within the list the contact goes in at the row under the point, else
  // first; its choice goes wherever it went.
  Insert(self, message, kind, position >= 1 && position <= Count(list) ? position : 1, contact);
  AfterChange(self, message, contact, oldNames);
  Destroy(oldNames);
  Invalidate(self);
}

void MailAddressLabel_Tap(RAMReference self, Dot start) {
  const RAMReference card = LetterOf(self);
  const RAMReference message = MailAddressLabel_CurMessage(self);
  const MailLabelHit hit = MailAddressLabel_HitTest(self, start);
  const Box content = ContentBoxOf(self);
  // HitTest can answer a kind with a position past its rows, so a hit counts as a name row when
  // the position also lies within the section.
  const bool section = hit.kind >= int32_t(kToList) && hit.kind <= int32_t(kFromList) && hit.position >= 1 &&
                       hit.position <= SectionRows(self, message, uint32_t(hit.kind));
  if (start.h - content.left < kMailLabelTitleColumn) {
    if (!MayChangeAddress(card)) return Honk();
    Play(iTouchSound);
    if (section && hit.kind != int32_t(kFromList)) {
      // The mode has to be set before the picker shows, because SetEntity reads it to know which
      // list a contact goes into. The label makes itself the picker's target and uses the shared
      // people picker when it has none of its own.
      WriteWordField(self, f::kMode, uint32_t(hit.kind));
      RAMReference picker = Field(self, f::kPicker);
      if (!Exists(picker)) picker = iPeoplePicker;
      AskWord(picker, operation_SetTarget, Arguments(self.Value()));
      AskWord(picker, operation_Show);
    } else if (hit.kind == kMailLabelBlankRow && hit.position == 0) {
      AskWord(SubjectField(self), operation_AcceptTyping);
    }
    return;
  }
  if (!section || hit.kind == int32_t(kFromList)) return Honk();
  const uint32_t kind = uint32_t(hit.kind);
  const uint32_t count = CountOf(message, kind);
  const RAMReference window = Field(self, f::kListWindow);
  // True for the row that counts the others: with maxEntries 4 and 7 names that is row 4, while
  // with exactly 4 names row 4 is an ordinary name.
  if (hit.position == MaxEntries(self) && count > hit.position && Exists(window)) {
    // The window's first subview is the list view, so its content must keep that order. It gets
    // the whole list and its kind before the window is shown.
    const RAMReference list = FirstSubview(window);
    AskWord(list, operation_SetList, Arguments(ListOf(message, kind).Value()));
    AskWord(list, operation_SetMode, Arguments(kind));
    const RAMReference name = Exists(iMailLabelModeNames) ? CopyLine(iMailLabelModeNames, kind) : nilObject;
    if (Exists(name)) AskWord(window, operation_SetName, Arguments(name.Value()));
    WriteWordField(self, f::kBalloonDotH, uint32_t(start.h));
    WriteWordField(self, f::kBalloonDotV, uint32_t(start.v));
    AskWord(window, operation_SetTarget, Arguments(self.Value()));
    AskWord(window, operation_Show);
  }
  // A To section without names still has one row, and a tap on it lands here.
  if (hit.position > count) return Honk();
  const uint32_t index = Message_MapListToIndex(message, kind, hit.position);
  // The card updates its choices and the label redraws its mark when the selection really moves;
  // tapping the selected name again just plays the sound.
  if (index != Message_DeliveryChoiceIndex(message)) {
    AskWord(message, operation_SetDeliveryChoiceIndex, Arguments(index));
    if (Exists(card)) AskWord(card, operation_UpdateDeliveryChoices);
    AskWord(self, operation_DirtyContent);
  }
  Play(iTouchSound);
}

std::span<const SystemMethod> MailAddressLabelOperations() { return kEntries; }

void InstallMailAddressLabelRoutines() {
  InstallMethods(kMethods, kMailLabelFirst);
  // Registers the function that reads the limit from a label, so mail code can ask for it through
  // that reader.
  SetMailLabelEntriesReader(MailAddressLabel_MaxEntries);
}

uint32_t MailAddressLabel_MaxEntries(RAMReference self) {
  // Answers the stored number without the floor of 1 used for drawing, and 0 for an object that is
  // not a mail address label.
  return Is(self, kMailAddressLabelClass) ? ReadWordField(self, f::kMaxEntries) : 0;
}
