/*
 * Keeps a card's modes as a list of lists of views and swaps one mode's views at a time in and out
 * of a container view. Installing a view drains its subviews into a new list, adds that list to
 * the card's modes, updates the choice box and ends in ModalCard_SetCardMode, which moves the
 * views. Removing a mode runs the other way: views out, list destroyed, entry dropped, another
 * mode shown if there is a choice box. Validation only notes a broken mode entry and queues the
 * card; the clean-up waits for activation. The tables at the end bind these functions to their
 * operations.
 */
#include "ViewSystem/Cards/ModalCard.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/Text.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardsAsking.h"
#include "ViewSystem/Cards/CardsCodeWords.h"
#include "ViewSystem/ViewFramework/ChoiceBox.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "ModalCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class number written by hand in ModalCard.h must agree with the ModalCard_ constant, or the
// build stops here.
static_assert(kModalCardClass == ModalCard_);

using namespace cards_asking;

namespace {

constexpr uint32_t kFieldsEnd = _ModalCard_fixedOffset_ + _ModalCard_leafSize_;

// Runs the operation as the classes above ModalCard answer it. An override that asked the card
// itself for the same operation would end up in itself again.
ArgumentWord Inherited(RAMReference card, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedObjectMethod(kModalCardClass, card.Value(), operation, arguments);
}
// Mode n's list of views, nil when it has none.
RAMReference Mode(RAMReference card, uint32_t n) {
  const RAMReference mode = At(ModalCard_ModeList(card), n);
  return IsList(mode) ? mode : nilObject;
}
// Writes the number only and moves no views. RemoveModeIndex depends on that to renumber the shown
// mode without a switch; to show another mode, go through ModalCard_SetCardMode.
void SetCardModeField(RAMReference card, uint32_t mode) { WriteWordField(card, _ModalCard_cardMode_fixedOffset_, mode); }
void ShowEmptyMessage(RAMReference card, bool show) {
  const RAMReference message = ModalCard_EmptyMessage(card);
  if (Exists(message)) Ask(message, operation_SetVisible, Arguments(show ? 1u : 0u));
}
// Searches the lists of all the modes, shown or not, so a view counts as a mode's even while it is
// out of the container.
bool BelongsToAMode(RAMReference card, RAMReference view) {
  if (!Exists(view)) return false;
  for (uint32_t n = 1, count = CountOf(ModalCard_ModeList(card)); n <= count; ++n)
    if (Find(Mode(card, n), view) != 0) return true;
  return false;
}
// Takes the mode's views out of whatever holds them.
void TakeOut(RAMReference mode) {
  // Views of a mode that is not shown normally have no superview, so they are passed over and
  // taking out a hidden mode is harmless. The index is unsigned and counts down to 0, where the
  // loop ends.
  for (uint32_t i = CountOf(mode); i >= 1; --i) {
    const RAMReference view = At(mode, i);
    if (Exists(view) && !Viewable_Superview(view).IsNil()) Viewable_Unlink(view);
  }
}

// Forgets the mode at the index (its views are already out). With a choice
// box its line goes and the mode at the same index, or the new last one,
// is shown; the shown mode is followed to its new index first, so that
// showing another takes the right views out.
void RemoveModeIndex(RAMReference card, uint32_t index) {
  const RAMReference modes = ModalCard_ModeList(card);
  const uint32_t shown = ModalCard_CardMode(card);
  // Fetched before RemoveAt, because the shown number is an index into the list as it was and may
  // name another mode afterwards.
  const RAMReference shownMode = At(modes, shown);
  Ask(modes, operation_RemoveAt, Arguments(index));
  const RAMReference box = ModalCard_ModeChoiceBox(card);
  if (!Exists(box)) return;
  const uint32_t count = CountOf(modes);
  const RAMReference choices = Ask(box, operation_Choices);
  if (Exists(choices)) DeleteLine(choices, index);
  Ask(box, operation_SetMax, Arguments(count));
  // With three modes and the third shown, removing the first leaves two; Find gives 2, and the
  // call below takes out that mode's views before showing mode 1. When the shown mode itself goes,
  // the field becomes 0: removing mode 1 while it is shown asks for mode 1 again, which
  // ModalCard_SetCardMode would otherwise ignore as no change.
  SetCardModeField(card, shown == index || !Exists(shownMode) ? 0 : Find(modes, shownMode));
  ModalCard_SetCardMode(card, index <= count ? index : count);
  if (count == 0) ShowEmptyMessage(card, true);
}

}  // namespace

