/*
 * Keeps ordered lists of cards in step with the card number of the scene that shows them.
 * Insertions and dense removals first ask StackOfCards_StackSceneIfShouldTrackCardNum for the
 * scene, work out its new number through card_tracking, and then let the inherited list code
 * change the entries. The sorted class turns tracking off around a sort and looks the shown card
 * up again afterwards. What these paths share is the stack's kDisableCardTracking flag and the
 * card number stored in the scene. The tables near the end adapt the functions to operation slots,
 * and EnterStackOfCardsRoutines registers them under their code words.
 */
#include "ViewSystem/Cards/StackOfCards.h"

#include <array>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardTracking.h"
#include "ViewSystem/Cards/CardsCodeWords.h"
#include "ViewSystem/Cards/FlagPlaces.h"
#include "ViewSystem/Cards/StackScene.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "StackOfCards.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StackOfCards.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SortedStackOfCards.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class numbers written by hand in the header must agree with the generated ones; a mismatch
// stops the build here instead of making class tests fail at run time.
static_assert(kStackOfCardsClass == StackOfCards_);
static_assert(kSortedStackOfCardsClass == SortedStackOfCards_);

// Constant initialization means these exist before any dynamic initializer runs. They are bound to
// their names through kIndexicals below.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iContainerScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStackIndexicalList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSingleCardScene;

namespace {

using list_support::AtOf;
using list_support::CountOf;

// Indexed by the numeric value of StackFlag, so the rows must stay in the enum's order:
// kDisableCardTracking is 3 and picks the fourth row. The assertion below pins the first and last
// rows to bits 7 and 4 of one byte.
constexpr FlagPlace kFlagPlaces[] = {
    {TAVEL_BIT_FIELD(_StackOfCards_canWrap_fixedOffset_)},
    {TAVEL_BIT_FIELD(_StackOfCards_canDelete_fixedOffset_)},
    {TAVEL_BIT_FIELD(_StackOfCards_containsNewItems_fixedOffset_)},
    {TAVEL_BIT_FIELD(_StackOfCards_disableCardTracking_fixedOffset_)},
};
// canWrap is the flag byte's most significant bit.
static_assert(kFlagPlaces[0].bit == 7 && kFlagPlaces[3].bit == 4 && kFlagPlaces[3].offset == kFlagPlaces[0].offset);
// The fixed size an object must reach before its stack fields may be read or written.
constexpr uint32_t kFieldsEnd = _StackOfCards_fixedOffset_ + _StackOfCards_leafSize_;

// False both for nil and for a reference whose object is gone, so callers need no separate nil
// test.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Compares direct IDs, so an indexical and a direct reference to one object count as the same. Two
// nils are not the same, because both sides must exist.
bool Same(RAMReference a, RAMReference b) {
  return Exists(a) && Exists(b) && Object_DirectID(a) == Object_DirectID(b);
}
bool Dense(RAMReference stack) { return list_support::Yes(list_support::Send(stack, kDenseOperation)); }

// The word at a position of the list, as it is stored.
uint32_t WordAt(RAMReference stack, uint32_t index) {
  // The buffer starts as zeros and is filled through HostWord. The bytes are then joined with the
  // first as the most significant: 00 01 02 04 gives 0x00010204.
  std::array<uint8_t, 4> bytes{};
  list_support::Send(stack, kElementAtOperation, Arguments(index, HostWord(bytes.data())));
  return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

// An entry validation drops: nil, a word that is not a RAM reference, or a
// reference whose object is gone.
bool Dangles(uint32_t word) { return word == 0 || (word & 0x80000007u) != 4 || !Object_HasObject(word); }

}  // namespace

// Implementing the class is not enough: the object's fixed part must also be long enough to hold
// the fields. The accessors below rely on this one test before they touch an offset.
bool IsStackOfCards(RAMReference object) {
  return Exists(object) && Object_Implements(object, kStackOfCardsClass) &&
         Object_FixedSize(Object_DirectID(object)) >= kFieldsEnd;
}

bool StackOfCards_Flag(RAMReference stack, StackFlag flag) {
  return ReadFlag(stack, IsStackOfCards(stack), kFlagPlaces[uint32_t(flag)]);
}

void StackOfCards_SetFlag(RAMReference stack, StackFlag flag, bool on) {
  WriteFlag(stack, IsStackOfCards(stack), kFlagPlaces[uint32_t(flag)], on);
}

// Nil can mean that the object is no stack or that the stack has no prototype; callers treat both
// as having nothing to copy.
RAMReference StackOfCards_ProtoCard(RAMReference stack) {
  return IsStackOfCards(stack) ? ReadReferenceField(stack, _StackOfCards_protoCard_fixedOffset_) : nilObject;
}

RAMReference StackOfCards_StackScene(RAMReference stack) {
  // Only a nil field is replaced by iContainerScene. A reference to a scene that no longer exists
  // comes back as it is, which is why callers test the answer with IsStackScene. An object that is
  // no stack also gets iContainerScene.
  const RAMReference scene =
      IsStackOfCards(stack) ? ReadReferenceField(stack, _StackOfCards_stackScene_fixedOffset_) : nilObject;
  return scene.IsNil() ? iContainerScene : scene;
}

// Writes the stack's side of the link only. The scene's own stack field is left alone, and card
// tracking needs both sides to agree.
void StackOfCards_SetStackScene(RAMReference stack, RAMReference scene) {
  if (IsStackOfCards(stack)) WriteReferenceField(stack, _StackOfCards_stackScene_fixedOffset_, scene);
}

RAMReference StackOfCards_StackSceneIfShouldTrackCardNum(RAMReference stack) {
  // The flag is the temporary switch that Resorted uses; while it is set the stack behaves as if
  // no scene were showing it.
  if (!IsStackOfCards(stack) || StackOfCards_Flag(stack, StackFlag::kDisableCardTracking)) return nilObject;
  const RAMReference scene = StackOfCards_StackScene(stack);
  // Stacks without a scene of their own all fall back to iContainerScene, so the scene must point
  // back at this stack. Without that test, a change to a hidden stack would shift the card number
  // of whichever stack is being shown.
  if (!IsStackScene(scene) || !Same(StackScene_Stack(scene), stack)) return nilObject;
  return scene;
}

RAMReference IndexicalFromStack(RAMReference stack) {
  if (!Exists(stack) || !Exists(iStackIndexicalList)) return nilObject;
  // The search compares direct IDs but answers the list's own entry, so the caller gets the
  // indexical and not the direct reference. The first match wins if two entries lead to the same
  // stack.
  const RAMReference target = Object_DirectID(stack);
  const uint32_t count = CountOf(iStackIndexicalList);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference indexical = AtOf(iStackIndexicalList, i);
    if (Exists(indexical) && Object_DirectID(indexical) == target) return indexical;
  }
  return nilObject;
}

