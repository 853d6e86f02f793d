// Border lines drawn on a 2-bit map: the frame lies around the inside box,
// as thick as the line says, in the plain or the highlighted colour; the
// thickness is the same on every side; a thickness outside a quarter pixel
// to ten pixels is still drawn and noted in the log; the shadow strips
// every border has lie beside the line's outer edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Graphics/BorderImage.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/PixelWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/ViewFramework/Border.h"
#include "ViewSystem/ViewFramework/BorderLine.h"

#define TAVEL_GENERATED_HEADER "BorderLine.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BorderLine.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using Rows = std::vector<std::string>;

// Colour words count darkness: all ones is black.
constexpr uint32_t kBlack = 0xFFFFFFFF, kWhite = 0xFF000000, kLightGrey = 0xFF555555;

class BorderLineTest : public PixelWorld, public ::testing::Test {
 protected:
  BorderLineTest() : PixelWorld(0x40000) {
    InstallBorderRoutines();
    InstallBorderLineRoutines();
    world.classes.DefineClass(kBorderClass, {.precedence = {1}, .operations = EntriesOf(BorderOperations())});
    world.classes.DefineClass(kBorderLineClass, {.precedence = {1, kBorderClass.Value()},
                                                 .operations = EntriesOf(BorderLineOperations())});
    world.SetFixedWords(kBorderClass, 0);
    world.SetFixedWords(kBorderLineClass, _BorderLine_thickness_fixedOffset_ / 4 + 1);
    map = NewMapOf(12, 10, 2);
    SetCurrentCanvas(map);
    SetCurrentClip(nilObject);
    ClearDebugLog();
  }
  ~BorderLineTest() { SetCurrentCanvas(nilObject); }

  static RAMReference NewLine(int32_t thickness, uint32_t colour = kBlack, uint32_t highlighted = kLightGrey) {
    RAMReference line = Object_NewNear(kBorderLineClass, transientCluster, 0);
    WriteWordField(line, _BorderLine_borderColor_fixedOffset_, colour);
    WriteWordField(line, _BorderLine_borderColorHighlighted_fixedOffset_, highlighted);
    WriteWordField(line, _BorderLine_thickness_fixedOffset_, uint32_t(thickness));
    return line;
  }
  // How dark raster pixel (h, v) is: 0 white to 3 black.
  uint32_t Ink(int32_t h, int32_t v) const { return Raw(map, h, v); }
  // The map's pixels as rows ('.' white, digits how dark).
  Rows Drawn() const {
    Rows rows;
    for (int32_t v = 0; v < 10; ++v) {
      std::string row;
      for (int32_t h = 0; h < 12; ++h) {
        const uint32_t p = Ink(h, v);
        row += p == 0 ? '.' : char('0' + p);
      }
      rows.push_back(row);
    }
    return rows;
  }

  // Pixels 4 to 8 across, 3 to 6 down.
  static constexpr Box kInside{4 * 256, 3 * 256, 8 * 256, 6 * 256};
  RAMReference map;
};

TEST_F(BorderLineTest, FrameLiesAroundTheInsideBoxInItsColourAndThickness) {
  struct Case {
    const char* name;
    int32_t thickness;
    bool highlighted;
    Rows picture;
  };
  const Case cases[] = {
      {"one pixel, plain", 256, false,
       {"............", "............", "...333333...", "...3....3...", "...3....3...", "...3....3...",
        "...333333...", "............", "............", "............"}},
      {"one pixel, highlighted", 256, true,
       {"............", "............", "...111111...", "...1....1...", "...1....1...", "...1....1...",
        "...111111...", "............", "............", "............"}},
      {"two pixels, plain", 512, false,
       {"............", "..33333333..", "..33333333..", "..33....33..", "..33....33..", "..33....33..",
        "..33333333..", "..33333333..", "............", "............"}},
  };
  for (const Case& c : cases) {
    Box all{0, 0, 12 * 256, 10 * 256};
    Ask(map, kFillBoxOperation, nilObject.Value(), HostWord(&all), kWhite, 0);
    RAMReference line = NewLine(c.thickness);
    Ask(line, kDrawBorderOperation, HostWord(&kInside), c.highlighted ? 1 : 0);
    EXPECT_EQ(Drawn(), c.picture) << c.name;
    Picture(std::string("BorderLine ") + c.name, map);
    EXPECT_FALSE(DebugLogContains("has a bad thickness")) << c.name;
  }
}

TEST_F(BorderLineTest, ThicknessIsTheSameOnEverySide) {
  RAMReference line = NewLine(768);
  Box box{1, 2, 3, 4};
  Ask(line, kBorderThicknessOperation, HostWord(&box));
  EXPECT_EQ(box, (Box{768, 768, 768, 768}));
  // Every border's opaque thickness is its whole thickness.
  Box opaque{1, 2, 3, 4};
  Ask(line, kBorderOpaqueThicknessOperation, HostWord(&opaque));
  EXPECT_EQ(opaque, box);
}

TEST_F(BorderLineTest, BadThicknessIsDrawnAndNoted) {
  struct Case {
    int32_t thickness;
    bool bad;
  };
  const Case cases[] = {{63, true}, {64, false}, {2560, false}, {2561, true}, {-256, true}};
  for (const Case& c : cases) {
    ClearDebugLog();
    RAMReference line = NewLine(c.thickness);
    Ask(line, kDrawBorderOperation, HostWord(&kInside), 0);
    EXPECT_EQ(DebugLogContains("has a bad thickness"), c.bad && kSimulatorBuild) << c.thickness;
  }
  // Ten pixels and a bit is drawn as given: the whole map is covered.
  Box all{0, 0, 12 * 256, 10 * 256};
  Ask(map, kFillBoxOperation, nilObject.Value(), HostWord(&all), kWhite, 0);
  Ask(NewLine(2561), kDrawBorderOperation, HostWord(&kInside), 0);
  EXPECT_EQ(Ink(0, 0), 3u);
  EXPECT_EQ(Ink(11, 9), 3u);
  EXPECT_EQ(Ink(5, 4), 0u);
}

TEST_F(BorderLineTest, ShadowStripsLieBesideTheOuterEdge) {
  Box all{0, 0, 12 * 256, 10 * 256};
  Ask(map, kFillBoxOperation, nilObject.Value(), HostWord(&all), kWhite, 0);
  RAMReference line = NewLine(256);
  const Dot offset{512, 512};
  Ask(line, kDrawBorderShadowOperation, HostWord(&kInside), HostWord(&offset), kBlack);
  Ask(line, kDrawBorderOperation, HostWord(&kInside), 0);
  const Rows picture{"............", "............", "...333333...", "...3....3...", "...3....333.",
                     "...3....333.", "...33333333.", ".....333333.", ".....333333.", "............"};
  EXPECT_EQ(Drawn(), picture);
  Picture("BorderLine shadow", map);
}

}  // namespace
