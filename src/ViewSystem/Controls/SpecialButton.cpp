/*
 * Keeps buttons in step with the state of the system: a kind number stored in each button picks a
 * rule that shows, hides, dims or relabels it. UpdateButton reads the kind and applies its rule to
 * the current card; Idle, Touch, AboutToShow and Action send it again, so the button follows
 * changes without being told of them. Action sends the operation stored in the button to its
 * target. The overlaid button also takes its picture from its target, and the zooming button draws
 * a zoom before it acts. Objects are found through shared globals that may be nil, so the rules
 * ask through helpers that take a missing object for nil, false or 0.
 */
#include "ViewSystem/Controls/SpecialButton.h"

#include "SystemNumbers.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Zoomer.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "ViewSystem/Controls/Button.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Controls/StampSounds.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "SpecialButton.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SpecialButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The header's class numbers are written by hand; these stop the build if one drifts from the
// generated numbers.
static_assert(kSpecialButtonClass == SpecialButton_);
static_assert(kOverlaidImageButtonClass == OverlaidImageButton_);
static_assert(kZoomingButtonClass == ZoomingButton_);

// These start nil and are bound by name through kIndexicals near the end, so a new global here
// needs a row there. Until then the rules read them as missing objects.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTaskTypePicker;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentAttributeWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iGivenNameSignaturePad;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFullNameSignaturePad;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDirectoryLookupServices;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDeliveryTrackingScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDeliveryReportStack;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLogEmptyImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLogErrorImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLogNotEmptyImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentTask;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDatebook;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iShowLetterImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iShowEnvelopeImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSendNow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSendRichNow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBookmarkDestroyImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBookmarkImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFullNote;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEmptyNote;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRepeatAppt;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRepeatApptException;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStandaloneAppt;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iAlarm;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iAlarmOff;

static_assert(kSpecialButtonNameCardClass == NameCard_, "the name card's number is the system's");

namespace {

constexpr ClassNumber kListViewClass{160};

// Nil is ruled out first, so Object_HasObject is asked about real references only.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// The object itself, through its indexicals; nil when it is missing.
RAMReference Real(RAMReference object) {
  if (!Exists(object)) return nilObject;
  // An indexical and the direct reference to the same object are different values. The identity
  // tests below therefore put both sides through Real; comparing a raw global with a resolved
  // object could fail for the same object.
  const RAMReference direct = Object_IsIndexical(object) ? Object_DirectID(object) : object;
  // Checked a second time, because an indexical can exist while the object it names does not.
  return Exists(direct) ? direct : nilObject;
}
// Sends without looking whether the object exists, unlike the three helpers below.
ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return ObjectMethod(object.Value(), operation, arguments);
}
// What a missing object answers is nil, false or 0.
RAMReference Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  // For operations that answer an object. The answer is resolved too, so calls can be nested: one
  // missing link makes the whole chain nil.
  const RAMReference real = Real(object);
  if (real.IsNil()) return nilObject;
  return Real(RAMReference(uint32_t(Send(real, operation, arguments))));
}
// Only the low byte of the answer is the boolean. Since a missing object answers false, a rule
// that negates the answer has to check for the object separately.
bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  const RAMReference real = Real(object);
  return !real.IsNil() && (Send(real, operation, arguments) & 0xFF) != 0;
}
// Gives the full 32-bit answer; callers that need a byte or a halfword mask it themselves. A 0 may
// also mean that the object is missing.
uint32_t Number(RAMReference object, OperationNumber operation) {
  const RAMReference real = Real(object);
  return real.IsNil() ? 0 : uint32_t(Send(real, operation));
}
bool Is(RAMReference object, ClassNumber kind) {
  const RAMReference real = Real(object);
  return !real.IsNil() && Object_Implements(real, kind);
}

void Visible(RAMReference button, bool on) { Send(button, operation_SetVisible, Arguments(on ? 1u : 0u)); }
void Disabled(RAMReference button, bool on) { Send(button, operation_SetDisabled, Arguments(on ? 1u : 0u)); }
void SetImage(RAMReference button, RAMReference image) { Send(button, operation_SetImage, Arguments(image.Value())); }

