// The pictures the linked image holds, each compiled from its rows of
// pixels, linked and booted, then drawn through the image's own DrawImage
// into a 2-bit map over a grey ground and compared pixel for pixel with the
// rows read from its source file (white kept only where ink encloses it);
// their size, depth, reference point and packing are the rows' and the
// file's.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "ViewSystem/Controls/Button.h"
#include "ViewSystem/Controls/SoundStamp.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"
#include "ViewSystem/ViewFramework/StarburstHighlight.h"

#define TAVEL_GENERATED_HEADER "NameBar.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t kSide = 64;
constexpr uint32_t kGrey = 0xFF555555;
const char kButtons[] = "ViewSystem/Controls/ButtonPictures.odef";
const char kStamps[] = "ViewSystem/Controls/StampPictures.odef";
// The global the boot binds the caret's picture to: a layer's, or, while
// no layer above the core names one, the test's own.
RAMReference gInsertionSpot;
const ImageIndexical kTestIndexicals[] = {{"iInsertionSpot", &gInsertionSpot}};
RAMReference* InsertionSpotGlobal() {
  for (const ImageIndexical& entry : RegisteredImageIndexicals())
    if (std::string(entry.name) == "iInsertionSpot") return entry.global;
  RegisterImageIndexicals(kTestIndexicals);
  return &gInsertionSpot;
}

class LinkedImagePicturesTest : public ::testing::Test {
 protected:
  LinkedImagePicturesTest() {
    insertionSpot_ = InsertionSpotGlobal();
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
  RAMReference* insertionSpot_ = nullptr;
  RAMReference savedCanvas_, savedClip_, map_;
};

// The pixels that differ, the first few of them reported by place.
size_t Differences(const std::vector<uint32_t>& drawn, const std::vector<uint32_t>& expected) {
  size_t wrong = 0;
  for (size_t i = 0; i < drawn.size() && i < expected.size(); ++i)
    if (drawn[i] != expected[i] && wrong++ < 5) ADD_FAILURE() << "at " << i % kSide << ", " << i / kSide;
  return wrong + (drawn.size() != expected.size() ? 1 : 0);
}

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
      {"caret", *insertionSpot_, "ViewSystem/ViewFramework/ViewPictures.odef", "caretPicture"},
      {"starburst", iStarburst, "ViewSystem/ViewFramework/ViewPictures.odef", "starburstPicture"},
      {"go-back", iGoBackImage, "ViewSystem/Scenes/NameBarPictures.odef", "goBackPicture"},
      {"page arrow", arrow, "ViewSystem/Scenes/NameBarPictures.odef", "pageArrowPicture"},
      {"page arrow lit", litArrow, "ViewSystem/Scenes/NameBarPictures.odef", "pageArrowLitPicture"},
      {"square button", iStdButton5043, kButtons, "stdButton5043"},
      {"standard button", iStdButton2828, kButtons, "stdButton2828"},
      {"square border", iSquareButtonBorderUp, kButtons, "squareButtonBorderUp"},
      {"square border pressed", iSquareButtonBorderDown, kButtons, "squareButtonBorderDown"},
      {"standard border", iStandardButtonBorderUp, kButtons, "standardButtonBorderUp"},
      {"empty lips", iEmptyHotLips, kStamps, "emptyHotLipsPicture"},
      {"full lips", iFullHotLips, kStamps, "fullHotLipsPicture"},
      {"recording lips", iRecordingHotLips, kStamps, "recordingHotLipsPicture"},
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
    EXPECT_EQ((fields.flags & ImageFields::kPacked) != 0, p.packed);

    FillBox(map_, nilObject, &all, kGrey, 0);
    std::vector<uint32_t> expected = map_pixels::Pixels(map_, kSide, kSide);
    ASSERT_EQ(expected[0], 1u) << "a grey ground";
    const Dot at{kSide / 2 * 256, kSide / 2 * 256};
    ObjectMethod(c.image.Value(), kDrawImageOperation, Arguments(HostWord(&at)));
    const std::vector<uint32_t> drawn = map_pixels::Pixels(map_, kSide, kSide);
    picture_rows::Paint(p, kSide / 2, kSide / 2, expected, kSide);
    EXPECT_EQ(Differences(drawn, expected), 0u);
    map_pixels::Picture(std::string("picture-") + c.name, drawn, kSide, kSide);
  }
  // The lit arrow links back to the arrow it lights.
  const RAMReference back(uint32_t(ObjectMethod(litArrow.Value(), kPreviousImageOperation)));
  EXPECT_EQ(Object_DirectID(back), Object_DirectID(arrow));
}

// The square border frames a box two pixels out: its outline on the
// outer ring without the ring's four corners, white on the ring inside it
// (corners too), the box itself left as it was; the pressed border's two
// rings are black, the outer one's corners again left out.
TEST_F(LinkedImagePicturesTest, TheSquareBordersFrameABoxTwoPixelsOut) {
  const Box all{0, 0, kSide * 256, kSide * 256};
  const Box box{20 * 256, 24 * 256, 44 * 256, 34 * 256};
  struct Case {
    const char* name;
    RAMReference border;
    uint32_t innerRing;
  };
  for (const Case& c : {Case{"up", iSquareButtonBorderUp, 0u}, Case{"down", iSquareButtonBorderDown, 3u}}) {
    SCOPED_TRACE(c.name);
    FillBox(map_, nilObject, &all, kGrey, 0);
    std::vector<uint32_t> expected = map_pixels::Pixels(map_, kSide, kSide);
    ObjectMethod(c.border.Value(), kDrawBorderOperation, Arguments(HostWord(&box), 0u));
    const std::vector<uint32_t> drawn = map_pixels::Pixels(map_, kSide, kSide);
    for (int32_t v = 24 - 2; v < 34 + 2; ++v)
      for (int32_t h = 20 - 2; h < 44 + 2; ++h) {
        const int32_t out = std::min({h - 18, v - 22, 45 - h, 35 - v});  // 0 on the outer ring
        const bool corner = (h == 18 || h == 45) && (v == 22 || v == 35);
        if (out == 0 && !corner) expected[size_t(v * kSide + h)] = 3;
        if (out == 1) expected[size_t(v * kSide + h)] = c.innerRing;
      }
    EXPECT_EQ(Differences(drawn, expected), 0u);
    map_pixels::Picture(std::string("border-square-") + c.name, drawn, kSide, kSide);
  }
}

}  // namespace
