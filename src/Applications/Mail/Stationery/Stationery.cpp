/*
 * Makes new cards from a pad's prototype and draws, measures and retires the pad itself. Touches
 * and requests for a message near something both go through Stationery_NewMiniCard, which sends
 * CreateNewCard so that a subclass can alter the copy, then gives the card a mini card, a sender
 * and a link back to its pad. The shared iDefaultStationery decides which pad shows the spotlight,
 * so it is changed through Stationery_SetCurrentStationery, which redraws both pads. A pad
 * observes its prototype while shown and destroys itself once the prototype is gone.
 */
#include "Applications/Mail/Stationery/Stationery.h"

#include "Applications/Mail/MailAddressLabel.h"
#include "Applications/Mail/MailCodeWords.h"
#include "Applications/Mail/Telecard.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "Corvane/Darezevor/Message.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SendForms.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/MiniCard.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"
#include "ViewSystem/TextEditing/StructuredField.h"
#include "ViewSystem/ViewFramework/Hopping.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Stationery.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class numbers written out in the header must agree with the generated ones, or inherited
// calls and class tests would name the wrong class.
static_assert(kStationeryClassNumber == Stationery_ && kDefaultFontStationeryClass == DefaultFontStationery_);

using namespace send_forms;

// These four start out nil and are registered by name in EnterStationeryRoutines. An image may
// lack any of them, so their users test Exists before sending to them or drawing them.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentContact;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSpotLight;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMessageIcon;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypeTaskProxy;

namespace stationery_fields {
// A namespace-scope const has internal linkage unless it was declared extern before, as the header
// does for these. Without that declaration other files could not link to them.
const uint32_t kImage = _Stationery_image_fixedOffset_;
const uint32_t kCard = _Stationery_card_fixedOffset_;
const uint32_t kDependency = _Stationery_dependency_fixedOffset_;
const uint32_t kHopTarget = _Stationery_hopTarget_fixedOffset_;
}  // namespace stationery_fields

namespace {

constexpr uint32_t kImage = _Stationery_image_fixedOffset_;
constexpr uint32_t kCard = _Stationery_card_fixedOffset_;
constexpr uint32_t kDependency = _Stationery_dependency_fixedOffset_;
constexpr uint32_t kHopTargetField = _Stationery_hopTarget_fixedOffset_;

RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
void SetField(RAMReference self, uint32_t offset, RAMReference value) { WriteReferenceField(self, offset, value); }
bool Is(RAMReference object, ClassNumber k) { return Exists(object) && Object_Implements(object, k); }
void Honk() { IntrinsicIfEntered(intrinsic_Honk); }
void Play(RAMReference sound) {
  if (Exists(sound)) Send(sound, operation_PlaySound);
}
// The lookup starts from Stationery's own class number, not from the class of `self`. For a
// DefaultFontStationery, starting from the object's class could lead straight back to the
// Stationery method that is calling.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(InheritedObjectMethod(kStationeryClassNumber, self.Value(), operation, arguments));
}

// The indexicals only the image names (nil where it does not).
RAMReference Named(const char* name) { return IndexicalByName(name); }

// Without the nil test a nil `self` would pass for the default pad whenever no default is set.
bool IsDefault(RAMReference self) { return !self.IsNil() && self == iDefaultStationery; }

// The old default and the new one redrawn without and with the spotlight:
// the old one dirtied while its bounds still hold the spotlight, the new
// one once its bounds have grown to hold it.
void Respotlight(RAMReference stationery, bool becomesDefault) {
  if (!Exists(stationery)) return;
  if (!becomesDefault) Send(stationery, operation_DirtyContent);
  Send(stationery, operation_BoundsChanged);
  if (becomesDefault) Send(stationery, operation_DirtyContent);
}

Dot OriginOf(RAMReference view) {
  Dot origin{};
  Viewable_Origin(view, &origin);
  return origin;
}

