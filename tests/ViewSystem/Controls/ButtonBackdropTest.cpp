// The button backdrop: the column of row borders it draws behind a set of
// buttons, in the square buttons' rhythm behind the square pressed border,
// cut at its content box, and ended where its rows could not advance.
#include "ViewSystem/Controls/ButtonBackdrop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsWorld.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "SystemNumbers.h"
#define TAVEL_GENERATED_HEADER "ButtonBackdrop.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t P = 256;

class ButtonBackdropTest : public ControlsWorld, public ::testing::Test {
 protected:
  ButtonBackdropTest() {
    // A border one pixel thick all round, of value 3.
    frame = BorderImageOfRows({"333", "3.3", "333"}, {1, 1, 2, 2});
  }
  ~ButtonBackdropTest() override { iSquareButtonBorderDown = nilObject; }

  RAMReference NewBackdrop(Box pixels, RAMReference rowImage, int32_t rowHeight, int32_t overlap) {
    const RAMReference b = PlaceView(screen, pixels, kButtonBackdropClass);
    // The box behind the rows fills with pixel value 0, so that only the
    // rows' lines show.
    WriteWordField(b, _Viewable_color_fixedOffset_, 0xFF000000);
    WriteReferenceField(b, _ButtonBackdrop_rowImage_fixedOffset_, rowImage);
    WriteWordField(b, _ButtonBackdrop_rowHeight_fixedOffset_, uint32_t(rowHeight * P));
    WriteWordField(b, _ButtonBackdrop_overlap_fixedOffset_, uint32_t(overlap * P));
    return b;
  }

  // What the rows must leave on the screen: each row's one-pixel outline,
  // nothing outside the content box.
  static Rows Expected(Box content, const std::vector<std::pair<int32_t, int32_t>>& rows, Box seen) {
    Rows out(size_t(seen.bottom - seen.top), std::string(size_t(seen.right - seen.left), '.'));
    for (const auto& [top, bottom] : rows)
      for (int32_t v = top; v < bottom; ++v)
        for (int32_t h = content.left; h < content.right; ++h) {
          const bool edge = v == top || v == bottom - 1 || h == content.left || h == content.right - 1;
          if (!edge || v < content.top || v >= content.bottom) continue;
          out[size_t(v - seen.top)][size_t(h - seen.left)] = '3';
        }
    return out;
  }

  RAMReference frame;
};

TEST_F(ButtonBackdropTest, RowsFollowTheSquareRhythmBehindTheSquarePressedBorderAndAreCutAtTheContentBox) {
  struct Case {
    const char* name;
    bool square;  // the row image is the square pressed border's indexical
    int32_t height, overlap;
    Box content;                                      // pixels
    std::vector<std::pair<int32_t, int32_t>> rows;    // pixel tops and bottoms
  } cases[] = {
      {"square rhythm",
       true,
       53,
       0,
       {20, 10, 80, 310},
       {{10, 61}, {61, 114}, {114, 167}, {167, 220}, {220, 272}, {272, 310}}},
      // The last row would be 2 pixels: it keeps room for its border above
      // and below (4 pixels), and the part below the content is clipped.
      {"last row kept tall enough",
       true,
       53,
       0,
       {100, 10, 160, 274},
       {{10, 61}, {61, 114}, {114, 167}, {167, 220}, {220, 272}, {272, 276}}},
      {"another image, overlapping rows",
       false,
       53,
       1,
       {180, 10, 240, 170},
       {{10, 63}, {62, 115}, {114, 167}, {166, 170}}},
      {"an overlap as large as the row", false, 20, 20, {260, 10, 320, 170}, {{10, 30}}},
  };
  // Each case stands in a column of the screen of its own.
  for (const Case& k : cases) {
    iSquareButtonBorderDown = k.square ? frame : nilObject;
    const RAMReference b = NewBackdrop(k.content, frame, k.height, k.overlap);
    const std::vector<Box> rows = ButtonBackdrop_Rows(b);
    ASSERT_EQ(rows.size(), k.rows.size()) << k.name;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].top, k.rows[i].first * P) << k.name << " row " << i + 1;
      EXPECT_EQ(rows[i].bottom, k.rows[i].second * P) << k.name << " row " << i + 1;
      EXPECT_EQ(rows[i].left, k.content.left * P) << k.name;
      EXPECT_EQ(rows[i].right, k.content.right * P) << k.name;
    }
    RedrawAll();
    Picture(std::string("ButtonBackdrop ") + k.name, screenCanvas);
    const Box seen{k.content.left - 2, k.content.top - 2, k.content.right + 2, k.content.bottom + 4};
    EXPECT_EQ(Drawn(seen), Expected(k.content, k.rows, seen)) << k.name;
  }
}

TEST_F(ButtonBackdropTest, ABackdropWithoutARowImageDrawsNoRows) {
  const RAMReference b = NewBackdrop({100, 10, 160, 100}, nilObject, 53, 0);
  EXPECT_TRUE(ButtonBackdrop_Rows(b).empty());
  RedrawAll();
  const Box seen{98, 8, 162, 102};
  EXPECT_EQ(Drawn(seen), Expected({100, 10, 160, 100}, {}, seen));
}

}  // namespace
