/*
 * Edits one shared style, reached through iEditTextStyle, on behalf of a text target. Setting the
 * target loads that style, showing the window fills the size choices and starts watching the
 * indexical, and a notice of a change refreshes the sample and the sizes. Confirming reads the
 * style back and marks the target's selection with it, while hiding ends the watch and puts a
 * default style in place. The routines share no other state than the indexical and the window's
 * own fields and target.
 */
#include "ViewSystem/Keyboards/TextStyleWindow.h"

#include <string>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/Keyboards/KeyboardsCodeWords.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "ViewSystem/Windows/Window.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "TextStyleWindow.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TextStyleWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kTextStyleWindowClass == TextStyleWindow_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iEditTextStyle;

using namespace windows_asking;

namespace {

// The offset just past this class's own fields, used as the least size an object must have before
// they are read.
constexpr uint32_t kFieldsEnd = _TextStyleWindow_fixedOffset_ + _TextStyleWindow_leafSize_;

// The size is checked as well as the class, so that an object too short to hold the fields yields
// nil instead of a read past its end.
bool HasFields(RAMReference window) {
  return Is(window, kTextStyleWindowClass) && Object_FixedSize(Object_DirectID(window)) >= kFieldsEnd;
}
RAMReference FieldOf(RAMReference window, uint32_t offset) {
  return HasFields(window) ? ReadReferenceField(Object_DirectID(window), offset) : nilObject;
}

// The style the indexical leads to; nil when it names none.
RAMReference EditedStyle() { return Exists(iEditTextStyle) ? Object_DirectID(iEditTextStyle) : nilObject; }

// The style may be nil here, since a target without a selection gives none. A nil indexical makes
// this do nothing.
void SetEditedStyle(RAMReference style) {
  if (!iEditTextStyle.IsNil()) Object_SetIndexicalToSharedCopy(iEditTextStyle, style);
}

// Start and stop must come in pairs: AboutToShow passes true and AboutToHide passes false, with
// the same class and indexical.
void Observe(RAMReference window, bool start) {
  if (!iEditTextStyle.IsNil()) Object_Observe(window, kTextStyleWindowClass, iEditTextStyle, start);
}

// The target writes into the caller's range through its host address, so the range has meaning
// only when this returns true.
bool SelectionOf(RAMReference target, TextRange* range) {
  return Exists(target) && Answers(target, operation_SelectedRange, Arguments(HostWord(range)));
}

// The style over the selection, else the field's own; nil without a
// selection.
RAMReference StyleOfSelection(RAMReference target) {
  TextRange range{};
  if (!SelectionOf(target, &range)) return nilObject;
  // A mark found over the range wins over the target's own style, and it is resolved to a direct
  // reference before it is returned.
  const RAMReference marked = Ask(target, operation_TextRangeMark, Arguments(HostWord(&range), 0u));
  if (Exists(marked)) return Object_DirectID(marked);
  return Ask(target, operation_TextStyle, Arguments(kOwnStylePart));
}

// Sends the decimal digits from left to right, so 12 arrives as '1' and then '2'.
void AppendNumeral(RAMReference text, uint32_t number) {
  for (char digit : std::to_string(number)) Send(text, operation_AppendCharacter, Arguments(uint32_t(digit)));
}

}  // namespace

RAMReference TextStyleWindow_SizeChoiceBox(RAMReference window) {
  return FieldOf(window, _TextStyleWindow_sizeChoiceBox_fixedOffset_);
}
RAMReference TextStyleWindow_SampleText(RAMReference window) {
  return FieldOf(window, _TextStyleWindow_sampleText_fixedOffset_);
}

// Rebuilds the choices as one text with a size on each line. A face with the sizes 9, 12 and 18
// gives "9", "12" and "18" with a newline between neighbours and none at the end. The box's
// present choices text is emptied and reused, and a transient text is made when there is none.
// Without an edited style the box is given an empty text.
void UpdateSizeChoices(RAMReference window) {
  const RAMReference box = TextStyleWindow_SizeChoiceBox(window);
  if (!Exists(box)) return;
  RAMReference sizes = Ask(box, operation_Choices);
  if (!Exists(sizes)) sizes = Object_NewTransient(kTextClass, 0);
  Send(sizes, operation_DeleteText);
  if (const RAMReference style = EditedStyle(); Exists(style)) {
    // A working copy walks the face's sizes upwards from nothing.
    const RAMReference walker = Object_CopyTransient(style);
    // Starting from size 0 makes the first upward step land on the smallest size of the face.
    TextStyle_SetPointSize(walker, 0);
    bool first = true;
    // The walk ends when no larger size is left and the answer is 0. The walker must take on each
    // size found, or the next step would answer the same size again and the loop would not end.
    for (uint32_t size = TextStyle_NextPointSize(walker, true); size != 0;
         size = TextStyle_NextPointSize(walker, true)) {
      if (!first) Send(sizes, operation_AppendCharacter, Arguments(uint32_t(u'\n')));
      first = false;
      AppendNumeral(sizes, size);
      TextStyle_SetPointSize(walker, size);
    }
    Send(box, operation_DirtyBounds);
    // The walker belongs to this routine and is destroyed here; the sizes were tried on it so that
    // the watched style stays unchanged.
    Object_Destroy(walker);
  } else {
    Send(box, operation_DirtyBounds);
  }
  Send(box, operation_SetChoices, Arguments(sizes.Value()));
}

