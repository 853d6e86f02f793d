// Views' images: a plain view has none (Image answers nil, SetImage keeps
// nothing); a class that shows one places it at its image origin, turned
// by its orientation, hit only where its pixels are when the view asks for
// fine pointing, and drawn over its shadow.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// The parts InsideImage answers: the image, the image's shadow.
inline constexpr int32_t kImagePart = 6;
inline constexpr int32_t kImageShadowPart = -3;
// How near the image's pixels a fine-pointing touch must come, in units.
inline constexpr int32_t kFinePointingSlop = 512;

// The current clip narrowed to a box for a scope, put back however the
// drawing inside it ends.
class ClipWithin {
 public:
  explicit ClipWithin(const Box& box);
  ~ClipWithin();
  ClipWithin(const ClipWithin&) = delete;
  ClipWithin& operator=(const ClipWithin&) = delete;

 private:
  RAMReference old_, made_;
};

void Viewable_ImageOrigin(RAMReference self, Dot* origin);
// The image's turned bounds at the image origin; empty without an image.
void Viewable_ImageBox(RAMReference self, Box* box);
// 0 without an image; the image part anywhere on a view without fine
// pointing; else the image part where the image's pixels come within the
// slop of the dot, the shadow part where the shadow's do, and 0.
int32_t Viewable_InsideImage(RAMReference self, const Dot& dot);
// The shadow (when its offset is not 0) clipped to the content box moved by
// the offset, then the image clipped to the content box.
void Viewable_DrawShadowedImage(RAMReference self);
// The class's picture; for a class pictured by the generic icon, the
// picture of the nearest card, scene or window holding the view, and for a
// gadget window pictured so, that of the scene its target lies in.
RAMReference Viewable_TinyImage(RAMReference self);

std::span<const GraphicsRoutine> ViewImageOperations();
void EnterViewImageRoutines();
