/*
 * Runs a bar whose gadgets sit in numbered slots, in a row or, when the vertical bit is set, in a
 * column. Slot k is entry k of two parallel lists: the item list holds the gadget on show, the
 * saved list one that it displaced. Installing a gadget parks the old one, and making the bar
 * active brings it back once its slot is empty. Drawing, hit testing and snapping work from a slot
 * layout built afresh from the view's boxes, while a stored highlight index tells drawing which
 * slot to light. The operations table binds these routines to the class, and the last function
 * registers it together with the routines of the related gadgets and windows.
 */
#include "ViewSystem/ControlBar/ControlBar.h"
#include "ViewSystem/ControlBar/ShapeToolButton.h"
#include "ViewSystem/ControlBar/ToolButton.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/ControlBar/AbstractControlBar.h"
#include "ViewSystem/ControlBar/ControlBarCodeWords.h"
#include "ViewSystem/ControlBar/CommandWindow.h"
#include "ViewSystem/ControlBar/Drawers.h"
#include "ViewSystem/ControlBar/OrvikWindow.h"
#include "ViewSystem/ControlBar/ControlBarGadget.h"
#include "ViewSystem/ControlBar/SimpleControlBar.h"
#include "ViewSystem/ControlBar/TrashWindow.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/DirtyScopes.h"
#include "ViewSystem/Windows/Gadget.h"
#include "ViewSystem/Windows/WindowsAsking.h"

// Each definition names the generated header for the include right after it, so every define and
// include pair must stay together and in this order.
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ControlBar.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ControlBar.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The hand-written class number and the generated one must agree, because the type checks and the
// inherited calls below use the former and the field offsets come from the latter.
static_assert(kControlBarClass == ControlBar_);

// The tool that ConstrainToolTarget substitutes for the inherited choice; while it does not exist,
// the inherited tool stands.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMoveTool;
// The gadgets a cold boot installs into the bar, and the desk gadget among
// them (the others' indexicals live with the code that uses them).
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBuiltInGadgets;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDeskGadget;

using namespace windows_asking;
using namespace control_bar_geometry;

namespace {

// The divider colours, the border continued through a divider (three
// pixels) and the highlight's frame and bevel.
constexpr uint32_t kDividerDark = 0xFF7F7F7F;
constexpr uint32_t kDividerLight = 0xFFAAAAAA;
// Passed for the lit slot's fill as well as for the divider lines. kDividerDark is shared in the
// same way, so a change to either alters the highlight too.
constexpr uint32_t kDividerMode = 32;
// A fixed width in view units, 256 to a pixel, unlike the divider lines, whose thickness follows
// the pixel size the canvas reports.
constexpr int32_t kBorderWidth = 768;
constexpr uint32_t kHighlightFrame = 0xFFFFFFFF;
constexpr uint32_t kBevelDark = 0xFF555555;
constexpr uint32_t kBevelLight = 0xFFAAAAAA;

// The end of ControlBar's own fields within an object, which HasFields compares with the object's
// real size.
constexpr uint32_t kFieldsEnd = _ControlBar_fixedOffset_ + _ControlBar_leafSize_;
// CanAccept's answers.
constexpr uint32_t kAccepts = 1, kRefuses = 2;

// Names ControlBar, not the class of self, as the point to inherit from. For a bar of a subclass,
// starting from its own class could lead straight back into the routine that is calling.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kControlBarClass, self, operation, arguments);
}
// Class membership alone is not enough: the object must also be large enough to hold the fields.
// The readers below then answer nil, 0 or false for a short object and don't read past its end.
bool HasFields(RAMReference bar) {
  return Is(bar, kControlBarClass) && Object_FixedSize(Object_DirectID(bar)) >= kFieldsEnd;
}
RAMReference ItemList(RAMReference bar) {
  return HasFields(bar) ? ReadReferenceField(bar, _ControlBar_itemList_fixedOffset_) : nilObject;
}
RAMReference SavedItemList(RAMReference bar) {
  return HasFields(bar) ? ReadReferenceField(bar, _ControlBar_savedItemList_fixedOffset_) : nilObject;
}
bool Vertical(RAMReference bar) {
  return HasFields(bar) && ReadBitField(bar, TAVEL_BIT_FIELD(_ControlBar_verticalControlBar_fixedOffset_)) != 0;
}
uint32_t CountOfList(RAMReference list) { return Exists(list) ? Send(list, kCountOperation) : 0; }
// Slots count from 1, and 0 means no slot. An out-of-range slot answers nil, just as an empty one
// does, so a caller that must tell them apart has to check the count itself.
RAMReference EntryOf(RAMReference list, uint32_t slot) {
  if (slot == 0 || slot > CountOfList(list)) return nilObject;
  return Ask(list, operation_At, Arguments(slot));
}
// An out-of-range slot is ignored without any report, so callers check the range first if the rest
// of their work depends on the entry being written.
void SetEntry(RAMReference list, uint32_t slot, RAMReference object) {
  if (slot == 0 || slot > CountOfList(list)) return;
  Send(list, operation_ReplaceAt, Arguments(slot, object.Value()));
}

