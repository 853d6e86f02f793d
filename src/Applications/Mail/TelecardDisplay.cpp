// The message card on screen: its mail label, showing and hiding with the
// envelope's form, drawing with the label on the message, the
// images a card is listed by, and asking before unwrapping.
#include "Applications/Mail/MailAddressLabel.h"
#include "Applications/Mail/MailCodeWords.h"
#include "Applications/Mail/Telecard.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Corvane/Darezevor/MailAsking.h"
#include "Corvane/Darezevor/Message.h"
#include "Corvane/Darezevor/PersonalMessage.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardFormCopy.h"
#include "ViewSystem/Cards/CardFormUse.h"
#include "ViewSystem/Cards/CardSceneMail.h"
#include "ViewSystem/Cards/Form.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// Connects a message card to the mail label that shows its addressing. Label searches go through
// the card's current form and fall back on the envelope's form for a letter. AboutToShow puts that
// form in use, points the label at the card's message and records it in iCurrentMailLabel;
// AboutToHide reads that global to undo the link, so the two have to run as a pair.
// DrawWithContents borrows the label for one drawing and gives it its old target back. The
// remaining routines choose listing images, match texts and images, and start the unwrapping that
// Telecard_ReallyUnwrap carries out.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLetterTypeImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPostcardTypeImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFlatLetter;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFlatPostCard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStandardPaperSizeTelecard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iUnwrapTextConfirm;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFormatImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNonDarezEvorForm;

using namespace mail_asking;

namespace {

bool Flag(RAMReference card, CardFlag flag) { return Card_Flag(card, flag); }
bool WasSent(RAMReference card) { return Flag(card, CardFlag::kSentFlag); }

// Runs the method that the message card class inherits, so a routine in the table below can extend
// an operation without calling itself again.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kMessageCardClass, self.Value(), operation, arguments));
}

// Visitor for Viewable_EachSubview: a nonzero answer ends the walk, so the first label met is the
// one left in found.
uint32_t FirstLabel(RAMReference view, void* found) {
  if (!Is(view, kMailAddressLabelClass)) return 0;
  *static_cast<RAMReference*>(found) = view;
  return 1;
}
// Nil stands for both a card without a current form and a form without a label; callers treat the
// two alike.
RAMReference LabelInForm(RAMReference card) {
  const RAMReference form = Card_CurrentForm(card);
  RAMReference found = nilObject;
  if (Exists(form)) Viewable_EachSubview(form, FirstLabel, &found);
  return found;
}

// The partner whose form a letter uses beside its own: an envelope partner
// of a card that is no envelope itself.
RAMReference EnvelopeOfLetter(RAMReference self) {
  const RAMReference partner = Telecard_Envelope(self);
  // The class test also drops a nil partner. An envelope gets nil here, so the fallback runs from
  // letter to envelope and not back.
  if (!Is(partner, kMessageCardClass) || Same(partner, self) || Flag(self, CardFlag::kIsEnvelope)) return nilObject;
  return partner;
}

// Existence is tested first, so a nil label is not asked for its place on screen.
bool LabelOnScreen(RAMReference label) { return Exists(label) && Viewable_OnScreen(label); }

void AboutToShow(RAMReference self) {
  // The envelope's form has to be in use before Telecard_MailLabel runs, because that search looks
  // only in current forms.
  const RAMReference envelope = EnvelopeOfLetter(self);
  if (Exists(envelope)) {
    Card_BeginUsingForm(envelope, true);
    // Only the actor's share of the use ends here. The use begun one line earlier lasts while the
    // card is shown, and AboutToHide ends it.
    Card_EndActorUseOfForm(envelope);
  }
  const RAMReference label = Telecard_MailLabel(self);
  if (Exists(label)) {
    // A card without a message passes nil as the target, the same value AboutToHide uses to detach
    // the label.
    AskWord(label, operation_SetTarget, Arguments(Telecard_Message(self).Value()));
    AskWord(label, operation_SetMode, Arguments(uint32_t(kToList)));
  }
  // Set even when no label was found, so the label of a card shown earlier does not stay current.
  iCurrentMailLabel = label;
  // The reader is a system global: a boot forgets it.
  SetMailLabelEntriesReader(MailAddressLabel_MaxEntries);
  // The current contact becomes the other side of the correspondence: the sender, or the first
  // recipient when the sender is the current user. For the user's own letter to a colleague that
  // is the colleague. With no party at all the indexical keeps its value.
  RAMReference party = Ask(self, operation_Sender);
  if (Exists(party) && Exists(iCurrentUser) && Contact_IsSameCorrespondent(party, iCurrentUser))
    party = Ask(self, operation_FirstRecipient);
  if (Exists(party)) SetIndexicalByName("iCurrentContact", FullContactOrNil(party));
  // A sent card keeps the delivery choices it went out with.
  if (!WasSent(self)) AskWord(self, operation_UpdateDeliveryChoices);
}

