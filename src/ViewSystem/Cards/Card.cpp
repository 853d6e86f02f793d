/*
 * Keeps a card's flags, its prototype form and the data of its form, and answers the operations
 * sent to cards. The form in use is the first form among the card's subviews, with the prototype
 * standing in when none is installed. Storing carries the installed form's items into the card
 * data, and extracting works on the items of a form from that data. The handlers in the operations
 * table unpack argument words and call these functions or those of the other card sources, and a
 * second table names the same routines by code.
 */
#include "ViewSystem/Cards/Card.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Cards/CardData.h"
#include "ViewSystem/Cards/CardFormCopy.h"
#include "ViewSystem/Cards/CardFormModification.h"
#include "ViewSystem/Cards/CardFormUse.h"
#include "ViewSystem/Cards/CardGeometry.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/CardRendering.h"
#include "ViewSystem/Cards/CardScrolling.h"
#include "ViewSystem/Cards/CardsCodeWords.h"
#include "ViewSystem/Cards/FlagPlaces.h"
#include "ViewSystem/Cards/Form.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Card.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Card.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Ties the class number used throughout this code to the generated one; a mismatch stops the
// build.
static_assert(kCardClass == Card_);

namespace {

// Indexed directly by the value of a CardFlag, so the rows must stand in the order of that
// enumeration. Flag 8, for example, takes row 8, which lies in the second flag byte.
constexpr FlagPlace kFlagPlaces[] = {
    {TAVEL_BIT_FIELD(_Card_noEnvelope_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_sentFlag_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_isEnvelope_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_isStationery_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_substitute_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_suppressCardData_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_autoAddress_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_wasSeen_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_autoPencil_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_noAutoKeyboard_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_tempTOCEntry_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_rightPageEntry_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_noDrawing_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_dontPurge_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_locked_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_isConfirmed_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_shrinkToFit_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_noFileAfterSend_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_noSubstituteCard_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_isReadOnly_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_dontAppearInLog_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_deliveryReport_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_createdPostR1_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Card_onePagePerCard_fixedOffset_)},
};
// This catches a row added or left out, but not two rows exchanged.
static_assert(std::size(kFlagPlaces) == kCardFlagCount);
// The first flag is the first byte's most significant bit, the last the
// third byte's least significant one.
static_assert(kFlagPlaces[0].bit == 7 && kFlagPlaces[7].bit == 0 && kFlagPlaces[8].offset == kFlagPlaces[0].offset + 1 &&
              kFlagPlaces[23].offset == kFlagPlaces[0].offset + 2 && kFlagPlaces[23].bit == 0);
// The offset just past the card's own fields, which an object's fixed part must reach before they
// are read or written.
constexpr uint32_t kFieldsEnd = _Card_fixedOffset_ + _Card_leafSize_;

// Nil is ruled out first, so the object lookup is made for non-nil references alone.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// The order matters: existence is settled before the class is asked for, and the class before the
// size. The size test keeps field access from running past the end of an object whose fixed part
// is shorter than the card's fields.
bool HasFields(RAMReference card) {
  return Exists(card) && Object_Implements(card, kCardClass) && Object_FixedSize(Object_DirectID(card)) >= kFieldsEnd;
}

// Carries the result out of the subview walk through its untyped parameter. When no form turns up,
// found must still be nil, because the callers test it with IsNil.
struct FirstForm {
  RAMReference found;
};
// Answers 0 for a subview to pass over and 1 once a form is recorded. The walk has to end at that
// 1, or a later form would replace the first.
uint32_t FindForm(RAMReference subview, void* parameters) {
  if (!Exists(subview) || !Object_Implements(subview, kFormClass)) return 0;
  static_cast<FirstForm*>(parameters)->found = subview;
  return 1;
}

}  // namespace

// The flag indexes the table unchecked, so it must be a real CardFlag below kCardFlagCount. The
// outcome of HasFields goes along to ReadFlag, so that an object without the fields is dealt with
// there.
bool Card_Flag(RAMReference card, CardFlag flag) {
  return ReadFlag(card, HasFields(card), kFlagPlaces[uint32_t(flag)]);
}

void Card_SetFlag(RAMReference card, CardFlag flag, bool on) {
  WriteFlag(card, HasFields(card), kFlagPlaces[uint32_t(flag)], on);
}

// Gives the field as it stands: the reference may be to a form that no longer exists.
// Card_CurrentForm makes that check before it uses the answer.
RAMReference Card_PrototypeForm(RAMReference card) {
  return HasFields(card) ? ReadReferenceField(card, _Card_prototypeForm_fixedOffset_) : nilObject;
}

// The form is stored without a test, so nil is accepted and takes the prototype away. An object
// without the card's fields is left unchanged.
void Card_SetPrototypeForm(RAMReference card, RAMReference form) {
  if (HasFields(card)) WriteReferenceField(card, _Card_prototypeForm_fixedOffset_, form);
}

