// Mini cards on the linked image: a mini card draws its stamp image, and a
// folder's mini card writes the count of the folder's cards over it ("1"
// and the singular item text, "3" and the plural), in the mini card's
// style -2, centred across the image with its line centred on the image's
// middle. Checked pixel for pixel against the image drawn alone and the
// text painted where it must be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "MapPixels.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/Cards/MiniCard.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr int32_t kWidth = 120, kHeight = 40;

class LinkedImageMiniCardTest : public ::testing::Test {
 protected:
  LinkedImageMiniCardTest() {
    PowerOnSimulatedDevice();
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
  }
  ~LinkedImageMiniCardTest() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    PowerOffSimulatedDevice();
  }

  // A mini card of the image's class with the image's go-back picture as
  // its stamp, at the origin.
  static RAMReference NewMiniCard(Dot origin) {
    // A mini card is a stamp: its Init takes a stamp's parameters.
    const NewStampParameters parameters{0, 0, {0, 0}};
    const RAMReference mini = Object_NewTransient(kMiniCardClass, HostWord(&parameters));
    Stamp_SetImage(mini, iGoBackImage);
    ObjectMethod(mini.Value(), operation_SetOrigin, Arguments(HostWord(&origin)));
    InvalViewCache();
    return mini;
  }
  template <class Draw>
  static std::vector<uint32_t> Drawn(Draw draw) {
    const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
    SetCurrentCanvas(map);
    draw();
    SetCurrentCanvas(nilObject);
    return map_pixels::Pixels(map, kWidth, kHeight);
  }
  static std::u16string Characters(RAMReference text) {
    std::u16string characters;
    for (const char c : TextToString(text)) characters.push_back(char16_t(uint8_t(c)));
    return characters;
  }

  SimulatorWorld world_;
  RAMReference savedCanvas_, savedClip_;
};

TEST_F(LinkedImageMiniCardTest, AFolderMiniCardWritesItsCardCountCentredOverItsImage) {
  EXPECT_EQ(Characters(MiniCard_ItemCountText(1)), u"1" + Characters(iItemSingularText));
  EXPECT_EQ(Characters(MiniCard_ItemCountText(3)), u"3" + Characters(iItemPluralText));
  EXPECT_EQ(Characters(MiniCard_ItemCountText(1)), u"1 item");

  const Dot origin{Px(60), Px(20)};
  const RAMReference mini = NewMiniCard(origin);
  // The stamp alone: what the image draws at the mini card's origin.
  const std::vector<uint32_t> stamp = Drawn([&] { ObjectMethod(mini.Value(), operation_Draw, Arguments(0u)); });
  const std::vector<uint32_t> image = Drawn([&] { Image_DrawImage(iGoBackImage, &origin); });
  ASSERT_GT(map_pixels::Ink(image), 0u);
  EXPECT_EQ(stamp, image) << "a mini card whose target is no folder draws only its stamp";

  const RAMReference style(uint32_t(ObjectMethod(mini.Value(), operation_TextStyle, Arguments(uint32_t(-2)))));
  Box bounds{};
  Image_ImageBoundsBox(iGoBackImage, &origin, &bounds);
  for (const uint32_t count : {1u, 3u}) {
    SCOPED_TRACE(count);
    const std::vector<uint32_t> drawn = Drawn([&] {
      ObjectMethod(mini.Value(), operation_Draw, Arguments(0u));
      MiniCard_DrawItemCount(mini, count);
    });
    map_pixels::Picture("minicard-folder-" + std::to_string(count), drawn, kWidth, kHeight);
    // The oracle: the image, then the text painted with its left at the
    // centre less half its width and its baseline centring the line.
    const std::u16string text = u"" + std::u16string(1, char16_t('0' + count)) +
                                Characters(count == 1 ? iItemSingularText : iItemPluralText);
    const RAMReference words = NewTextFromCharacters(text.data(), uint32_t(text.size()));
    const int32_t width = TextWidthInStyle(words, style);
    ASSERT_GT(width, 0);
    const Dot at{((bounds.left + bounds.right) >> 1) - (width >> 1),
                 (bounds.top + bounds.bottom + TextStyle_Ascent(style) - TextStyle_Descent(style)) >> 1};
    const std::vector<uint32_t> expected = Drawn([&] {
      Image_DrawImage(iGoBackImage, &origin);
      PaintText(words, &at, style);
    });
    EXPECT_EQ(drawn, expected);
    EXPECT_GT(map_pixels::Ink(drawn), map_pixels::Ink(image)) << "the count is written";
    // The text's ink lies evenly about the image's middle, across.
    int32_t left = kWidth, right = -1;
    for (int32_t v = 0; v < kHeight; ++v)
      for (int32_t h = 0; h < kWidth; ++h)
        if (drawn[size_t(v * kWidth + h)] != image[size_t(v * kWidth + h)]) {
          left = std::min(left, h);
          right = std::max(right, h);
        }
    EXPECT_LE(std::abs((left + right + 1) - 2 * ((bounds.left + bounds.right) / 2 / 256)), 4) << left << ".." << right;
  }
}

}  // namespace
