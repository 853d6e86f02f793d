/*
 * Moves cards between a list view and the mini cards that stand for them on the screen, and leaves
 * everything else to the inherited list view. The tables near the end bind operations to small
 * lambdas that unpack the argument words, call the functions above them and use the result to
 * decide whether the inherited method runs. A drag ties the methods together through the view's
 * selection: the feedback selects the folder row under the dot, and the drop then reads that
 * selection as its destination. Tearing out and deleting both detach the card from its stack
 * before its mini card appears.
 */
#include "ViewSystem/Cards/ContentListView.h"

#include <algorithm>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/CardsAsking.h"
#include "ViewSystem/Cards/CardsCodeWords.h"
#include "ViewSystem/Cards/HasContentList.h"
#include "ViewSystem/Cards/MiniCard.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "GridView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ContentListView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "OneClassContentListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The header writes the class numbers as literals; a mismatch with the generated headers stops the
// build here.
static_assert(kContentListViewClass == ContentListView_);
static_assert(kOneClassContentListViewClass == OneClassContentListView_);

using namespace cards_asking;

namespace {

// A touch that turns into a drag, as WaitTouchKind answers it.
constexpr uint32_t kDragTouch = 3;

bool IsMiniCard(RAMReference object) { return Is(object, kMiniCardClass); }
// The class passed is the one whose method is running, not the object's own, so that the call goes
// past this class's routines instead of coming back to them.
ArgumentWord Inherited(RAMReference view, OperationNumber operation, const ArgumentWords& arguments) {
  return InheritedObjectMethod(kContentListViewClass, view.Value(), operation, arguments);
}
void Play(RAMReference sound) {
  if (Exists(sound)) Ask(sound, system_services::kPlaySoundOperation);
}
RAMReference ListOf(RAMReference view) { return Ask(view, operation_List); }
RAMReference SelectedOf(RAMReference view) { return Ask(view, operation_Selected); }
void Select(RAMReference view, RAMReference element) { Ask(view, operation_SetSelected, Arguments(element.Value())); }
// The grid's flag word (0 for a view too small for it).
bool GridFlag(RAMReference view, uint32_t flag) {
  // The end of the four-byte flag word: an object whose fixed fields stop short of it is not read
  // at all.
  constexpr uint32_t kFlagsEnd = _GridView_flags_fixedOffset_ + 4;
  if (Object_FixedSize(Object_DirectID(view)) < kFlagsEnd) return false;
  return (ReadWordField(view, _GridView_flags_fixedOffset_) & flag) != 0;
}
// The list element in the row under the dot, nil outside the rows.
RAMReference ElementAt(RAMReference view, const Dot& dot, uint32_t* columnOut = nullptr) {
  // Both start at 0, which counts as outside the rows.
  uint32_t column = 0, row = 0;
  Ask(view, operation_InsideCell, Arguments(HostWord(&dot), HostWord(&column), HostWord(&row)));
  if (columnOut != nullptr) *columnOut = column;
  if (row == 0) return nilObject;
  const RAMReference list = ListOf(view);
  // The index is asked for column 1 whichever column was hit, so a dot anywhere in a row finds
  // that row's element.
  const uint32_t index = uint32_t(ObjectMethod(view.Value(), operation_CellToIndex, Arguments(1u, row)));
  // A row can lie past the last element, so the index is held to 1 up to the list's count before
  // it is used.
  if (!Is(list, kObjectListClass) || index == 0 || index > list_support::CountOf(list)) return nilObject;
  return list_support::AtOf(list, index);
}
// The card's mini card on the screen with its middle (or its origin) at
// the dot.
RAMReference MiniCardOnScreen(RAMReference card, const Dot& at, bool centred) {
  const RAMReference mini = Card_NewMiniCard(card);
  if (!Exists(mini)) return nilObject;
  // Lives until the return, so it covers both the switch to the screen and the move to the final
  // origin.
  DirtyingSuspended quiet;
  if (Exists(iScreen)) Viewable_SwitchContainer(mini, iScreen);
  Dot origin = at;
  // Half the box's size is taken off the dot: a box 100 wide and 60 high at dot (250, 130) gets
  // the origin (200, 100).
  if (centred) {
    Box box{};
    Viewable_ContentBox(mini, &box);
    origin.h -= (box.right - box.left) / 2;
    origin.v -= (box.bottom - box.top) / 2;
  }
  Viewable_SetOrigin(mini, origin);
  return mini;
}

}  // namespace