// Both conditions matter: a hidden gadget keeps its list entry but must not take hits. Disabling
// the bar relies on this, as it hides the gadgets.
bool Usable(RAMReference gadget) {
  if (!Exists(gadget)) return false;
  const uint32_t flags = Viewable_ViewFlags(gadget);
  return (flags & view_flags::kVisible) != 0 && (flags & view_flags::kDisabled) == 0;
}

void PlaceAtSlot(RAMReference bar, RAMReference gadget, uint32_t slot) {
  const Dot centre = SlotCenter(ControlBar_Layout(bar), int32_t(slot));
  Viewable_SetOrigin(gadget, centre);
}

// A gadget becomes slot k's view: into the bar, at the slot's centre,
// shown, and snapped.
void ShowInSlot(RAMReference bar, RAMReference gadget, uint32_t slot) {
  // Callers must have written the gadget into the item list already. If the old gadget were still
  // the entry, MovedContents would see the slot as taken and snap the newcomer to another one.
  Viewable_SwitchContainer(gadget, bar);
  PlaceAtSlot(bar, gadget, slot);
  Send(gadget, operation_DirtyShow);
  ControlBar_MovedContents(bar, gadget);
}

// Marks just the box around one slot, so moving the highlight doesn't redraw the whole bar. The
// box is a local passed by address and is valid only during the send.
void DirtyHighlight(RAMReference bar, uint32_t slot) {
  Box box = HighlightBox(ControlBar_Layout(bar), int32_t(slot), true);
  Send(bar, operation_DirtyBox, Arguments(HostWord(&box)));
}

}  // namespace

RAMReference ControlBar_ItemList(RAMReference bar) { return ItemList(bar); }

RAMReference ControlBar_SavedItemList(RAMReference bar) { return SavedItemList(bar); }

// Nothing here is cached, so a new size, direction or button count takes effect at the next call.
// The content box places the slots; the bounds box is needed for carrying dividers through the
// border.
SlotLayout ControlBar_Layout(RAMReference bar) {
  SlotLayout layout{};
  Viewable_ContentBox(bar, &layout.content);
  Viewable_BoundsBox(bar, &layout.bounds);
  layout.count = ControlBar_ButtonCount(bar);
  layout.vertical = Vertical(bar);
  return layout;
}

uint32_t ControlBar_ButtonCount(RAMReference bar) { return CountOfList(ItemList(bar)); }

// Both lists get the same count, because slot k has to mean the same place in each of them.
void ControlBar_SetButtonCount(RAMReference bar, uint32_t count) {
  for (RAMReference list : {ItemList(bar), SavedItemList(bar)})
    if (Exists(list)) Send(list, kSetCountOperation, Arguments(count));
}

uint32_t ControlBar_FindSlotNumber(RAMReference bar, RAMReference gadget) {
  const RAMReference list = ItemList(bar);
  // Empty slots hold nil, so a search for nil could match one of them; a nil gadget is answered
  // with 0 beforehand.
  if (!Exists(list) || gadget.IsNil()) return 0;
  // The search starts after position 0, that is, at the first slot.
  return Send(list, kFindAfterOperation, Arguments(gadget.Value(), 0u));
}

