/*
 * Gives a holder a reference to a list of cards and lets the user fill and clear that list by way
 * of mini cards. A drop is judged by which list the holder has (the out box, the in box or any
 * other), and cards change lists through their own MoveToStack, never by editing the list
 * directly. The holder is told that its content is dirty after cards have moved. An index scene
 * adds a test of where the drop falls and then uses the same Swallow code.
 */
#include "ViewSystem/Cards/HasContentList.h"

#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/CardsAsking.h"
#include "ViewSystem/Cards/CardsCodeWords.h"
#include "ViewSystem/Cards/MiniCard.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "HasContentList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "IndexScene.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// These variables are registered by name in kIndexicals below. The desktop, the error and the
// folder are tested for existence before they are used, so the code also runs without them.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iInBoxStack;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMainDesktop;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCantClearError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFolder;

static_assert(kHasContentListClass == HasContentList_);
static_assert(kIndexSceneClass == IndexScene_);

using namespace cards_asking;

namespace {

// The list views an index scene shows its list in (of another module).
constexpr ClassNumber kListViewClass{160};
constexpr uint32_t kContentListOffset = 0;

bool IsMiniCard(RAMReference object) { return Is(object, kMiniCardClass); }
void Honk() { Intrinsic(intrinsic_Honk); }

void MoveToStack(RAMReference card, RAMReference stack) {
  Ask(card, operation_MoveToStack, Arguments(stack.Value()));
}
bool IsReadyToSend(RAMReference card) { return Answers(card, operation_IsReadyToSend, Arguments(0u)); }
// The telecards of a folder that would go to the out box.
bool GoesToTheOutBox(RAMReference card) {
  // The class is tested first, so that the two questions about sending are put to telecards only.
  return Is(card, kTelecardCardClass) && IsReadyToSend(card) && !Answers(card, operation_WasSent);
}

// A folder dropped on the out box from the desk: the dropped mini card
// hops to where the folder's own mini card lies on the desk, and each of
// the folder's messages that is ready and not sent hops from there to the
// out box and joins its stack, the new-card trigger posted with it.
void SendFolderContents(RAMReference mini, RAMReference folder) {
  if (Exists(iMainDesktop)) {
    // This mini card serves only to find the place: it is switched to the desk, its origin is
    // read, and it is dropped again before the dragged one hops.
    const RAMReference place = Card_NewMiniCard(folder);
    if (Exists(place)) {
      Viewable_SwitchContainer(place, iMainDesktop);
      Dot at{};
      Viewable_Origin(place, &at);
      DropMiniCard(place);
      Ask(mini, operation_HopToViewable, Arguments(iMainDesktop.Value()));
      // The hop aims at the desktop as a whole, so the exact place is set afterwards.
      Viewable_SetOrigin(mini, at);
    }
  }
  const RAMReference list = Ask(folder, operation_List);
  // Moving a card changes the folder's list: its cards are taken first.
  std::vector<RAMReference> cards;
  for (uint32_t n = 1, count = CountOf(list); n <= count; ++n) cards.push_back(At(list, n));
  for (const RAMReference card : cards) {
    // Each card is judged at its own turn, after the ones before it have moved, and may be gone by
    // then.
    if (!Exists(card) || !GoesToTheOutBox(card)) continue;
    // Only the visible hop depends on the desk and the icon; without them the card is still moved
    // and posted.
    if (Exists(iMainDesktop) && Exists(iOutBoxIcon)) {
      const RAMReference hopper = Card_NewMiniCard(card);
      if (Exists(hopper)) {
        Dot at{};
        Viewable_Origin(mini, &at);
        Viewable_SwitchContainer(hopper, iMainDesktop);
        Viewable_SetOrigin(hopper, at);
        Ask(hopper, operation_HopToViewable, Arguments(iOutBoxIcon.Value()));
        DropMiniCard(hopper);
      }
    }
    MoveToStack(card, iOutBoxStack);
    OutBox_PostNewCard(card);
  }
  Ask(mini, operation_DirtyContent);
}

}  // namespace

// An object without the mixin has no such field, so it answers nil instead of having foreign
// memory read.
RAMReference HasContentList_List(RAMReference holder) {
  if (!Is(holder, kHasContentListClass)) return nilObject;
  return RAMReference(ReadMixinField(FieldType::kReference, holder, kContentListOffset, 0, kHasContentListClass));
}

void HasContentList_SetList(RAMReference holder, RAMReference list) {
  if (Is(holder, kHasContentListClass))
    WriteMixinField(FieldType::kReference, holder, kContentListOffset, 0, list.Value(), kHasContentListClass);
}