bool ContentListView_Swallow(RAMReference view, RAMReference object, const Dot& dot, bool really, bool* handled) {
  *handled = false;
  // With handled still false the caller passes the object to the inherited method; once it is
  // true, even a refusal is final.
  if (!IsMiniCard(object)) return false;
  *handled = true;
  // Read into a local before the selection is cleared below, or a real drop would lose the folder
  // row it was meant for.
  RAMReference destination = SelectedOf(view);
  // With the flag set and no enclosing card the destination stays nil and the view's own stack is
  // tried; the superview is considered only without the flag.
  if (!Exists(destination) && GridFlag(view, grid_view_flags::kUseContainerList)) destination = Enclosing(view, kCardClass);
  else if (!Exists(destination)) destination = Viewable_Superview(view);
  const RAMReference target = MiniCard_Target(object);
  // The card is not taken out of its stack ahead of the drop: a refused
  // drop would leave it in no stack at all, and moving it takes it out.
  if (really) Select(view, nilObject);
  // The destination gets the same really word, so a trial call stays a trial all the way down, and
  // its answer is returned unchanged.
  if (Exists(destination))
    return Yes(ObjectMethod(destination.Value(), operation_Swallow,
                            Arguments(object.Value(), HostWord(&dot), really ? 1u : 0u)));
  const RAMReference list = ListOf(view);
  if (!IsStackOfCards(list)) return false;
  // A trial call only answers yes. In a real drop the target was read earlier, because dropping
  // the mini card clears it.
  if (really) {
    Ask(target, operation_MoveToStack, Arguments(list.Value()));
    DropMiniCard(object);
  }
  return true;
}

void ContentListView_SwallowFeedback(RAMReference view, RAMReference object, const Dot& dot, bool inside) {
  if (!IsMiniCard(object)) return;
  // Once the drag leaves the view there is no row under it, which leads to the deselection below.
  const RAMReference under = inside ? ElementAt(view, dot) : nilObject;
  const RAMReference selected = SelectedOf(view);
  // Moving about within the selected row changes nothing, so the selection is not set again for
  // every step of the drag.
  if (Exists(under) && Same(under, selected)) return;
  // Only a folder's row is selected. Over an ordinary card's row the old selection goes, so a drop
  // there does not go into that card.
  if (Is(under, kFolderCardClass))
    Select(view, under);
  else if (Exists(selected))
    Select(view, nilObject);
}

