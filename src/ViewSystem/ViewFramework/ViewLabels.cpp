/*
 * Measures and places a view's label and handles the name and text style behind it.
 * Viewable_CalcLabelBox fetches the label and its style, has SizeOf measure them through
 * LabelWidth, and sets the box against the content and border boxes by the label location. The
 * setters hide the view while its old look is still stored, change the value, report changed
 * bounds and show it again, so the order of those calls matters. The tables at the end tie the
 * functions to operation numbers and code words, and EnterViewLabelRoutines registers them.
 */
#include "ViewSystem/ViewFramework/ViewLabels.h"

#include <algorithm>

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace {

constexpr uint32_t kLabelStyleField = _Viewable_labelStyle_fixedOffset_;
constexpr uint32_t kAboveCentred = 2, kBelowCentred = 8;
constexpr ClassNumber kShelfClass{Shelf_};

// Keeps the low 32 bits of the answer. Where the answer is a truth value, callers mask it with
// 0xFF and test the low byte alone.
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

// May answer nil, which Viewable_TextStyle turns into iBook12; Viewable_SetTextStyle needs the raw
// value to know what it replaces.
RAMReference LabelStyleField(RAMReference self) { return LoadUsableReference(PeekFlavor(self) + kLabelStyleField); }

struct LabelSize {
  int32_t width = 0, height = 0;
};

// h = a + d for one line, a + d + (n − 1) × (s − 512) for n; w = the widest
// line's width + 1024.
LabelSize SizeOf(RAMReference label, RAMReference style) {
  int32_t ascent = 0, descent = 0, spacing = 0;
  // The style fills in the three locals through their addresses.
  Ask(style, operation_LineMetrics, Arguments(HostWord(&ascent), HostWord(&descent), HostWord(&spacing)));
  // A label that answers zero lines is measured as one, which also keeps the unsigned lines - 1
  // below from wrapping.
  const uint32_t lines = std::max(1u, Ask(label, kLinesOperation));
  int32_t widest = 0;
  if (lines == 1) {
    widest = LabelWidth(label, style, nullptr);
  } else {
    for (uint32_t line = 1; line <= lines; ++line) {
      // The copied line belongs to this loop and is destroyed once measured. A nil line adds no
      // width but still counts towards the height.
      const RAMReference text = CopyLine(label, line);
      if (text.IsNil()) continue;
      widest = std::max(widest, LabelWidth(text, style, nullptr));
      Object_Destroy(text);
    }
  }
  // With ascent 2560, descent 768 and spacing 4096, one line is 3328 high and three lines are 3328
  // + 2 × 3584 = 10496.
  return {widest + 1024, ascent + descent + int32_t(lines - 1) * (spacing - 512)};
}

}  // namespace

RAMReference Viewable_TextStyle(RAMReference self, int32_t part) {
  if (part != kLabelPart) return nilObject;
  const RAMReference style = LabelStyleField(self);
  return style.IsNil() ? iBook12 : style;
}

// Stores a copy made near the view, so the caller keeps its own style. Nil clears the field, and
// the label falls back to iBook12.
void Viewable_SetTextStyle(RAMReference self, RAMReference style, int32_t part) {
  if (part != kLabelPart) return;
  const RAMReference old = LabelStyleField(self);
  if (style == old) return;
  // Must come before the field changes: the area to erase is the one the old style gave.
  Ask(self, operation_DirtyHide);
  // An indexical is shared by name and is not the view's to destroy; any other old style is the
  // view's own copy.
  if (!old.IsNil() && !Object_IsIndexical(old)) Object_Destroy(old);
  const RAMReference copy = style.IsNil() ? nilObject : Object_CopySharedNear(style, self);
  // The raw store into the object's fields has to stay between BeginModifyFlavor and
  // Object_EndModifyFields.
  Board::Store32(BeginModifyFlavor(self) + kLabelStyleField, copy.Value());
  Object_EndModifyFields(self);
  Ask(self, operation_BoundsChanged);
  Ask(self, operation_DirtyShow);
}

