/*
 * Makes a small view stand for another object, its target, which it opens, names, counts, searches
 * and sends to the out box. The target is held in a field that can outlive the object it names, so
 * methods that use the target first test that it still exists. Names travel both ways:
 * MiniCard_UpdateName copies the target's label to the mini card, and the SetName operation hands
 * a new name on to the target. A target that is to live on must be taken out of the field before
 * the mini card is destroyed, which MiniCard_HopToOutBox and Finalize see to.
 */
#include "ViewSystem/Cards/MiniCard.h"

#include <string>

#include "SystemNumbers.h"

#include "Runtime/System/SystemServices.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Searching/CanBeSearched.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/CardsCodeWords.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/Hopping.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "MiniCard.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "MiniCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kMiniCardClass == MiniCard_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iItemSingularText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iItemPluralText;

namespace {

constexpr uint32_t kFieldsEnd = _MiniCard_fixedOffset_ + _MiniCard_leafSize_;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Besides its class, the object's fixed size must reach kFieldsEnd, so that no field is read or
// written past the object's end.
bool HasFields(RAMReference mini) {
  return Exists(mini) && Object_Implements(mini, kMiniCardClass) && Object_FixedSize(Object_DirectID(mini)) >= kFieldsEnd;
}
// Only the low byte of an answer counts: 0x0001 is yes, 0x0100 is no.
bool Yes(ArgumentWord answer) { return (answer & 0xFF) != 0; }
// The same class as kFolderCardClass in HasContentList.h, so the two numbers must stay equal.
constexpr ClassNumber kFolderClass{260};
bool KeepsName(RAMReference mini) {
  return HasFields(mini) && ReadBitField(mini, TAVEL_BIT_FIELD(_MiniCard_keepNameAsIs_fixedOffset_)) != 0;
}
// Writes the field and nothing else. A mini card that stays on view needs MiniCard_SetTarget,
// which also sees to the redrawing and the name.
void WriteTarget(RAMReference mini, RAMReference target) {
  if (HasFields(mini)) WriteReferenceField(mini, _MiniCard_target_fixedOffset_, target);
}

}  // namespace

// The reference is answered as stored and may name an object that is gone; code that goes on to
// use it must test it.
RAMReference MiniCard_Target(RAMReference mini) {
  return HasFields(mini) ? ReadReferenceField(mini, _MiniCard_target_fixedOffset_) : nilObject;
}

void MiniCard_UpdateName(RAMReference mini) {
  const RAMReference target = MiniCard_Target(mini);
  // A mini card that keeps its name, or whose target is gone, goes on showing the name it has.
  if (KeepsName(mini) || !Exists(target)) return;
  const RAMReference label(uint32_t(ObjectMethod(target.Value(), operation_Label)));
  // The inherited SetName is used because this class's own SetName would pass the label on to the
  // target as a new name.
  InheritedObjectMethod(kMiniCardClass, mini.Value(), operation_SetName, Arguments(label.Value()));
}

// The old appearance is dirtied while the old target is still in place and the new one after the
// change, since the bounds may differ between the two. The name comes last, because it is read
// from the new target.
void MiniCard_SetTarget(RAMReference mini, RAMReference target) {
  if (!HasFields(mini)) return;
  ObjectMethod(mini.Value(), operation_DirtyHide);
  WriteTarget(mini, target);
  ObjectMethod(mini.Value(), operation_BoundsChanged);
  ObjectMethod(mini.Value(), operation_DirtyShow);
  MiniCard_UpdateName(mini);
}

// True means that the mini card no longer exists and must not be touched again. A target that was
// never set counts as gone too.
bool MiniCard_DestroyIfTargetGone(RAMReference mini) {
  if (!HasFields(mini) || Exists(MiniCard_Target(mini))) return false;
  // With the field cleared, Finalize finds no target to ask.
  WriteTarget(mini, nilObject);
  Object_Destroy(mini);
  return true;
}