// Returns false before anything has changed, so the inherited deletion starts from an untouched
// selection.
bool ContentListView_DeleteSelection(RAMReference view) {
  const RAMReference list = ListOf(view);
  const RAMReference card = SelectedOf(view);
  Box bounds{};
  // The bounds must be fetched while the card is still selected, as they give the place where its
  // mini card appears.
  if (!IsStackOfCards(list) || !Exists(card) || !Yes(ObjectMethod(view.Value(), operation_SelectedBounds,
                                                                   Arguments(HostWord(&bounds)))))
    return false;
  {
    // The guard ends with this block, so the request to redraw the content further down is not
    // suspended with it.
    DirtyingSuspended quiet;
    Select(view, nilObject);
  }
  // The 0 is a nil stack: the card leaves its stack and enters no other.
  Ask(card, operation_MoveToStack, Arguments(0u));
  Ask(view, operation_DirtyContent);
  // For bounds from 20 to 120 across and 40 to 60 down, the middle is (70, 50).
  const Dot middle{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  const RAMReference mini = MiniCardOnScreen(card, middle, true);
  Ask(mini, operation_HopToTrash);
  return true;
}

// True means the touch is used up, even if no card was torn out; false passes it on to the
// inherited method.
bool ContentListView_Touch(RAMReference view, RAMReference touch) {
  const RAMReference list = ListOf(view);
  if (!IsStackOfCards(list) || GridFlag(view, grid_view_flags::kSelectMode) ||
      GridFlag(view, grid_view_flags::kDontTrack))
    return false;
  Dot start{};
  Ask(touch, kStartPointOperation, Arguments(HostWord(&start)));
  uint32_t column = 0;
  RAMReference card = ElementAt(view, start, &column);
  // Column 0, a dot outside the cells, fails here as well as the later columns.
  if (column != 1) return false;
  // The key is read before the wait, so its state at the start of the touch decides between
  // copying and moving.
  const bool option = Yes(Intrinsic(intrinsic_OptionKey));
  if (uint32_t(ObjectMethod(view.Value(), operation_WaitTouchKind, Arguments(touch.Value()))) != kDragTouch) return false;
  // A drag in the first column with no card under it is used up without effect.
  if (!Exists(card)) return true;
  if (option) {
    Play(iCopySound);
    // From here on the variable names the copy; the original stays where it is, which is why the
    // out box is not asked about in this branch.
    card = Object_CopyNear(card, card);
  } else {
    Ask(view, operation_DirtyContent);
    if (Same(list, iOutBoxStack)) {
      // The question comes before the card is moved, so after a refusal it is still in its stack
      // and in the queue. The touch counts as used up all the same.
      if (Exists(iPostOffice) && !Yes(ObjectMethod(iPostOffice.Value(), operation_CanRemoveFromSendQueue,
                                                  Arguments(card.Value())))) {
        Intrinsic(intrinsic_Honk);
        return true;
      }
      Ask(iPostOffice, operation_RemoveFromSendQueue, Arguments(card.Value()));
    }
    Play(iChangedContainer);
  }
  // Reached by moved cards and fresh copies alike: what is dragged belongs to no stack until a
  // drop puts it into one.
  Ask(card, operation_MoveToStack, Arguments(0u));
  // Here the mini card's origin, not its middle, is put at the starting dot.
  const RAMReference mini = MiniCardOnScreen(card, start, false);
  if (Exists(mini)) ObjectMethod(mini.Value(), operation_DragTrack, Arguments(touch.Value(), 1u, 0u));
  return true;
}

void ContentListView_NoteTouchedCard(RAMReference view) {
  const RAMReference card = Enclosing(view, kCardClass);
  const RAMReference scene = CurrentScene();
  if (!Exists(card) || !Exists(scene) || !Scene_Flag(scene, SceneFlag::kMessageViewer) ||
      !Is(iMiniCardStack, kObjectListClass))
    return;
  // An empty trail first gets the scene's step-back spot, so that entry lies beneath the first
  // card noted.
  if (list_support::CountOf(iMiniCardStack) == 0)
    Ask(iMiniCardStack, operation_AddLast, Arguments(Scene_StepBackSpot(scene).Value()));
  Ask(iMiniCardStack, operation_AddLast, Arguments(card.Value()));
}

ClassNumber OneClassContentListView_CardClass(RAMReference view) {
  constexpr uint32_t kEnd = _OneClassContentListView_fixedOffset_ + _OneClassContentListView_leafSize_;
  // Class 0 is the answer for a view of another class or one too small to hold the field.
  if (!Is(view, kOneClassContentListViewClass) || Object_FixedSize(Object_DirectID(view)) < kEnd)
    return ClassNumber{0};
  return ClassNumber{uint16_t(ReadWordField(view, _OneClassContentListView_cardClass_fixedOffset_))};
}

namespace {

using namespace graphics_routines;
using cards_code_words::ContentListCode;

// The word carries the address of the caller's dot, so the reference is good only for the length
// of the call.
const Dot& DotOf(ArgumentWord word) { return *P<const Dot>(word); }

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SwallowFeedback.Value(), ContentListCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ContentListView_SwallowFeedback(Ref(s), Ref(a.words[0]), DotOf(a.words[1]), Yes(a.words[2]));
       return 0;
     }},
    {operation_DeleteSelection.Value(), ContentListCode(21),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContentListView_DeleteSelection(Ref(s)) ? 0 : Inherited(Ref(s), operation_DeleteSelection, a);
     }},
    {operation_RowHeight.Value(), ContentListCode(22),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       int32_t height = int32_t(Inherited(Ref(s), operation_RowHeight, a));
       // Only the first column's key matters. An inherited height of 0x1000 is raised to 0x1A00,
       // while 0x2000 stays as it is.
       if (uint32_t(ObjectMethod(s, operation_ColumnKey, Arguments(1u))) == operation_TinyImage.Value())
         height = std::max(height, kContentListTinyImageRowHeight);
       return uint32_t(height);
     }},
    {operation_TouchedObject.Value(), ContentListCode(23),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The card is noted first, so the current scene is asked for before the inherited method
       // acts on the touch.
       ContentListView_NoteTouchedCard(Ref(s));
       return Inherited(Ref(s), operation_TouchedObject, a);
     }},
    {operation_Swallow.Value(), ContentListCode(24),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       bool handled = false;
       // A refused mini card gives handled true and answer false, which returns 0 without trying
       // the inherited method.
       const bool answer = ContentListView_Swallow(Ref(s), Ref(a.words[0]), DotOf(a.words[1]), Yes(a.words[2]), &handled);
       return handled ? (answer ? 1 : 0) : Inherited(Ref(s), operation_Swallow, a);
     }},
    {operation_Touch.Value(), ContentListCode(25),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContentListView_Touch(Ref(s), Ref(a.words[0])) ? s : Inherited(Ref(s), operation_Touch, a);
     }},
    {operation_AboutToShow.Value(), ContentListCode(26),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The list may have changed while the view was hidden.
       Ask(Ref(s), operation_DirtyContent);
       return Inherited(Ref(s), operation_AboutToShow, a);
     }},
};