// The inherited setter runs first to take the target, then the style at its selection replaces the
// edited one.
void TextStyleWindow_SetTarget(RAMReference window, RAMReference target) {
  InheritedFrom(kTextStyleWindowClass, window, operation_SetTarget, Arguments(target.Value()));
  SetEditedStyle(StyleOfSelection(target));
}

// Placement happens only if the window has its auto-position flag and the target answers both a
// selected range and its bounds; otherwise the window comes up where it already is. The last call
// names the gadget window class and not this one, so the search for the inherited Appear starts
// above GadgetWindow and passes its version by.
void TextStyleWindow_Appear(RAMReference window) {
  const RAMReference target = GadgetWindow_Target(window);
  TextRange range{};
  Box selection{};
  if (Exists(target) && Window_Flag(window, WindowFlag::kAutoPosition) && SelectionOf(target, &range) &&
      Answers(target, operation_SelectedBounds, Arguments(HostWord(&selection)))) {
    const int32_t height = int32_t(Send(window, operation_ContentHeight));
    // Centres the window across the selection and puts it below the selection's bottom edge. A
    // selection from 0x1000 to 0x3000 with its bottom at 0x5000, and a window 0x4000 high, give
    // 0x2000 across and 0x5000 + 0x2000 + 0x3000 = 0xA000 down. KeepOnScreen follows because this
    // point may lie too near an edge.
    const Dot origin{(selection.left + selection.right) >> 1, selection.bottom + (height >> 1) + kTextStyleWindowDrop};
    Viewable_SetOrigin(window, origin);
    Send(window, operation_KeepOnScreen);
  }
  // Comes up as a titled window does, not from beside a gadget.
  InheritedFrom(kGadgetWindowClass, window, operation_Appear);
}

void TextStyleWindow_Confirm(RAMReference window) {
  RAMReference style = EditedStyle();
  const RAMReference target = GadgetWindow_Target(window);
  // Without a style to apply, or with a target that is not a text field, nothing is marked and the
  // window stays open.
  if (!Exists(style) || !Is(target, kTextFieldClass)) return;
  if (Exists(iStandardTextStyleIndexicalList)) {
    // When a standard style equals the edited one, its indexical is used for the mark; when none
    // is equal, the edited style itself is.
    const RAMReference standard = ObjectList_FindEqualIndexical(iStandardTextStyleIndexicalList, style);
    if (!standard.IsNil()) style = standard;
  }
  TextRange range{};
  // The mark comes before Hide because closing resets the edited style. Without a selection
  // nothing is marked, but the window still closes.
  if (SelectionOf(target, &range)) Send(target, operation_MarkSelection, Arguments(style.Value()));
  // With the option key the selection and the window both stay, so another style can be tried on
  // the same text.
  if (OptionKey()) return;
  Send(window, operation_Hide);
  Send(target, operation_SelectionToInsertionPoint);
}

namespace {

using namespace graphics_routines;
using keyboards_code_words::TextStyleWindowCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Notice.Value(), TextStyleWindowCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (const RAMReference sample = TextStyleWindow_SampleText(Ref(s)); Exists(sample))
         Send(sample, operation_DirtyContent);
       UpdateSizeChoices(Ref(s));
       return InheritedFrom(kTextStyleWindowClass, Ref(s), operation_Notice, Arguments(a.words[0], a.words[1]));
     }},
    {operation_AboutToHide.Value(), TextStyleWindowCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The watch ends before the style is reset, so that the reset does not come back as a
       // notice to a window that is closing.
       InheritedFrom(kTextStyleWindowClass, Ref(s), operation_AboutToHide);
       Observe(Ref(s), false);
       SetEditedStyle(iBook12);
       return 0;
     }},
    {operation_Confirm.Value(), TextStyleWindowCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextStyleWindow_Confirm(Ref(s));
       return 0;
     }},
    {operation_SetTarget.Value(), TextStyleWindowCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextStyleWindow_SetTarget(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Appear.Value(), TextStyleWindowCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextStyleWindow_Appear(Ref(s));
       return 0;
     }},
    {operation_AboutToShow.Value(), TextStyleWindowCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The style may have been loaded while nothing was being watched, so the sizes are filled
       // here before the inherited routine runs; later changes arrive through Notice.
       UpdateSizeChoices(Ref(s));
       Observe(Ref(s), true);
       return InheritedFrom(kTextStyleWindowClass, Ref(s), operation_AboutToShow);
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"TextStyleWindow_Notice", TextStyleWindowCode(0)},    {"TextStyleWindow_AboutToHide", TextStyleWindowCode(1)},
    {"TextStyleWindow_Confirm", TextStyleWindowCode(2)},   {"TextStyleWindow_SetTarget", TextStyleWindowCode(3)},
    {"TextStyleWindow_Appear", TextStyleWindowCode(4)},    {"TextStyleWindow_AboutToShow", TextStyleWindowCode(5)},
};

}  // namespace

// Enters the routines and their names; the two tables share the code numbers 0 to 5.
void EnterTextStyleWindowRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