// Reads the field and nothing more. The Stack operation doesn't come here but goes to
// Card_StackHolding, so the two need not be taken as interchangeable.
RAMReference Card_Stack(RAMReference card) {
  return HasFields(card) ? ReadReferenceField(card, _Card_stack_fixedOffset_) : nilObject;
}

// Asks just for existence, not for the card's fields, since the form is found among the subviews
// and no field is read.
RAMReference Card_InstalledForm(RAMReference card) {
  if (!Exists(card)) return nilObject;
  FirstForm first;
  Viewable_ShallowEachSubview(card, FindForm, &first);
  return first.found;
}

// An installed form wins over the prototype. It needs no second existence test, as FindForm
// records just forms that exist, while the prototype comes straight from a field and is answered
// as nil if its object is gone.
RAMReference Card_CurrentForm(RAMReference card) {
  const RAMReference installed = Card_InstalledForm(card);
  if (!installed.IsNil()) return installed;
  const RAMReference prototype = Card_PrototypeForm(card);
  return Exists(prototype) ? prototype : nilObject;
}

// Moves the contents of the installed form into the card data. The prototype is deliberately not
// considered: without an installed form there is nothing to store, and data and flags stay as they
// were.
void Card_StoreFormData(RAMReference card) {
  const RAMReference form = Card_InstalledForm(card);
  if (form.IsNil()) return;
  // The item list is brought up to date first, and that list is what Store receives once the stray
  // items have been dropped.
  const RAMReference items = Form_UpdateFormItems(form);
  Form_DropStrayItems(form);
  // The suppress flag is read here, before the lines below clear it, because Store has to know its
  // state at the time of the call.
  const card_data::StoreOutcome outcome =
      card_data::Store(card, items, Card_Flag(card, CardFlag::kSuppressCardData));
  // When nothing was stored both flags keep their values, so a later attempt starts from the same
  // state.
  if (!outcome.stored) return;
  // A successful store uses up the suppression, and the card no longer counts as a substitute.
  Card_SetFlag(card, CardFlag::kSuppressCardData, false);
  Card_SetFlag(card, CardFlag::kSubstitute, false);
}

// Works on the given form, or on the installed one when form is nil. A given form isn't checked
// for being installed on this card.
void Card_ExtractCardData(RAMReference card, RAMReference form, bool skipText) {
  if (form.IsNil()) form = Card_InstalledForm(card);
  // Covers two cases at once: no form installed, which leaves form nil, and a form passed in whose
  // object no longer exists.
  if (!Exists(form)) return;
  // Takes the form's item list as it is, whereas storing has it updated first.
  card_data::Extract(card, Form_FormItems(form), skipText);
}

// The sent flag is cleared whichever way the stationery flag is set, so passing false also makes
// the card forget that it was sent. To keep the sent flag, set kIsStationery through Card_SetFlag
// instead.
void Card_SetIsStationery(RAMReference card, bool flag) {
  Card_SetFlag(card, CardFlag::kIsStationery, flag);
  Card_SetFlag(card, CardFlag::kSentFlag, false);
}