void AboutToHide(RAMReference self) {
  // The label is taken from the global and not searched again, so the one that AboutToShow
  // attached is the one detached.
  if (Exists(iCurrentMailLabel)) AskWord(iCurrentMailLabel, operation_SetTarget, Arguments(0u));
  iCurrentMailLabel = nilObject;
  const RAMReference envelope = EnvelopeOfLetter(self);
  if (Exists(envelope)) {
    // Takes back the actor's share that AboutToShow gave up, so that the full use can be ended on
    // the next line.
    Card_BeginActorUseOfForm(envelope);
    Card_EndUsingForm(envelope, true, true);
  }
}

// The card drawn with its label on its message for the drawing's length,
// without marking anything for redrawing meanwhile.
uint32_t DrawWithContents(RAMReference self, const ArgumentWords& arguments) {
  const RAMReference label = LabelInForm(self);
  // Without a label there is no target to swap, and the inherited drawing is enough.
  if (!Exists(label)) return Inherited(self, operation_DrawWithContents, arguments);
  // Marking for redrawing is held off in two stretches, around the set-up and around the undoing.
  // Each stretch needs its closing call, or later changes would go unmarked.
  IntrinsicIfEntered(system_services::kDontDirtyIntrinsic);
  Card_BeginUsingForm(self, true);
  // Asked only after the form is in use. A label that is not inside the card at that point keeps
  // its target, here and in the undoing below.
  const bool inCard = Viewable_IsSubviewOf(label, self);
  // The label may be serving another message, so its target is kept and put back after the
  // drawing.
  const RAMReference saved = inCard ? MailAddressLabel_Target(label) : nilObject;
  if (inCard) MailAddressLabel_SetTarget(label, Telecard_Message(self));
  IntrinsicIfEntered(system_services::kDoDirtyIntrinsic);
  const uint32_t result = Inherited(self, operation_DrawWithContents, arguments);
  IntrinsicIfEntered(system_services::kDontDirtyIntrinsic);
  if (inCard) MailAddressLabel_SetTarget(label, saved);
  // Ends the use begun before the drawing; the label's target is restored first, while the form is
  // still in use.
  Card_EndUsingForm(self, false, true);
  IntrinsicIfEntered(system_services::kDoDirtyIntrinsic);
  return result;
}

RAMReference TinyImageWithoutCheckMark(RAMReference self) {
  return Telecard_NeedsEnvelope(self) ? iLetterTypeImage : iPostcardTypeImage;
}

// A seen card's tiny image is the companion its plain image holds first.
RAMReference TinyImage(RAMReference self) {
  const RAMReference image = TinyImageWithoutCheckMark(self);
  // An unseen card shows the plain image. The nil test covers type images that are not bound yet.
  if (!Flag(self, CardFlag::kWasSeen) || !Exists(image)) return image;
  return Ask(image, operation_NextImage);
}

// Answers 1 for a view that is not a form, which ends the walk and gives it a nonzero result.
uint32_t NotAForm(RAMReference view, void*) { return Is(view, kFormClass) ? 0 : 1; }
// Looks only at the card's direct subviews. A card with nothing but forms on it, or with no
// subviews, counts as simple; one added view of another class makes it false.
bool IsSimpleTextMessage(RAMReference self) { return Viewable_ShallowEachSubview(self, NotAForm, nullptr) == 0; }

void Unwrap(RAMReference self) {
  // Without a confirmation window nobody can be asked, so nothing is unwrapped.
  if (!Exists(iConfirmationWindow)) return;
  // The window receives the card and the operation to send it, so the unwrapping happens through
  // operation_ReallyUnwrap and not in this call.
  AskWord(iConfirmationWindow, operation_PerformWithConfirmation,
          Arguments(iUnwrapTextConfirm.Value(), self.Value(), operation_ReallyUnwrap.Value(), 0u, iFormatImage.Value(),
                    1u));
}

// Mail from systems of other kinds comes in hard-wrapped: it is unwrapped
// without asking.
void UnwrapIncoming(RAMReference self) {
  // The existence test keeps an unbound iNonDarezEvorForm from matching a card that has no
  // prototype form. The result is dropped because Telecard_ReallyUnwrap announces a failure
  // itself.
  if (Exists(iNonDarezEvorForm) && Same(Card_PrototypeForm(self), iNonDarezEvorForm)) Telecard_ReallyUnwrap(self);
}

// Whether the label in the card's form shows the text: in the subject,
// the sender's name or a To, Copy or BlindCopy recipient's.
bool LabelContainsText(RAMReference self, RAMReference text) {
  const RAMReference message = Telecard_Message(self);
  // The label only has to be present in the card's own form; the words compared come from the
  // message, not from the label.
  if (!Exists(LabelInForm(self)) || !Exists(message) || !Exists(text)) return false;
  auto holds = [&](RAMReference words) { return Exists(words) && HasText_ContainsText(words, text); };
  if (holds(Ask(message, operation_Subject))) return true;
  if (holds(Ask(Ask(message, operation_Sender), operation_Name))) return true;
  for (OperationNumber getter : {operation_ToRecipients, operation_CopyRecipients, operation_BlindCopyRecipients}) {
    const RAMReference list = Ask(message, getter);
    // List positions start at 1, so the last one equals the count.
    for (uint32_t i = 1; i <= Count(list); ++i)
      if (holds(Ask(At(list, i), operation_Name))) return true;
  }
  return false;
}

