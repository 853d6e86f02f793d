// Border images: the thicknesses, the twelve slices written out by hand,
// the short-box fallbacks, frames drawn pixel for pixel against the slices,
// shadows and highlights, and what Border answers for them.
#include "BuildingBlocks/Graphics/BorderImage.h"

#include <gtest/gtest.h>

#include "ImageWorld.h"

namespace {

constexpr int kWidth = 40, kHeight = 30;

class BorderImageTest : public ::testing::Test, public ImageWorld {
 protected:
  BorderImageTest() {
    canvas = NewMapOf(kWidth, kHeight, 2);
    SetCurrentCanvas(canvas);
  }
  // A 16 x 16 border picture with content (4, 4, 12, 12) and repeating
  // bands inside (6, 6, 10, 10); opaque everywhere, or with its outer ring
  // of pixels cut away at the corners (shaped).
  RAMReference Picture(bool shaped) {
    Rows rows;
    for (int y = 0; y < 16; ++y) {
      std::string row;
      for (int x = 0; x < 16; ++x) {
        const bool corner = (x < 2 || x > 13) && (y < 2 || y > 13);
        row += shaped && corner ? '.' : char('1' + (x * 3 + y) % 3);
      }
      rows.push_back(row);
    }
    picture = rows;
    const RAMReference image = ImageOfRows(rows, 2, {0, 0}, true, kBorderImageClass);
    BorderImageFields fields(BeginModifyFlavor(image));
    fields.SetContentRect({4, 4, 12, 12});
    fields.SetRepeatRect({6, 6, 10, 10});
    Object_EndModifyFields(image);
    return image;
  }
  static Box Thickness(RAMReference image, OperationNumber operation) {
    Box box{};
    Ask(image, operation, HostWord(&box));
    return box;
  }
  void Ink(uint32_t value) {
    for (int v = 0; v < kHeight; ++v)
      for (int h = 0; h < kWidth; ++h) SetRaw(canvas, h, v, value);
  }
  // What the slices put on a canvas of `background`: each destination
  // pixel takes the picture pixel its slice maps it to, repeating the
  // tiled ones from their destination's corner.
  std::vector<uint32_t> Oracle(const Box& box, uint32_t background) {
    const Box t{1024, 1024, 1024, 1024};
    const Box outer{box.left - 1024, box.top - 1024, box.right + 1024, box.bottom + 1024};
    std::vector<uint32_t> pixels(kWidth * kHeight, background);
    for (const BorderSlice& s : BorderSlices(t, {1536, 1536, 1536, 1536}, outer, 4096, 4096)) {
      const Box d = s.destination, src = s.source;
      const int sw = (src.right - src.left) / 256, sh = (src.bottom - src.top) / 256;
      if (sw <= 0 || sh <= 0) continue;
      for (int v = d.top / 256; v < d.bottom / 256; ++v)
        for (int h = d.left / 256; h < d.right / 256; ++h) {
          int x = h - d.left / 256, y = v - d.top / 256;
          if (s.tiled) {
            x %= sw;
            y %= sh;
          } else if (x >= sw || y >= sh) {
            continue;
          }
          const char c = picture[size_t(src.top / 256 + y)][size_t(src.left / 256 + x)];
          if (c != '.') pixels[size_t(v * kWidth + h)] = uint32_t(c - '0');
        }
    }
    return pixels;
  }
  RAMReference canvas;
  Rows picture;
};

TEST_F(BorderImageTest, ThicknessesComeFromTheRectanglesInUnits) {
  const RAMReference image = Picture(false);
  EXPECT_EQ(Thickness(image, kBorderThicknessOperation), (Box{1024, 1024, 1024, 1024}));
  EXPECT_EQ(Thickness(image, kRepeatThicknessOperation), (Box{1536, 1536, 1536, 1536}));
  const Dot at{10 * 256, 20 * 256};
  Box content;
  Ask(image, kImageContentBoxOperation, HostWord(&at), HostWord(&content));
  EXPECT_EQ(content, (Box{14 * 256, 24 * 256, 22 * 256, 32 * 256}));
  // A plain image has none, and draws no frame.
  const RAMReference plain = ImageOfRows({"##", "##"});
  EXPECT_EQ(Thickness(plain, kBorderThicknessOperation), Box{});
  EXPECT_EQ(Thickness(plain, kRepeatThicknessOperation), Box{});
  const Box box{2 * 256, 2 * 256, 20 * 256, 20 * 256};
  Ask(plain, kDrawBorderOperation, HostWord(&box), 0);
  EXPECT_EQ(Snapshot(canvas), std::vector<uint32_t>(kWidth * kHeight, 0));
}

TEST_F(BorderImageTest, TheTwelveSlicesAroundAWideBox) {
  const Box t{1024, 1024, 1024, 1024}, r{1536, 1536, 1536, 1536};
  const Box o{0, 0, 102 * 256, 12 * 256};  // 100 x 10 pixels inside
  const auto slices = BorderSlices(t, r, o, 4096, 4096);
  const BorderSlice expected[12] = {
      {{0, 0, 1536, 1024}, {0, 0, 1536, 1024}, false},
      {{1536, 0, 2560, 1024}, {1536, 0, 24576, 1024}, true},
      {{2560, 0, 4096, 1024}, {24576, 0, 26112, 1024}, false},
      {{0, 1024, 1024, 1536}, {0, 1024, 1024, 1536}, false},
      {{3072, 1024, 4096, 1536}, {25088, 1024, 26112, 1536}, false},
      {{0, 1536, 1024, 2560}, {0, 1536, 1024, 1536}, true},
      {{3072, 1536, 4096, 2560}, {25088, 1536, 26112, 1536}, true},
      {{0, 2560, 1024, 3072}, {0, 1536, 1024, 2048}, false},
      {{3072, 2560, 4096, 3072}, {25088, 1536, 26112, 2048}, false},
      {{0, 3072, 1536, 4096}, {0, 2048, 1536, 3072}, false},
      {{1536, 3072, 2560, 4096}, {1536, 2048, 24576, 3072}, true},
      {{2560, 3072, 4096, 4096}, {24576, 2048, 26112, 3072}, false},
  };
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(slices[i].source, expected[i].source) << "slice " << i;
    EXPECT_EQ(slices[i].destination, expected[i].destination) << "slice " << i;
    EXPECT_EQ(slices[i].tiled, expected[i].tiled) << "slice " << i;
  }
}

