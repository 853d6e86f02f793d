/*
 * Treats each card of a stack scene as a view mode, with the card number as the mode number, and
 * gives the modes their own commands, rules and tools. The scene's one additions record is shared
 * by the modes until something is installed for a particular card;
 * ModalScene_GetOrMakeAdditionsForCard then splits off a record for it. When a card is installed,
 * ModalScene_InstallAdditions makes that card's record the scene's current one before the
 * inherited installation runs. The list of records and the list of info topics are both indexed by
 * card number, from 1.
 */
#include "ViewSystem/Cards/ModalScene.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/DenseObjectList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardsAsking.h"
#include "ViewSystem/Cards/CardsCodeWords.h"
#include "ViewSystem/Cards/StackScene.h"
#include "ViewSystem/Scenes/HasDestination.h"
#include "ViewSystem/Scenes/HasNumberedPages.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Scenes/SceneAdditions.h"

#define TAVEL_GENERATED_HEADER "ModalScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build if the class number in ModalScene.h and the ModalScene_ constant differ.
static_assert(kModalSceneClass == ModalScene_);

using namespace cards_asking;

namespace {

constexpr uint32_t kFieldsEnd = _ModalScene_fixedOffset_ + _ModalScene_leafSize_;

bool IsRecord(RAMReference object) { return Is(object, kSceneAdditionsClass); }
// The number of cards in the stack is the number of modes, and so the upper bound for each mode
// index below.
uint32_t CardCount(RAMReference scene) { return CountOf(StackScene_Stack(scene)); }
ArgumentWord Inherited(RAMReference scene, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedObjectMethod(kModalSceneClass, scene.Value(), operation, arguments);
}

// The entry of the two-entry list copied for a record of its own: a list
// becomes a dense list of the same elements, a single object is shared.
RAMReference CopyUserLevelListEntry(RAMReference entry, RAMReference near) {
  // A gone object is copied as nil. A list gets a new list, so that items later added to the copy
  // do not show up in the original; the elements themselves are not duplicated.
  if (!IsList(entry)) return Exists(entry) ? entry : nilObject;
  const RAMReference copy = Object_NewNear(kDenseObjectListClass, near, 0);
  Ask(copy, operation_AppendList, Arguments(entry.Value()));
  return copy;
}

}  // namespace

bool IsModalScene(RAMReference object) {
  return Is(object, kModalSceneClass) && Object_FixedSize(Object_DirectID(object)) >= kFieldsEnd;
}

// A nil answer has a meaning for the callers: no mode has been given a record of its own yet, and
// the scene's single record serves all of them.
RAMReference ModalScene_ModalAdditions(RAMReference scene) {
  if (!IsModalScene(scene)) return nilObject;
  const RAMReference list = ReadReferenceField(scene, _ModalScene_modalAdditions_fixedOffset_);
  return IsList(list) ? list : nilObject;
}

RAMReference ModalScene_ModalInfoList(RAMReference scene) {
  if (!IsModalScene(scene)) return nilObject;
  const RAMReference list = ReadReferenceField(scene, _ModalScene_modalInfoList_fixedOffset_);
  return IsList(list) ? list : nilObject;
}

void ModalScene_SetModalInfoList(RAMReference scene, RAMReference list) {
  if (IsModalScene(scene)) WriteReferenceField(scene, _ModalScene_modalInfoList_fixedOffset_, list);
}

uint32_t ModalScene_ViewMode(RAMReference scene) { return StackScene_CardNumber(scene); }

// Windows are closed before the card changes. The change goes through the GoToCardNum operation,
// so the mode follows from the card number and is not stored separately.
void ModalScene_SetViewMode(RAMReference scene, uint32_t mode) {
  Ask(iScreen, operation_CloseAllWindows);
  Ask(scene, operation_GoToCardNum, Arguments(mode));
}

void ModalScene_InstallAdditions(RAMReference scene) {
  const RAMReference modal = ModalScene_ModalAdditions(scene);
  if (!modal.IsNil()) {
    const RAMReference entry = At(modal, ModalScene_ViewMode(scene));
    // Has to come before the inherited call, which then works with the shown card's record. An
    // entry that is no record clears the scene's additions, so that the previous card's record
    // does not stay in use.
    Ask(scene, operation_SetAdditions, Arguments(IsRecord(entry) ? entry.Value() : 0u));
  }
  Inherited(scene, operation_InstallAdditions);
}