// Where the mini card of a tap lands: above the gadget of a gadget window
// that holds the pad, at the message icon for the desk, else where it
// was laid in its place.
Dot HopDestination(RAMReference self, RAMReference mini, RAMReference place) {
  for (RAMReference view = Viewable_Superview(self); Exists(view); view = Viewable_Superview(view)) {
    if (!Is(view, GadgetWindow_)) continue;
    const RAMReference gadget = Ask(view, operation_Target);
    // A gadget window without a target ends the search; the icon and place rules below then
    // decide.
    if (!Exists(gadget)) break;
    Dot at = OriginOf(gadget);
    // Smaller v lies higher on the screen: a gadget at v 20000 gives a landing point at 20000 -
    // 5120 = 14880.
    at.v -= kHopAboveGadget;
    return at;
  }
  const RAMReference icon = iMessageIcon;
  if (!place.IsNil() && place == iDesk && Exists(icon)) return OriginOf(icon);
  return OriginOf(mini);
}

// The mini card taken out of its place, hopped from `from` to where it
// belongs, and put back there.
void HopIntoPlace(RAMReference self, RAMReference mini, RAMReference place, Dot from) {
  const RAMReference container = Viewable_Superview(mini);
  // Worked out while the mini card is still in its place, because the last rule of HopDestination
  // reads the mini card's own origin, which the lines below overwrite.
  const Dot to = HopDestination(self, mini, place);
  // For the hop the mini card belongs to the screen, so that it can travel from the pad to a place
  // in another container.
  if (Exists(iScreen)) Viewable_SwitchContainer(mini, iScreen);
  Viewable_SetOrigin(mini, from);
  Send(mini, operation_DirtyShow);
  Viewable_Hop(mini, to);
  if (Exists(container)) Viewable_SwitchContainer(mini, container);
  // Set again after the move back, so that the card rests at the point it hopped to whatever the
  // change of container did to its origin.
  Viewable_SetOrigin(mini, to);
}

// The scene the view lies in (the view itself when it is one), shown.
void ShowSceneOf(RAMReference view) {
  // The nearest enclosing scene wins. A view outside any scene leaves the current scene as it is.
  for (RAMReference v = view; Exists(v); v = Viewable_Superview(v))
    if (Is(v, Scene_)) {
      Send(v, operation_GoTo);
      return;
    }
}

void ObserveCard(RAMReference self, bool on) {
  const RAMReference card = Stationery_Card(self);
  // A prototype that no longer exists is passed over, so this may be called for a pad whose card
  // has just been cleared.
  if (Exists(card)) Send(self, operation_Observe, kStationeryClassNumber.Value(), card.Value(), on ? 1u : 0u);
}

// The card addressed to the name card: through its mail label in To mode,
// so that the new recipient's delivery choice lands at its own place, or
// straight to the card when it shows no label.
void AddressToNameCard(RAMReference card, RAMReference contact) {
  const RAMReference label = Telecard_MailLabel(card);
  if (!Exists(label)) return Telecard_AddRecipient(card, contact);
  // The label's mode is borrowed and then put back: a label showing the copy list still gets this
  // contact in the To list, and shows the copy list again afterwards.
  const uint32_t mode = ReadWordField(label, mail_label_fields::kMode);
  WriteWordField(label, mail_label_fields::kMode, kToList);
  MailAddressLabel_SetEntity(label, contact);
  WriteWordField(label, mail_label_fields::kMode, mode);
}

bool SameContact(RAMReference a, RAMReference b) {
  if (!Exists(a) || !Exists(b)) return false;
  if (a == b) return true;
  const RAMReference fa = FullContactOrNil(a), fb = FullContactOrNil(b);
  // Two different references count as one contact when both lead to the same full contact. If
  // either has none, they count as different people.
  return Exists(fa) && fa == fb;
}