// Runs a chain of tests that each leave with their answer, and moves cards only when `really` is
// set. Until the card's kind has been checked, `handled` is false and the caller turns to the
// inherited Swallow; from then on the answer is final, even a refusal. An unready message dropped
// on the out box, for instance, gives 2 with `handled` true.
uint32_t HasContentList_Swallow(RAMReference holder, RAMReference object, const Dot&, bool really, bool* handled) {
  *handled = false;
  if (!IsMiniCard(object)) return kRefused;
  const RAMReference list = HasContentList_List(holder);
  const RAMReference prototype = Exists(list) ? StackOfCards_ProtoCard(Object_DirectID(list)) : nilObject;
  RAMReference target = MiniCard_Target(object);
  // The class of the list's prototype card sets the kind that is taken, so a list without a
  // prototype takes no mini card here.
  if (!Exists(prototype) || !Exists(target) || !Object_Implements(target, Object_ClassNumberOfObject(prototype)))
    return kRefused;
  *handled = true;
  const bool outBox = Same(list, iOutBoxStack), inBox = Same(list, iInBoxStack);
  if (!outBox && !inBox) {
    if (really) {
      // The target was read from the mini card earlier, so nothing below needs the mini card once
      // it has been dropped.
      DropMiniCard(object);
      MoveToStack(target, list);
      Ask(holder, operation_DirtyContent);
    }
    return kSwallowed;
  }
  // An envelope goes back to its message, and the message is what is sent.
  if (outBox && Card_Flag(target, CardFlag::kIsEnvelope)) {
    Ask(target, operation_ToggleEnvelope);
    if (const RAMReference message = Ask(target, operation_Envelope); Exists(message)) target = message;
  }
  if (Is(target, kFolderCardClass)) {
    // Lists other than the two boxes have been dealt with above, so a folder that is not over the
    // in box is over the out box.
    if (inBox || !Same(CurrentScene(), iDesk)) return kRefused;
    const RAMReference cards = Ask(target, operation_List);
    // One ready message is enough, sent or not. A folder with three ready messages of which two
    // were sent passes, and SendFolderContents then moves the one that is left.
    bool any = false;
    for (uint32_t n = 1, count = CountOf(cards); n <= count && !any; ++n) {
      const RAMReference card = At(cards, n);
      any = Is(card, kTelecardCardClass) && IsReadyToSend(card);
    }
    if (!any) return kRefused;
    if (really) {
      // The dragged mini card is not dropped as in the other branches, because SendFolderContents
      // sends it back to the desk.
      SendFolderContents(object, target);
      Ask(holder, operation_DirtyContent);
    }
    return kSwallowed;
  }
  if (!Is(target, kTelecardCardClass)) return kRefused;
  // The in box asks for no readiness. The out box has an answer of its own for this case, so that
  // a caller can tell it from a plain refusal.
  if (outBox && !IsReadyToSend(target)) return kNotReadyForTheOutBox;
  if (really) {
    DropMiniCard(object);
    MoveToStack(target, list);
    // The trigger is posted only after the message has joined the stack.
    if (outBox) OutBox_PostNewCard(target);
    Ask(holder, operation_DirtyContent);
  }
  return kSwallowed;
}

void HasContentList_HopContentsToTrash(RAMReference holder) {
  const RAMReference list = HasContentList_List(holder);
  const uint32_t count = CountOf(list);
  if (count == 0) {
    Honk();
    return;
  }
  // Every card is asked before any is moved, so clearing is refused as a whole: with five cards of
  // which the fourth may not be deleted, all five stay.
  for (uint32_t n = 1; n <= count; ++n) {
    const RAMReference card = At(list, n);
    if (Exists(card) && !Answers(card, operation_CanDeleteDeep)) {
      if (Exists(iCantClearError)) Ask(iCantClearError, operation_Announce);
      return;
    }
  }
  RAMReference mini;
  if (count == 1) {
    const RAMReference card = At(list, 1);
    // A stack of nil takes the card out of the list without putting it in another.
    MoveToStack(card, nilObject);
    mini = Card_NewMiniCard(card);
  } else {
    if (!Exists(iFolder)) {
      Honk();
      return;
    }
    // The cards go into a copy, so that iFolder itself stays as it is for the next clearing.
    const RAMReference folder = Object_CopyNear(iFolder, InternalSystemCluster());
    const RAMReference into = Ask(folder, operation_List);
    // The first card is taken each time because the list shrinks with each move. With A, B and C,
    // B is at position 1 once A has left; a rising index would go on to C and pass B over.
    while (CountOf(list) != 0) {
      const uint32_t before = CountOf(list);
      MoveToStack(At(list, 1), into);
      // A card that will not leave would keep this loop going.
      if (CountOf(list) == before) break;
    }
    mini = Card_NewMiniCard(folder);
    Ask(mini, operation_CopyName, Arguments(holder.Value()));
  }
  Ask(holder, operation_DirtyContent);
  if (!Exists(mini)) return;
  Dot origin{};
  Viewable_Origin(holder, &origin);
  // The mini card gets a container and a place first, so that its hop starts from the holder.
  Viewable_SwitchContainer(mini, holder);
  Viewable_SetOrigin(mini, origin);
  Ask(mini, operation_HopToTrash);
}