RAMReference ControlBar_SlotContents(RAMReference bar, uint32_t slot) { return EntryOf(ItemList(bar), slot); }

RAMReference ControlBar_SavedSlotContents(RAMReference bar, uint32_t slot) {
  return EntryOf(SavedItemList(bar), slot);
}

uint32_t ControlBar_HighlightIndex(RAMReference bar) {
  return HasFields(bar) ? ReadWordField(bar, _ControlBar_highlightIndex_fixedOffset_) : 0;
}

// A slot outside the bar is refused: writing it would leave the two lists
// of different lengths.
void ControlBar_InstallIntoSlot(RAMReference bar, RAMReference gadget, uint32_t slot) {
  if (slot == 0 || slot > ControlBar_ButtonCount(bar) || !Exists(gadget)) return;
  const RAMReference old = ControlBar_SlotContents(bar, slot);
  // Only the first gadget displaced is saved. If slot 3 shows A, installing B saves A; installing
  // C over B then leaves A in the saved list, and A is what MakeActive later restores. Installing
  // a gadget over itself saves nothing, or it would be listed as its own predecessor.
  if (Exists(old) && !Same(old, gadget) && ControlBar_SavedSlotContents(bar, slot).IsNil()) {
    Viewable_SwitchContainer(old, nilObject);
    SetEntry(SavedItemList(bar), slot, old);
  }
  SetEntry(ItemList(bar), slot, gadget);
  ShowInSlot(bar, gadget, slot);
}

// Refills emptied slots from the saved list before the inherited MakeActive runs. With slot 2
// empty and D saved there, D becomes entry 2, the saved entry turns nil, and D is shown again.
void ControlBar_MakeActive(RAMReference bar) {
  const uint32_t count = ControlBar_ButtonCount(bar);
  for (uint32_t slot = 1; slot <= count; ++slot) {
    const RAMReference saved = ControlBar_SavedSlotContents(bar, slot);
    // A slot that still shows something keeps it, and its saved gadget goes on waiting.
    if (!ControlBar_SlotContents(bar, slot).IsNil() || !Exists(saved)) continue;
    SetEntry(ItemList(bar), slot, saved);
    SetEntry(SavedItemList(bar), slot, nilObject);
    ShowInSlot(bar, saved, slot);
  }
  Inherited(bar, operation_MakeActive);
}

// Snaps a gadget to the centre of the free slot nearest its origin. Only the origin changes; the
// list entries are left as they are.
void ControlBar_MovedContents(RAMReference bar, RAMReference gadget) {
  const SlotLayout layout = ControlBar_Layout(bar);
  Dot origin{};
  Viewable_Origin(gadget, &origin);
  const int32_t slot = NearestEmptySlot(NearestSlot(layout, origin), int32_t(layout.count), [&](int32_t k) {
    const RAMReference there = ControlBar_SlotContents(bar, uint32_t(k));
    // True means taken. The gadget's own slot counts as free, so one that has hardly moved returns
    // to where it was.
    return !there.IsNil() && !Same(there, gadget);
  });
  // Slot 0 means that no free slot was found, and the gadget then stays where it is.
  if (slot != 0) Viewable_SetOrigin(gadget, SlotCenter(layout, slot));
}

void ControlBar_SetContentsHighlighted(RAMReference bar, RAMReference subview, bool on) {
  if (!HasFields(bar)) return;
  const uint32_t previous = ControlBar_HighlightIndex(bar);
  // The slot losing the highlight needs redrawing as much as the one gaining it. Going from slot 2
  // to slot 5 marks both boxes and stores 5; switching off marks the old box and stores 0.
  if (previous > 0) DirtyHighlight(bar, previous);
  uint32_t slot = 0;
  if (on) {
    slot = ControlBar_FindSlotNumber(bar, subview);
    DirtyHighlight(bar, slot);
  }
  WriteWordField(bar, _ControlBar_highlightIndex_fixedOffset_, slot);
  // Holds until the function returns, so setting the bar's own flag doesn't mark the whole bar on
  // top of the slot boxes already marked.
  DirtyingSuspended quiet;
  Viewable_SetHighlighted(bar, on);
}