// A datebook item: a fixed proxy of a copy of it on the card, and its
// participants as recipients (the current user left out when others are
// there).
void AttachTask(RAMReference card, RAMReference task) {
  const RAMReference prototype = iPrototypeTaskProxy;
  if (Exists(prototype)) {
    const RAMReference proxy = Object_CopyNear(prototype, card);
    // The proxy targets a copy kept near it, so the message does not depend on the original item,
    // and later changes to that item do not reach the card.
    Send(proxy, operation_SetTarget, Object_CopyNear(task, proxy).Value());
    Dot at{};
    // The card fills in `at` before the proxy is moved onto it; the origin is set only after the
    // move, when the proxy is in its final container.
    Send(card, operation_AttachmentPosition, HostWord(&at));
    Viewable_SwitchContainer(proxy, card);
    Viewable_SetOrigin(proxy, at);
    Send(proxy, operation_SetCanMove, 0u);
  }
  const RAMReference participants = Ask(task, operation_Participants);
  if (!Exists(participants)) return;
  const uint32_t count = list_support::CountOf(participants);
  // List positions run from 1 to count, not from 0.
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference participant = list_support::AtOf(participants, i);
    if (!Exists(participant)) continue;
    // With three participants of whom one is the current user, two are added. A single participant
    // is added even when it is the current user, so the message still gets a recipient.
    if (count > 1 && SameContact(participant, iCurrentUser)) continue;
    const RAMReference full = FullContactOrNil(participant);
    // The full contact is preferred; a participant without one is added as it stands.
    Telecard_AddRecipient(card, Exists(full) ? full : participant);
  }
}

// The source message's recipients of the kind copied into the new one,
// each with a nil choice at its own place.
void CopyRecipients(RAMReference from, RAMReference to, uint32_t kind) {
  const RAMReference list = Message_MailList(from, kind);
  if (!Exists(list)) return;
  const uint32_t count = list_support::CountOf(list);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference recipient = list_support::AtOf(list, i);
    if (!Exists(recipient)) continue;
    // Counted afresh for each insertion, so recipients are appended in their old order: with two
    // already in the target list the next goes in at 3. Entries skipped above leave no gap.
    const uint32_t at = list_support::CountOf(Message_MailList(to, kind)) + 1;
    Message_InsertRecipient(to, kind, at, Object_CopyNear(recipient, to), nilObject);
  }
}

}  // namespace

RAMReference Stationery_Card(RAMReference self) { return Field(self, kCard); }
void Stationery_SetCard(RAMReference self, RAMReference card) { SetField(self, kCard, card); }

RAMReference Stationery_HopTarget(RAMReference self) {
  const RAMReference target = Field(self, kHopTargetField);
  // A hop target that has been destroyed is treated like one never set. The fallback is read at
  // the time of the call, so the answer can change with the current scene.
  return Exists(target) ? target : iCurrentScene;
}

void Stationery_PrepareNewCard(RAMReference card) {
  // A prototype marked noSubstituteCard hands that mark to its copies, whose substitute and
  // suppressCardData flags are then left as copied.
  if (!Card_Flag(card, CardFlag::kNoSubstituteCard)) {
    Card_SetFlag(card, CardFlag::kSubstitute, true);
    Card_SetFlag(card, CardFlag::kSuppressCardData, true);
  }
  // The copy starts with the prototype's flags, so its stationery and seen marks have to be
  // cleared for it to count as a new, unread message.
  Card_SetIsStationery(card, false);
  Card_SetFlag(card, CardFlag::kWasSeen, false);
  Send(card, operation_SetCanDeleteDeep, 1u);
}

RAMReference Stationery_CreateNewCard(RAMReference self, RAMReference near) {
  const RAMReference prototype = Stationery_Card(self);
  if (!Exists(prototype)) return nilObject;
  // Without a `near` object the copy is made near the pad itself.
  const RAMReference card = Object_CopyNear(prototype, Exists(near) ? near : self);
  if (!Exists(card)) return nilObject;
  Stationery_PrepareNewCard(card);
  return card;
}