// Example: slant 128, ascent 2560 and descent 768 widen the text by 128 × 3328 / 256 = 1664 and
// give an offset of 128 × 768 / 256 = 384.
int32_t LabelWidth(RAMReference text, RAMReference style, int32_t* italicOffset) {
  int32_t width = TextWidthInStyle(text, style);
  int32_t offset = 0;
  const RAMReference font(Ask(style, kActualFontOperation));
  // A font that is itself italic already has slanted glyphs with their own widths, so no slant is
  // added for it.
  const bool fontItalic = !font.IsNil() && (Ask(font, kIsItalicOperation) & 0xFF) != 0;
  if ((Ask(style, kIsItalicOperation) & 0xFF) != 0 && !fontItalic) {
    // The slant is an unsigned byte (128 for italic), widened without sign.
    const int32_t slant = int32_t(Ask(style, kSlantOperation) & 0xFF);
    const int32_t ascent = int32_t(Ask(style, operation_Ascent)), descent = int32_t(Ask(style, operation_Descent));
    width += slant * (ascent + descent) / 256;
    offset = slant * descent / 256;
  }
  // The offset is optional: SizeOf passes null because it needs the width alone.
  if (italicOffset != nullptr) *italicOffset = offset;
  return width;
}

uint32_t Viewable_LabelLoc(RAMReference self) {
  const uint32_t location = (Viewable_ViewFlags(self) & view_flags::kLabelLoc) >> 16;
  if (location != kBelowCentred) return location;
  const RAMReference superview = Viewable_Superview(self);
  // The stored flags stay as they are; the change from 8 to 2 is worked out on each call, so a
  // view taken off the shelf has its label below again.
  return !superview.IsNil() && Object_Implements(superview, kShelfClass) ? kAboveCentred : location;
}

RAMReference Viewable_Label(RAMReference self) { return RAMReference(Ask(self, operation_Name)); }

void Viewable_SetName(RAMReference self, RAMReference text) {
  const RAMReference name = RAMReference(Ask(self, operation_Name));
  // Nil and nil count as the same name, nil and a text as different ones; two texts are compared
  // by IsTextIdentical.
  if (name.IsNil() ? text.IsNil() : !text.IsNil() && IsTextIdentical(name, text)) return;
  const bool shown = (Ask(self, operation_ShowLabel) & 0xFF) != 0;
  if (shown) Ask(self, operation_DirtyHide);
  // Hands the storing to the inherited SetName. The hide before it still sees the old name, the
  // show after it the new one.
  InheritedObjectMethod(kViewableClass, self.Value(), operation_SetName, Arguments(text.Value()));
  Ask(self, operation_BoundsChanged);
  if (shown) Ask(self, operation_DirtyShow);
}

// The label's area is dirtied once before and once after the change, so both the old and the new
// bounds are redrawn. The three steps between run inside a DontDirty and DoDirty pair.
void Viewable_ApplyText(RAMReference self, RAMReference text) {
  const bool shown = (Ask(self, operation_ShowLabel) & 0xFF) != 0;
  if (shown) Ask(self, operation_DirtyBounds);
  DontDirty();
  try {
    Ask(self, operation_SetUseScriptName, Arguments(0u));
    Ask(self, operation_SetName, Arguments(text.Value()));
    Ask(self, operation_AdjustSize);
  } catch (...) {
    // An exception must not leave DontDirty without its DoDirty, so the pair is closed here before
    // the exception goes on.
    DoDirty();
    throw;
  }
  DoDirty();
  if (shown) Ask(self, operation_DirtyBounds);
}

