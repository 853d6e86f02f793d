/*
 * Draws a building in layers, fits its content box to its picture, and narrows hit testing and
 * coupon acceptance. Drawing goes from back to front: the shadowed picture with the highlight
 * switched off for the moment, the picture's next image if the building is lit, then the logo and
 * the lock clipped to the content box. If drawing fails, the highlight and the clip are put back
 * before the error travels on. EnterBuildingRoutines registers the operation table, the routine
 * names and the global.
 */
#include "ViewSystem/Corridors/Building.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Corridors/CorridorsCodeWords.h"
#include "ViewSystem/Corridors/HasDoorway.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"
#include "ViewSystem/ViewFramework/HasLock.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Building.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Building.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Read at the time of each call as the default receiver for a building, so the answer follows
// whatever it holds then, nil included.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDowntown;

static_assert(kBuildingClass == Building_);

using namespace entrances_asking;

namespace {

constexpr ClassNumber kShadowCouponClass{25};
constexpr ClassNumber kBorderCouponClass{57};
// The one inherited part answer that Building_CalcInsidePart examines further.
constexpr uint32_t kContentPart = 1;

// The middle of a picture's content box drawn at the dot.
Dot ImageCentre(RAMReference image, Dot at) {
  // Works from the picture's content box, not its bounds. Half the width is added to the left
  // edge, so edges 10 and 21 give 10 + 11 / 2 = 15, the half being dropped.
  Box box{};
  Ask(image, kImageContentBoxOperation, Arguments(HostWord(&at), HostWord(&box)));
  return {box.left + (box.right - box.left) / 2, box.top + (box.bottom - box.top) / 2};
}

// A missing picture is skipped here, which lets Building_Draw pass the logo without testing it
// when only a lock is present.
void DrawImageAt(RAMReference image, Dot at) {
  if (Exists(image)) Ask(image, kDrawImageOperation, Arguments(HostWord(&at)));
}

// The picture drawn with its shadow as if the building were not lit.
void DrawUnlit(RAMReference self) {
  const bool lit = Viewable_Highlighted(self);
  if (lit) {
    // Each change of the highlight is wrapped in DontDirty and DoDirty, so that a switch made only
    // for drawing does not ask for another redraw.
    DontDirty();
    Viewable_SetHighlighted(self, false);
    DoDirty();
  }
  try {
    Ask(self, operation_DrawShadowedImage);
  } catch (...) {
    // Without this a failed draw would leave a lit building unlit.
    if (lit) {
      DontDirty();
      Viewable_SetHighlighted(self, true);
      DoDirty();
    }
    throw;
  }
  if (lit) {
    DontDirty();
    Viewable_SetHighlighted(self, true);
    DoDirty();
  }
}

}  // namespace

void Building_Draw(RAMReference self) {
  DrawUnlit(self);
  const RAMReference image = HasDoorway_Image(self);
  const Dot origin = DotOf(self, operation_Origin);
  // The highlight is read again here, so this layer depends on DrawUnlit having restored it.
  if (Exists(image) && Viewable_Highlighted(self)) {
    const RAMReference next = Ask(image, kNextImageOperation);
    if (Exists(next)) DrawImageAt(next, ImageCentre(image, origin));
  }
  const RAMReference logo = ReadReferenceField(self, _Building_logoImage_fixedOffset_);
  const RAMReference lock = HasLock_Lock(self);
  if (!Exists(logo) && !Exists(lock)) return;
  const Box content = BoxOf(self, operation_ContentBox);
  // From here on each way out must hand the saved clip back, or later drawing would stay confined
  // to this building.
  const RAMReference saved = IntersectCurrentClipBox(&content);
  try {
    // The logo's horizontal distance is measured leftward from the right edge and the vertical one
    // down from the top. With right 200, top 40 and distances 30 and 25 the logo is drawn at (170,
    // 65).
    DrawImageAt(logo, {content.right - int32_t(ReadWordField(self, _Building_logoCenter_h_fixedOffset_)),
                       content.top + int32_t(ReadWordField(self, _Building_logoCenter_v_fixedOffset_))});
    // The lock is placed by the picture's centre, so without a picture it is not drawn. Coming
    // after the logo, it covers the logo where they overlap.
    if (Exists(lock) && Exists(image)) DrawImageAt(Ask(lock, operation_Image), ImageCentre(image, origin));
  } catch (...) {
    SetCurrentClip(saved);
    throw;
  }
  SetCurrentClip(saved);
}

