// ImageRotationTestCard: a card whose animations show an image. A tap
// moves them to the next image of the first animation's image chain (from
// the last back to the first); a stamp dropped on the card gives them its
// image and is destroyed.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "ImageRotationTestCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kImageRotationTestCardClass = ImageRotationTestCard_;  // provisional

// Gives every animation among the card's subviews the image.
void ImageRotationTestCard_SetImage(RAMReference self, RAMReference image);
void ImageRotationTestCard_Tap(RAMReference self);
// Whether the item is one the card takes (a stamp); when really, takes
// its image and destroys it.
bool ImageRotationTestCard_Swallow(RAMReference self, RAMReference item, bool really);

void InstallImageRotationTestCardRoutines();
