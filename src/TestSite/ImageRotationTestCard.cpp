/*
 * Changes the image shown by the animations among a card's subviews. A tap asks the first
 * animation for its current image, follows that image's chain and sends the result to all the
 * animations; a swallowed stamp supplies the image instead. The card keeps no position in the
 * chain, because the first animation's image is the position.
 */
#include "TestSite/ImageRotationTestCard.h"

#include "BuildingBlocks/Graphics/Image.h"
#include "SystemNumbers.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Goodies/Animation.h"
#include "ViewSystem/ViewFramework/Swallower.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace {

bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Subviews are numbered from 1. Nil comes back when none is an animation, and a tap then does
// nothing.
RAMReference FirstAnimation(RAMReference self) {
  for (uint32_t i = 1, n = Viewable_Count(self); i <= n; ++i) {
    const RAMReference subview = Viewable_At(self, i);
    if (Held(subview) && Object_Implements(subview, kAnimationClass)) return subview;
  }
  return nilObject;
}

}  // namespace

void ImageRotationTestCard_SetImage(RAMReference self, RAMReference image) {
  for (uint32_t i = 1, n = Viewable_Count(self); i <= n; ++i) {
    const RAMReference subview = Viewable_At(self, i);
    if (Held(subview) && Object_Implements(subview, kAnimationClass))
      ObjectMethod(subview.Value(), operation_SetImage, Arguments(image.Value()));
  }
}

void ImageRotationTestCard_Tap(RAMReference self) {
  const RAMReference animation = FirstAnimation(self);
  if (animation.IsNil()) return;
  const RAMReference image(uint32_t(ObjectMethod(animation.Value(), operation_Image)));
  if (!Held(image) || !Object_Implements(image, kImageClass)) return;
  RAMReference next = ReadImageFields(image).nextImage;
  // In a chain A, B, C, a tap on C finds no held nextImage and goes back to A. An image alone in
  // its chain leads back to itself, and the comparison below then avoids a needless update.
  if (!Held(next)) next = FirstImage(image);
  if (Held(next) && next != image) ImageRotationTestCard_SetImage(self, next);
}

bool ImageRotationTestCard_Swallow(RAMReference self, RAMReference item, bool really) {
  if (!Held(item) || !Object_Implements(item, kStampClass)) return false;
  // A trial call gets its answer here, before anything is changed or destroyed.
  if (!really) return true;
  // The stamp has to exist to answer for its image, so it is destroyed last.
  const RAMReference image(uint32_t(ObjectMethod(item.Value(), operation_Image)));
  ImageRotationTestCard_SetImage(self, image);
  Object_Destroy(item);
  return true;
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kImageRotationTestCardFirst;

const Routine kRoutines[] = {
    {kImageRotationTestCardFirst + 0,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ImageRotationTestCard_Tap(Ref(s)), 0; }},
    // Swallow (item, dot, really): a stamp is taken, anything else left.
    {kImageRotationTestCardFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The second argument word, the dot, is not used; really is the low byte of the third.
       return ImageRotationTestCard_Swallow(Ref(s), Ref(a.words[0]), (W(a.words[2]) & 0xFF) != 0) ? kSwallows
                                                                                                : kDoesNotSwallow;
     }},
};
const RoutineName kRoutineNames[] = {
    {"ImageRotationTestCard_Tap", kImageRotationTestCardFirst + 0},
    {"ImageRotationTestCard_Swallow", kImageRotationTestCardFirst + 1},
};

}  // namespace

void InstallImageRotationTestCardRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