// A deep test on the card, else on its envelope partner: a letter in its
// envelope is found by what either shows.
bool CardOrEnvelope(RAMReference self, OperationNumber deepTest, RAMReference what) {
  // The card is tested first and the partner only when that fails. Unlike EnvelopeOfLetter this
  // works both ways, so an envelope also finds what its letter holds.
  if (Answers(self, deepTest, Arguments(what.Value()))) return true;
  const RAMReference partner = Telecard_Envelope(self);
  return Is(partner, kMessageCardClass) && !Same(partner, self) && Answers(partner, deepTest, Arguments(what.Value()));
}

using namespace mail_code_words;
using namespace native_routine_table;

// The same table and first code go to MethodEntries and to InstallMethods, so that the
// dispatcher's entries and the installed routines agree.
constexpr ContactMethod kMethods[] = {
    {operation_MailLabel.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Telecard_MailLabel(Ref(s)).Value(); }, "Telecard_MailLabel"},
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited part runs first on showing and last on hiding, so the label is attached to
       // a card already prepared and detached before the card is taken down.
       const uint32_t result = Inherited(Ref(s), operation_AboutToShow, a);
       AboutToShow(Ref(s));
       return result;
     },
     "Telecard_AboutToShow"},
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AboutToHide(Ref(s));
       return Inherited(Ref(s), operation_AboutToHide, a);
     },
     "Telecard_AboutToHide"},
    {operation_DrawWithContents.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return DrawWithContents(Ref(s), a); },
     "Telecard_DrawWithContents"},
    {operation_ChangedContents.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited result is held across the idle call and returned unchanged.
       const uint32_t result = Inherited(Ref(s), operation_ChangedContents, a);
       IntrinsicIfEntered(intrinsic_PermitIdle);
       return result;
     },
     "Telecard_ChangedContents"},
    {operation_Unwrap.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Unwrap(Ref(s)), 0; },
     "Telecard_Unwrap"},
    {operation_UnwrapIncoming.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return UnwrapIncoming(Ref(s)), 0; }, "Telecard_UnwrapIncoming"},
    {operation_TinyImage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TinyImage(Ref(s)).Value(); }, "Telecard_TinyImage"},
    {operation_TinyImageWithoutCheckMark.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TinyImageWithoutCheckMark(Ref(s)).Value(); },
     "Telecard_TinyImageWithoutCheckMark"},
    {operation_SmallCardImage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return (Telecard_NeedsEnvelope(Ref(s)) ? iFlatLetter : iFlatPostCard).Value();
     },
     "Telecard_SmallCardImage"},
    {operation_StandardPaperSizePrototype.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iStandardPaperSizeTelecard.Value(); },
     "Telecard_StandardPaperSizePrototype"},
    {operation_MatchText.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited match, which gets the same arguments, runs only when the label's texts do
       // not match.
       return LabelContainsText(Ref(s), Ref(a.words[0])) ? 1u : Inherited(Ref(s), operation_MatchText, a);
     },
     "Telecard_MatchText"},
    {operation_CardOrEnvelopeContainsText.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CardOrEnvelope(Ref(s), operation_MatchTextDeep, Ref(a.words[0]));
     },
     "Telecard_CardOrEnvelopeContainsText"},
    {operation_CardOrEnvelopeDisplaysImage.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CardOrEnvelope(Ref(s), operation_MatchImageDeep, Ref(a.words[0]));
     },
     "Telecard_CardOrEnvelopeDisplaysImage"},
    {operation_IsSimpleTextMessage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IsSimpleTextMessage(Ref(s)); },
     "Telecard_IsSimpleTextMessage"},
};
constexpr auto kEntries = MethodEntries(kMethods, kTelecardDisplayFirst);

}  // namespace

// An envelope whose form has no label gets nil, since EnvelopeOfLetter gives no partner for an
// envelope.
RAMReference Telecard_MailLabel(RAMReference self) {
  const RAMReference label = LabelInForm(self);
  if (Exists(label)) return label;
  const RAMReference envelope = EnvelopeOfLetter(self);
  return Exists(envelope) ? LabelInForm(envelope) : nilObject;
}

// Nil also for a label that exists but is off screen, so callers can send to the result to reach
// just a visible label.
RAMReference Telecard_ShownLabel(RAMReference self) {
  const RAMReference label = Telecard_MailLabel(self);
  return LabelOnScreen(label) ? label : nilObject;
}

// The span points at a constant table with static lifetime, so it can be kept.
std::span<const SystemMethod> TelecardDisplayOperations() { return kEntries; }

void InstallTelecardDisplayRoutines() { InstallMethods(kMethods, kTelecardDisplayFirst); }
