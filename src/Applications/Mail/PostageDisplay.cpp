/*
 * Lays out, draws and answers taps on the stamps in the postage corner of a message card, and
 * fills the choice box for collecting mail. One routine, PostageDisplay_DrawOrMeasure, serves
 * drawing, the tap test and the balloon dot, so they agree on where the stamps lie. A tap first
 * has the delivery choices brought up to date, then measures, then opens a window or asks for a
 * mail label. The display owns its delivery choices and means list and destroys both on hiding,
 * while iCurrentPostageDisplay tells which display the shared choice windows serve.
 */
#include "Applications/Mail/PostageDisplay.h"

#include <algorithm>

#include "Applications/Mail/MailCodeWords.h"
#include "Applications/Mail/Telecard.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Corvane/Darezevor/MailAsking.h"
#include "Corvane/Darezevor/Message.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Controls/StickyNote.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"
#include "ViewSystem/TextEditing/CardUnlockOffer.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextGeometry.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "PostageDisplay.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build if the class numbers written by hand in the header drift from those of the
// generated definitions.
static_assert(kPostageDisplayClass == PostageDisplay_ && kMailChoiceBoxClass == MailChoiceBox_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoMailServiceImage;

namespace postage_fields {
// The header declares these extern, which gives the constants external linkage; other files can
// use the offsets without including the generated header.
const uint32_t kMeterImage = _PostageDisplay_meterImage_fixedOffset_;
const uint32_t kServiceWindow = _PostageDisplay_serviceWindow_fixedOffset_;
const uint32_t kMeansWindow = _PostageDisplay_meansWindow_fixedOffset_;
const uint32_t kDeliveryChoices = _PostageDisplay_deliveryChoices_fixedOffset_;
const uint32_t kMeansList = _PostageDisplay_meansList_fixedOffset_;
const uint32_t kCaptionStyle = _PostageDisplay_captionStyle_fixedOffset_;
}  // namespace postage_fields

using namespace mail_asking;
namespace f = postage_fields;

namespace {

// The date and time formats of the cancellation.
constexpr uint32_t kCancellationDateFormat = 4;
constexpr uint32_t kCancellationTimeFormat = 0x2104;
constexpr uint32_t kMostCancellationLines = 3;
constexpr int32_t kUndatedSentinel = 0x7FFFFFFF;
// The height of the caption's room, in lines of its style.
constexpr int32_t kCaptionLines = 3;

RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
void Honk() { IntrinsicIfEntered(intrinsic_Honk); }

// Passes this class's number, not that of the object's own class, so the inherited method is
// reckoned from PostageDisplay even when self belongs to a subclass.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kPostageDisplayClass, self.Value(), operation, arguments));
}

// Which stamp the last tap chose: Tap sets the bit for the service stamp and clears it for the
// means stamp, and the balloon dot reads it to pick the stamp to point at.
bool SelectService(RAMReference self) {
  return ReadBitField(self, TAVEL_BIT_FIELD(_PostageDisplay_selectService_fixedOffset_)) != 0;
}
void SetSelectService(RAMReference self, bool on) {
  WriteBitField(self, TAVEL_BIT_FIELD(_PostageDisplay_selectService_fixedOffset_), on ? 1 : 0);
}

// The operation writes its result through the address passed; the box starts zeroed, so it is
// never read uninitialized.
Box ContentBoxOf(RAMReference view) {
  Box box{};
  AskWord(view, operation_ContentBox, Arguments(HostWord(&box)));
  return box;
}

// The message card the display lies on, nil when none.
RAMReference CardOf(RAMReference self) {
  // The walk starts at the superview, not at the display, and answers the nearest enclosing card.
  for (RAMReference view = Viewable_Superview(self); Exists(view); view = Viewable_Superview(view))
    if (Is(view, kMessageCardClass)) return view;
  return nilObject;
}
// Without a card this is false for each flag, so a negated test such as "not sent" also holds for
// nil; a caller that needs a card checks for one itself.
bool Flag(RAMReference card, CardFlag flag) { return Exists(card) && Card_Flag(card, flag); }

uint32_t FirstOne(RAMReference view, void* found) {
  *static_cast<RAMReference*>(found) = view;
  return 1;
}
// Answers nil for a nil window and for one without subviews, since `found` then keeps its first
// value.
RAMReference FirstSubview(RAMReference view) {
  RAMReference found = nilObject;
  if (Exists(view)) Viewable_ShallowEachSubview(view, FirstOne, &found);
  return found;
}
// The choice view is taken to be the window's first subview. Another view placed ahead of it would
// be sent the choices instead.
void OfferChoices(RAMReference window, RAMReference choices) {
  AskWord(FirstSubview(window), operation_SetChoices, Arguments(choices.Value()));
}

// A stamp object's picture: an image itself, else what it shows (a
// delivery choice's is its service choice's image).
RAMReference ImageOf(RAMReference stamp) {
  if (Is(stamp, kImageClass)) return stamp;
  const RAMReference image = Ask(stamp, operation_Image);
  return Is(image, kImageClass) ? image : nilObject;
}

// The caption's room reaches equally far to both sides of the stamp's origin, as far as the
// content box's right edge allows, so centred text stays under the stamp. With box.right 20,000
// and origin.h 17,000, half is 3,000 and the room runs from 14,000 to 20,000. The max keeps the
// room from turning inside out when the origin lies right of the box.
void DrawCaption(RAMReference stamp, const Box& box, Dot origin, const Box& thickness, RAMReference style) {
  const RAMReference name = Ask(stamp, operation_Name);
  if (!Exists(name) || !Exists(style)) return;
  const int32_t half = std::max(0, box.right - origin.h);
  const int32_t top = origin.v + thickness.bottom + kCaptionGap;
  const Box room{origin.h - half, top, origin.h + half, top + TextStyle_Height(style) * kCaptionLines};
  Box measured{};
  DrawWrapped(name, &room, style, kCenterAlignment, &measured, true);
}

// The stamps of the card's postage: the current choice's service and, with
// a choice of means, the message's means; without a choice, the no-service
// stamp for an unsent card's recipient who is no group.
void StampsOf(RAMReference self, RAMReference card, RAMReference message, RAMReference* service, RAMReference* means) {
  *service = *means = nilObject;
  const RAMReference choice = Ask(message, operation_DeliveryChoice);
  // A current choice settles both stamps, on sent cards too; the no-service stamp below is
  // considered only when there is none.
  if (Exists(choice)) {
    *service = choice;
    if (Count(Field(self, f::kMeansList)) >= 2) *means = Ask(message, operation_Means);
    return;
  }
  const RAMReference recipient = Ask(message, operation_SelectedRecipient);
  if (!Flag(card, CardFlag::kSentFlag) && Exists(recipient) && !IsGroupContact(recipient))
    *service = iNoMailServiceImage;
}

// Splits at each return or line feed and keeps the first `most` lines. A break at the end adds no
// empty line: "a\rb\r" gives "a" and "b". An empty text gives one empty line, a nil text none.
std::vector<std::u16string> LinesOf(RAMReference text, size_t most) {
  std::vector<std::u16string> lines;
  if (!Exists(text)) return lines;
  std::u16string line;
  for (char16_t c : TextCharacters(text)) {
    if (c == u'\r' || c == u'\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  if (lines.size() > most) lines.resize(most);
  return lines;
}

// Makes a new text object that the caller has to destroy.
RAMReference Words(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }

// Declared ahead because PostageDisplay_Tap, outside this namespace, calls it before its
// definition further down.
void Tap(RAMReference self, RAMReference touch);

}  // namespace

// Turns the wanted right and top edges into a drawing origin by way of the image's extents around
// that origin. With right 10,000 and extents of 1,500 to each side, the origin is at 8,500 and the
// answer, the stamp's left edge, is 7,000. Without an image `right` comes back unchanged, so the
// next stamp is placed as if this one took no room; only at->h is then set, so test h before using
// v.
int32_t PostageDisplay_OneStamp(RAMReference stamp, const Box& box, int32_t right, int32_t top,
                                RAMReference captionStyle, bool caption, Dot* at, bool draw) {
  const RAMReference image = Exists(stamp) ? ImageOf(stamp) : nilObject;
  if (!Exists(image)) {
    if (at != nullptr) at->h = kAbsentStamp;
    return right;
  }
  Box t{};
  Image_Thickness(image, &t);
  const Dot origin{right - t.right, top + t.top};
  if (draw) Image_DrawImage(image, &origin);
  if (at != nullptr) *at = origin;
  if (draw && caption) DrawCaption(stamp, box, origin, t, captionStyle);
  return origin.h - t.left;
}

// With draw false nothing is painted and the clip is left alone, but the positions are worked out
// by the same steps. Without a card or message both stamps come back absent.
PostageStamps PostageDisplay_DrawOrMeasure(RAMReference self, bool draw) {
  PostageStamps stamps;
  const RAMReference card = CardOf(self);
  const RAMReference message = Exists(card) ? Telecard_Message(card) : nilObject;
  if (!Exists(message)) return stamps;
  const Box box = ContentBoxOf(self);
  // Keeps the painting inside the content box. The old clip is put back before the last return, so
  // a new early return between the two would have to restore it as well.
  const RAMReference saved = draw ? IntersectCurrentClipBox(&box) : nilObject;
  RAMReference service, means;
  StampsOf(self, card, message, &service, &means);
  const RAMReference style = Field(self, f::kCaptionStyle);
  // The service stamp goes first because its left edge places the means stamp. With box.right
  // 30,000 its right edge is at 27,440; if it is 3,000 wide, its left edge is at 24,440 and the
  // means stamp's right edge at 25,720, so the two overlap by 1,280.
  const int32_t left = PostageDisplay_OneStamp(service, box, box.right - kServiceStampRightInset,
                                               box.top + kServiceStampTop, style, true, &stamps.service, draw);
  PostageDisplay_OneStamp(means, box, left + kMeansStampOverlap, box.top + kMeansStampTop, style, false,
                          &stamps.means, draw);
  const RAMReference meter = Field(self, f::kMeterImage);
  if (draw && Flag(card, CardFlag::kSentFlag) && Is(meter, kImageClass)) {
    Box t{};
    Image_Thickness(meter, &t);
    // Adding the image's left and top extents puts its left edge on the box's left edge and its
    // top kMeterDrop below the box's top. The date is drawn after the meter so that it lies over
    // it.
    const Dot origin{box.left + t.left, box.top + t.top + kMeterDrop};
    Image_DrawImage(meter, &origin);
    DrawCancellationDate(meter, message, origin);
  }
  if (draw) SetCurrentClip(saved);
  return stamps;
}

// Only the horizontal position counts, and the means stamp is taken to lie left of the service
// stamp. Between the two origins the nearer wins and a tie goes to the means: with means at 5,000
// and service at 9,000, a tap at 7,000 is on the means, one at 7,001 on the service. With no means
// stamp the whole display counts as the service stamp, even when that is absent too.
bool PostageDisplay_OnServiceStamp(const PostageStamps& stamps, Dot point) {
  if (stamps.means.h == kAbsentStamp) return true;
  if (stamps.service.h == kAbsentStamp) return false;
  if (point.h < stamps.means.h) return false;
  if (point.h > stamps.service.h) return true;
  return std::abs(point.h - stamps.service.h) < std::abs(point.h - stamps.means.h);
}

// The date has precedence: two date lines and two time lines make four, and the cut to three drops
// the second time line.
std::vector<std::u16string> CancellationLines(RAMReference dateText, RAMReference timeText) {
  std::vector<std::u16string> lines = LinesOf(dateText, 2);
  for (const std::u16string& line : LinesOf(timeText, 2)) lines.push_back(line);
  if (lines.size() > kMostCancellationLines) lines.resize(kMostCancellationLines);
  return lines;
}

std::vector<std::u16string> CancellationLinesOf(int32_t date, uint32_t time) {
  if (date == 0 || date == kUndatedSentinel) return {};
  const RAMReference dateText = DateAsTextWithFormat(date, kCancellationDateFormat);
  const RAMReference timeText = TimeAsTextWithFormat(time, kCancellationTimeFormat);
  std::vector<std::u16string> lines = CancellationLines(dateText, timeText);
  // The lines are copies of the characters, so both texts can go before the lines are returned.
  Destroy(dateText);
  Destroy(timeText);
  return lines;
}

// Each line short of three moves the block down by half a line step, which keeps it centred on the
// same height. With meterBox.top at 10,000, three lines start at 9,488, 12,048 and 14,608, and a
// single line at 12,048, where the middle one would be. The casts keep the subtractions signed.
int32_t CancellationLineTop(const Box& meterBox, uint32_t lines, uint32_t n) {
  return meterBox.top + (int32_t(kMostCancellationLines) - int32_t(lines)) * kCancellationLineShift -
         kCancellationRaise + int32_t(n - 1) * kCancellationLineStep;
}

void DrawCancellationLines(const std::vector<std::u16string>& lines, const Box& meterBox) {
  const RAMReference style = iSign8;
  if (!Exists(style)) return;
  const int32_t ascent = TextStyle_Ascent(style);
  for (uint32_t n = 1; n <= lines.size(); ++n) {
    const RAMReference text = Words(lines[n - 1]);
    const int32_t width = TextWidthInStyle(text, style);
    // Half of the width left over goes on each side: a 4,000 wide line in a 10,000 wide meter
    // starts 3,000 in, and a line wider than the meter sticks out equally on both sides. The
    // ascent takes the line's top down to the baseline.
    const Dot at{meterBox.left + ((meterBox.right - meterBox.left) - width) / 2,
                 CancellationLineTop(meterBox, uint32_t(lines.size()), n) + ascent};
    PaintText(text, &at, style);
    Destroy(text);
  }
}

// The origin has to be the one the meter was drawn at, since the meter's bounds, and with them the
// lines, are worked out from it. An undated message leaves the meter without lines.
void DrawCancellationDate(RAMReference meter, RAMReference message, Dot origin) {
  uint32_t time = 0;
  const int32_t date = Message_DateSent(message, &time);
  const std::vector<std::u16string> lines = CancellationLinesOf(date, time);
  if (lines.empty()) return;
  Box meterBox{};
  Image_ImageBoundsBox(meter, &origin, &meterBox);
  DrawCancellationLines(lines, meterBox);
}

void PostageDisplay_Tap(RAMReference self, RAMReference touch) { Tap(self, touch); }

namespace {

// Takes over the list it is given. The old list is destroyed unless the same one is set again,
// which would leave the field naming a destroyed object. The service window is then handed the new
// list in place of the old, and the means follow through UpdateMeansList.
void SetDeliveryChoices(RAMReference self, RAMReference choices) {
  const RAMReference old = Field(self, f::kDeliveryChoices);
  if (!Same(old, choices)) Destroy(old);
  WriteReferenceField(self, f::kDeliveryChoices, choices);
  OfferChoices(Field(self, f::kServiceWindow), choices);
  AskWord(self, operation_UpdateMeansList);
}

// Sets the means on the card, to those the current choice's service prefers, and writes no field
// of the display. Without a card or a current choice the means stay as they were.
void UpdateMeansList(RAMReference self) {
  const RAMReference card = CardOf(self);
  const RAMReference choice = Exists(card) ? Ask(card, operation_DeliveryChoice) : nilObject;
  if (!Exists(choice)) return;
  const RAMReference preferred = Ask(Ask(choice, operation_ServiceChoice), operation_PreferredMeans);
  AskWord(card, operation_SetMeans, Arguments(preferred.Value()));
}

// A sent card is left alone, so its choices are not computed again; for an unsent one the card
// does the computing and the display only marks itself for redrawing.
void UpdateDeliveryChoices(RAMReference self) {
  const RAMReference card = CardOf(self);
  if (!Exists(card) || Flag(card, CardFlag::kSentFlag)) return;
  AskWord(self, operation_DirtyContent);
  AskWord(card, operation_UpdateDeliveryChoices);
}

// Empties the means list but keeps the list object for later use, unlike AboutToHide, which
// destroys it. The choices field is set to nil at once so that it never outlives its object.
void ClearMessageInformation(RAMReference self) {
  Destroy(Field(self, f::kDeliveryChoices));
  WriteReferenceField(self, f::kDeliveryChoices, nilObject);
  AskWord(Field(self, f::kMeansList), operation_Clear);
}

void AboutToHide(RAMReference self) {
  Destroy(Field(self, f::kDeliveryChoices));
  WriteReferenceField(self, f::kDeliveryChoices, nilObject);
  Destroy(Field(self, f::kMeansList));
  WriteReferenceField(self, f::kMeansList, nilObject);
  // Another display may have been shown since and have taken over the global; the windows then
  // offer that display's choices and must not be emptied. When this display is still the current
  // one, they are given nil so as not to hold on to the lists just destroyed.
  if (Same(iCurrentPostageDisplay, self)) {
    iCurrentPostageDisplay = nilObject;
    OfferChoices(Field(self, f::kServiceWindow), nilObject);
    OfferChoices(Field(self, f::kMeansWindow), nilObject);
  }
}

// Opens one choice window for the display and hides the other.
void OpenWindow(RAMReference self, RAMReference open, RAMReference hide) {
  // The other window is hidden first, and the target is set before the window is asked to show, so
  // that it opens for this display.
  AskWord(hide, operation_Hide);
  AskWord(open, operation_SetTarget, Arguments(self.Value()));
  AskWord(open, operation_ShowOrHide);
}

// A received card is locked and marked sent: it is offered for editing
// before a sent card's honk, so that it can be unlocked here at all.
void Tap(RAMReference self, RAMReference touch) {
  const RAMReference card = CardOf(self);
  if (!Exists(card)) return;
  if (Flag(card, CardFlag::kLocked)) return AskToUnlockCard(card);
  if (Flag(card, CardFlag::kSentFlag)) return Honk();
  AskWord(iTouchSound, operation_PlaySound);
  // The update comes before the measuring because the current choice decides which stamps there
  // are and where they lie.
  AskWord(self, operation_UpdateDeliveryChoices);
  Dot start{};
  AskWord(touch, operation_StartPoint, Arguments(HostWord(&start)));
  const PostageStamps stamps = PostageDisplay_DrawOrMeasure(self, false);
  if (!PostageDisplay_OnServiceStamp(stamps, start)) {
    SetSelectService(self, false);
    // Without means there is no window to open, but the touch sound has played and the means stamp
    // stays the selected one.
    if (Count(Field(self, f::kMeansList)) == 0) return;
    return OpenWindow(self, Field(self, f::kMeansWindow), Field(self, f::kServiceWindow));
  }
  SetSelectService(self, true);
  // With the option key, or with no delivery choices to offer, the tap asks the recipient's full
  // contact to create a mail label instead of opening the service window. A group or a missing
  // recipient gets neither.
  if (Answers(touch, operation_StartOptionKey) || Count(Field(self, f::kDeliveryChoices)) == 0) {
    const RAMReference recipient = Ask(Telecard_Message(card), operation_SelectedRecipient);
    if (!Exists(recipient) || IsGroupContact(recipient)) return;
    AskWord(FullContactOrNil(recipient), operation_CreateMailLabel);
    return;
  }
  OpenWindow(self, Field(self, f::kServiceWindow), Field(self, f::kMeansWindow));
}

// The mail choice box's choices own what they offer.
void DestroyChoiceContents(RAMReference box) { AskWord(Ask(box, operation_Choices), operation_DestroyContents); }

using namespace mail_code_words;
using namespace native_routine_table;

// The rows are numbered from kPostageDisplayFirst, whose range ends at 49529, just before the mail
// choice box's, so the table has room for 30 rows.
constexpr ContactMethod kMethods[] = {
    {operation_BalloonDot.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Measured afresh on each call, so the dot follows changes of recipient or service. If the
       // selected stamp is absent the answer is 0 and the caller's dot stays untouched.
       const PostageStamps stamps = PostageDisplay_DrawOrMeasure(Ref(s), false);
       const Dot at = SelectService(Ref(s)) ? stamps.service : stamps.means;
       if (at.h == kAbsentStamp) return 0;
       Dot* out = P<Dot>(a.words[0]);
       if (out != nullptr) *out = at;
       return 1;
     },
     "PostageDisplay_BalloonDot"},
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The lists are let go before the inherited method runs; it still gets the original
       // arguments and supplies the answer.
       AboutToHide(Ref(s));
       return Inherited(Ref(s), operation_AboutToHide, a);
     },
     "PostageDisplay_AboutToHide"},
    {operation_UpdateDeliveryChoices.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return UpdateDeliveryChoices(Ref(s)), 0; },
     "PostageDisplay_UpdateDeliveryChoices"},
    {operation_DeliveryChoices.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(Ref(s), f::kDeliveryChoices).Value(); },
     "PostageDisplay_DeliveryChoices"},
    {operation_SetDeliveryChoices.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetDeliveryChoices(Ref(s), Ref(a.words[0])), 0; },
     "PostageDisplay_SetDeliveryChoices"},
    {operation_UpdateMeansList.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return UpdateMeansList(Ref(s)), 0; },
     "PostageDisplay_UpdateMeansList"},
    {operation_ClearMessageInformation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ClearMessageInformation(Ref(s)), 0; },
     "PostageDisplay_ClearMessageInformation"},
    {operation_Draw.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited drawing comes first, so the stamps and the meter lie on top of it.
       Inherited(Ref(s), operation_Draw, a);
       PostageDisplay_DrawOrMeasure(Ref(s), true);
       return 0;
     },
     "PostageDisplay_Draw"},
    {operation_Tap.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Tap(Ref(s), Ref(a.words[0])), 1; },
     "PostageDisplay_Tap"},
    {operation_CanDrawIn.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; },
     "PostageDisplay_CanDrawIn"},
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Marks this display as the one the choice windows serve; AboutToHide compares against it
       // before emptying them.
       iCurrentPostageDisplay = Ref(s);
       return Inherited(Ref(s), operation_AboutToShow, a);
     },
     "PostageDisplay_AboutToShow"},
};
constexpr auto kEntries = MethodEntries(kMethods, kPostageDisplayFirst);