RAMReference Stationery_NewMiniCard(RAMReference self, RAMReference place, RAMReference near) {
  if (!Exists(Stationery_Card(self))) return nilObject;
  // Sent as an operation, not called directly, so that DefaultFontStationery can supply its own
  // version. With neither `near` nor `place` the word is nil and the plain version falls back to
  // the pad.
  const RAMReference card = Ask(self, operation_CreateNewCard, (Exists(near) ? near : place).Value());
  if (!Exists(card)) return nilObject;
  const RAMReference mini = Card_NewMiniCard(card);
  if (!Exists(mini)) {
    // Nothing else refers to the card yet, so without this it would be left behind with no mini
    // card to reach it by.
    Object_Destroy(card);
    return nilObject;
  }
  if (Exists(place)) Viewable_SwitchContainer(mini, place);
  // Prepared again although CreateNewCard has done it: the flags are settled once more after an
  // overriding CreateNewCard, the making of the mini card and its move have had their turn.
  Stationery_PrepareNewCard(card);
  // A folder takes no sender, so only other cards are given the current user's name and address.
  if (!Is(card, Folder_) && Exists(iCurrentUser))
    Send(card, operation_SetTelecardSenderWithAddress, iCurrentUser.Value(), 1u);
  Send(mini, operation_SetStationery, self.Value());
  return mini;
}

RAMReference Stationery_CreateMessageNear(RAMReference self, RAMReference source, RAMReference item,
                                          RAMReference receiver, RAMReference place) {
  // Read once, before a scene is shown: the fallback is the current scene, which ShowSceneOf may
  // change, and the mini card must land in the place chosen here.
  const RAMReference hopTarget = Stationery_HopTarget(self);
  ShowSceneOf(hopTarget);
  const RAMReference mini = Stationery_NewMiniCard(self, hopTarget, Exists(place) ? place : hopTarget);
  if (!Exists(mini)) return nilObject;
  const RAMReference card = MiniCard_Target(mini);
  const RAMReference message = Telecard_TheMessage(card);
  if (Exists(source)) {
    const RAMReference from = Ask(source, operation_Message);
    // Recipients are copied kind by kind, so a copy recipient stays a copy recipient. Either
    // message may be missing; the subject is still carried over then.
    if (Exists(from) && Exists(message))
      for (const uint32_t kind : {kToList, kCopyList, kBlindCopyList}) CopyRecipients(from, message, kind);
    const RAMReference subject = Ask(source, operation_Subject);
    // The new card gets its own copy of the subject, so editing it leaves the source card's
    // subject alone.
    if (Exists(subject)) Send(card, operation_SetSubject, Object_CopyNear(subject, card).Value());
  }
  if (Exists(receiver)) Send(card, operation_SetReceiver, receiver.Value());
  if (Exists(item)) {
    // The kinds are tested in this order and the first match wins. A view is moved onto the card
    // itself, not copied, so it leaves its old container; an item of none of the three kinds is
    // ignored.
    if (Is(item, Viewable_)) {
      Viewable_SwitchContainer(item, card);
    } else if (Is(item, FullContact_)) {
      AddressToNameCard(card, item);
    } else if (Is(item, Task_)) {
      AttachTask(card, item);
    }
  }
  // Done after the receiver, recipients and subject are in, so that the name is taken from the
  // finished card.
  MiniCard_UpdateName(mini);
  HopIntoPlace(self, mini, hopTarget, OriginOf(self));
  // The mini card is drawn at rest before the card is filled out and opened over it.
  RedrawNow();
  Send(card, operation_FillOutCard);
  Send(card, operation_GoTo);
  return card;
}

void Stationery_SetCurrentStationery(RAMReference, RAMReference stationery) {
  const RAMReference old = iDefaultStationery;
  // The old pad is handled before the global changes and the new one after, because IsDefault, and
  // with it the spotlight's share in the bounds and drawing, follows the global. Passing nil
  // leaves no default, and Respotlight skips it.
  Respotlight(old, false);
  iDefaultStationery = stationery;
  Respotlight(stationery, true);
  const RAMReference icon = iMessageIcon;
  if (Exists(icon)) Send(icon, operation_DirtyContent);
}