TEST_F(BorderImageTest, TooShortABoxTakesTheFallbacks) {
  const Box t{1024, 1024, 1024, 1024}, r{1536, 1536, 1536, 1536};
  const struct {
    int32_t inside;        // the box's width (and height) in units
    int32_t cornerLeft;    // the top-left corner piece's width
    int32_t cornerRight;   // the top-right corner piece's width
  } cases[] = {
      {1024, 1536, 1536},  // 4096 outer: both corners fit
      {512, 1024, 1536},   // the near corner shrinks to the border
      {0, 1024, 1024},     // and the far one takes the rest
  };
  for (const auto& c : cases) {
    const Box o{0, 0, 2048 + c.inside, 2048 + c.inside};
    const auto slices = BorderSlices(t, r, o, 4096, 4096);
    EXPECT_EQ(slices[0].destination.right - slices[0].destination.left, c.cornerLeft) << c.inside;
    EXPECT_EQ(slices[2].destination.right - slices[2].destination.left, c.cornerRight) << c.inside;
    EXPECT_EQ(slices[2].destination.right, o.right);
    EXPECT_EQ(slices[3].destination.bottom - slices[3].destination.top, c.cornerLeft - 1024) << c.inside;
  }
}

TEST_F(BorderImageTest, FramesDrawTheSlicesPixelForPixel) {
  const Box box{6 * 256, 6 * 256, 31 * 256, 21 * 256};
  for (const bool shaped : {false, true}) {
    Ink(0);
    const RAMReference image = Picture(shaped);
    EXPECT_EQ((Flags(image) & ImageFields::kRectImage) != 0, !shaped);
    Ask(image, kDrawBorderOperation, HostWord(&box), 0);
    EXPECT_EQ(Snapshot(canvas), Oracle(box, 0)) << (shaped ? "shaped" : "rectangular");
    PixelWorld::Picture(shaped ? "border-shaped" : "border", canvas);
  }
}