namespace {

using namespace graphics_routines;
using cards_code_words::CardCode;
using cards_code_words::CardPlacesCode;


// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Stack.Value(), CardPlacesCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Card_StackHolding(Ref(s)).Value(); }},
    {operation_SetStack.Value(), CardPlacesCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Setters and actions answer 0, as each handler must return a word. The codes come from two
       // families, CardCode and CardPlacesCode, each with its own numbering, so CardCode(0) and
       // CardPlacesCode(0) are different routines.
       Card_SetStack(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_MoveToSorted.Value(), CardPlacesCode(20),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Card_MoveToSorted(Ref(s));
       return 0;
     }},
    {operation_InsidePart.Value(), CardCode(19),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // While the card is being rendered it claims no part under the point; otherwise the
       // inherited method decides.
       if (Card_IsBeingRendered(Ref(s))) return 0;
       return InheritedObjectMethod(kCardClass, s, operation_InsidePart, a);
     }},
    {operation_GoTo.Value(), CardCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // GoTo is GoToVia with nothing to go via. StepBackToCard makes the same call with false as
       // its last argument, which is all that sets the two apart here.
       Card_GoToVia(Ref(s), nilObject, true);
       return 0;
     }},
    {operation_MoveToStack.Value(), CardPlacesCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Card_MoveToStack(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_CompareCards.Value(), CardPlacesCode(21),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The result is cut to 16 bits and then sign-extended, so that a negative comparison stays
       // negative in the 32-bit answer: a low half of 0xFFFF becomes -1 and is returned as
       // 0xFFFFFFFF, not as 65535.
       return uint32_t(int32_t(int16_t(Card_CompareCards(Ref(s), Ref(a.words[0])))));
     }},
    {operation_DetachCard.Value(), CardPlacesCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Card_DetachCard(Ref(s));
       return 0;
     }},
    {operation_PageUp.Value(), CardPlacesCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Card_PageUp(Ref(s));
       return 0;
     }},
    {operation_PageDown.Value(), CardPlacesCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Card_PageDown(Ref(s));
       return 0;
     }},
    {operation_ScrollToTop.Value(), CardPlacesCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Card_ScrollToTop(Ref(s));
       return 0;
     }},
    {operation_ScrollToBottom.Value(), CardPlacesCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Card_ScrollToBottom(Ref(s));
       return 0;
     }},
    {operation_SetSentFlag.Value(), CardCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of a Boolean argument counts, here and in the other handlers that mask
       // with 0xFF: 0x101 is true, but 0x100 is false.
       Card_SetSentFlag(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_ArrowState.Value(), CardPlacesCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Card_ArrowState(Ref(s)); }},
    {operation_ConstrainMove.Value(), CardPlacesCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The argument word is the place of a Dot, not its value. The handler itself answers 0, so
       // a constrained move can reach the caller only through that Dot.
       Card_ConstrainMove(Ref(s), P<Dot>(a.words[0]), false);
       return 0;
     }},
    {operation_AboutToHide.Value(), CardCode(21),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Card_AboutToHide(Ref(s));
       return 0;
     }},
    {operation_DefaultTool.Value(), CardPlacesCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Card_DefaultTool(Ref(s)).Value(); }},
    {operation_Locked.Value(), CardPlacesCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Card_Locked(Ref(s)) ? 1 : 0; }},
    {operation_SetLocked.Value(), CardPlacesCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Card_SetLocked(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_WasSent.Value(), CardCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Card_WasSent(Ref(s)) ? 1 : 0; }},
    {operation_ExtractCardData.Value(), CardCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The form word may be nil, which selects the installed form; the second word is skipText.
       Card_ExtractCardData(Ref(s), Ref(a.words[0]), (W(a.words[1]) & 0xFF) != 0);
       return 0;
     }},
    {operation_DefaultScene.Value(), CardPlacesCode(16),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iSingleCardScene.Value(); }},
    {operation_WasSeen.Value(), CardCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Card_Flag(Ref(s), CardFlag::kWasSeen) ? 1 : 0; }},
    {operation_SetWasSeen.Value(), CardCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Card_SetFlag(Ref(s), CardFlag::kWasSeen, (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_StoreFormData.Value(), CardCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Card_StoreFormData(Ref(s));
       return 0;
     }},
    {operation_PrototypeForm.Value(), CardCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Card_PrototypeForm(Ref(s)).Value(); }},
    {operation_SetPrototypeForm.Value(), CardCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Card_SetPrototypeForm(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_BeginUsingForm.Value(), CardCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Card_BeginUsingForm(Ref(s), (W(a.words[0]) & 0xFF) != 0) ? 1 : 0;
     }},
    {operation_EndUsingForm.Value(), CardCode(18),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Card_EndUsingForm(Ref(s), (W(a.words[0]) & 0xFF) != 0, (W(a.words[1]) & 0xFF) != 0);
       return 0;
     }},
    {operation_MinimumHeight.Value(), CardCode(9),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(card_geometry::kMinimumHeight); }},
    {operation_IsStationery.Value(), CardCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Card_Flag(Ref(s), CardFlag::kIsStationery) ? 1 : 0; }},
    {operation_SetIsStationery.Value(), CardCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Card_SetIsStationery(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_ExtendBottomBy.Value(), CardPlacesCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The amount is signed: the word 0xFFFFFF00 arrives as -256, not as a huge extension.
       Card_ExtendBottomBy(Ref(s), int32_t(W(a.words[0])));
       return 0;
     }},
    {operation_InstalledForm.Value(), CardCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Card_InstalledForm(Ref(s)).Value(); }},
    {operation_ExtraListObjectsUsedBySubclasses.Value(), CardCode(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return card_data::ObjectCount(Ref(s)); }},
    {operation_CurrentForm.Value(), CardCode(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Card_CurrentForm(Ref(s)).Value(); }},
    {operation_CanDrawIn.Value(), CardPlacesCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Card_CanDrawIn(Ref(s)); }},
    {operation_AdjustSize.Value(), CardPlacesCode(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Card_AdjustSize(Ref(s));
       return 0;
     }},
    {operation_StepBackToCard.Value(), CardPlacesCode(17),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Card_GoToVia(Ref(s), nilObject, false);
       return 0;
     }},
    {operation_Finalize.Value(), CardPlacesCode(19),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The card's own part runs first, while the inherited finalization has not yet touched the
       // object. The inherited result is the one returned.
       Card_Finalize(Ref(s));
       return InheritedObjectMethod(kCardClass, s, operation_Finalize, a);
     }},
    {operation_GoToVia.Value(), CardPlacesCode(18),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Card_GoToVia(Ref(s), Ref(a.words[0]), true);
       return 0;
     }},
    {operation_AboutToShow.Value(), CardCode(22),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Card_AboutToShow(Ref(s));
       return 0;
     }},
    {operation_FormModified.Value(), CardCode(23),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Card_FormModified(Ref(s)) ? 1 : 0; }},
    {operation_SetFormModified.Value(), CardCode(24),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Goes through Card_SetFormModified, not through the flag table above, as does the matching
       // getter.
       Card_SetFormModified(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {operation_PromoteModifiedForm.Value(), CardCode(25),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Card_PromoteModifiedForm(Ref(s));
       return 0;
     }},
    {operation_MakeFormCanonical.Value(), CardCode(26),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Card_MakeFormCanonical(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_BeginActorUseOfForm.Value(), CardCode(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Card_BeginActorUseOfForm(Ref(s));
       return 0;
     }},
    {operation_EndActorUseOfForm.Value(), CardCode(16),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Card_EndActorUseOfForm(Ref(s));
       return 0;
     }},
};