// The size test goes with the class test because the accessors read at fixed offsets: an object
// whose fixed part ends before kFieldsEnd lacks some of the fields and is refused.
bool IsModalCard(RAMReference object) {
  return Is(object, kModalCardClass) && Object_FixedSize(Object_DirectID(object)) >= kFieldsEnd;
}

RAMReference ModalCard_ModeList(RAMReference card) {
  if (!IsModalCard(card)) return nilObject;
  const RAMReference list = ReadReferenceField(card, _ModalCard_modeList_fixedOffset_);
  return IsList(list) ? list : nilObject;
}

// Modes count from 1; 0 means that none is shown, and is also the answer for an object that is no
// modal card.
uint32_t ModalCard_CardMode(RAMReference card) {
  return IsModalCard(card) ? ReadWordField(card, _ModalCard_cardMode_fixedOffset_) : 0;
}

RAMReference ModalCard_EmptyMessage(RAMReference card) {
  return IsModalCard(card) ? ReadReferenceField(card, _ModalCard_emptyMessage_fixedOffset_) : nilObject;
}

void ModalCard_SetEmptyMessage(RAMReference card, RAMReference message) {
  if (IsModalCard(card)) WriteReferenceField(card, _ModalCard_emptyMessage_fixedOffset_, message);
}

// Finds the container by its contents first, testing only the first subview of each candidate. The
// choice by position below serves a card whose container holds no mode's view yet, as when the
// first mode is installed.
RAMReference ModalCard_ModeContainer(RAMReference card) {
  const uint32_t count = Exists(card) ? Viewable_Count(card) : 0;
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference view = Viewable_At(card, i);
    if (Exists(view) && Viewable_Count(view) != 0 && BelongsToAMode(card, Viewable_At(view, 1))) return view;
  }
  if (count == 0) return nilObject;
  const RAMReference first = Viewable_At(card, 1);
  if (!Same(first, Card_InstalledForm(card))) return first;
  return count >= 2 ? Viewable_At(card, 2) : nilObject;
}

RAMReference ModalCard_ModeChoiceBox(RAMReference card) {
  for (uint32_t i = 1, count = Exists(card) ? Viewable_Count(card) : 0; i <= count; ++i) {
    const RAMReference view = Viewable_At(card, i);
    if (Is(view, kChoiceBoxClass)) return view;
  }
  return nilObject;
}

// The container is looked up before any view moves. Once the old mode's views are out, nothing in
// the container marks it as such, and the search could fall back to a different subview. The new
// views go in one by one in list order.
void ModalCard_SetCardMode(RAMReference card, uint32_t mode) {
  const RAMReference container = ModalCard_ModeContainer(card);
  if (!Exists(container) || mode == ModalCard_CardMode(card)) return;
  const uint32_t old = ModalCard_CardMode(card);
  SetCardModeField(card, mode);
  TakeOut(Mode(card, old));
  const RAMReference views = Mode(card, mode);
  for (uint32_t i = 1, count = CountOf(views); i <= count; ++i) {
    const RAMReference view = At(views, i);
    if (Exists(view)) Viewable_SwitchContainer(view, container);
  }
}