// The reference as stored, which may be nil or an indexical; callers that need the object itself
// resolve it with Real.
RAMReference TargetOf(RAMReference self) { return ReadReferenceField(self, _SpecialButton_specialData_fixedOffset_); }
uint32_t OperationOf(RAMReference self) {
  return ReadOperationSelectorField(self, _SpecialButton_operationNumber_fixedOffset_).Value();
}
RAMReference CurrentCard() { return Real(iCurrentCard); }
bool DeviceHasOwner() { return Answers(iSystem, operation_DeviceHasOwner); }
bool OnScreen(RAMReference view) {
  const RAMReference real = Real(view);
  return !real.IsNil() && Viewable_OnScreen(real);
}

// Names SpecialButton as the starting class, so it suits this class's methods alone; the overlaid
// button below names its own.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kSpecialButtonClass, self.Value(), operation, arguments));
}

// The 45th kind: the delivery log's button.
void UpdateDeliveryLogButton(RAMReference button) {
  // While the scene one step back is the tracking scene, the button is dimmed and keeps its
  // picture. The nil test stops two missing scenes from counting as the same one.
  const RAMReference stepBack = Ask(iCurrentScene, operation_StepBackScene);
  if (!stepBack.IsNil() && stepBack == Real(iDeliveryTrackingScene)) {
    Disabled(button, true);
    return;
  }
  Disabled(button, false);
  const RAMReference reports = Real(iDeliveryReportStack);
  // A missing report stack answers false and so shows the empty log. The error picture is tested
  // before the plain one, so a single nondelivery decides the picture however many other reports
  // there are.
  if (!Answers(reports, kHasReportsOperation))
    SetImage(button, iLogEmptyImage);
  else if (Answers(reports, operation_HasNondelivery))
    SetImage(button, iLogErrorImage);
  else
    SetImage(button, iLogNotEmptyImage);
}

bool LastSubviewIsScribble(RAMReference pad) {
  const RAMReference real = Real(pad);
  if (real.IsNil()) return false;
  const uint32_t count = Viewable_Count(real);
  // Subviews are counted from 1, so the count itself is the index of the last one; a pad without
  // subviews is ruled out before the lookup.
  return count != 0 && Is(Viewable_At(real, count), kScribbleClass);
}