void ControlBar_SetDisabled(RAMReference bar, bool disabled) {
  {
    // The braces end this scope before the inherited SetDisabled is sent, so it covers only the
    // gadgets' visibility changes.
    windows_scopes::SuspendedDontDirtyLevel dirtying;
    // Counting down to 1 is fine with an unsigned slot: it reaches 0, the test fails, and an empty
    // bar skips the loop.
    for (uint32_t slot = ControlBar_ButtonCount(bar); slot >= 1; --slot) {
      const RAMReference gadget = ControlBar_SlotContents(bar, slot);
      if (Exists(gadget)) Send(gadget, operation_SetVisible, Arguments(disabled ? 0u : 1u));
    }
  }
  Inherited(bar, operation_SetDisabled, Arguments(disabled ? 1u : 0u));
}

// Gives a hit to the gadget of the nearest slot, even when the dot lies beside the gadget itself.
// An empty slot, an unusable gadget or the one to skip yields the bar.
RAMReference ControlBar_ConstrainHit(RAMReference bar, const Dot& dot, RAMReference skip) {
  const int32_t slot = NearestSlot(ControlBar_Layout(bar), dot);
  const RAMReference gadget = slot > 0 ? ControlBar_SlotContents(bar, uint32_t(slot)) : nilObject;
  if (Usable(gadget) && !Same(gadget, skip)) return gadget;
  return bar;
}

// Goes by where the touch started, not where it is now, so the choice of gadget doesn't depend on
// later movement. The answer is the bar even when a gadget handled the touch.
RAMReference ControlBar_Touch(RAMReference bar, RAMReference touchInput) {
  Dot start{};
  Send(touchInput, operation_StartPoint, Arguments(HostWord(&start)));
  const int32_t slot = NearestSlot(ControlBar_Layout(bar), start);
  const RAMReference gadget = slot > 0 ? ControlBar_SlotContents(bar, uint32_t(slot)) : nilObject;
  if (Usable(gadget)) Send(gadget, operation_Touch, Arguments(touchInput.Value()));
  return bar;
}

namespace {

void ConstrainToolTarget(RAMReference bar, RAMReference touchInput, RAMReference* tool, RAMReference* target) {
  // Must come first: it fills in the tool and target, and the test below reads that target.
  Inherited(bar, operation_ConstrainToolTarget, Arguments(touchInput.Value(), HostWord(tool), HostWord(target)));
  // The inherited tool is kept when the option key operation answers true or when the target is a
  // gadget; otherwise the move tool replaces it.
  if (Answers(touchInput, kLatestOptionKeyOperation) || Is(*target, kGadgetClass)) return;
  if (Exists(iMoveTool)) *tool = Object_DirectID(iMoveTool);
}

// The dividers of one axis: the lines at each slot boundary inside the
// clip's extent along the axis.
void DrawDividers(RAMReference canvas, RAMReference clip, const SlotLayout& layout, const Box& reach, const Dot& pixel) {
  const int32_t size = SlotSize(layout);
  if (size <= 0) return;
  const Box& c = layout.content;
  const Box& b = layout.bounds;
  const int32_t w = pixel.h, h = pixel.v;
  const int32_t start = layout.vertical ? c.top : c.left;
  const int32_t from = layout.vertical ? reach.top : reach.left;
  const int32_t to = layout.vertical ? reach.bottom : reach.right;
  // The first line falls one slot in, since the bar's leading edge is no divider. With start 0,
  // size 100 and a reach of 150 to 400, the loop skips 100, draws at 200 and 300, and stops before
  // 400.
  int32_t at = start + size;
  while (at < from) at += size;
  for (; at < to; at += size) {
    Box dark{}, light{}, near{}, far{}, gap{};
    if (layout.vertical) {
      dark = {c.left - w, at - h, c.right + w, at};
      light = {c.left - w, at, c.right + w, at + h};
      near = {b.left, at, b.left + kBorderWidth, at + h};
      far = {b.right - kBorderWidth, at, b.right, at + h};
      gap = {c.left, at + h, c.right, at + 2 * h};
    } else {
      // With w at 256 and a boundary at 25600, the dark line covers 25344 to 25600, the light one
      // 25600 to 25856, and the erased gap 25856 to 26112. The near and far pieces continue the
      // light line's column through the border at both ends.
      dark = {at - w, c.top - h, at, c.bottom + h};
      light = {at, c.top - h, at + w, c.bottom + h};
      near = {at, b.top, at + w, b.top + kBorderWidth};
      far = {at, b.bottom - kBorderWidth, at + w, b.bottom};
      gap = {at + w, c.top, at + 2 * w, c.bottom};
    }
    FillBox(canvas, clip, &dark, kDividerDark, kDividerMode);
    FillBox(canvas, clip, &light, kDividerLight, kDividerMode);
    Canvas_PaintBox(canvas, clip, &near);
    Canvas_PaintBox(canvas, clip, &far);
    Canvas_EraseBox(canvas, clip, &gap);
  }
}

}  // namespace