// Derived from kOperations at compile time, so an operation added there appears in the method list
// without a second entry.
constexpr auto kMethods = MethodsOf(kOperations);

// Names for the routines, matched by code and not by row. An operation added to kOperations needs
// its row here by hand, with the same family and number, since no assertion compares the two
// tables.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Card_Stack", CardPlacesCode(0)},
    {"Card_SetStack", CardPlacesCode(1)},
    {"Card_MoveToSorted", CardPlacesCode(20)},
    {"Card_InsidePart", CardCode(19)},
    {"Card_GoTo", CardCode(0)},
    {"Card_MoveToStack", CardPlacesCode(2)},
    {"Card_CompareCards", CardPlacesCode(21)},
    {"Card_DetachCard", CardPlacesCode(3)},
    {"Card_PageUp", CardPlacesCode(8)},
    {"Card_PageDown", CardPlacesCode(9)},
    {"Card_ScrollToTop", CardPlacesCode(10)},
    {"Card_ScrollToBottom", CardPlacesCode(11)},
    {"Card_SetSentFlag", CardCode(1)},
    {"Card_ArrowState", CardPlacesCode(12)},
    {"Card_ConstrainMove", CardPlacesCode(13)},
    {"Card_AboutToHide", CardCode(21)},
    {"Card_DefaultTool", CardPlacesCode(4)},
    {"Card_Locked", CardPlacesCode(5)},
    {"Card_SetLocked", CardPlacesCode(6)},
    {"Card_WasSent", CardCode(2)},
    {"Card_ExtractCardData", CardCode(3)},
    {"Card_DefaultScene", CardPlacesCode(16)},
    {"Card_WasSeen", CardCode(4)},
    {"Card_SetWasSeen", CardCode(5)},
    {"Card_StoreFormData", CardCode(6)},
    {"Card_PrototypeForm", CardCode(7)},
    {"Card_SetPrototypeForm", CardCode(8)},
    {"Card_BeginUsingForm", CardCode(17)},
    {"Card_EndUsingForm", CardCode(18)},
    {"Card_MinimumHeight", CardCode(9)},
    {"Card_IsStationery", CardCode(10)},
    {"Card_SetIsStationery", CardCode(11)},
    {"Card_ExtendBottomBy", CardPlacesCode(14)},
    {"Card_InstalledForm", CardCode(12)},
    {"Card_ExtraListObjectsUsedBySubclasses", CardCode(13)},
    {"Card_CurrentForm", CardCode(14)},
    {"Card_CanDrawIn", CardPlacesCode(7)},
    {"Card_AdjustSize", CardPlacesCode(15)},
    {"Card_StepBackToCard", CardPlacesCode(17)},
    {"Card_Finalize", CardPlacesCode(19)},
    {"Card_GoToVia", CardPlacesCode(18)},
    {"Card_AboutToShow", CardCode(22)},
    {"Card_FormModified", CardCode(23)},
    {"Card_SetFormModified", CardCode(24)},
    {"Card_PromoteModifiedForm", CardCode(25)},
    {"Card_MakeFormCanonical", CardCode(26)},
    {"Card_BeginActorUseOfForm", CardCode(15)},
    {"Card_EndActorUseOfForm", CardCode(16)},
};

}  // namespace

// The span views a table of static lifetime, so callers may keep it.
std::span<const SystemMethod> CardOperations() { return kMethods; }

// Enters the routines under their codes and then the names for those codes; both calls draw on the
// tables above, so a routine missing from either is missing here too.
void EnterCardRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