// The one place where kind numbers get their meaning. The card is expected to be resolved or nil
// already, as several rules test it with IsNil directly. Most rules are phrased as the condition
// for use and negated for Disabled, so a missing object usually dims or hides the button.
void ApplyRule(RAMReference self, uint32_t kind, RAMReference card) {
  const RAMReference target = TargetOf(self);
  switch (kind) {
    // The lock is checked for existence by itself: a missing lock would answer false to Empty and
    // pass for one that is not empty.
    case 1: Visible(self, Exists(iSystemLock) && !Answers(iSystemLock, operation_Empty)); break;
    case 2: Disabled(self, !(Answers(card, operation_Named) && Answers(card, operation_CanSortFolder))); break;
    case 3: UpdateEnvelopeButton(self, card); break;
    case 4: Disabled(self, Real(iCurrentMailLabel).IsNil()); break;
    case 5: UpdateNameCardButton(self, card, true); break;
    case 6: UpdateDiscardButton(self, card); break;
    // The nil test is needed because a missing card would answer that it is not locked.
    case 7: Disabled(self, card.IsNil() || Answers(card, operation_Locked)); break;
    // In the name cards scene the button also shows by its highlight whether the scene is in edit
    // mode; elsewhere the highlight is left alone.
    case 8:
      UpdateNameCardButton(self, card, true);
      if (Is(iCurrentScene, kNameCardsSceneClass))
        Send(self, operation_SetHighlighted, Arguments(Answers(iCurrentScene, operation_EditMode) ? 1u : 0u));
      break;
    case 10: case 11: case 19: case 20: case 21: case 48: UpdateTaskButton(self, kind); break;
    // Kinds 12 and 14 are for groups and kind 13 for contacts that are not groups.
    // UpdateGroupButton reads the kind again for the extra selection test.
    case 12: case 14: UpdateGroupButton(self, card, true); break;
    case 13: UpdateGroupButton(self, card, false); break;
    // Kind 28 is the mirror of this one: of two such buttons on the same target, one shows with a
    // selection and the other without.
    case 15: Visible(self, !Ask(target, operation_Selected).IsNil()); break;
    case 16: UpdateExtendButton(self, card); break;
    case 22: UpdateSendButton(self, card); break;
    case 23: UpdateNameCardButton(self, card, false); break;
    // Kinds 24 and 26 ask the same question; the first hides the button and the second dims it.
    // Kinds 35 and 36 are such a pair for the selection.
    case 24: Visible(self, Answers(target, operation_CanDeleteDeep)); break;
    case 25: UpdateBookmarkButton(self, card); break;
    case 26: Disabled(self, !Answers(target, operation_CanDeleteDeep)); break;
    case 27: UpdateReplyButton(self, card); break;
    case 28: Visible(self, Ask(target, operation_Selected).IsNil()); break;
    case 29:
      Disabled(self, !(Is(target, kHasContentListClass) && Number(Ask(target, operation_List), operation_Count) != 0));
      break;
    // Looks at the first subview beside the button, in the button's own superview, and shows the
    // button while that subview has a target. The count is tested first, so an empty superview is
    // never indexed.
    case 30: {
      const RAMReference superview = Real(Viewable_Superview(self));
      const RAMReference first = superview.IsNil() || Viewable_Count(superview) == 0 ? nilObject
                                                                                     : Real(Viewable_At(superview, 1));
      Visible(self, !first.IsNil() && !Ask(first, operation_Target).IsNil());
      break;
    }
    case 31: UpdateSignatureButton(self, card); break;
    // Changes nothing while the card is off screen, so the button keeps its last state.
    case 33:
      if (OnScreen(card))
        Disabled(self, Answers(card, kCannotDiscardOperation) || !Answers(card, operation_AddressCanBeChanged));
      break;
    case 34: Disabled(self, OnScreen(iCurrentAttributeWindow)); break;
    case 35: Visible(self, Answers(target, operation_CanDeleteSelection)); break;
    case 36: Disabled(self, !Answers(target, operation_CanDeleteSelection)); break;
    case 37: Disabled(self, Ask(Ask(card, operation_Stack), operation_TableOfContents).IsNil()); break;
    // The button needs a contact other than the current user. The contact is resolved by Ask and
    // the user by Real, so the two can be compared directly.
    case 38: {
      const RAMReference contact = Is(card, kSpecialButtonNameCardClass) ? Ask(card, operation_Contact) : nilObject;
      Disabled(self, contact.IsNil() || contact == Real(iCurrentUser));
      break;
    }
    case 39: Disabled(self, card.IsNil()); break;
    // The target is tested separately, because a missing one would give the mode 0 this rule looks
    // for.
    case 40: Visible(self, !Real(target).IsNil() && Number(target, kCardModeOperation) == 0); break;
    case 41: Disabled(self, Ask(target, operation_Selected).IsNil()); break;
    // Kinds 42 and 43 step back and forward through the reports, whose index starts at 1. With
    // three reports, index 1 dims kind 42 only, index 2 neither, and index 3 dims kind 43 only.
    case 42: Disabled(self, !(Is(card, kDeliveryReportCardClass) && Number(card, kReportIndexOperation) != 1)); break;
    case 43:
      Disabled(self, !(Is(card, kDeliveryReportCardClass) &&
                       Number(card, kReportIndexOperation) < Number(Ask(card, kReportListOperation), operation_Count)));
      break;
    case 44:
      Visible(self, Is(card, kBookOfListsPageClass) && Is(Ask(card, operation_List), kDatedWordListClass));
      break;
    case 45: UpdateDeliveryLogButton(self); break;
    case 46: Disabled(self, !Answers(target, operation_CanGoToSelection)); break;
    case 47: Disabled(self, !(Is(card, kModalCardClass) && Number(card, kCardModeOperation) != 0)); break;
    case 52: Visible(self, !Is(iCurrentTool, kLessonToolClass)); break;
    // Goes from the target to its list view and on to that view's list; if any of them is missing
    // the button is hidden.
    case 53: Visible(self, Answers(Ask(Ask(target, kSceneListViewOperation), operation_List), operation_HasElements)); break;
    default: break;  // 9, 17, 18, 32, 49, 50, 51, 54 and the rest change nothing
  }
}

// Tells Action which kinds may send their stored operation. Kinds 49 and 50 are left out because
// Action deals with them itself; 0 and anything above 54 fall back to the inherited action.
bool SendsOperation(uint32_t kind) { return (kind >= 1 && kind <= 48) || (kind >= 51 && kind <= 54); }

}  // namespace

uint32_t SpecialButton_Kind(RAMReference self) {
  return ReadHalfwordField(self, _SpecialButton_specialKind_fixedOffset_);
}

// Resolves the current card anew on each call, so the button never works from a remembered one.
void SpecialButton_UpdateButton(RAMReference self) { ApplyRule(self, SpecialButton_Kind(self), CurrentCard()); }