// Rebuilds a list of two entries, filling an empty list by position. If both entries are one list
// L, the result holds one copy twice, so a later addition through either entry is seen through
// both, as before. The list test on the second entry leaves single objects and nil to the helper,
// which passes them on uncopied.
RAMReference ModalScene_CopyUserLevelList(RAMReference list) {
  if (!IsList(list)) return nilObject;
  const RAMReference copy = Object_NewNear(kObjectListClass, list, 0);
  const RAMReference first = At(list, 1), second = At(list, 2);
  const RAMReference firstCopy = CopyUserLevelListEntry(first, copy);
  // Both variants sharing one list keep sharing its copy.
  const RAMReference secondCopy =
      IsList(second) && Same(first, second) ? firstCopy : CopyUserLevelListEntry(second, copy);
  SetEntry(copy, 1, firstCopy);
  SetEntry(copy, 2, secondCopy);
  return copy;
}

// The owner, the stamps and the stamp banks remain the same objects in both records. Only
// commands, rules and tools get new lists, so an item added to these for one mode leaves the other
// modes' lists alone. A field added to the record must be put in one of the two groups, or the
// copy will lack it.
RAMReference ModalScene_CopyAdditionsFrom(RAMReference record) {
  if (!IsRecord(record)) return nilObject;
  const RAMReference copy = Object_NewNear(kSceneAdditionsClass, record, 0);
  for (const AdditionsField shared : {AdditionsField::kOwnerScene, AdditionsField::kStamps,
                                      AdditionsField::kStampBankNames, AdditionsField::kStampBankContents})
    SceneAdditions_SetField(copy, shared, SceneAdditions_Field(record, shared));
  for (const AdditionsField copied : {AdditionsField::kCommands, AdditionsField::kRules, AdditionsField::kTools})
    SceneAdditions_SetField(copy, copied, ModalScene_CopyUserLevelList(SceneAdditions_Field(record, copied)));
  return copy;
}

// Splits a record only when it is needed. With three cards and a scene record R, the list starts
// as R, R, R. Asking for mode 2 finds R at 1 as well and gives R, C, R, where C is a copy; asking
// for mode 1 then gives D, C, R. Mode 3 is now the sole user of R and gets R itself, uncopied. A
// later call for any of them returns the record it already has.
RAMReference ModalScene_GetOrMakeAdditionsForCard(RAMReference scene, uint32_t mode) {
  const uint32_t count = CardCount(scene);
  // Modes run from 1 to the number of cards; anything else gets nil, and no list is made for it.
  if (!IsModalScene(scene) || mode == 0 || mode > count) return nilObject;
  RAMReference modal = ModalScene_ModalAdditions(scene);
  if (modal.IsNil()) {
    modal = Object_NewNear(kObjectListClass, scene, 0);
    WriteReferenceField(scene, _ModalScene_modalAdditions_fixedOffset_, modal);
    // All modes start by sharing the scene's record.
    const RAMReference whole = Scene_ExistingAdditions(scene);
    for (uint32_t n = 1; n <= count; ++n) SetEntry(modal, n, whole);
  }
  const RAMReference record = At(modal, mode);
  RAMReference own;
  // A scene that had no record when the list was made has no record in its entries either, so the
  // mode starts with a new one that knows only its owner.
  if (!IsRecord(record)) {
    own = Object_NewNear(kSceneAdditionsClass, modal, 0);
    SceneAdditions_SetField(own, AdditionsField::kOwnerScene, scene);
  } else {
    bool shared = false;
    // A record counts as shared if any other position holds the same object; the mode's own
    // position is left out, since it would always match.
    for (uint32_t n = 1; n <= CountOf(modal) && !shared; ++n) shared = n != mode && Same(At(modal, n), record);
    if (!shared) return record;
    own = ModalScene_CopyAdditionsFrom(record);
  }
  SetEntry(modal, mode, own);
  // The mode shown reads its commands and rules through the scene's record,
  // which is its own from now on. What the scene merged into the shared
  // lists stays right: a new record holds nothing yet, a copy the same items.
  if (mode == ModalScene_ViewMode(scene)) Ask(scene, operation_SetAdditions, Arguments(own.Value()));
  return own;
}

// Chooses among three targets. An item meant for one card goes into that card's record only. An
// item for no particular card goes to the scene in the inherited way while the modes still share
// one record, and into every card's record once the list exists.
void ModalScene_InstallInto(RAMReference scene, RAMReference item) {
  const SceneInstallParts parts = SceneInstallPartsOf(item);
  const uint32_t count = CardCount(scene);
  // A card index past the end is treated like 0, no particular card: with three cards, an index of
  // 5 installs for the whole scene.
  const uint32_t index = parts.receiverCardIndex > count ? 0 : parts.receiverCardIndex;
  const ArgumentWords install = Arguments(parts.install.Value(), parts.second ? 1u : 0u);
  if (index != 0) {
    Ask(ModalScene_GetOrMakeAdditionsForCard(scene, index), operation_InstallNewAddition, install);
  } else if (ModalScene_ModalAdditions(scene).IsNil()) {
    Inherited(scene, operation_InstallInto, Arguments(item.Value()));
  } else {
    // Getting each record this way also splits the ones still shared. With R, C, R, adding to the
    // entries as they stand would put the item into R twice; here position 1 first gets a copy,
    // and each of the three records receives the item once.
    for (uint32_t n = 1; n <= count; ++n)
      Ask(ModalScene_GetOrMakeAdditionsForCard(scene, n), operation_InstallNewAddition, install);
  }
}

