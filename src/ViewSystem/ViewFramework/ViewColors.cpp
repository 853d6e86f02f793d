/*
 * Reads and sets a view's colours by part number. The main and alternate colours are words in the
 * view itself, while the label's and shadow's belong to style objects that may be shared, so a
 * change is made in a copy and the view is then given the result. Reading falls back on the view's
 * main colour when a style has none of its own.
 */
#include "ViewSystem/ViewFramework/ViewColors.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"
#include "ViewSystem/ViewFramework/ViewShadows.h"

namespace {

// Style's SetColorRGB: the colour given to a style as a colour object of
// its own.
constexpr OperationNumber kSetColorRGBOperation{0x75};

uint32_t Field(RAMReference self, uint32_t offset) { return Board::Load32(PeekFlavor(self) + offset); }

// The value of a style's colour object; false when there is no style or
// the style has no colour.
bool StyleColor(RAMReference style, uint32_t* colour) {
  // The colour is written only when the answer is true, so on false the caller's variable keeps
  // its value.
  if (style.IsNil()) return false;
  const RAMReference object(uint32_t(ObjectMethod(style.Value(), kColorOperation)));
  if (object.IsNil()) return false;
  *colour = uint32_t(ObjectMethod(object.Value(), kColorValueOperation));
  return true;
}

}  // namespace

uint32_t Viewable_PartColor(RAMReference self, int32_t part) {
  uint32_t colour = 0;
  if (part == kLabelPart && StyleColor(Viewable_TextStyle(self, kLabelPart), &colour)) return colour;
  if (part == kShadowPart && StyleColor(RAMReference(Field(self, _Viewable_shadow_fixedOffset_)), &colour))
    return colour;
  if (part == kAlternatePart) return Field(self, _Viewable_altColor_fixedOffset_);
  // Reached also by a label or shadow whose style has no colour, and by part numbers without a
  // case of their own, which SetPartColor ignores.
  return Field(self, _Viewable_color_fixedOffset_);
}

uint32_t Viewable_BalloonColor(RAMReference self) { return Viewable_PartColor(self, kBodyPart); }

void Viewable_SetPartColor(RAMReference self, uint32_t colour, int32_t part) {
  switch (part) {
    case kLabelPart: {
      // The comparison is with the colour the label shows, fallback included. A label without its
      // own colour, in a view already of the wanted colour, therefore stays without one and goes
      // on following the view's main colour.
      if (Viewable_PartColor(self, kLabelPart) == colour) return;
      // The view's reference to the style goes into the modifiable copy,
      // and from it into the shared one.
      const RAMReference style = Object_MakeModifiableNear(Viewable_TextStyle(self, kLabelPart), self);
      ObjectMethod(style.Value(), kSetColorRGBOperation, Arguments(colour));
      WriteReferenceField(self, _Viewable_labelStyle_fixedOffset_, Object_MakeSharedNear(style, self));
      ObjectMethod(self.Value(), operation_DirtyBounds);
      return;
    }
    case kShadowPart: {
      const RAMReference shadow(Field(self, _Viewable_shadow_fixedOffset_));
      // The nil test has to come first: for a view without a shadow PartColor answers the main
      // colour, and a different colour would lead on to copying nil.
      if (shadow.IsNil() || Viewable_PartColor(self, kShadowPart) == colour) return;
      // The copy lives only for this call and is destroyed on both ways out, so SetShadow must
      // keep an object of its own rather than this one.
      const RAMReference copy = Object_CopyTransient(shadow);
      try {
        ObjectMethod(copy.Value(), kSetColorRGBOperation, Arguments(colour));
        Viewable_SetShadow(self, copy);
      } catch (...) {
        Object_Destroy(copy);
        throw;
      }
      Object_Destroy(copy);
      return;
    }
    case kBodyPart:
    case kAlternatePart: {
      // Unlike the label and the shadow, these two are written and the bounds dirtied even when
      // the colour is unchanged.
      const uint32_t offset = part == kBodyPart ? _Viewable_color_fixedOffset_ : _Viewable_altColor_fixedOffset_;
      WriteWordField(self, offset, colour);
      ObjectMethod(self.Value(), operation_DirtyBounds);
      return;
    }
    default: return;
  }
}

namespace {

using namespace graphics_routines;

// Counts from 15200, so Code(1) is 15201. SetPartColor's number lies outside this run and is
// written out in both tables, where it has to agree.
constexpr CodeWord Code(uint32_t slot) { return SystemCode(15200 + slot); }

constexpr GraphicsRoutine kOperations[] = {
    {operation_PartColor.Value(), Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_PartColor(Ref(s), int32_t(W(a.words[0]))); }},
    {operation_BalloonColor.Value(), Code(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_BalloonColor(Ref(s)); }},
    {operation_SetPartColor.Value(), SystemCode(15820),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_SetPartColor(Ref(s), W(a.words[0]), int32_t(W(a.words[1])));
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_PartColor", Code(0)},
    {"Viewable_BalloonColor", Code(1)},
    {"Viewable_SetPartColor", SystemCode(15820)},
};

}  // namespace

std::span<const GraphicsRoutine> ViewColorOperations() { return kOperations; }

void EnterViewColorRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