// Works in two ways, by what the button's data field holds. With a list of names there, the button
// hides when no envelope is needed and takes its name from the list; without one, it stays visible
// and is dimmed instead.
void UpdateEnvelopeButton(RAMReference button, RAMReference card) {
  if (!Is(card, kTelecardClass)) {
    Visible(button, true);
    Disabled(button, true);
    return;
  }
  const bool needs = Answers(card, operation_NeedsEnvelope);
  const bool envelope = Answers(card, operation_IsEnvelope);
  const uint32_t line = envelope ? 2 : 1;
  const RAMReference image = envelope ? iShowLetterImage : iShowEnvelopeImage;
  const RAMReference names = Real(ReadReferenceField(button, _SpecialButton_specialData_fixedOffset_));
  if (!names.IsNil()) {
    Visible(button, needs);
    const RAMReference name(uint32_t(Send(names, kCopyLineOperation, Arguments(line))));
    Send(button, operation_SetName, Arguments(name.Value()));
  } else {
    Disabled(button, !needs);
  }
  // A card that needs no envelope leaves the last picture in place.
  if (needs) SetImage(button, image);
}

void UpdateSendButton(RAMReference button, RAMReference card) {
  RAMReference message = card;
  // An envelope is not the message itself, so the test goes on with the message it belongs to. If
  // there is none, the class test below fails and the button is dimmed.
  if (Answers(card, operation_IsEnvelope)) message = Ask(card, kEnvelopeMessageOperation);
  const bool disabled = !Is(message, kTelecardClass) || Answers(message, kCannotSendOperation);
  Disabled(button, disabled);
  // The picture is chosen only for a message that can be sent; a dimmed button keeps the one it
  // had.
  if (!disabled) SetImage(button, Answers(message, operation_IsSimpleTextMessage) ? iSendNow : iSendRichNow);
}

void UpdateBookmarkButton(RAMReference button, RAMReference card) {
  // Whether the card already has a bookmark decides picture, sound and name together, so the
  // button offers to remove a bookmark or to make one. A missing card counts as unmarked.
  const bool marked = !Ask(card, kBookmarkOperation).IsNil();
  const RAMReference image = marked ? iBookmarkDestroyImage : iBookmarkImage;
  SetImage(button, image);
  Send(button, operation_SetSound, Arguments((marked ? iTrashSound : iCopySound).Value()));
  // The button is named after its picture. The name is read from the resolved image, and a missing
  // image passes a nil name.
  Send(button, operation_SetName, Arguments(Exists(image) ? Object_Name(Real(image)).Value() : 0u));
}

void UpdateReplyButton(RAMReference button, RAMReference card) {
  if (!Is(card, kTelecardClass)) {
    Visible(button, true);
    Disabled(button, true);
    return;
  }
  const RAMReference reference = Ask(card, kMessageReferenceOperation);
  // A reply needs a card that was sent and a reference to a personal message whose ID is not 0. A
  // missing reference fails the class test.
  const bool canReply = Answers(card, operation_WasSent) && Is(reference, kPersonalMessageClass) &&
                        Number(reference, operation_MessageID) != 0;
  // This scene has no global in this file, so it is looked up by its registered name on each call.
  const RAMReference messageScene = stamp_sounds::RegisteredIndexical("iMessageScene");
  // The current scene is tested for nil first; otherwise two missing scenes would compare as
  // equal.
  const bool inMessageScene = !Real(iCurrentScene).IsNil() && Real(iCurrentScene) == Real(messageScene);
  // In the message scene a button that cannot reply is hidden; in other scenes it stays in view,
  // dimmed.
  Visible(button, inMessageScene ? canReply : true);
  Disabled(button, !canReply);
}

// With the flag set, a usable contact is enough to enable the button. Without it, the contact must
// also be one that can be looked up in a directory.
void UpdateNameCardButton(RAMReference button, RAMReference card, bool flag) {
  const RAMReference contact = Is(card, kSpecialButtonNameCardClass) ? Ask(card, operation_Contact) : nilObject;
  // The current user's own card is usable even before it has a name.
  const bool usable = !contact.IsNil() && (Answers(contact, operation_Named) || contact == Real(iCurrentUser));
  if (!usable) {
    Disabled(button, true);
    return;
  }
  if (flag) {
    Disabled(button, false);
    return;
  }
  // Groups are not looked up, and with no directory service, or none registered, there is nowhere
  // to look.
  const bool lookUp = int32_t(Number(contact, operation_Category)) != kGroupCategory &&
                      Number(iDirectoryLookupServices, operation_Count) != 0;
  Disabled(button, !lookUp);
}