RAMReference IndexScene_Stack(RAMReference scene) {
  const RAMReference list = HasContentList_List(scene);
  return IsStackOfCards(list) ? list : nilObject;
}

// Opening the scene counts as seeing what is in it: after the inherited opening, the stack's mark
// for new items is cleared. A list that is not a stack of cards is left alone.
void IndexScene_OpenScene(RAMReference scene) {
  InheritedObjectMethod(kIndexSceneClass, scene.Value(), operation_OpenScene);
  const RAMReference stack = IndexScene_Stack(scene);
  if (Exists(stack)) StackOfCards_SetFlag(Object_DirectID(stack), StackFlag::kContainsNewItems, false);
}

namespace {

using namespace graphics_routines;
using cards_code_words::ContentListCode;

// The argument word carries the address of a Dot, not its value, so a caller of Swallow must pass
// one that exists.
const Dot& DotOf(ArgumentWord word) { return *P<const Dot>(word); }

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_List.Value(), ContentListCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasContentList_List(Ref(s)).Value(); }},
    {operation_SetList.Value(), ContentListCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasContentList_SetList(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_HopContentsToTrash.Value(), ContentListCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       HasContentList_HopContentsToTrash(Ref(s));
       return 0;
     }},
    {operation_Swallow.Value(), ContentListCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       bool handled = false;
       const uint32_t answer = HasContentList_Swallow(Ref(s), Ref(a.words[0]), DotOf(a.words[1]), Yes(a.words[2]), &handled);
       // The inherited Swallow gets the arguments unchanged, just as this one received them.
       return handled ? answer : InheritedObjectMethod(kHasContentListClass, s, operation_Swallow, a);
     }},
};

// In slot order.
constexpr GraphicsRoutine kSceneOperations[] = {
    {operation_Stack.Value(), ContentListCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IndexScene_Stack(Ref(s)).Value(); }},
    {operation_OpenScene.Value(), ContentListCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       IndexScene_OpenScene(Ref(s));
       return 0;
     }},
    {operation_InstalledReceiver.Value(), ContentListCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return Ask(IndexScene_Stack(Ref(s)), operation_InstalledReceiver).Value();
     }},
    // A mini card counts only over the content box of the scene's first
    // list view, where the holder takes it; other objects are the
    // holder's and the scene's.
    {operation_Swallow.Value(), ContentListCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference scene = Ref(s), object = Ref(a.words[0]);
       if (!IsMiniCard(object)) return InheritedObjectMethod(kIndexSceneClass, s, operation_Swallow, a);
       // The first list view decides alone: a dot outside its content box is refused even if a
       // later list view lies under it.
       for (uint32_t i = 1, count = Viewable_Count(scene); i <= count; ++i) {
         const RAMReference view = Viewable_At(scene, i);
         if (!Is(view, kListViewClass)) continue;
         Box box{};
         Viewable_ContentBox(view, &box);
         if (!BoxBoundsDot(box, DotOf(a.words[1]))) return kRefused;
         bool handled = false;
         const uint32_t answer = HasContentList_Swallow(scene, object, DotOf(a.words[1]), Yes(a.words[2]), &handled);
         // A mini card that is not of the list's kind is refused here, whereas a plain holder
         // would pass it to the inherited Swallow.
         return handled ? answer : kRefused;
       }
       return kRefused;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);
constexpr auto kSceneMethods = MethodsOf(kSceneOperations);

// The holder's routines use codes 0 to 3 and the scene's 10 to 13; each name must carry the code
// of its row above.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"HasContentList_List", ContentListCode(0)},          {"HasContentList_SetList", ContentListCode(1)},
    {"HasContentList_HopContentsToTrash", ContentListCode(2)}, {"HasContentList_Swallow", ContentListCode(3)},
    {"IndexScene_Stack", ContentListCode(10)},            {"IndexScene_OpenScene", ContentListCode(11)},
    {"IndexScene_InstalledReceiver", ContentListCode(12)}, {"IndexScene_Swallow", ContentListCode(13)},
};

const ImageIndexical kIndexicals[] = {
    {"iInBoxStack", &iInBoxStack},
    {"iMainDesktop", &iMainDesktop},
    {"iCantClearError", &iCantClearError},
    {"iFolder", &iFolder},
};

}  // namespace

std::span<const SystemMethod> HasContentListOperations() { return kMethods; }
std::span<const SystemMethod> IndexSceneOperations() { return kSceneMethods; }

void EnterHasContentListRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kSceneOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