uint32_t InheritedBox(RAMReference self, OperationNumber operation, const ArgumentWords& arguments) {
  return uint32_t(InheritedObjectMethod(kMailChoiceBoxClass, self.Value(), operation, arguments));
}

// The box's choices are destroyed on hiding and again before each filling, so showing it twice
// does not list a service twice. On showing, the post office fills the box's own list before the
// inherited method runs, which therefore finds it complete.
constexpr ContactMethod kBoxMethods[] = {
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DestroyChoiceContents(Ref(s));
       return InheritedBox(Ref(s), operation_AboutToHide, a);
     },
     "MailChoiceBox_AboutToHide"},
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DestroyChoiceContents(Ref(s));
       AskWord(iPostOffice, operation_CollectServiceChoicesForCollectingMail,
               Arguments(Ask(Ref(s), operation_Choices).Value()));
       return InheritedBox(Ref(s), operation_AboutToShow, a);
     },
     "MailChoiceBox_AboutToShow"},
};
constexpr auto kBoxEntries = MethodEntries(kBoxMethods, kMailChoiceBoxFirst);

}  // namespace

std::span<const SystemMethod> PostageDisplayOperations() { return kEntries; }
std::span<const SystemMethod> MailChoiceBoxOperations() { return kBoxEntries; }

// Each table is installed from the same first code word that its entries above were built with;
// the two have to change together, or an operation would lead to the wrong routine.
void InstallPostageDisplayRoutines() {
  InstallMethods(kMethods, kPostageDisplayFirst);
  InstallMethods(kBoxMethods, kMailChoiceBoxFirst);
}