void UpdateDiscardButton(RAMReference button, RAMReference card) {
  // In the name cards scene the displayed contact decides, not the card: it must be deletable, and
  // then the name card rule has the last word.
  if (Is(iCurrentScene, kNameCardsSceneClass)) {
    if (Answers(Ask(iCurrentScene, operation_DisplayedContact), operation_CanDeleteDeep))
      UpdateNameCardButton(button, card, true);
    else
      Disabled(button, true);
    return;
  }
  // The card is tested for nil outside the negation, and both answers are needed: it can be
  // deleted, and nothing forbids discarding it.
  Disabled(button, !(!card.IsNil() && Answers(card, operation_CanDeleteDeep) && !Answers(card, kCannotDiscardOperation)));
}

void UpdateExtendButton(RAMReference button, RAMReference card) {
  // The nil test comes first because a missing card would count as unlocked. An envelope is never
  // extended, even if it answers that it could be.
  Disabled(button, card.IsNil() || Answers(card, operation_Locked) || !Answers(card, operation_CanExtendBottom) ||
                       (Is(card, kTelecardClass) && Answers(card, operation_IsEnvelope)));
}

void UpdateGroupButton(RAMReference button, RAMReference card, bool flag) {
  const bool group = int32_t(Number(Ask(card, operation_Entity), operation_Category)) == kGroupCategory;
  // The flag says which sort the button is for: true shows it for groups, false for the rest.
  bool visible = group == flag;
  // Read from the button because the intrinsic passes no kind. Kinds 12 and 13 also need a
  // selection in their target; kind 14 is shown for a group without one.
  const uint32_t kind = SpecialButton_Kind(button);
  if (kind == 12 || kind == 13) visible = visible && !Ask(TargetOf(button), operation_Selected).IsNil();
  Visible(button, visible);
}

// Both pads must end in a scribble. The card plays no part and is accepted only so the call has
// the same shape as the other update functions.
void UpdateSignatureButton(RAMReference button, RAMReference) {
  Visible(button, LastSubviewIsScribble(iGivenNameSignaturePad) && LastSubviewIsScribble(iFullNameSignaturePad));
}

void UpdateTaskButton(RAMReference button, uint32_t kind) {
  const RAMReference task = Real(iCurrentTask);
  const RAMReference card = CurrentCard();
  // Starts from enabled, so the cases below need only dim the button; without this, one dimmed for
  // an earlier task would stay so.
  Disabled(button, false);
  switch (kind) {
    case 10:
    case 48:
      // Kind 48 takes the test of kind 10 and adds that the task can be deleted.
      if (!Answers(iDatebook, operation_IsScheduled, Arguments(task.Value())) ||
          (kind == 48 && !Answers(task, operation_CanDeleteDeep)))
        Disabled(button, true);
      break;
    case 11:
      // A card without a notes editor dims the button. With no card at all the picture still
      // follows the task; kinds 19 and 20 treat the card in the same way.
      if (!card.IsNil() && Ask(card, kNotesEditorOperation).IsNil())
        Disabled(button, true);
      else
        SetImage(button, Answers(task, operation_HasNotesOrAttachments) ? iFullNote : iEmptyNote);
      break;
    case 19:
      if (!card.IsNil() && Ask(card, operation_RepeatWindow).IsNil()) {
        Disabled(button, true);
      } else {
        // Only the low byte is the repeat value: 1 and 2 show the repeating picture, 3 the
        // exception, and 0 or anything else, a missing task included, the standalone one.
        const uint32_t repeat = Number(task, kTaskRepeatOperation) & 0xFF;
        SetImage(button, repeat == 1 || repeat == 2 ? iRepeatAppt : repeat == 3 ? iRepeatApptException : iStandaloneAppt);
      }
      break;
    case 20:
      // The alarm is judged by the low halfword: 0, which a missing task gives too, shows the
      // alarm as off.
      if (!card.IsNil() && Ask(card, kAlarmEditorOperation).IsNil())
        Disabled(button, true);
      else
        SetImage(button, (Number(task, kTaskAlarmOperation) & 0xFFFF) != 0 ? iAlarm : iAlarmOff);
      break;
    case 21: {
      // Without entries in the task's list there is nothing to offer, so the button is hidden
      // before the requester is looked at.
      if (!Answers(Ask(task, kTaskListOperation), operation_HasElements)) {
        Visible(button, false);
        break;
      }
      const RAMReference requester = Ask(task, operation_Requester);
      // On a device with an owner, the requester must be the same correspondent as the current
      // user. Without an owner there is nobody to compare with, so the button shows only for a
      // task that has no requester.
      if (DeviceHasOwner())
        Visible(button, Answers(iCurrentUser, operation_IsSameCorrespondent, Arguments(requester.Value())));
      else
        Visible(button, requester.IsNil());
      break;
    }
    default: break;
  }
}