// Works in a fixed order: the subviews are gathered, the mode is entered in the list, the choice
// box is brought up to date, and only then is the mode shown, since ModalCard_SetCardMode finds it
// by its number in the list. The view itself is left without subviews and is not kept by the card.
void ModalCard_InstallMode(RAMReference card, RAMReference view) {
  if (!IsModalCard(card) || !Exists(view)) return;
  ShowEmptyMessage(card, false);
  const RAMReference mode = Object_NewNear(kObjectListClass, view, 0);
  ObjectList_SetOwnsElements(mode, false);
  // Position 1 is taken each time because unlinking moves the rest up; this keeps the subviews'
  // order and ends when none is left.
  while (Viewable_Count(view) != 0) {
    const RAMReference subview = Viewable_At(view, 1);
    Ask(mode, operation_AddLast, Arguments(subview.Value()));
    Viewable_Unlink(subview);
  }
  RAMReference modes = ModalCard_ModeList(card);
  // The list is made with the first mode. A field that holds something other than a list also
  // reads as nil here and is replaced.
  if (modes.IsNil()) {
    modes = Object_NewNear(kObjectListClass, card, 0);
    WriteReferenceField(card, _ModalCard_modeList_fixedOffset_, modes);
  }
  Ask(modes, operation_AddLast, Arguments(mode.Value()));
  const uint32_t count = CountOf(modes);
  if (const RAMReference box = ModalCard_ModeChoiceBox(card); Exists(box)) {
    RAMReference choices = Ask(box, operation_Choices);
    if (!Exists(choices)) choices = NewText();
    // The separator goes in only after existing text, so the first name starts the text: "A"
    // followed by "B" gives "A\nB", with no blank line ahead.
    if (HasText_TextLength(choices) != 0) AppendLiteral(choices, "\n");
    const RAMReference name = Ask(view, operation_Name);
    if (Exists(name)) InsertTextRange(choices, HasText_TextLength(choices), name, nullptr);
    Ask(box, operation_SetChoices, Arguments(choices.Value()));
    Ask(box, operation_SetMax, Arguments(count));
  }
  ModalCard_SetCardMode(card, count);
}

// The views come out while the list can still be walked, and the list is destroyed before its
// entry goes. RemoveModeIndex does not touch the removed mode's views, so they have to be out by
// then.
void ModalCard_RemoveMode(RAMReference card, uint32_t index) {
  const RAMReference mode = Mode(card, index);
  if (index == 0 || index > CountOf(ModalCard_ModeList(card))) return;
  TakeOut(mode);
  if (Exists(mode)) Object_Destroy(mode);
  RemoveModeIndex(card, index);
}

void ModalCard_MakeActive(RAMReference card) {
  Inherited(card, operation_MakeActive);
  const RAMReference modes = ModalCard_ModeList(card);
  // Runs from the last entry to the first, so a removal shifts only entries already checked. With
  // entries 2 and 3 of four gone, 3 is dropped first and 2 is still at its place. These modes skip
  // TakeOut, as there is no list left to read views from.
  for (uint32_t n = CountOf(modes); n >= 1; --n)
    if (!Exists(At(modes, n))) RemoveModeIndex(card, n);
}

void ModalCard_MakeValid(RAMReference card) {
  Inherited(card, operation_MakeValid);
  const RAMReference modes = ModalCard_ModeList(card);
  bool broken = false;
  // One bad entry is enough, so the search stops there. AddUnique keeps a card that is validated
  // repeatedly from being queued more than once.
  for (uint32_t n = 1, count = CountOf(modes); n <= count && !broken; ++n) broken = !IsList(At(modes, n));
  if (broken && IsList(iMakeActiveList)) Ask(iMakeActiveList, operation_AddUnique, Arguments(card.Value()));
}

namespace {

using namespace graphics_routines;
using cards_code_words::ModalCardCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_MakeActive.Value(), ModalCardCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ModalCard_MakeActive(Ref(s));
       return 0;
     }},
    {operation_CardMode.Value(), ModalCardCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ModalCard_CardMode(Ref(s)); }},
    {operation_SetCardMode.Value(), ModalCardCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ModalCard_SetCardMode(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_InstallMode.Value(), ModalCardCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ModalCard_InstallMode(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_RemoveMode.Value(), ModalCardCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ModalCard_RemoveMode(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_InstallInto.Value(), ModalCardCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ModalCard_InstallMode(Ref(s), Ref(a.words[0]));
       // The view is told after its subviews have left it, so its answer to InstallingInto sees it
       // already emptied.
       Ask(Ref(a.words[0]), operation_InstallingInto, Arguments(s));
       return 0;
     }},
    {operation_MakeValid.Value(), ModalCardCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ModalCard_MakeValid(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Each name is paired with the same code word as its entry in kOperations; a method added or
// renumbered there needs the same change here.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ModalCard_MakeActive", ModalCardCode(0)}, {"ModalCard_CardMode", ModalCardCode(1)},
    {"ModalCard_SetCardMode", ModalCardCode(2)}, {"ModalCard_InstallMode", ModalCardCode(3)},
    {"ModalCard_RemoveMode", ModalCardCode(4)}, {"ModalCard_InstallInto", ModalCardCode(5)},
    {"ModalCard_MakeValid", ModalCardCode(6)},
};

}  // namespace

std::span<const SystemMethod> ModalCardOperations() { return kMethods; }

void EnterModalCardRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