namespace {

// The number is changed before the list. If the scene shows card 3 and a card goes in at 2, the
// shown card ends up at 4, so a number left at 3 would name its neighbour. Only the scene's field
// is written here; nothing is removed from the screen or installed.
void AddElementAt(RAMReference stack, uint32_t index, ArgumentWord element) {
  const RAMReference scene = StackOfCards_StackSceneIfShouldTrackCardNum(stack);
  if (!scene.IsNil())
    StackScene_SetCardNumber(scene, card_tracking::AfterInsertion(StackScene_CardNumber(scene), index));
  // The element word is handed on exactly as it came, and the inherited list method does the
  // actual insertion.
  InheritedObjectMethod(kStackOfCardsClass, stack.Value(), kAddElementAtOperation, Arguments(index, element));
}

// Has two ways to remove. A stack that is not dense keeps its length and gets nil in the place, so
// later cards keep their positions and the scene's number needs no change. A dense stack closes
// the gap, which calls for tracking.
void RemoveAt(RAMReference stack, uint32_t index) {
  if (!Dense(stack)) {
    // The card's place stays, empty.
    const std::array<uint8_t, 4> nil{};
    // Positions outside 1 to the count are ignored. Removing 2 from five places leaves five
    // places, with the third card still at 3.
    if (index >= 1 && index <= CountOf(stack))
      list_support::Send(stack, kReplaceElementAtOperation, Arguments(index, HostWord(nil.data())));
    return;
  }
  const RAMReference scene = StackOfCards_StackSceneIfShouldTrackCardNum(stack);
  // CountOf is read before the inherited removal, so card_tracking gets the old count: 5 when one
  // of five cards is about to go. Index 0 names no card and leaves the number alone, but is still
  // passed on to the inherited method.
  if (!scene.IsNil() && index != 0)
    StackScene_SetCardNumber(
        scene, card_tracking::AfterRemoval(StackScene_CardNumber(scene), index, CountOf(stack), true));
  InheritedObjectMethod(kStackOfCardsClass, stack.Value(), kRemoveAtOperation, Arguments(index));
}

// Drops dead entries from a dense, tracked stack before the inherited validation runs. Other
// stacks go straight to the inherited method.
void MakeValid(RAMReference stack) {
  if (Dense(stack)) {
    // The flag is meant to be set only while a sort runs. Clearing it comes before the scene is
    // asked for, since a flag left set would make that answer nil and skip the sweep.
    StackOfCards_SetFlag(stack, StackFlag::kDisableCardTracking, false);
    const RAMReference scene = StackOfCards_StackSceneIfShouldTrackCardNum(stack);
    if (!scene.IsNil()) {
      // Runs from the end so that a removal does not shift positions still to be visited. With
      // dead entries at 2 and 4, removing 4 leaves 2 where it was.
      for (uint32_t index = CountOf(stack); index >= 1; --index) {
        // The count is read again because a removal may have shortened the list by more than one.
        // A word such as 0x1004 passes the mask test and is then checked for a living object,
        // while 0x1002 is dropped by its low bits alone.
        if (index > CountOf(stack) || !Dangles(WordAt(stack, index))) continue;
        // Must be noted before the removal, which can change the scene's card number.
        const bool shown = index == StackScene_CardNumber(scene);
        // Sent as an operation instead of calling the inherited method directly, so the removal
        // follows the same tracking rules as any other.
        list_support::Send(stack, kRemoveAtOperation, Arguments(index));
        // When the shown card itself was dead, the scene may now name a card that was never
        // installed. The stack is queued, at most once, and MakeActive below does that
        // installation.
        if (shown && Exists(iMakeActiveList))
          list_support::Send(iMakeActiveList, kAddUniqueOperation, Arguments(stack.Value()));
      }
    }
  }
  InheritedObjectMethod(kStackOfCardsClass, stack.Value(), operation_MakeValid);
}

// Brings the scene up to date when the stack becomes active.
void MakeActive(RAMReference stack) {
  const RAMReference scene = StackOfCards_StackSceneIfShouldTrackCardNum(stack);
  if (!scene.IsNil()) {
    ObjectMethod(scene.Value(), operation_DirtyBounds);
    const RAMReference card = StackScene_CurrentCard(scene);
    // A card that already has a superview is in place, so only an unattached one leads to an
    // installation.
    if (Exists(card) && Viewable_Superview(card).IsNil()) ObjectMethod(scene.Value(), operation_InstallCurrentCard);
  }
  InheritedObjectMethod(kStackOfCardsClass, stack.Value(), operation_MakeActive);
}

RAMReference InstalledReceiver(RAMReference stack) {
  return IndexicalFromStack(stack);
}

// Every card of the stack to the function, stopping at its first non-zero
// answer.
uint32_t EachStorageObject(RAMReference stack, uint32_t (*function)(RAMReference, void*), void* parameters) {
  // A null function visits nothing and answers 0, the same as a full pass without a hit. Since the
  // count and positions are read anew on each step, a callback that takes the visited card out of
  // a dense stack causes the next card to be passed over.
  if (function == nullptr) return 0;
  for (uint32_t i = 1; i <= CountOf(stack); ++i)
    if (const uint32_t answer = function(AtOf(stack, i), parameters)) return answer;
  return 0;
}

// Cuts the scene's link while the stack still exists: StackScene_SetStack with nil takes the shown
// card out and sets the number to 0. A scene that shows another stack is left alone. Running the
// inherited method first could leave the scene pointing at a stack that is going away.
void Finalize(RAMReference stack) {
  const RAMReference scene = StackOfCards_StackScene(stack);
  if (IsStackScene(scene) && Same(StackScene_Stack(scene), stack)) StackScene_SetStack(scene, nilObject);
  InheritedObjectMethod(kStackOfCardsClass, stack.Value(), operation_Finalize);
}

// Re-sorting moves cards without the tracking rules: the shown card is
// found again at its new place afterwards. A scene that shows no card
// keeps showing none (the sort's own removal and insertion would
// otherwise make it show card 1 without installing it).
void Resorted(RAMReference stack, OperationNumber operation, const ArgumentWords& arguments) {
  const RAMReference scene = StackOfCards_StackSceneIfShouldTrackCardNum(stack);
  // Also the path of a nested call: while an outer sort has tracking off, the answer is nil, so
  // the inner call only sorts and does not clear the outer call's flag.
  if (scene.IsNil()) {
    InheritedObjectMethod(kSortedStackOfCardsClass, stack.Value(), operation, arguments);
    return;
  }
  // The card itself is remembered, not its number, because the number says nothing once the order
  // has changed.
  const RAMReference shown = StackScene_CurrentCard(scene);
  StackOfCards_SetFlag(stack, StackFlag::kDisableCardTracking, true);
  InheritedObjectMethod(kSortedStackOfCardsClass, stack.Value(), operation, arguments);
  StackOfCards_SetFlag(stack, StackFlag::kDisableCardTracking, false);
  // Only the number is corrected. If the shown card moves from 2 to 5 the number becomes 5, and as
  // it is still the same card nothing has to be installed.
  if (!shown.IsNil())
    StackScene_SetCardNumber(scene, list_support::Send(stack, kSearchOperation, Arguments(shown.Value())));
}

}  // namespace