// A count of 1 takes the singular wording, while 0, 2 and up take the plural. No space is put
// after the number, so one must be part of the wording; if the wording does not exist, the number
// stands alone.
RAMReference MiniCard_ItemCountText(uint32_t count) {
  std::u16string characters;
  for (const char c : std::to_string(count)) characters.push_back(char16_t(c));
  const RAMReference item = count == 1 ? iItemSingularText : iItemPluralText;
  // The cast to uint8_t matters where char is signed: the byte E9 would otherwise widen to FFE9
  // instead of 00E9.
  if (Exists(item))
    for (const char c : TextToString(item)) characters.push_back(char16_t(uint8_t(c)));
  return NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
}

// Centres the text in the content box. From left 10 to right 50 with a width of 20, it starts at
// 30 - 10 = 20. From top 0 to bottom 40 with ascent 9 and descent 3, the baseline is (40 + 6) / 2
// = 23, so the text spans 14 to 26, evenly about the middle at 20.
void MiniCard_DrawItemCount(RAMReference mini, uint32_t count) {
  const RAMReference text = MiniCard_ItemCountText(count);
  const RAMReference style(uint32_t(ObjectMethod(mini.Value(), operation_TextStyle, Arguments(uint32_t(-2)))));
  Box bounds{};
  Viewable_ContentBox(mini, &bounds);
  const int32_t width = TextWidthInStyle(text, style);
  const Dot at{((bounds.left + bounds.right) >> 1) - (width >> 1),
               (bounds.top + bounds.bottom + TextStyle_Ascent(style) - TextStyle_Descent(style)) >> 1};
  PaintText(text, &at, style);
}

// An empty folder and a target that is no folder both give 0, for which Draw adds no count.
uint32_t MiniCard_FolderCount(RAMReference mini) {
  const RAMReference target = MiniCard_Target(mini);
  if (!Exists(target) || !Object_Implements(target, kFolderClass)) return 0;
  const RAMReference list(uint32_t(ObjectMethod(target.Value(), operation_List)));
  return Exists(list) ? list_support::CountOf(list) : 0;
}

// The mini card is used up in any case: it is destroyed even when its target is gone and there is
// nothing to send.
void MiniCard_HopToOutBox(RAMReference mini) {
  if (!HasFields(mini)) return;
  const RAMReference target = MiniCard_Target(mini);
  if (Exists(target)) {
    // The out-box icon is where the mini card goes when it can be seen.
    const RAMReference destination = OutBox_InCurrentScene(iOutBoxIcon) ? iOutBoxIcon : nilObject;
    // Without a visible icon there is no hop, but the card is sent all the same.
    if (!destination.IsNil()) Viewable_HopToViewable(mini, destination);
    if (Exists(iChangedContainer)) ObjectMethod(iChangedContainer.Value(), system_services::kPlaySoundOperation);
    // Unlinking has to wait until the hop is over, as the mini card must still be in a view to be
    // seen moving.
    Viewable_Unlink(mini);
    ObjectMethod(target.Value(), operation_MoveToStack, Arguments(iOutBoxStack.Value()));
    OutBox_UpdateTrayImage(destination);
    // Holding the option key moves the card to the out box without posting the new-card trigger.
    if (!Yes(Intrinsic(intrinsic_OptionKey))) OutBox_PostNewCard(target);
  }
  // The target now belongs to the out box, so it is let go before the mini card is destroyed.
  WriteTarget(mini, nilObject);
  Object_Destroy(mini);
}