// The topic follows the shown card, so its answer changes with the view mode; a topic that is gone
// is answered as nil.
RAMReference ModalScene_Info(RAMReference scene) {
  // No scene class above answers an info topic of its own.
  const RAMReference topic = At(ModalScene_ModalInfoList(scene), ModalScene_ViewMode(scene));
  return Exists(topic) ? topic : nilObject;
}

// Entering through something that exists brings the scene back to its first card, unless that
// thing leads to a card or the option key is held. Without a via the scene stays at the card it
// had. The reset is done before the inherited step, which therefore starts from card 1.
void ModalScene_GoToVia(RAMReference scene, RAMReference via) {
  if (Exists(via) && !Yes(Intrinsic(intrinsic_OptionKey))) {
    // The class test comes first so that only objects with a destination are asked for one.
    const bool towardsACard =
        Is(via, kHasDestinationClass) && Is(Ask(via, operation_Destination), kCardClass);
    if (!towardsACard) Ask(scene, operation_GoToCardNum, Arguments(1u));
  }
  Inherited(scene, operation_GoToVia, Arguments(via.Value()));
}

namespace {

using namespace graphics_routines;
using cards_code_words::ModalSceneCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_ViewMode.Value(), ModalSceneCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ModalScene_ViewMode(Ref(s)); }},
    {operation_SetViewMode.Value(), ModalSceneCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ModalScene_SetViewMode(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_RemoveCurrentCard.Value(), ModalSceneCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const ArgumentWord answer = Inherited(Ref(s), operation_RemoveCurrentCard, a);
       // The additions are taken out here, while the scene's record is still the one they came
       // from; InstallAdditions may put another in its place for the next card.
       Ask(Ref(s), operation_RemoveAdditions);
       return answer;
     }},
    {operation_InstallCurrentCard.Value(), ModalSceneCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const ArgumentWord answer = Inherited(Ref(s), operation_InstallCurrentCard, a);
       // Asked after the inherited step and through the operation, so ModalScene_InstallAdditions
       // picks the record by the card number valid at that point. The inherited answer is kept and
       // returned.
       Ask(Ref(s), operation_InstallAdditions);
       return answer;
     }},
    // No arrows and no minimum width; the shown card's name while the name
    // bar shows the scene's information.
    {operation_CaptionInfo.Value(), ModalSceneCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *P<uint32_t>(a.words[1]) = 0;
       *P<uint32_t>(a.words[2]) = 0;
       *P<int32_t>(a.words[3]) = 0;
       // The three results above are written before this test, so the caller gets them even when
       // there is no name to show.
       if (!Yes(ObjectMethod(s, operation_ShowNameBarInfo))) return 0;
       return Ask(StackScene_CurrentCard(Ref(s)), operation_Name).Value();
     }},
    {operation_InstallAdditions.Value(), ModalSceneCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ModalScene_InstallAdditions(Ref(s));
       return 0;
     }},
    {operation_InstallInto.Value(), ModalSceneCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ModalScene_InstallInto(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    // The plain scene's keys: the numbered pages' paging keys are not a
    // modal scene's.
    {operation_TypeKeys.Value(), ModalSceneCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The search starts above HasNumberedPages and not above ModalScene, as Inherited would;
       // that is what passes over the paging keys.
       return InheritedObjectMethod(kHasNumberedPagesClass, s, operation_TypeKeys, a);
     }},
    {operation_GoToVia.Value(), ModalSceneCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ModalScene_GoToVia(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The code words match those in kOperations, where 8 is not used; keep the numbers in step in both
// tables.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ModalScene_ViewMode", ModalSceneCode(0)},           {"ModalScene_SetViewMode", ModalSceneCode(1)},
    {"ModalScene_RemoveCurrentCard", ModalSceneCode(2)},  {"ModalScene_InstallCurrentCard", ModalSceneCode(3)},
    {"ModalScene_CaptionInfo", ModalSceneCode(4)},        {"ModalScene_InstallAdditions", ModalSceneCode(5)},
    {"ModalScene_InstallInto", ModalSceneCode(6)},        {"ModalScene_TypeKeys", ModalSceneCode(7)},
    {"ModalScene_GoToVia", ModalSceneCode(9)},
};

}  // namespace

std::span<const SystemMethod> ModalSceneOperations() { return kMethods; }

// Both tables are registered together, so the routines and their names are entered under the same
// code words.
void EnterModalSceneRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
