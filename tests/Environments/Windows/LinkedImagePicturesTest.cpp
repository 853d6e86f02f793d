// The pictures the linked image holds, each compiled from its rows of
// pixels, linked and booted, then drawn through the image's own DrawImage
// into a 2-bit map over a grey ground and compared pixel for pixel with the
// rows read from its source file (white kept only where ink encloses it);
// their size, depth and reference point are the rows' and the file's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "ImagePictureRows.h"
#include "MapPixels.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"
#include "ViewSystem/ViewFramework/StarburstHighlight.h"

#define TAVEL_GENERATED_HEADER "NameBar.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t kSide = 40;
constexpr uint32_t kGrey = 0xFF555555;
// No layer above the core binds the caret's picture yet: the test does.
RAMReference gInsertionSpot;
const ImageIndexical kTestIndexicals[] = {{"iInsertionSpot", &gInsertionSpot}};

class LinkedImagePicturesTest : public ::testing::Test {
 protected:
  LinkedImagePicturesTest() {
    RegisterImageIndexicals(kTestIndexicals);
    PowerOnSimulatedDevice();
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
    map_ = map_pixels::NewMap(kSide, kSide);
    SetCurrentCanvas(map_);
  }
  ~LinkedImagePicturesTest() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    PowerOffSimulatedDevice();
  }

  SimulatorWorld world_;
  RAMReference savedCanvas_, savedClip_, map_;
};

TEST_F(LinkedImagePicturesTest, EachPictureDrawsItsRowsPixelForPixel) {
  struct Case {
    const char* name;
    RAMReference image;
    const char* file;
    const char* tag;
  };
  const RAMReference arrow = ReadReferenceField(iNameBar, _NameBar_pageArrow_fixedOffset_);
  ASSERT_TRUE(Object_HasObject(arrow.Value()));
  const RAMReference litArrow(uint32_t(ObjectMethod(arrow.Value(), kNextImageOperation)));
  const Case cases[] = {
      {"caret", gInsertionSpot, "ViewSystem/ViewFramework/ViewPictures.odef", "caretPicture"},
      {"starburst", iStarburst, "ViewSystem/ViewFramework/ViewPictures.odef", "starburstPicture"},
      {"go-back", iGoBackImage, "ViewSystem/Scenes/NameBarPictures.odef", "goBackPicture"},
      {"page arrow", arrow, "ViewSystem/Scenes/NameBarPictures.odef", "pageArrowPicture"},
      {"page arrow lit", litArrow, "ViewSystem/Scenes/NameBarPictures.odef", "pageArrowLitPicture"},
  };
  const Box all{0, 0, kSide * 256, kSide * 256};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Object_HasObject(c.image.Value()));
    const picture_rows::Picture p = picture_rows::Read(c.file, c.tag);
    ASSERT_FALSE(p.rows.empty());
    const ImageRecord fields = ReadImageFields(c.image);
    EXPECT_EQ(fields.imageSize.h, int32_t(p.rows[0].size()));
    EXPECT_EQ(fields.imageSize.v, int32_t(p.rows.size()));
    EXPECT_EQ(fields.centerPt.h, p.centerH);
    EXPECT_EQ(fields.centerPt.v, p.centerV);
    EXPECT_EQ(fields.depth, 1);
    EXPECT_EQ(fields.resolution, 256);

    FillBox(map_, nilObject, &all, kGrey, 0);
    std::vector<uint32_t> expected = map_pixels::Pixels(map_, kSide, kSide);
    ASSERT_EQ(expected[0], 1u) << "a grey ground";
    const Dot at{kSide / 2 * 256, kSide / 2 * 256};
    ObjectMethod(c.image.Value(), kDrawImageOperation, Arguments(HostWord(&at)));
    const std::vector<uint32_t> drawn = map_pixels::Pixels(map_, kSide, kSide);
    picture_rows::Paint(p, kSide / 2, kSide / 2, expected, kSide);
    size_t wrong = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
      if (drawn[i] != expected[i] && wrong++ < 5) ADD_FAILURE() << "at " << i % kSide << ", " << i / kSide;
    EXPECT_EQ(wrong, 0u);
    map_pixels::Picture(std::string("picture-") + c.name, drawn, kSide, kSide);
  }
  // The lit arrow links back to the arrow it lights.
  const RAMReference back(uint32_t(ObjectMethod(litArrow.Value(), kPreviousImageOperation)));
  EXPECT_EQ(Object_DirectID(back), Object_DirectID(arrow));
}

}  // namespace