void SpecialButton_Action(RAMReference self) {
  const uint32_t kind = SpecialButton_Kind(self);
  // This pair needs no stored operation: 49 turns daylight saving on in the target and 50 turns it
  // off.
  if (kind == 49 || kind == 50) {
    Send(TargetOf(self), operation_SetDaylightSavings, Arguments(kind == 49 ? 1u : 0u));
  } else {
    // Does its own work first, a new message from the desk or help with the user card when there
    // is no owner, and then goes on to the stored operation like the other kinds.
    if (kind == 54) {
      if (DeviceHasOwner()) {
        Send(Real(iDesk), operation_GoTo);
        Send(Real(iDefaultStationery), operation_CreateMessageNear, Arguments(0u, 0u));
      } else {
        Send(Real(iHelpFillOutUserCardWindow), operation_ShowOrHide);
      }
    }
    const uint32_t operation = OperationOf(self);
    // Both a sending kind and a stored operation are needed; a button with operation 0 falls back
    // to the inherited action.
    if (SendsOperation(kind) && operation != 0)
      Send(Real(TargetOf(self)), OperationNumber(operation));
    else
      Inherited(self, operation_Action);
  }
  // The action may have destroyed the button itself, so it is checked before the update is sent.
  if (Exists(self)) Send(self, operation_UpdateButton);
}

namespace {

using namespace graphics_routines;

// Turns a slot of this file into a system code number: slot 12 becomes 20772. The button classes
// use 0 to 12 and the intrinsics 20 to 29; a slot must stay the same in the routine and name
// tables.
constexpr CodeWord Code(uint32_t slot) { return SystemCode(20760 + slot); }

// The image the overlaid button shows: its target's selection's, or the
// target's own.
void UpdateOverlaidImage(RAMReference self) {
  const RAMReference target = Real(TargetOf(self));
  // For a list view the picture comes from the selected item; for another target, from the target
  // itself. With no selection the image is nil and the fallback below applies.
  const RAMReference shown = Is(target, kListViewClass) ? Ask(target, operation_Selected) : target;
  const RAMReference image = Ask(shown, operation_Image);
  const RAMReference tiny = Object_TinyClassImage(kObjectClass);
  const RAMReference overlay = Real(ReadReferenceField(self, _OverlaidImageButton_overlayImage_fixedOffset_));
  // The tiny image of the root class counts as no picture of its own. The order is therefore the
  // shown object's own image, then the overlay, then the tiny image.
  if (!image.IsNil() && image != Real(tiny))
    SetImage(self, image);
  else
    SetImage(self, overlay.IsNil() ? tiny : overlay);
}

constexpr GraphicsRoutine kOperations[] = {
    {operation_UpdateButton.Value(), Code(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SpecialButton_UpdateButton(Ref(s));
       return 0;
     }},
    {operation_Orientation.Value(), Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Orientation is the only place where kind 9 matters; it has no rule in ApplyRule.
       if (SpecialButton_Kind(Ref(s)) == 9) return 2;
       return Inherited(Ref(s), operation_Orientation, a);
     }},
    {operation_Swallow.Value(), Code(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference object = Ref(a.words[0]);
       // A button of kind 18 takes task proxies. The low byte of the third argument tells whether
       // to hand the object over to the picker; the answer is 1 either way, so a trial call learns
       // that it would be accepted.
       if (SpecialButton_Kind(Ref(s)) == 18 && Is(object, kTaskProxyClass)) {
         if ((a.words[2] & 0xFF) != 0) Send(Real(iTaskTypePicker), operation_AcceptMorsel, Arguments(object.Value()));
         return 1;
       }
       return Inherited(Ref(s), operation_Swallow, a);
     }},
    {operation_Idle.Value(), Code(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Sent through the dispatcher and not called directly, so a subclass with its own
       // UpdateButton, such as the overlaid button, gets its turn.
       Send(Ref(s), operation_UpdateButton);
       return Inherited(Ref(s), operation_Idle, a);
     }},
    {operation_Touch.Value(), Code(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The state is refreshed before the touch is handled, so the inherited method sees a button
       // that is dimmed or enabled by the present card and not by the last idle.
       Send(Ref(s), operation_UpdateButton);
       return Inherited(Ref(s), operation_Touch, a);
     }},
    {operation_Action.Value(), Code(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SpecialButton_Action(Ref(s));
       return 0;
     }},
    {operation_Target.Value(), Code(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TargetOf(Ref(s)).Value(); }},
    {operation_AboutToShow.Value(), Code(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Comes before the inherited method, so the button first appears in its current state.
       Send(Ref(s), operation_UpdateButton);
       return Inherited(Ref(s), operation_AboutToShow, a);
     }},
};