void StackOfCards_DestroySystemStorageContents(RAMReference stack) {
  if (!Exists(stack)) return;
  // From the last card to the first; a destroyed card leaves the stack, and
  // the position is checked again since destroying may take others along.
  for (uint32_t i = CountOf(stack); i >= 1; --i) {
    // Suppose five cards, and destroying the fifth takes the fourth and third along: positions 4
    // and 3 are then skipped and the loop goes on at 2.
    if (i > CountOf(stack)) continue;
    const RAMReference card = AtOf(stack, i);
    // Empty places and cards outside built-in storage are passed over, and stay in the stack.
    if (!Exists(card) || !Object_NearBuiltIn(card)) continue;
    // Only the low byte of the answer is the truth value, so the upper bits are masked off.
    if ((ObjectMethod(card.Value(), operation_CanDeleteDeep) & 0xFF) == 0) continue;
    Intrinsic(intrinsic_DriveBusyCursor);
    Object_Destroy(card);
  }
}

void StackOfCards_FileTo(RAMReference stack, RAMReference container, RAMReference where, bool move) {
  if (!Exists(stack)) return;
  if (move) {
    // Turning to card 1 happens before the cards are collected, because changing pages may itself
    // alter the stack.
    const RAMReference scene = StackOfCards_StackScene(stack);
    if (IsStackScene(scene)) ObjectMethod(scene.Value(), operation_SetPageNumber, Arguments(1));
  }
  // Filing a card takes it out of the stack: the cards are taken first.
  std::vector<RAMReference> cards;
  // The copy also holds the nils of a stack that is not dense; the Exists test below skips them,
  // along with cards that went away while earlier ones were being filed.
  for (uint32_t i = 1; i <= CountOf(stack); ++i) cards.push_back(AtOf(stack, i));
  for (const RAMReference card : cards)
    if (Exists(card))
      ObjectMethod(card.Value(), operation_FileTo, Arguments(container.Value(), where.Value(), move ? 1u : 0u));
}