RAMReference Stationery_Touch(RAMReference self, RAMReference touch) {
  // If the system announces that the device has no owner, the touch ends here and no card is made.
  if (Exists(iSystem) && System_AnnounceIfDeviceHasNoOwner(iSystem, iTouchSound)) return self;
  const RAMReference prototype = Stationery_Card(self);
  // With the option key the prototype itself is opened for changes and no copy is made. A
  // prototype already marked as sent does not open this way and the touch goes on as an ordinary
  // one.
  if (TouchInput_StartOptionKey(touch) && Exists(prototype) && !Card_Flag(prototype, CardFlag::kSentFlag)) {
    Play(iTouchSound);
    Send(prototype, operation_GoTo);
    return self;
  }
  const RAMReference dependency = Field(self, kDependency);
  // A nil dependency means the pad needs nothing. A reference that is set but whose object is gone
  // makes the pad refuse with a honk.
  if (!dependency.IsNil() && !Exists(dependency)) {
    Honk();
    return self;
  }
  // Every kind of touch other than a tap is handled as a drag. A drag makes its mini card straight
  // on the screen, a tap in the hop target.
  const bool tap = Viewable_WaitTouchKind(self, touch) == kTouchTap;
  const RAMReference place = tap ? Stationery_HopTarget(self) : iScreen;
  const RAMReference mini = Stationery_NewMiniCard(self, place, place);
  if (!Exists(mini)) {
    Honk();
    return self;
  }
  const RAMReference card = MiniCard_Target(mini);
  const RAMReference contact = iCurrentContact;
  // The flag comes with the copy from the prototype. Without a current contact the card stays
  // unaddressed.
  if (Card_Flag(card, CardFlag::kAutoAddress) && Exists(contact)) Send(card, operation_SetReceiver, contact.Value());
  if (!tap) {
    Play(iCopySound);
    const RAMReference window = Named("iStationeryWindow");
    // The window is dismissed only when the pad lies in it, so that it does not cover the places
    // the mini card can be dropped. A pad lying elsewhere leaves it open.
    if (Exists(window) && Viewable_IsSubviewOf(self, window)) Send(window, operation_Disappear);
    Dot at{};
    TouchInput_StartPoint(touch, &at);
    // The mini card starts where the pen first touched, not at the pad's origin, so that it is
    // under the pen when tracking begins.
    Viewable_SetOrigin(mini, at);
    Send(mini, operation_DirtyShow);
    Send(mini, operation_DragTrack, touch.Value(), 1u, 0u);
    return self;
  }
  // The scene is shown before the hop, so that the mini card is seen landing in its place.
  ShowSceneOf(place);
  Play(iCopySound);
  HopIntoPlace(self, mini, place, OriginOf(self));
  RedrawNow();
  Send(card, operation_FillOutCard);
  Send(card, operation_GoTo);
  return self;
}

void Stationery_Draw(RAMReference self) {
  Inherited(self, operation_Draw);
  const Dot origin = OriginOf(self);
  const RAMReference spotlight = iSpotLight;
  // Drawn before the pad's picture, so that the spotlight lies behind it.
  if (IsDefault(self) && Exists(spotlight)) Image_DrawImage(spotlight, &origin);
  const RAMReference image = Field(self, kImage);
  // A picture of its own replaces the drawn pad altogether; the stack of sheets below is for pads
  // without one.
  if (Exists(image)) return Image_DrawImage(image, &origin);
  const RAMReference card = Stationery_Card(self);
  const RAMReference small = Exists(card) ? Ask(card, operation_TinyImage) : nilObject;
  if (!Exists(small)) return;
  Dot sheet = origin;
  // Each pass draws a sheet and then moves up by kPadSheetStep. From an origin at v 10000 the
  // three sheets lie at 10000, 9232 and 8464, the last one on top.
  for (int i = 0; i < 3; ++i, sheet.v -= kPadSheetStep) Image_DrawImage(small, &sheet);
}