void ControlBar_Draw(RAMReference bar) {
  const RAMReference canvas = CurrentCanvas();
  const RAMReference clip = CurrentClip();
  PixelDot size{};
  if (Exists(canvas)) ObjectMethod(canvas.Value(), kPixelSizeOperation, Arguments(&size));
  const Dot pixel{size.h, size.v};
  // The inherited drawing never shows the whole bar lit.
  const uint32_t flags = Viewable_ViewFlags(bar);
  WriteWordField(bar, _Viewable_viewFlags_fixedOffset_, flags & ~view_flags::kHighlighted);
  Inherited(bar, operation_Draw);
  // The saved word goes back as soon as the inherited drawing is done, so the bar is still
  // highlighted for whoever asks next. The local copy decides below whether to light a slot.
  WriteWordField(bar, _Viewable_viewFlags_fixedOffset_, flags);

  const SlotLayout layout = ControlBar_Layout(bar);
  if (layout.count == 0) return;
  // Limits the dividers to the part being redrawn; without a clip, the whole content box is
  // covered.
  const Box reach = Exists(clip) ? PathBoundsOf(clip) : layout.content;
  DrawDividers(canvas, clip, layout, reach, pixel);
  if ((flags & view_flags::kHighlighted) == 0) return;
  Box lit = HighlightBox(layout, int32_t(ControlBar_HighlightIndex(bar)), false);
  // The fill goes down first, because the frame and the bevel are drawn over it.
  FillBox(canvas, clip, &lit, kDividerDark, kDividerMode);
  Canvas_FrameBox(canvas, clip, &lit, pixel.h, kHighlightFrame, 0);
  HighlightBox(canvas, clip, &lit, pixel.h, pixel.v, kBevelDark, kBevelLight);
}