TEST_F(BorderImageTest, HighlightingInvertsTheShapeOrEachSlicesBox) {
  const Box box{6 * 256, 6 * 256, 31 * 256, 21 * 256};
  for (const bool shaped : {false, true}) {
    Ink(2);  // ink under the frame: the shaped one goes through its mask
    const RAMReference image = Picture(shaped);
    Ask(image, kDrawBorderOperation, HostWord(&box), 1);
    const std::vector<uint32_t> drawn = Oracle(box, 0), shape = Oracle(box, 99);
    for (int v = 0; v < kHeight; ++v)
      for (int h = 0; h < kWidth; ++h) {
        const size_t i = size_t(v * kWidth + h);
        const bool onFrame = h >= 2 && h < 35 && v >= 2 && v < 25 && !(h >= 6 && h < 31 && v >= 6 && v < 21);
        // In the shape: the picture inverted. On the frame outside the
        // shape (the cut corners): the ink, left alone with a mask.
        uint32_t expected = 2;
        if (shape[i] != 99) expected = 3 - drawn[i];
        else if (onFrame && !shaped) expected = 3 - drawn[i];
        ASSERT_EQ(Raw(canvas, h, v), expected) << (shaped ? "shaped " : "rectangular ") << h << "," << v;
      }
  }
}

TEST_F(BorderImageTest, ShadowsFillTheOuterBoxOrTheShapeAndTheBox) {
  const Box box{6 * 256, 6 * 256, 31 * 256, 21 * 256};
  const uint32_t black = kBlackColour;
  for (const bool shaped : {false, true}) {
    Ink(0);
    const RAMReference image = Picture(shaped);
    Intrinsic(kDrawBorderCommonIntrinsic, image.Value(), Arguments(&box, 0u, &black));
    const std::vector<uint32_t> shape = Oracle(box, 0);
    for (int v = 0; v < kHeight; ++v)
      for (int h = 0; h < kWidth; ++h) {
        const bool outer = h >= 2 && h < 35 && v >= 2 && v < 25;
        const bool inside = h >= 6 && h < 31 && v >= 6 && v < 21;
        const bool expected = shaped ? (inside || shape[size_t(v * kWidth + h)] != 0) : outer;
        ASSERT_EQ(Raw(canvas, h, v), expected ? 3u : 0u) << (shaped ? "shaped " : "rectangular ") << h << "," << v;
      }
  }
}

TEST_F(BorderImageTest, BorderAnswersForRectangularPictures) {
  const RAMReference rect = Picture(false), shaped = Picture(true);
  EXPECT_EQ(Thickness(rect, kBorderOpaqueThicknessOperation), (Box{1024, 1024, 1024, 1024}));
  EXPECT_EQ(Thickness(shaped, kBorderOpaqueThicknessOperation), Box{});
  // A rectangular picture's drop shadow is Border's two strips.
  Ink(0);
  const Box box{6 * 256, 6 * 256, 20 * 256, 16 * 256};
  const Dot offset{3 * 256, 2 * 256};
  Ask(rect, kDrawBorderShadowOperation, HostWord(&box), HostWord(&offset), kBlackColour);
  for (int v = 0; v < kHeight; ++v)
    for (int h = 0; h < kWidth; ++h) {
      const bool right = h >= 24 && h < 27 && v >= 4 && v < 20;
      const bool bottom = h >= 5 && h < 27 && v >= 20 && v < 22;
      ASSERT_EQ(Raw(canvas, h, v), right || bottom ? 3u : 0u) << h << "," << v;
    }
  // A shaped one draws its own, moved by the offset.
  Ink(0);
  Ask(shaped, kDrawBorderShadowOperation, HostWord(&box), HostWord(&offset), kBlackColour);
  EXPECT_EQ(Raw(canvas, 6 + 3, 6 + 2), 3u);
  EXPECT_EQ(Raw(canvas, 2 + 3, 2 + 2), 0u);  // a cut corner of the moved frame
}

}  // namespace
