// Views' images in the image world: a view of a test class shows a small
// image at its origin and may cast a shadow; InsideImage answers the image
// part where the image's pixels come within two pixels of the dot (or
// anywhere, without fine pointing), the shadow part where only the
// shadow's do, and 0 elsewhere or without an image.
#include "ViewSystem/ViewFramework/ViewImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BuildingBlocks/Graphics/ImageWorld.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr ClassNumber kImageViewClass{1861};
constexpr CodeWord kImageOf = SystemCode(15883), kShadowOf = SystemCode(15884), kShadowOffsetOf = SystemCode(15885);

// File-level variables, because the routines registered below are lambdas without captures and can
// reach nothing else. They are read at each call, so a test changes what the view answers by
// assigning to them, without defining the class again.
RAMReference gImage, gShadow;
int32_t gShadowOffset = 0;

class ViewImagesTest : public ImageWorld, public ::testing::Test {
 protected:
  // Routines are registered and classes given their fixed words before the view is made, since
  // creating it already needs its class.
  ViewImagesTest() {
    EnterViewableRoutines();
    EnterViewableIntrinsics(IntrinsicList());
    NativeCodeTable::RegisterSystemRoutine(kImageOf, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gImage.Value();
    });
    NativeCodeTable::RegisterSystemRoutine(kShadowOf, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gShadow.Value();
    });
    NativeCodeTable::RegisterSystemRoutine(
        kShadowOffsetOf, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return uint32_t(gShadowOffset); });
    std::vector<SystemMethod> methods = ViewableOperations();
    std::vector<MethodEntry> entries;
    for (const SystemMethod& m : methods) entries.push_back(m.Entry());
    world.classes.DefineClass(kViewableClass, {.precedence = {1}, .operations = entries});
    // Only the shadow, its offset and the image are answered here. Every other operation the tests
    // send is found in the viewable class named first in the precedence.
    world.classes.DefineClass(kImageViewClass, {.precedence = {kViewableClass.Value(), 1},
                                                .operations = {NativeEntry(operation_Shadow.Value(), kShadowOf),
                                                               NativeEntry(operation_ShadowOffset.Value(), kShadowOffsetOf),
                                                               NativeEntry(operation_Image.Value(), kImageOf)}});
    // The sound is the last field of a view, so its byte offset divided by 4 is the index of the
    // last word, and one more is the count. An offset of 40, say, would be word 10 and give 11
    // words.
    const uint32_t viewWords = _Viewable_sound_fixedOffset_ / 4 + 1;
    world.SetFixedWords(kViewableClass, viewWords);
    world.SetFixedWords(kImageViewClass, viewWords);
    world.SetFixedWords(kObjectListClass, 0);
    const NewViewableParameters parameters{0, {0, 0}};
    view = Object_NewNear(kImageViewClass, transientCluster, HostWord(&parameters));
    // Two by two black pixels at the image's top left, its reference point.
    gImage = ImageOfRows({"##....", "##....", "......", "......"});
    // These variables outlive the fixture, so they are set again for each test.
    gShadow = nilObject;
    gShadowOffset = 0;
  }

  // Takes a dot relative to the image's top left and asks the view where that lies before sending
  // InsideImage, so the cases need not know how the view places its image. The answer is narrowed
  // to a signed word because the shadow part is negative.
  int32_t Inside(Dot dot) {
    Dot origin{};
    ObjectMethod(view.Value(), operation_ImageOrigin, Arguments(HostWord(&origin)));
    const Dot at{origin.h + dot.h, origin.v + dot.v};
    return int32_t(ObjectMethod(view.Value(), operation_InsideImage, Arguments(HostWord(&at))));
  }

  RAMReference view;
};

TEST_F(ViewImagesTest, AFinePointingTouchHitsTheImageOrItsShadowOnlyWhereTheirPixelsAre) {
  // A shadow of a single pixel, so only the offset decides where it can be hit.
  const RAMReference someShadow = ImageOfRows({"#"});
  // Offsets and dots are in units of 256 to a pixel. The image's black pixels are columns and rows
  // 0 and 1: a dot at column 3 is two pixels from column 1 and hits, one at column 5 is four away
  // and misses. With an offset of 6 pixels the shadow's pixel lies at 6, 6, so the dot at 7, 7 is
  // near it but far from the image's black, and the answer is -3. With an offset of one pixel both
  // are under the dot at 1, 1, and the image wins.
  struct Case {
    const char* name;
    bool image, fine, shadow;
    int32_t offset;
    Dot dot;
    int32_t part;
  } cases[] = {
      {"no image", false, true, false, 0, {256, 256}, 0},
      {"coarse, anywhere", true, false, false, 0, {40 * 256, 40 * 256}, 6},
      {"on the pixels", true, true, false, 0, {256, 256}, 6},
      {"within two pixels", true, true, false, 0, {3 * 256, 256}, 6},
      {"beyond two pixels", true, true, false, 0, {5 * 256, 256}, 0},
      {"on the image's blank part", true, true, false, 0, {5 * 256 + 128, 3 * 256 + 128}, 0},
      {"on the shadow only", true, true, true, 6 * 256, {7 * 256, 7 * 256}, -3},
      {"shadow without an offset", true, true, true, 0, {7 * 256, 7 * 256}, 0},
      {"the image over its shadow", true, true, true, 256, {256, 256}, 6},
  };
  for (const Case& c : cases) {
    gImage = c.image ? ImageOfRows({"##....", "##....", "......", "......"}) : nilObject;
    gShadow = c.shadow ? someShadow : nilObject;
    gShadowOffset = c.offset;
    // One view serves all the cases, so fine pointing is sent each time, also to turn it off;
    // otherwise the setting of the case before would stay.
    ObjectMethod(view.Value(), operation_SetFinePointing, Arguments(c.fine ? 1u : 0u));
    EXPECT_EQ(Inside(c.dot), c.part) << c.name;
  }
}

TEST_F(ViewImagesTest, APlainViewHasNoImageAndKeepsNoneGivenIt) {
  const NewViewableParameters parameters{0, {0, 0}};
  const RAMReference plain = Object_NewNear(kViewableClass, transientCluster, HostWord(&parameters));
  // The image given is the real one made by the constructor, so the nil answer that follows shows
  // it was not kept.
  ObjectMethod(plain.Value(), operation_ApplyImage, Arguments(gImage.Value()));
  EXPECT_EQ(ObjectMethod(plain.Value(), operation_Image), 0u);
  const Dot somewhere{0, 0};
  EXPECT_EQ(ObjectMethod(plain.Value(), operation_ImageAtPosition, Arguments(HostWord(&somewhere))), 0u);
  // Starts with four non-zero sides, so that an operation leaving the box untouched would fail the
  // comparison with an empty one.
  Box box{1, 2, 3, 4};
  ObjectMethod(plain.Value(), operation_ImageBox, Arguments(HostWord(&box)));
  EXPECT_EQ(box, Box{});
  EXPECT_EQ(ObjectMethod(plain.Value(), operation_InsideImage, Arguments(HostWord(&somewhere))), 0u);
  // The image view's box is its image's at its origin.
  Dot origin{};
  ObjectMethod(view.Value(), operation_ImageOrigin, Arguments(HostWord(&origin)));
  ObjectMethod(view.Value(), operation_ImageBox, Arguments(HostWord(&box)));
  // The image is 6 by 4 pixels, blank ones included, so the box is 1536 by 1024 units.
  EXPECT_EQ(box, (Box{origin.h, origin.v, origin.h + 6 * 256, origin.v + 4 * 256}));
}

}  // namespace
