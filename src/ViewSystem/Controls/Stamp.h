// Stamp (class 38): a view that is its image. The image is kept as a shared
// copy near the stamp; the content box is the image's turned bounds at the
// origin (an empty box at the origin without an image), a touch hits only
// where the image is, and the stamp is lit while the pen presses it. Image
// and sound coupons are taken, colour coupons never; a song stamp dropped
// on a stamp with the option key down gives the stamp its song and goes.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kStampClass{38};

// What a stamp is made with: its image (nil: none), then, as for any view,
// its superview (nil: none) and its relative origin.
struct NewStampParameters {
  uint32_t image;
  uint32_t superview;
  Dot relativeOrigin;
};

void Stamp_Init(RAMReference self, const NewStampParameters* parameters);
RAMReference Stamp_Image(RAMReference self);
void Stamp_SetImage(RAMReference self, RAMReference image);
void Stamp_CalcContentBox(RAMReference self, Box* box);
void Stamp_ContentSize(RAMReference self, Dot* size);
int32_t Stamp_CalcInsidePart(RAMReference self, const Dot& dot);
void Stamp_HighlightOrigin(RAMReference self, Dot* dot);
void Stamp_Pressing(RAMReference self, RAMReference touchInput, bool inside);
void Stamp_Tap(RAMReference self, RAMReference touchInput);
bool Stamp_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part);
uint32_t Stamp_Swallow(RAMReference self, RAMReference view, const Dot& dot, bool really);
void Stamp_SetPartColor(RAMReference self, uint32_t colour, int32_t part);

std::span<const SystemMethod> StampOperations();
void EnterStampRoutines();