namespace {

using namespace graphics_routines;
using control_bar_code_words::ControlBarCode;

// Answers 0, which as ContentsCanHighlight's result means no.
ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SetDisabled.Value(), ControlBarCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of a Boolean argument counts: 1 is true, but 256 is false.
       // SetContentsHighlighted reads its flag the same way.
       ControlBar_SetDisabled(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_MovedContents.Value(), ControlBarCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ControlBar_MovedContents(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_ContentsCanHighlight.Value(), ControlBarCode(2), Nothing},
    {operation_SetContentsHighlighted.Value(), ControlBarCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ControlBar_SetContentsHighlighted(Ref(s), Ref(a.words[0]), (W(a.words[1]) & 0xFF) != 0);
       return 0;
     }},
    {operation_ConstrainHit.Value(), ControlBarCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ControlBar_ConstrainHit(Ref(s), *P<const Dot>(a.words[0]), Ref(a.words[1])).Value();
     }},
    {operation_MakeActive.Value(), ControlBarCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ControlBar_MakeActive(Ref(s));
       return 0;
     }},
    {operation_ContentsInTransit.Value(), ControlBarCode(6), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_ButtonCount.Value(), ControlBarCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ControlBar_ButtonCount(Ref(s)); }},
    {operation_SetButtonCount.Value(), ControlBarCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ControlBar_SetButtonCount(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_FindSlotNumber.Value(), ControlBarCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ControlBar_FindSlotNumber(Ref(s), Ref(a.words[0])); }},
    {operation_SlotContents.Value(), ControlBarCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ControlBar_SlotContents(Ref(s), W(a.words[0])).Value(); }},
    {operation_InstallIntoSlot.Value(), ControlBarCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ControlBar_InstallIntoSlot(Ref(s), Ref(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {operation_CanAccept.Value(), ControlBarCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Refusal is 2, not 0, so the answer has to be compared with a value and not tested for
       // being non-zero.
       return AbstractControlBar_FirstEmptySlot(Ref(s)) != 0 ? kAccepts : kRefuses;
     }},
    {operation_Draw.Value(), ControlBarCode(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ControlBar_Draw(Ref(s));
       return 0;
     }},
    {operation_Touch.Value(), ControlBarCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ControlBar_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_MakeValid.Value(), ControlBarCode(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The bar is queued before the inherited MakeValid, and adding uniquely keeps a bar made
       // valid twice from being listed twice.
       if (Exists(iMakeActiveList)) Send(iMakeActiveList, kAddUniqueOperation, Arguments(s));
       Inherited(Ref(s), operation_MakeValid);
       return 0;
     }},
    {operation_ConstrainToolTarget.Value(), ControlBarCode(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ConstrainToolTarget(Ref(s), Ref(a.words[0]), P<RAMReference>(a.words[1]), P<RAMReference>(a.words[2]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The code words tie each name to its row in kOperations, so a new operation needs the same number
// in both tables.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ControlBar_SetDisabled", ControlBarCode(0)},
    {"ControlBar_MovedContents", ControlBarCode(1)},
    {"ControlBar_ContentsCanHighlight", ControlBarCode(2)},
    {"ControlBar_SetContentsHighlighted", ControlBarCode(3)},
    {"ControlBar_ConstrainHit", ControlBarCode(4)},
    {"ControlBar_MakeActive", ControlBarCode(5)},
    {"ControlBar_ContentsInTransit", ControlBarCode(6)},
    {"ControlBar_ButtonCount", ControlBarCode(7)},
    {"ControlBar_SetButtonCount", ControlBarCode(8)},
    {"ControlBar_FindSlotNumber", ControlBarCode(9)},
    {"ControlBar_SlotContents", ControlBarCode(10)},
    {"ControlBar_InstallIntoSlot", ControlBarCode(11)},
    {"ControlBar_CanAccept", ControlBarCode(12)},
    {"ControlBar_Draw", ControlBarCode(13)},
    {"ControlBar_Touch", ControlBarCode(14)},
    {"ControlBar_MakeValid", ControlBarCode(15)},
    {"ControlBar_ConstrainToolTarget", ControlBarCode(16)},
};

// Holds the addresses of the globals, not their present values, so registration can reach the
// variables themselves.
const ImageIndexical kIndexicals[] = {
    {"iMoveTool", &iMoveTool},
    {"iBuiltInGadgets", &iBuiltInGadgets},
    {"iDeskGadget", &iDeskGadget},
};

}  // namespace

// The span refers to a table with static storage, so callers may keep it.
std::span<const SystemMethod> ControlBarOperations() { return kMethods; }

// One call enters the bar and its relatives, so a new kind of gadget or window here needs its own
// Enter call in this list.
void EnterControlBarRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
  EnterAbstractControlBarRoutines();
  EnterSimpleControlBarRoutines();
  EnterControlBarGadgetRoutines();
  EnterTrashRoutines();
  EnterCommandWindowRoutines();
  EnterToolButtonRoutines();
  EnterShapeToolButtonRoutines();
  EnterDrawersRoutines();
  EnterOrvikWindowRoutines();
}