constexpr GraphicsRoutine kOverlaidOperations[] = {
    {operation_UpdateButton.Value(), Code(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The target's picture is set before the inherited update runs the kind's rule. For a kind
       // whose rule sets a picture too, the rule's picture stays.
       UpdateOverlaidImage(Ref(s));
       return InheritedObjectMethod(kOverlaidImageButtonClass, s, operation_UpdateButton, a);
     }},
    {operation_Draw.Value(), Code(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       // The button is drawn first so that the overlay lies on top of it.
       InheritedObjectMethod(kOverlaidImageButtonClass, s, operation_Draw, a);
       const RAMReference overlay = Real(ReadReferenceField(self, _OverlaidImageButton_overlayImage_fixedOffset_));
       // A dimmed button is drawn without its overlay.
       if (!overlay.IsNil() && (Send(self, operation_Disabled) & 0xFF) == 0) {
         // ImageOrigin writes its answer through the address it is given, so the dot must live
         // until the call returns. Drawing at that origin lines the overlay up with the button's
         // own image.
         Dot origin{};
         Send(self, operation_ImageOrigin, Arguments(HostWord(&origin)));
         Image_DrawImage(overlay, &origin);
       }
       return 0;
     }},
};

constexpr GraphicsRoutine kZoomingOperations[] = {
    {operation_Action.Value(), Code(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       const RAMReference image = Real(Stamp_Image(self));
       const RAMReference target = Real(TargetOf(self));
       // The zoom needs an image to start from and a view to end at. If either is missing it is
       // left out and the action still runs.
       if (!image.IsNil() && Is(target, kViewableClass)) {
         Dot origin{};
         Send(self, operation_ImageOrigin, Arguments(HostWord(&origin)));
         // The zoom goes from the bounds of the button's image, placed at its origin, to the
         // target's content box.
         Box from{}, to{};
         Image_ImageBoundsBox(image, &origin, &from);
         Send(target, operation_ContentBox, Arguments(HostWord(&to)));
         ZoomBoxToBox(&from, &to, true, false);
       }
       // The action comes after the zoom, so both boxes are measured before it can move or hide
       // anything.
       SpecialButton_Action(self);
       return 0;
     }},
};

constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_UpdateBookmarkButton.Value(), Code(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The card is resolved here, as these functions test it with IsNil and expect a missing
       // object to be nil already. The other card intrinsics do the same.
       UpdateBookmarkButton(Ref(s), Real(Ref(a.words[0])));
       return 0;
     }},
    {intrinsic_UpdateDiscardButton.Value(), Code(21),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       UpdateDiscardButton(Ref(s), Real(Ref(a.words[0])));
       return 0;
     }},
    {intrinsic_UpdateEnvelopeButton.Value(), Code(22),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       UpdateEnvelopeButton(Ref(s), Real(Ref(a.words[0])));
       return 0;
     }},
    {intrinsic_UpdateExtendButton.Value(), Code(23),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       UpdateExtendButton(Ref(s), Real(Ref(a.words[0])));
       return 0;
     }},
    {intrinsic_UpdateGroupButton.Value(), Code(24),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The flag is a boolean argument, so only its low byte counts.
       UpdateGroupButton(Ref(s), Real(Ref(a.words[0])), (a.words[1] & 0xFF) != 0);
       return 0;
     }},
    {intrinsic_UpdateNameCardButton.Value(), Code(25),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       UpdateNameCardButton(Ref(s), Real(Ref(a.words[0])), (a.words[1] & 0xFF) != 0);
       return 0;
     }},
    {intrinsic_UpdateReplyButton.Value(), Code(26),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       UpdateReplyButton(Ref(s), Real(Ref(a.words[0])));
       return 0;
     }},
    {intrinsic_UpdateSendButton.Value(), Code(27),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       UpdateSendButton(Ref(s), Real(Ref(a.words[0])));
       return 0;
     }},
    {intrinsic_UpdateSignatureButton.Value(), Code(28),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       UpdateSignatureButton(Ref(s), Real(Ref(a.words[0])));
       return 0;
     }},
    {intrinsic_UpdateTaskButton.Value(), Code(29),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The argument is the kind number and not a reference; the task itself comes from
       // iCurrentTask.
       UpdateTaskButton(Ref(s), uint32_t(a.words[0]));
       return 0;
     }},
};