void Building_SetImage(RAMReference self, RAMReference image) {
  InheritedObjectMethod(kBuildingClass, self.Value(), operation_SetImage, Arguments(image.Value()));
  // The order matters: DirtyHide is sent before the content box is changed below and DirtyShow
  // after it, so both the old area and the new one are redrawn. Without a picture the box keeps
  // its size.
  Ask(self, operation_DirtyHide);
  if (Exists(image)) {
    const Dot origin = DotOf(self, operation_Origin);
    Box bounds{};
    Ask(image, kImageBoundsBoxOperation, Arguments(HostWord(&origin), HostWord(&bounds)));
    Ask(self, operation_SetContentBox, Arguments(HostWord(&bounds)));
  }
  Ask(self, operation_DirtyShow);
}

uint32_t Building_CalcInsidePart(RAMReference self, const Dot& dot) {
  const uint32_t part =
      uint32_t(InheritedObjectMethod(kBuildingClass, self.Value(), operation_CalcInsidePart, Arguments(HostWord(&dot))));
  // Parts other than the content pass through unchanged. For the content, the InsideImage answer
  // itself becomes the part, so an answer of 0 turns a dot in the box but off the picture into
  // part 0.
  if (part != kContentPart) return part;
  return uint32_t(Ask(self, operation_InsideImage, Arguments(HostWord(&dot))).Value());
}

bool Building_CanAcceptCoupon(RAMReference self, RAMReference coupon, uint32_t part) {
  // These two coupon classes are refused before the inherited method is asked, so its answer
  // cannot let them in.
  if (Is(coupon, kShadowCouponClass) || Is(coupon, kBorderCouponClass)) return false;
  // Only the low byte of the returned word counts as the answer: 0x100 would mean no, 0x101 yes.
  return (InheritedObjectMethod(kBuildingClass, self.Value(), operation_CanAcceptCoupon,
                                Arguments(coupon.Value(), part)) &
          0xFF) != 0;
}

namespace {

using namespace graphics_routines;

constexpr GraphicsRoutine kOperations[] = {
    {operation_FallbackImage.Value(), BuildingCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadReferenceField(Ref(s), _Building_logoImage_fixedOffset_).Value();
     }},
    {operation_DefaultReceiverForSelf.Value(), BuildingCode(1),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iDowntown.Value(); }},
    {operation_CanAcceptCoupon.Value(), BuildingCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Building_CanAcceptCoupon(Ref(s), Ref(a.words[0]), W(a.words[1])) ? 1 : 0;
     }},
    {operation_Draw.Value(), BuildingCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Building_Draw(Ref(s));
       return 0;
     }},
    {operation_CalcInsidePart.Value(), BuildingCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The argument word holds the address of a Dot and is dereferenced at once, so the caller
       // must pass a valid one.
       return Building_CalcInsidePart(Ref(s), *P<const Dot>(a.words[0]));
     }},
    {operation_SetImage.Value(), BuildingCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Building_SetImage(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Building_FallbackImage", BuildingCode(0)}, {"Building_DefaultReceiverForSelf", BuildingCode(1)},
    {"Building_CanAcceptCoupon", BuildingCode(2)}, {"Building_Draw", BuildingCode(3)},
    {"Building_CalcInsidePart", BuildingCode(4)}, {"Building_SetImage", BuildingCode(5)},
};

const ImageIndexical kIndexicals[] = {
    {"iDowntown", &iDowntown},
};

}  // namespace

// The span refers to a table with static storage, so it stays valid for as long as the program
// runs.
std::span<const SystemMethod> BuildingOperations() { return kMethods; }

void EnterBuildingRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
