// Drawing images on a 2-bit canvas against pictures worked out here: the
// shape rules (rectangular, enclosed holes, open notches), the plain and
// colour paths, the grey of a highlighted all-black image, the eight
// orientations, placement in a box, the hit test, the chain, and the cache.
#include "BuildingBlocks/Graphics/Image.h"

#include <gtest/gtest.h>

#include "ImageWorld.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"

namespace {

constexpr Box kAll{0, 0, 16, 12};

class ImageTest : public ::testing::Test, public ImageWorld {
 protected:
  ImageTest() {
    canvas = NewMapOf(16, 12, 2);
    SetCurrentCanvas(canvas);
  }
  void Ink(uint32_t value = 3) {
    for (int v = 0; v < 12; ++v)
      for (int h = 0; h < 16; ++h) SetRaw(canvas, h, v, value);
  }
  static void Draw(RAMReference image, Dot at) { Ask(image, kDrawImageOperation, HostWord(&at)); }
  static void DrawTurned(RAMReference image, Dot at, uint32_t orientation, bool highlighted = false,
                         uint32_t fg = kBlackColour, uint32_t bg = kWhiteColour) {
    Ask(image, kDrawImageRotatedColoredOperation, HostWord(&at), orientation, highlighted ? 1 : 0, fg, bg);
  }
  // The canvas with the picture's rows laid over it at (h, v): '.' keeps
  // the canvas pixel when transparent, else the picture's value at 2 bits.
  static Rows Over(Rows canvasRows, const Rows& picture, int h, int v, const Rows& shape) {
    for (size_t y = 0; y < picture.size(); ++y)
      for (size_t x = 0; x < picture[y].size(); ++x) {
        if (shape[y][x] == '.') continue;
        canvasRows[size_t(v) + y][size_t(h) + x] = picture[y][x] == '.' ? '.' : '3';
      }
    return canvasRows;
  }
  void Picture(const std::string& name) { PixelWorld::Picture(name, canvas); }
  RAMReference canvas;
};

// Turns rows as the orientation says: a clockwise quarter turn for bit 2,
// then a left-right mirror for bit 1, then a top-bottom mirror for bit 0.
Rows Turned(Rows rows, uint32_t orientation) {
  if ((orientation & 4) != 0) {
    Rows t(rows[0].size(), std::string(rows.size(), '.'));
    for (size_t y = 0; y < t.size(); ++y)
      for (size_t x = 0; x < t[y].size(); ++x) t[y][x] = rows[rows.size() - 1 - x][y];
    rows = t;
  }
  if ((orientation & 2) != 0)
    for (std::string& row : rows) row = std::string(row.rbegin(), row.rend());
  if ((orientation & 1) != 0) rows = Rows(rows.rbegin(), rows.rend());
  return rows;
}

const Rows kHoleAndNotch{
    "#####..",
    "#...#..",
    "#####..",
};
const Rows kHoleAndNotchShape{
    "#####..",
    "#####..",
    "#####..",
};

TEST_F(ImageTest, ShapesDecideWhatTheImageCovers) {
  const struct {
    const char* name;
    Rows rows;
    Rows shape;
  } cases[] = {
      // A rectangular image replaces everything under its box, white too.
      {"rectangular", {"####", "#..#", "####"}, {"####", "####", "####"}},
      // The enclosed hole is drawn white; the open notch lets ink through.
      {"hole-and-notch", kHoleAndNotch, kHoleAndNotchShape},
  };
  for (const auto& c : cases) {
    Ink();
    const RAMReference image = ImageOfRows(c.rows);
    Draw(image, {3 * 256, 2 * 256});
    EXPECT_EQ(RowsOf(canvas), Over(Rows(12, std::string(16, '3')), c.rows, 3, 2, c.shape)) << c.name;
    Picture(std::string("image-") + c.name);
  }
}

TEST_F(ImageTest, TheColourPathTakesOtherColoursOrTheHighlight) {
  const RAMReference image = ImageOfRows(kHoleAndNotch);
  const Rows blank(12, std::string(16, '.'));
  // Black on white without a highlight: the plain drawing.
  DrawTurned(image, {256, 256}, 0);
  EXPECT_EQ(RowsOf(canvas), Over(blank, kHoleAndNotch, 1, 1, kHoleAndNotch));
  // Highlighted: paper and ink swap over the shape; the notch stays clear.
  Ink(0);
  DrawTurned(image, {256, 256}, 0, true);
  Rows inverted = kHoleAndNotch;
  for (size_t y = 0; y < inverted.size(); ++y)
    for (size_t x = 0; x < 5; ++x) inverted[y][x] = kHoleAndNotch[y][x] == '#' ? '.' : '#';
  Rows expected = Over(blank, inverted, 1, 1, kHoleAndNotchShape);
  EXPECT_EQ(RowsOf(canvas), expected);
  Picture("image-highlighted");
}

TEST_F(ImageTest, AnotherInkColourPaintsTheBlackPixelsInItsPattern) {
  const RAMReference image = ImageOfRows(kHoleAndNotch);
  const RAMReference grey = NewMapOf(16, 12, 2);
  const Box box{256, 256, 8 * 256, 4 * 256};
  Ask(grey, kFillBoxOperation, 0, HostWord(&box), 0xFF808080, kDitheredMode);
  DrawTurned(image, {256, 256}, 0, false, 0xFF808080, kWhiteColour);
  for (int v = 0; v < 12; ++v)
    for (int h = 0; h < 16; ++h) {
      const bool black = h >= 1 && h < 8 && v >= 1 && v < 4 && kHoleAndNotch[size_t(v - 1)][size_t(h - 1)] == '#';
      ASSERT_EQ(Raw(canvas, h, v), black ? Raw(grey, h, v) : 0u) << h << "," << v;
    }
}

TEST_F(ImageTest, MasksAreMadeAtTheirSourcesPixelSize) {
  // On a finer canvas the raster is built at the image's own 256 units a
  // pixel; its mask must match it, or the two would not line up.
  const RAMReference fine = NewMap();
  Alloc(fine, {0, 0, 16 * 128, 12 * 128}, {128, 128}, 2);
  const RAMReference image = ImageOfRows(kHoleAndNotch);
  const ImageMap raster = ImageRasterMap(image, fine), mask = ImageMaskMap(image, fine);
  EXPECT_EQ(Fields(mask.map).portRes, Fields(raster.map).portRes);
  EXPECT_EQ(Fields(mask.map).portBounds, Fields(raster.map).portBounds);
  EXPECT_EQ(RowsOf(mask.map), kHoleAndNotchShape);
  for (uint32_t orientation : {1u, 4u}) {
    const ImageMap turned = ImageTurnedMap(image, fine, orientation, true);
    EXPECT_EQ(Fields(turned.map).portRes, Fields(raster.map).portRes) << orientation;
    EXPECT_EQ(RowsOf(turned.map), Turned(kHoleAndNotchShape, orientation)) << orientation;
    GiveBack(image, turned);
  }
  GiveBack(image, mask);
  GiveBack(image, raster);
}

TEST_F(ImageTest, AHighlightedAllBlackImageShowsGreyAndLeavesItsSurroundings) {
  const Rows blob{".##.", "####", ".##."};
  const RAMReference image = ImageOfRows(blob);
  ASSERT_NE(Flags(image) & ImageFields::kAllBlack, 0);
  // The half-grey pattern over the image's box, on a canvas of its own.
  const RAMReference grey = NewMapOf(16, 12, 2);
  const Box box{2 * 256, 3 * 256, 6 * 256, 6 * 256};
  Ask(grey, kFillBoxOperation, 0, HostWord(&box), 0xFF808080, 0x25);
  for (int v = 0; v < 12; ++v)
    for (int h = 0; h < 16; ++h) SetRaw(canvas, h, v, uint32_t((h * 3 + v) % 4));
  const Rows before = RowsOf(canvas);
  DrawTurned(image, {2 * 256, 3 * 256}, 0, true);
  for (int v = 0; v < 12; ++v)
    for (int h = 0; h < 16; ++h) {
      const bool black = h >= 2 && h < 6 && v >= 3 && v < 6 && blob[size_t(v - 3)][size_t(h - 2)] == '#';
      const uint32_t expected = black ? (3u ^ Raw(grey, h, v)) : uint32_t(before[size_t(v)][size_t(h)] == '.' ? 0 : before[size_t(v)][size_t(h)] - '0');
      ASSERT_EQ(Raw(canvas, h, v), expected) << h << "," << v;
    }
  Picture("image-grey");
}

TEST_F(ImageTest, EveryOrientationDrawsTheTurnedPictureWhereTheBoxesSay) {
  const Rows picture{"###.", "#...", "##.#"};
  const RAMReference image = ImageOfRows(picture, 1, {1, 2});
  const Dot at{8 * 256, 6 * 256};
  for (uint32_t orientation = 0; orientation < 8; ++orientation) {
    Ink(0);
    DrawTurned(image, at, orientation);
    Box src, dst;
    ImageBoundsBoxes(image, &at, orientation, &src, &dst);
    const Rows turned = Turned(picture, orientation);
    EXPECT_EQ(src, (Box{0, 0, int32_t(turned[0].size()) * 256, int32_t(turned.size()) * 256}));
    const Rows expected =
        Over(Rows(12, std::string(16, '.')), turned, dst.left / 256, dst.top / 256, turned);
    EXPECT_EQ(RowsOf(canvas), expected) << "orientation " << orientation;
    // The hit test finds the drawn shape, the dot taken from where it was drawn.
    for (int v = 0; v < 12; ++v)
      for (int h = 0; h < 16; ++h) {
        const Dot relative{h * 256 + 128 - at.h, v * 256 + 128 - at.v};
        EXPECT_EQ(Ask(image, kImageBoundsDotOperation, HostWord(&relative), 0, orientation) != 0, Raw(canvas, h, v) != 0)
            << "orientation " << orientation << " pixel " << h << "," << v;
      }
    Picture("image-orientation-" + std::to_string(orientation));
  }
}

TEST_F(ImageTest, AQuarterTurnMovesTheReferencePoint) {
  const RAMReference image = NewImage();
  ImageRecord r = ReadImageFields(image);
  r.imageSize = {10, 20};
  r.centerPt = {2, 3};
  WriteImageFields(image, r);
  const Dot origin{0, 0};
  Box src, dst;
  ImageBoundsBoxes(image, &origin, 4, &src, &dst);
  EXPECT_EQ(src, (Box{0, 0, 5120, 2560}));
  EXPECT_EQ(dst, (Box{-4352, -512, 5120 - 4352, 2560 - 512}));
  Box thickness;
  Ask(image, kThicknessOperation, HostWord(&thickness));
  EXPECT_EQ(thickness, (Box{512, 768, 2048, 4352}));
}

TEST_F(ImageTest, ATallEnoughBoxDrawsThePictureUnscaledOnItsMiddleLine) {
  const Rows picture{"##.", "###", "#.#"};
  const RAMReference image = ImageOfRows(picture, 1, {1, 1});
  const Box box{2 * 256, 1 * 256, 14 * 256, 11 * 256};  // middle line at pixel 6
  const struct {
    int32_t alignment;
    int left;
  } cases[] = {{0, 2}, {-1, 11}, {1, 7}};
  for (const auto& c : cases) {
    Ink(0);
    Ask(image, kDrawImageInBoxOperation, HostWord(&box), uint32_t(c.alignment));
    EXPECT_EQ(RowsOf(canvas), Over(Rows(12, std::string(16, '.')), picture, c.left, 5, picture)) << c.alignment;
  }
}

TEST_F(ImageTest, HitsOnARectangularImageAndOffItsShape) {
  const RAMReference rect = ImageOfRows({"#..#", "....", "#..#"});
  ASSERT_EQ(Flags(rect) & ImageFields::kRectImage, 0);
  const RAMReference solid = ImageOfRows({"####", "####"});
  const struct {
    RAMReference image;
    Dot dot;
    int32_t slop;
    bool hit;
  } cases[] = {
      {solid, {3 * 256 + 10, 1 * 256 + 200}, 0, true},
      {solid, {4 * 256 + 10, 0}, 0, false},         // outside the box
      {rect, {1 * 256 + 128, 1 * 256 + 128}, 0, false},  // transparent
      {rect, {128, 128}, 0, true},
      {rect, {1 * 256 + 64, 128}, 256, true},       // a black pixel within the slop
      {rect, {-100, 128}, 256, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Ask(c.image, kImageBoundsDotOperation, HostWord(&c.dot), uint32_t(c.slop), 0) != 0, c.hit)
        << c.dot.h << "," << c.dot.v << " slop " << c.slop;
}

TEST_F(ImageTest, TheChainIsCountedAndPickedFromAnyMember) {
  const RAMReference a = ImageOfRows({"#"}), b = ImageOfRows({"#"}), c = ImageOfRows({"#"});
  Ask(a, kSetNextImageOperation, b.Value());
  Ask(b, kSetPreviousImageOperation, a.Value());
  Ask(b, kSetNextImageOperation, c.Value());
  Ask(c, kSetPreviousImageOperation, b.Value());
  for (RAMReference member : {a, b, c}) {
    EXPECT_EQ(Ask(member, kCountOperation), 3u);
    EXPECT_TRUE(ImageAt(member, 0).IsNil());
    EXPECT_EQ(ImageAt(member, 3), LastImage(member));
    EXPECT_EQ(LastImage(member), c);
    EXPECT_EQ(FirstImage(member), a);
    EXPECT_TRUE(ImageAt(member, 4).IsNil());
  }
  EXPECT_EQ(RAMReference(Ask(b, kSharedSetOwnerOperation)), a);
  EXPECT_TRUE(RAMReference(Ask(a, kSharedSetOwnerOperation)).IsNil());
  EXPECT_EQ(RAMReference(Ask(a, kCorrespondingOwnedObjectOperation, b.Value())), b);
  const RAMReference lone = ImageOfRows({"#"});
  EXPECT_EQ(RAMReference(Ask(lone, kCorrespondingOwnedObjectOperation, c.Value())), nilObject);
}

TEST_F(ImageTest, ACopyOfAMemberOfAnIndexicalChainStandsAlone) {
  const RAMReference a = ImageOfRows({"#"}), b = ImageOfRows({"#"});
  const RAMReference toB = world.classes.World().NewIndexical(b), toA = world.classes.World().NewIndexical(a);
  Ask(a, kSetNextImageOperation, toB.Value());
  Ask(b, kSetPreviousImageOperation, toA.Value());
  for (RAMReference member : {a, b}) {
    const RAMReference copy = Object_CopyTransient(member);
    const ImageRecord r = ReadImageFields(copy);
    EXPECT_TRUE(r.nextImage.IsNil());
    EXPECT_TRUE(r.previousImage.IsNil());
  }
  // Plain links are copied as they are.
  const RAMReference c = ImageOfRows({"#"});
  Ask(c, kSetNextImageOperation, a.Value());
  EXPECT_EQ(ReadImageFields(Object_CopyTransient(c)).nextImage, a);
}

class ImageCacheTest : public ImageTest {
 protected:
  // The cached raster of the image (taken and given back at once).
  RAMReference Cached(RAMReference image, uint32_t subkey = kImageRasterSubkey) {
    const RAMReference e = PixelsFromCache(image, subkey, {256, 256});
    if (!e.IsNil()) Ask(iImageCache, kReleaseCacheEntryOperation, image.Value(), subkey, e.Value());
    return e;
  }
  // Overwrites the stored pixels without telling the cache.
  static void Scribble(RAMReference image) {
    std::vector<uint8_t> tail = Tail(image);
    for (uint8_t& byte : tail) byte = 0;
    SetTail(image, tail);
    SetImageFlags(image, 0, ImageFields::kPacked);
  }
};

TEST_F(ImageCacheTest, NothingIsCachedBeforeTheSystemIsFullyUp) {
  const RAMReference image = ImageOfRows(kHoleAndNotch);
  Ink();
  Draw(image, {0, 0});
  FullyUp();
  EXPECT_TRUE(Cached(image).IsNil());
  EXPECT_TRUE(Cached(image, kImageMaskSubkey).IsNil());
}

TEST_F(ImageCacheTest, ASecondDrawingUsesTheCachedRastersUntilTheImageChanges) {
  FullyUp();
  const RAMReference image = ImageOfRows(kHoleAndNotch);
  Ink();
  Draw(image, {0, 0});
  const Rows first = RowsOf(canvas);
  EXPECT_FALSE(Cached(image).IsNil());
  EXPECT_FALSE(Cached(image, kImageMaskSubkey).IsNil());
  Scribble(image);  // a second drawing that unpacked would draw nothing now
  Ink();
  Draw(image, {0, 0});
  EXPECT_EQ(RowsOf(canvas), first);
  // New content flushes the image's entries.
  Change(image, MapOfRows({"##", "##"}, 1), 1, {0, 0}, true);
  Ink(0);
  Draw(image, {0, 0});
  EXPECT_EQ(RowsOf(canvas, {0, 0, 3, 3}), (Rows{"33.", "33.", "..."}));
}

TEST_F(ImageCacheTest, AThumbnailFlushesTheImagesEntries) {
  FullyUp();
  const RAMReference image = ImageOfRows(kHoleAndNotch);
  Ink();
  Draw(image, {0, 0});
  ASSERT_FALSE(Cached(image).IsNil());
  ASSERT_FALSE(Cached(image, kImageMaskSubkey).IsNil());
  // The reduced screen replaces the content, so neither raster may stay.
  SetCurrentCanvas(screenCanvas);
  Ask(image, kShrinkImageOperation, 0);
  SetCurrentCanvas(canvas);
  EXPECT_TRUE(Cached(image).IsNil());
  EXPECT_TRUE(Cached(image, kImageMaskSubkey).IsNil());
}

TEST_F(ImageCacheTest, APurgedEntryIsRebuiltAndNoEntryStaysInUse) {
  FullyUp();
  const RAMReference image = ImageOfRows(kHoleAndNotch);
  Ink();
  Draw(image, {0, 0});
  const Rows drawn = RowsOf(canvas);
  // The cache lets an entry be purged only while it is not in use: after a
  // drawing both are free.
  for (uint32_t subkey : {kImageRasterSubkey, kImageMaskSubkey}) {
    const RAMReference e = Cached(image, subkey);
    ASSERT_FALSE(e.IsNil());
    EXPECT_NE(Ask(iImageCache, kPurgingOperation, e.Value()), 0u) << subkey;
    Object_Destroy(e);
  }
  EXPECT_TRUE(Cached(image).IsNil());
  Ink();
  Draw(image, {0, 0});
  EXPECT_EQ(RowsOf(canvas), drawn);
  EXPECT_FALSE(Cached(image).IsNil());
  EXPECT_FALSE(Cached(image, kImageMaskSubkey).IsNil());
}

}  // namespace