namespace {

// Before the mini card goes: a scene that would step back to it no longer
// does, and a target that may not be destroyed is let go first, so that it
// does not go with the mini card.
void Finalize(RAMReference mini) {
  const RAMReference target = MiniCard_Target(mini);
  if (Exists(target)) {
    // Only cards are looked up in a stack; for any other target the stack and its scene stay nil
    // and the step-back test fails.
    const RAMReference stack = Object_Implements(target, kCardClass) ? Card_StackHolding(target) : nilObject;
    const RAMReference scene = Exists(stack) ? StackOfCards_StackScene(Object_DirectID(stack)) : nilObject;
    // Only a spot that names this very mini card is cleared; a scene that steps back elsewhere
    // keeps its spot.
    if (HasSceneFields(scene) && Scene_StepBackSpot(scene) == Object_DirectID(mini))
      Scene_SetStepBackSpot(scene, nilObject);
    // A target that may be deleted stays in the field and is left to the inherited Finalize.
    if (!Yes(ObjectMethod(target.Value(), operation_CanDeleteDeep))) WriteTarget(mini, nilObject);
  }
  // This comes last because the steps above still read and write the mini card's fields.
  InheritedObjectMethod(kMiniCardClass, mini.Value(), operation_Finalize);
}

using namespace graphics_routines;
using cards_code_words::MiniCardCode;
using cards_code_words::MiniCardSendingCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    // Opening the card: shown in its stack's scene (or its default scene),
    // gone to via the mini card. Asking the card to go to itself would come
    // back here, since a loose card goes to its mini card on the desk. Any
    // other target goes to itself; nothing when it is gone.
    {operation_GoTo.Value(), MiniCardCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference target = MiniCard_Target(Ref(s));
       if (!Exists(target)) return 0;
       if (Object_Implements(target, kCardClass))
         Card_GoToVia(target, Ref(s), false);
       else
         ObjectMethod(target.Value(), operation_GoTo);
       return 0;
     }},
    {operation_Stationery.Value(), MiniCardCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return HasFields(Ref(s)) ? ReadReferenceField(Ref(s), _MiniCard_stationery_fixedOffset_).Value() : 0;
     }},
    {operation_SetStationery.Value(), MiniCardCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (HasFields(Ref(s))) WriteReferenceField(Ref(s), _MiniCard_stationery_fixedOffset_, Ref(a.words[0]));
       return 0;
     }},
    {operation_UpdateName.Value(), MiniCardCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MiniCard_UpdateName(Ref(s));
       return 0;
     }},
    {operation_KeepNameAsIs.Value(), MiniCardCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return KeepsName(Ref(s)) ? 1 : 0; }},
    {operation_SetKeepNameAsIs.Value(), MiniCardCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Whatever the caller passes is reduced to 0 or 1 by its low byte, as the field is a bit
       // field.
       if (HasFields(Ref(s))) WriteBitField(Ref(s), TAVEL_BIT_FIELD(_MiniCard_keepNameAsIs_fixedOffset_), Yes(a.words[0]) ? 1 : 0);
       return 0;
     }},
    {operation_HopToOutBox.Value(), MiniCardSendingCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MiniCard_HopToOutBox(Ref(s));
       return 0;
     }},
    {operation_Draw.Value(), MiniCardSendingCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const ArgumentWord answer = InheritedObjectMethod(kMiniCardClass, s, operation_Draw, a);
       // The count is painted after the inherited drawing so that it lies on top of it.
       if (const uint32_t count = MiniCard_FolderCount(Ref(s))) MiniCard_DrawItemCount(Ref(s), count);
       return answer;
     }},
    // Moving a mini card never copies it.
    {operation_SwitchContainersWithoutCopying.Value(), MiniCardSendingCode(2),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_CanSetName.Value(), MiniCardSendingCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The target decides, since a new name is handed on to it; with no target the name cannot
       // be set.
       const RAMReference target = MiniCard_Target(Ref(s));
       return Exists(target) && Yes(ObjectMethod(target.Value(), operation_CanSetName)) ? 1 : 0;
     }},
    // A tap opens the card, except in the window that shows what is open.
    {operation_Tap.Value(), MiniCardSendingCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const ArgumentWord answer = InheritedObjectMethod(kMiniCardClass, s, operation_Tap, a);
       // When that window does not exist, the tap opens the card as well. GoTo is asked through
       // the dispatcher, so a subclass with its own GoTo is heeded.
       if (!(Exists(iOrvikWindow) && Viewable_IsSubviewOf(Ref(s), iOrvikWindow))) ObjectMethod(s, operation_GoTo);
       return answer;
     }},
    // A touch shows the mini card highlighted for a moment first.
    {operation_Touch.Value(), MiniCardSendingCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ObjectMethod(s, operation_SetHighlighted, Arguments(1));
       // Without a redraw between the two settings, the highlight would be taken back before it
       // was ever drawn.
       RedrawNow();
       ObjectMethod(s, operation_SetHighlighted, Arguments(0));
       return InheritedObjectMethod(kMiniCardClass, s, operation_Touch, a);
     }},
    // Searching: the mini card is a result when its text or image matches,
    // and its target is one more place to search.
    {operation_SearchForObject.Value(), MiniCardSendingCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference window = Ref(a.words[1]);
       if (!Exists(window)) return 0;
       // The two steps are independent: the mini card can be a result though its target is gone,
       // and the target is put forward even when the mini card does not match.
       if (Yes(ObjectMethod(s, kMatchTextOrImageOperation, Arguments(a.words[0]))))
         ObjectMethod(window.Value(), kAddSearchResultOperation, Arguments(s));
       const RAMReference target = MiniCard_Target(Ref(s));
       if (Exists(target)) ObjectMethod(window.Value(), kAddSearchCandidateOperation, Arguments(target.Value()));
       return 0;
     }},
    {operation_Idle.Value(), MiniCardCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited Idle must be skipped here, as the mini card has just been destroyed.
       if (MiniCard_DestroyIfTargetGone(Ref(s))) return 0;
       return InheritedObjectMethod(kMiniCardClass, s, operation_Idle, a);
     }},
    {operation_Target.Value(), MiniCardCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MiniCard_Target(Ref(s)).Value(); }},
    {operation_SetTarget.Value(), MiniCardCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       MiniCard_SetTarget(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_SetName.Value(), MiniCardCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The mini card takes the name even when its target refuses it. Unless the name is to be
       // kept as it is, the next MiniCard_UpdateName then puts the target's label back.
       const ArgumentWord answer = InheritedObjectMethod(kMiniCardClass, s, operation_SetName, a);
       const RAMReference target = MiniCard_Target(Ref(s));
       if (Exists(target) && Yes(ObjectMethod(target.Value(), operation_CanSetName)))
         ObjectMethod(target.Value(), operation_SetName, a);
       return answer;
     }},
    {operation_Finalize.Value(), MiniCardCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Finalize(Ref(s));
       return 0;
     }},
    {operation_CanGoTo.Value(), MiniCardCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Exists(MiniCard_Target(Ref(s))) ? 1 : 0; }},
    {operation_AboutToShow.Value(), MiniCardCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A label that changed since the last showing is picked up here, before the inherited
       // method runs.
       MiniCard_UpdateName(Ref(s));
       return InheritedObjectMethod(kMiniCardClass, s, operation_AboutToShow, a);
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// MiniCardCode and MiniCardSendingCode count separately, both from 0, so a row must name the right
// one as well as the right number.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"MiniCard_GoTo", MiniCardCode(12)},
    {"MiniCard_Stationery", MiniCardCode(0)},  {"MiniCard_SetStationery", MiniCardCode(1)},
    {"MiniCard_UpdateName", MiniCardCode(2)},  {"MiniCard_KeepNameAsIs", MiniCardCode(3)},
    {"MiniCard_SetKeepNameAsIs", MiniCardCode(4)}, {"MiniCard_HopToOutBox", MiniCardSendingCode(0)},
    {"MiniCard_Draw", MiniCardSendingCode(1)},
    {"MiniCard_SwitchContainersWithoutCopying", MiniCardSendingCode(2)},
    {"MiniCard_CanSetName", MiniCardSendingCode(3)},
    {"MiniCard_Tap", MiniCardSendingCode(4)},
    {"MiniCard_Touch", MiniCardSendingCode(5)},
    {"MiniCard_SearchForObject", MiniCardSendingCode(6)}, {"MiniCard_Idle", MiniCardCode(5)},
    {"MiniCard_Target", MiniCardCode(6)},      {"MiniCard_SetTarget", MiniCardCode(7)},
    {"MiniCard_SetName", MiniCardCode(8)},     {"MiniCard_Finalize", MiniCardCode(9)},
    {"MiniCard_CanGoTo", MiniCardCode(10)},    {"MiniCard_AboutToShow", MiniCardCode(11)},
};

const ImageIndexical kIndexicals[] = {
    {"iItemSingularText", &iItemSingularText},
    {"iItemPluralText", &iItemPluralText},
};

}  // namespace

std::span<const SystemMethod> MiniCardOperations() { return kMethods; }

// Operations, routine names and the two wording variables are separate registrations; an addition
// to one table does not reach the others.
void EnterMiniCardRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