// One method table for each of the three classes. The intrinsics have none, since they are called
// by number and not as operations of a class.
constexpr auto kMethods = MethodsOf(kOperations);
constexpr auto kOverlaidMethods = MethodsOf(kOverlaidOperations);
constexpr auto kZoomingMethods = MethodsOf(kZoomingOperations);

// Each name is tied to its routine by slot, so a routine moved to another slot needs the same
// change here.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"SpecialButton_UpdateButton", Code(0)},
    {"SpecialButton_Orientation", Code(1)},
    {"SpecialButton_Swallow", Code(2)},
    {"SpecialButton_Idle", Code(3)},
    {"SpecialButton_Touch", Code(4)},
    {"SpecialButton_Action", Code(5)},
    {"SpecialButton_Target", Code(6)},
    {"SpecialButton_AboutToShow", Code(7)},
    {"OverlaidImageButton_UpdateButton", Code(10)},
    {"OverlaidImageButton_Draw", Code(11)},
    {"ZoomingButton_Action", Code(12)},
    {"SpecialButton_UpdateBookmarkButton", Code(20)},
    {"SpecialButton_UpdateDiscardButton", Code(21)},
    {"SpecialButton_UpdateEnvelopeButton", Code(22)},
    {"SpecialButton_UpdateExtendButton", Code(23)},
    {"SpecialButton_UpdateGroupButton", Code(24)},
    {"SpecialButton_UpdateNameCardButton", Code(25)},
    {"SpecialButton_UpdateReplyButton", Code(26)},
    {"SpecialButton_UpdateSendButton", Code(27)},
    {"SpecialButton_UpdateSignatureButton", Code(28)},
    {"SpecialButton_UpdateTaskButton", Code(29)},
};

// Binds the globals defined at the top of this file. Others used here, such as iCurrentCard and
// iCurrentScene, are not in this table.
const ImageIndexical kIndexicals[] = {
    {"iTaskTypePicker", &iTaskTypePicker},
    {"iCurrentAttributeWindow", &iCurrentAttributeWindow},
    {"iGivenNameSignaturePad", &iGivenNameSignaturePad},
    {"iFullNameSignaturePad", &iFullNameSignaturePad},
    {"iDirectoryLookupServices", &iDirectoryLookupServices},
    {"iDeliveryTrackingScene", &iDeliveryTrackingScene},
    {"iDeliveryReportStack", &iDeliveryReportStack},
    {"iLogEmptyImage", &iLogEmptyImage},
    {"iLogErrorImage", &iLogErrorImage},
    {"iLogNotEmptyImage", &iLogNotEmptyImage},
    {"iCurrentTask", &iCurrentTask},
    {"iDatebook", &iDatebook},
    {"iShowLetterImage", &iShowLetterImage},
    {"iShowEnvelopeImage", &iShowEnvelopeImage},
    {"iSendNow", &iSendNow},
    {"iSendRichNow", &iSendRichNow},
    {"iBookmarkDestroyImage", &iBookmarkDestroyImage},
    {"iBookmarkImage", &iBookmarkImage},
    {"iFullNote", &iFullNote},
    {"iEmptyNote", &iEmptyNote},
    {"iRepeatAppt", &iRepeatAppt},
    {"iRepeatApptException", &iRepeatApptException},
    {"iStandaloneAppt", &iStandaloneAppt},
    {"iAlarm", &iAlarm},
    {"iAlarmOff", &iAlarmOff},
};

}  // namespace

// These spans point at static tables, so callers may keep them.
std::span<const SystemMethod> SpecialButtonOperations() { return kMethods; }
std::span<const SystemMethod> OverlaidImageButtonOperations() { return kOverlaidMethods; }
std::span<const SystemMethod> ZoomingButtonOperations() { return kZoomingMethods; }

// Registers the code of the three classes and the intrinsics, then the names, then the globals. A
// new routine table needs its own call here, or its code numbers lead nowhere.
void EnterSpecialButtonRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kOverlaidOperations);
  RegisterGraphicsRoutines(kZoomingOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