void Stationery_CalcBoundsBox(RAMReference self, Box* box) {
  // The inherited box is the starting point and is only ever enlarged. Without a prototype it
  // stands as it is.
  Inherited(self, operation_CalcBoundsBox, Arguments(HostWord(box)));
  const RAMReference card = Stationery_Card(self);
  if (!Exists(card)) return;
  const Dot origin = OriginOf(self);
  const RAMReference small = Ask(card, operation_TinyImage);
  Box part{};
  if (Exists(small)) {
    Image_ImageBoundsBox(small, &origin, &part);
    UnionBox(*box, *box, part);
  }
  const RAMReference spotlight = iSpotLight;
  // This ties the bounds to iDefaultStationery, so a change of default has to be followed by
  // BoundsChanged, as Respotlight does.
  if (IsDefault(self) && Exists(spotlight)) {
    Image_ImageBoundsBox(spotlight, &origin, &part);
    UnionBox(*box, *box, part);
  }
}

void Stationery_Notice(RAMReference self, RAMReference changed, bool destroyed) {
  Inherited(self, operation_Notice, Arguments(changed.Value(), destroyed ? 1u : 0u));
  // Only the destruction of this pad's own prototype matters. Mere changes to it, and news of
  // other objects, end with the inherited handling.
  if (!destroyed || changed.IsNil() || changed != Stationery_Card(self)) return;
  // Cleared first, so that whatever runs while the pad is being destroyed finds no card instead of
  // one that is going away.
  Stationery_SetCard(self, nilObject);
  Object_Destroy(self);
}

void Stationery_Finalize(RAMReference self) {
  // The role is handed on before the inherited step, while the pad can still be redrawn; otherwise
  // the global would go on naming a destroyed object. The postcard pad cannot succeed itself, so
  // its own end leaves no default.
  if (IsDefault(self)) Stationery_SetCurrentStationery(self, iPostCardStationery == self ? nilObject : iPostCardStationery);
  Inherited(self, operation_Finalize);
}

void Stationery_AboutToShow(RAMReference self) {
  // A hidden pad does not observe its card, so the prototype may have gone without a notice. This
  // catches it at the next showing, and the pad goes without the inherited step.
  if (!Exists(Stationery_Card(self))) {
    Stationery_SetCard(self, nilObject);
    Object_Destroy(self);
    return;
  }
  ObserveCard(self, true);
  Inherited(self, operation_AboutToShow);
}

void Stationery_AboutToHide(RAMReference self) {
  // Undoes the observing begun in Stationery_AboutToShow; the two must stay paired.
  ObserveCard(self, false);
  Inherited(self, operation_AboutToHide);
}

RAMReference DefaultFontStationery_CreateNewCard(RAMReference self, RAMReference near) {
  // Calls the plain version directly; sending the operation to `self` would come back here without
  // end.
  const RAMReference card = Stationery_CreateNewCard(self, near);
  if (!Exists(card)) return card;
  const RAMReference window = Named("iStationeryWindow");
  const RAMReference style = Exists(window) ? Ask(window, operation_DefaultTextStyle) : nilObject;
  const RAMReference text = Telecard_MainText(card);
  // With no window, no style set or no main text, the card is still good and is answered with its
  // text as copied.
  if (!Exists(style) || !Exists(text)) return card;
  // The store would otherwise take the card's texts as written by hand.
  const bool suppressed = Card_Flag(card, CardFlag::kSuppressCardData);
  Card_SetFlag(card, CardFlag::kSuppressCardData, false);
  MarkAllUnmarkedText(text, style);
  Telecard_SetMainText(card, text);
  // Restored to the saved value, not simply set: Stationery_PrepareNewCard leaves the flag alone
  // for noSubstituteCard cards, where it may have been clear.
  Card_SetFlag(card, CardFlag::kSuppressCardData, suppressed);
  return card;
}