// Asks for the label and its location by dispatch, so a class that overrides either is respected.
// Without a label or style the box is emptied.
bool Viewable_CalcLabelBox(RAMReference self, Box* box) {
  const RAMReference label(Ask(self, operation_Label));
  const RAMReference style = Viewable_TextStyle(self, kLabelPart);
  if (label.IsNil() || style.IsNil()) {
    *box = {};
    return false;
  }
  const LabelSize size = SizeOf(label, style);
  const int32_t w = size.width, h = size.height;
  Box cb{}, bb{};
  Viewable_ContentBox(self, &cb);
  Viewable_BorderBox(self, &bb);
  const uint32_t location = Ask(self, operation_LabelLoc);
  // The two centres round differently for negative sums: a sum of −3 gives −1 across, by division,
  // and −2 down, by the shift.
  const int32_t centredH = (cb.left + cb.right - w) / 2, centredV = (bb.top + bb.bottom - h) >> 1;
  const int32_t above = bb.top - h, below = bb.bottom, insideTop = cb.top, insideBottom = cb.bottom - h;
  const int32_t rightOf = bb.right, leftOf = bb.left - w;
  // Starts centred both ways, so a case sets only the coordinates that differ: case 2 leaves left
  // centred, case 5 leaves top centred.
  int32_t top = centredV, left = centredH;
  switch (location) {
    case 1: top = above, left = cb.left; break;
    case 2: top = above; break;
    case 3: top = above, left = cb.right - w; break;
    case 4: top = insideTop, left = rightOf; break;
    case 5: left = rightOf; break;
    case 6: top = insideBottom, left = rightOf; break;
    case 7: top = below, left = cb.right - w; break;
    case 8: top = below; break;
    case 9: top = below, left = cb.left; break;
    case 10: top = insideBottom, left = leftOf; break;
    case 11: left = leftOf; break;
    case 12: top = insideTop, left = leftOf; break;
    // Rounds the half height up: with h = 5 the box starts 3 above the content's edge and reaches
    // 2 below it.
    case 13: top = cb.top - ((h + 1) >> 1), left = cb.left + 1280; break;  // on the top edge, ⌈h/2⌉ above it
    case 14: top = cb.top - ((h + 1) >> 1); break;
    case 15: top = cb.bottom - ((h + 1) >> 1); break;
    default: break;  // 0: centred on the view
  }
  *box = {left, top, left + w, top + h};
  // The border is added after placing, so the box grows about its centre. A label placed above the
  // view then reaches 512 below the top of the border box.
  if (Viewable_ViewFlags(self) & view_flags::kBorderLabel) *box = {box->left - 512, box->top - 512, box->right + 512, box->bottom + 512};
  return false;
}

namespace {

using namespace graphics_routines;

// The same slot must be used for a routine in its operation or intrinsic table and in
// kRoutineNames, as the code word is what links the two.
constexpr CodeWord Code(uint32_t slot) { return SystemCode(12640 + slot); }

constexpr GraphicsRoutine kOperations[] = {
    {operation_LabelBox.Value(), Code(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_LabelBox(Ref(s), P<Box>(a.words[0])); }},
    {operation_CalcLabelBox.Value(), Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_CalcLabelBox(Ref(s), P<Box>(a.words[0])); }},
    {operation_TextStyle.Value(), Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Viewable_TextStyle(Ref(s), int32_t(W(a.words[0]))).Value();
     }},
    {operation_SetTextStyle.Value(), Code(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_SetTextStyle(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1])));
       return 0;
     }},
};

constexpr CodeWord NameCode(uint32_t slot) { return SystemCode(15810 + slot); }

// Name operations have a run of codes of their own, starting at 15810. CanSetName answers 1 for a
// plain view; a class that fixes its name has to override it.
constexpr GraphicsRoutine kNameOperations[] = {
    {operation_Label.Value(), NameCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_Label(Ref(s)).Value(); }},
    {operation_SetName.Value(), NameCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_SetName(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_CanSetName.Value(), NameCode(2), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_ApplyText.Value(), NameCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_ApplyText(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    // A plain view has no size of its own to fit.
    {operation_AdjustSize.Value(), NameCode(4), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
};

// LabelWidth is an intrinsic, not an operation of a view: its first argument is the text to be
// measured, followed by the style and the address for the offset.
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_LabelWidth.Value(), Code(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(LabelWidth(Ref(s), Ref(a.words[0]), P<int32_t>(a.words[1])));
     }},
};

// Gathers the names from all three tables above; a routine added to one of them needs its line
// here too.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_LabelBox", Code(4)},
    {"Viewable_CalcLabelBox", Code(0)},
    {"Viewable_TextStyle", Code(1)},
    {"Viewable_SetTextStyle", Code(2)},
    {"Viewable_LabelWidth", Code(3)},
    {"Viewable_Label", NameCode(0)},
    {"Viewable_SetName", NameCode(1)},
    {"Viewable_CanSetName", NameCode(2)},
    {"Viewable_ApplyText", NameCode(3)},
    {"Viewable_AdjustSize", NameCode(4)},
};

}  // namespace

std::span<const GraphicsRoutine> ViewLabelOperations() { return kOperations; }
std::span<const GraphicsRoutine> ViewNameOperations() { return kNameOperations; }
std::span<const GraphicsRoutine> ViewLabelIntrinsics() { return kIntrinsics; }

void EnterViewLabelRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kNameOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