namespace {

using namespace graphics_routines;
using cards_code_words::SortedStackCode;
using cards_code_words::StackOfCardsCode;
using cards_code_words::StackOfCardsFilingCode;

constexpr ArgumentWord Flag(bool on) { return on ? 1 : 0; }
// Truth values are read from the low byte alone: 0x100 counts as off, 0x101 as on.
bool On(ArgumentWord word) { return (W(word) & 0xFF) != 0; }

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_CanDelete.Value(), StackOfCardsCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Flag(StackOfCards_Flag(Ref(s), StackFlag::kCanDelete)); }},
    {operation_ProtoCard.Value(), StackOfCardsCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StackOfCards_ProtoCard(Ref(s)).Value(); }},
    {operation_SetProtoCard.Value(), StackOfCardsCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The field is written only when the receiver passes the size test; otherwise the request
       // is dropped silently.
       if (IsStackOfCards(Ref(s))) WriteReferenceField(Ref(s), _StackOfCards_protoCard_fixedOffset_, Ref(a.words[0]));
       return 0;
     }},
    {operation_DestroySystemStorageContents.Value(), StackOfCardsFilingCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       StackOfCards_DestroySystemStorageContents(Ref(s));
       return 0;
     }},
    {operation_AddElementAt.Value(), StackOfCardsCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The index is narrowed with W, while the element keeps its full argument width for the
       // inherited method.
       AddElementAt(Ref(s), W(a.words[0]), a.words[1]);
       return 0;
     }},
    {operation_RemoveAt.Value(), StackOfCardsCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       RemoveAt(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_StackScene.Value(), StackOfCardsCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StackOfCards_StackScene(Ref(s)).Value(); }},
    {operation_SetStackScene.Value(), StackOfCardsCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StackOfCards_SetStackScene(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_InstalledReceiver.Value(), StackOfCardsCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return InstalledReceiver(Ref(s)).Value(); }},
    {operation_MakeActive.Value(), StackOfCardsCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MakeActive(Ref(s));
       return 0;
     }},
    {operation_CanWrap.Value(), StackOfCardsCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Flag(StackOfCards_Flag(Ref(s), StackFlag::kCanWrap)); }},
    {operation_SetCanWrap.Value(), StackOfCardsCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StackOfCards_SetFlag(Ref(s), StackFlag::kCanWrap, On(a.words[0]));
       return 0;
     }},
    {operation_ContainsNewItems.Value(), StackOfCardsCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return Flag(StackOfCards_Flag(Ref(s), StackFlag::kContainsNewItems));
     }},
    {operation_SetContainsNewItems.Value(), StackOfCardsCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StackOfCards_SetFlag(Ref(s), StackFlag::kContainsNewItems, On(a.words[0]));
       return 0;
     }},
    {operation_EachStorageObject.Value(), StackOfCardsCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The two words carry a native function pointer and an opaque pointer for it, so they must
       // be passed at full width and not narrowed with W.
       return EachStorageObject(Ref(s), reinterpret_cast<uint32_t (*)(RAMReference, void*)>(a.words[0]),
                                reinterpret_cast<void*>(a.words[1]));
     }},
    {operation_StorageInstallIndexical.Value(), StackOfCardsCode(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IndexicalFromStack(Ref(s)).Value(); }},
    {operation_FileTo.Value(), StackOfCardsFilingCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StackOfCards_FileTo(Ref(s), Ref(a.words[0]), Ref(a.words[1]), On(a.words[2]));
       return 0;
     }},
    {operation_StackSceneIfShouldTrackCardNum.Value(), StackOfCardsCode(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StackOfCards_StackSceneIfShouldTrackCardNum(Ref(s)).Value(); }},
    // A card installed into the stack moves there and is told so; anything
    // else is installed as into any list.
    {operation_InstallInto.Value(), StackOfCardsCode(21),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference object = Ref(a.words[0]);
       if (!Exists(object) || !Object_Implements(object, kCardClass))
         return InheritedObjectMethod(kStackOfCardsClass, s, operation_InstallInto, a);
       // The card carries out the move itself and is told afterwards, so by the time it gets
       // InstallingInto the move has been asked for.
       ObjectMethod(object.Value(), operation_MoveToStack, Arguments(s));
       ObjectMethod(object.Value(), operation_InstallingInto, Arguments(s));
       return 0;
     }},
    // Hooks for the stacks that react to their scene showing or hiding.
    {operation_AboutToShowStack.Value(), StackOfCardsCode(16), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_AboutToHideStack.Value(), StackOfCardsCode(17), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_MakeValid.Value(), StackOfCardsCode(18),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MakeValid(Ref(s));
       return 0;
     }},
    {operation_Finalize.Value(), StackOfCardsCode(19),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Finalize(Ref(s));
       return 0;
     }},
    {operation_Init.Value(), StackOfCardsCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Makes a new stack deletable; the flag is set before the inherited Init, which receives
       // the parameters unchanged.
       StackOfCards_SetFlag(Ref(s), StackFlag::kCanDelete, true);
       return InheritedObjectMethod(kStackOfCardsClass, s, operation_Init, a);
     }},
};