namespace {

using namespace mail_code_words;
using namespace native_routine_table;

// Functions that answer nothing are followed by a comma and 0, so that each entry yields a word.
// Target and SetTarget reach the same field as Card and SetCard, so the prototype can be had by
// either pair.
constexpr ContactMethod kMethods[] = {
    {operation_Notice.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the word is the flag; higher bits are masked off.
       return Stationery_Notice(Ref(s), Ref(a.words[0]), (W(a.words[1]) & 0xFF) != 0), 0;
     },
     "Stationery_Notice"},
    {operation_Card.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Stationery_Card(Ref(s)).Value(); },
     "Stationery_Card"},
    {operation_SetCard.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Stationery_SetCard(Ref(s), Ref(a.words[0])), 0; },
     "Stationery_SetCard"},
    {operation_CreateMessageNear.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Callers may leave out the trailing arguments: their words are 0,
       // which names no object.
       return Stationery_CreateMessageNear(Ref(s), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2]),
                                           Ref(a.words[3]))
           .Value();
     },
     "Stationery_CreateMessageNear"},
    {operation_CreateNewCard.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Stationery_CreateNewCard(Ref(s), Ref(a.words[0])).Value(); },
     "Stationery_CreateNewCard"},
    {operation_HopTarget.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Stationery_HopTarget(Ref(s)).Value(); },
     "Stationery_HopTarget"},
    {operation_SetHopTarget.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetField(Ref(s), kHopTargetField, Ref(a.words[0])), 0; },
     "Stationery_SetHopTarget"},
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Stationery_AboutToHide(Ref(s)), 0; },
     "Stationery_AboutToHide"},
    {operation_SetCurrentStationery.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Stationery_SetCurrentStationery(Ref(s), Ref(a.words[0])), 0;
     },
     "Stationery_SetCurrentStationery"},
    {operation_Draw.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Stationery_Draw(Ref(s)), 0; },
     "Stationery_Draw"},
    {operation_Image.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(Ref(s), kImage).Value(); },
     "Stationery_Image"},
    {operation_SetImage.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetField(Ref(s), kImage, Ref(a.words[0])), 0; },
     "Stationery_SetImage"},
    {operation_CanDrawIn.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "Stationery_CanDrawIn"},
    {operation_Touch.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Stationery_Touch(Ref(s), Ref(a.words[0])).Value(); },
     "Stationery_Touch"},
    {operation_CalcBoundsBox.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Stationery_CalcBoundsBox(Ref(s), P<Box>(a.words[0])), 0; },
     "Stationery_CalcBoundsBox"},
    {operation_Target.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Stationery_Card(Ref(s)).Value(); },
     "Stationery_Target"},
    {operation_SetTarget.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Stationery_SetCard(Ref(s), Ref(a.words[0])), 0; },
     "Stationery_SetTarget"},
    {operation_CanContain.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "Stationery_CanContain"},
    {operation_Finalize.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Stationery_Finalize(Ref(s)), 0; },
     "Stationery_Finalize"},
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Stationery_AboutToShow(Ref(s)), 0; },
     "Stationery_AboutToShow"},
};
constexpr ContactMethod kDefaultFontMethods[] = {
    {operation_CreateNewCard.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DefaultFontStationery_CreateNewCard(Ref(s), Ref(a.words[0])).Value();
     },
     "DefaultFontStationery_CreateNewCard"},
};
// kMethods has twenty entries, so a start 25 above kStationeryFirst lies beyond them. Adding
// methods to the first table must not carry it past this number.
constexpr CodeWord kDefaultFontFirst = kStationeryFirst + 25;
constexpr auto kEntries = MethodEntries(kMethods, kStationeryFirst);
constexpr auto kDefaultFontEntries = MethodEntries(kDefaultFontMethods, kDefaultFontFirst);

}  // namespace

std::span<const SystemMethod> StationeryOperations() { return kEntries; }
std::span<const SystemMethod> DefaultFontStationeryOperations() { return kDefaultFontEntries; }
// Both tables are installed with the same first code words that their entries were built with
// above; a table's two uses must not drift apart.
void InstallStationeryRoutines() {
  InstallMethods(kMethods, kStationeryFirst);
  InstallMethods(kDefaultFontMethods, kDefaultFontFirst);
}