constexpr GraphicsRoutine kOneClassOperations[] = {
    {operation_Swallow.Value(), ContentListCode(30),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference object = Ref(a.words[0]);
       // A mini card with the wrong kind of target is refused in trial and real calls alike. Other
       // objects pass through to the inherited method, which decides about them.
       if (IsMiniCard(object) && !Is(MiniCard_Target(object), OneClassContentListView_CardClass(Ref(s)))) return 0;
       return InheritedObjectMethod(kOneClassContentListViewClass, s, operation_Swallow, a);
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);
constexpr auto kOneClassMethods = MethodsOf(kOneClassOperations);

// Each name must carry the same code word as its entry in the tables above; a new operation needs
// both.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ContentListView_SwallowFeedback", ContentListCode(20)}, {"ContentListView_DeleteSelection", ContentListCode(21)},
    {"ContentListView_RowHeight", ContentListCode(22)},       {"ContentListView_TouchedObject", ContentListCode(23)},
    {"ContentListView_Swallow", ContentListCode(24)},         {"ContentListView_Touch", ContentListCode(25)},
    {"ContentListView_AboutToShow", ContentListCode(26)},     {"OneClassContentListView_Swallow", ContentListCode(30)},
};

}  // namespace

std::span<const SystemMethod> ContentListViewOperations() { return kMethods; }
std::span<const SystemMethod> OneClassContentListViewOperations() { return kOneClassMethods; }

// Both classes' tables are entered here, and the name table covers the two together.
void EnterContentListViewRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kOneClassOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