// An intrinsic has no receiver, so the first word is the stack asked about.
const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_IndexicalFromStack.Value(), StackOfCardsCode(30),
     [](ArgumentWord stack, A, uint32_t) -> ArgumentWord { return IndexicalFromStack(Ref(stack)).Value(); }},
};

// CompareItems takes the two items from the third and fourth words and sends the first item
// CompareCards with the second. The other two operations change the order, so both go through
// Resorted.
constexpr GraphicsRoutine kSortedOperations[] = {
    {operation_CompareItems.Value(), SortedStackCode(2),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // Cards compare themselves.
       return ObjectMethod(a.words[2], operation_CompareCards, Arguments(a.words[3]));
     }},
    {operation_MakeSorted.Value(), SortedStackCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Resorted(Ref(s), operation_MakeSorted, a);
       return 0;
     }},
    {operation_ItemChanged.Value(), SortedStackCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Resorted(Ref(s), operation_ItemChanged, a);
       return 0;
     }},
};

// These arrays have static storage because the functions below hand out spans over them.
constexpr auto kMethods = MethodsOf(kOperations);
constexpr auto kIntrinsicMethods = MethodsOf(kIntrinsics);
constexpr auto kSortedMethods = MethodsOf(kSortedOperations);

// Each name must carry the same code word as its row in the tables above. The code numbers do not
// follow the slot order: InstallInto has 21 but sits between 15 and 16.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"StackOfCards_CanDelete", StackOfCardsCode(0)},
    {"StackOfCards_ProtoCard", StackOfCardsCode(1)},
    {"StackOfCards_SetProtoCard", StackOfCardsCode(2)},
    {"StackOfCards_AddElementAt", StackOfCardsCode(3)},
    {"StackOfCards_RemoveAt", StackOfCardsCode(4)},
    {"StackOfCards_StackScene", StackOfCardsCode(5)},
    {"StackOfCards_SetStackScene", StackOfCardsCode(6)},
    {"StackOfCards_InstalledReceiver", StackOfCardsCode(7)},
    {"StackOfCards_MakeActive", StackOfCardsCode(8)},
    {"StackOfCards_CanWrap", StackOfCardsCode(9)},
    {"StackOfCards_SetCanWrap", StackOfCardsCode(10)},
    {"StackOfCards_ContainsNewItems", StackOfCardsCode(11)},
    {"StackOfCards_SetContainsNewItems", StackOfCardsCode(12)},
    {"StackOfCards_EachStorageObject", StackOfCardsCode(13)},
    {"StackOfCards_StorageInstallIndexical", StackOfCardsCode(14)},
    {"StackOfCards_StackSceneIfShouldTrackCardNum", StackOfCardsCode(15)},
    {"StackOfCards_InstallInto", StackOfCardsCode(21)},
    {"StackOfCards_AboutToShowStack", StackOfCardsCode(16)},
    {"StackOfCards_AboutToHideStack", StackOfCardsCode(17)},
    {"StackOfCards_MakeValid", StackOfCardsCode(18)},
    {"StackOfCards_DestroySystemStorageContents", StackOfCardsFilingCode(0)},
    {"StackOfCards_FileTo", StackOfCardsFilingCode(1)},
    {"StackOfCards_Finalize", StackOfCardsCode(19)},
    {"StackOfCards_Init", StackOfCardsCode(20)},
    {"StackOfCards_IndexicalFromStack", StackOfCardsCode(30)},
    {"SortedStackOfCards_CompareItems", SortedStackCode(2)},
    {"SortedStackOfCards_MakeSorted", SortedStackCode(0)},
    {"SortedStackOfCards_ItemChanged", SortedStackCode(1)},
};

// Pairs each name with the address of its variable, so registration can reach the variable itself.
const ImageIndexical kIndexicals[] = {
    {"iContainerScene", &iContainerScene},
    {"iStackIndexicalList", &iStackIndexicalList},
    {"iSingleCardScene", &iSingleCardScene},
};

}  // namespace

std::span<const SystemMethod> StackOfCardsOperations() { return kMethods; }
std::span<const SystemMethod> StackOfCardsIntrinsics() { return kIntrinsicMethods; }
std::span<const SystemMethod> SortedStackOfCardsOperations() { return kSortedMethods; }

// Rows added to the tables above are picked up here without further change; a new table needs its
// own call.
void EnterStackOfCardsRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  RegisterGraphicsRoutines(kSortedOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
