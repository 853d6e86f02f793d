// A date chooser in the running Tavelsim, end to end: an editable chooser
// of February 2015 on the screen view is tapped on the 14th through the
// window's mouse (pen, input queue, user actor, hit test, tool, Touch,
// TrackDay). The 14th becomes its date and, redrawn, its cell is the one
// inverted; nothing outside the chooser moved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "HeadlessTavelsim.h"
#include "Platform/Host/HostWindow.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/Controls/DateChooser.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DateChooser.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

namespace fs = std::filesystem;
using namespace headless_tavelsim;

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

Pixels WindowPixels() { return headless_tavelsim::WindowPixels(MainWindow()); }

struct Seen {
  Pixels drawn, after;
  Box content{};
  int32_t first = 0, date = 0;
  uint32_t firstIndex = 0;
};
Seen gSeen;
RAMReference gChooser;

// The grid of a chooser without styles or arrows: 8-pixel bands, 12
// pixels in from each side.
Box Grid(const Box& cb) { return {cb.left + 3072, cb.top + 2048, cb.right - 3072, cb.bottom - 2048}; }

void PutTheChooserOnTheScreenAndTapTheFourteenth() {
  {
    SimulatorEntry entry(true);
    const NewViewableParameters at{iScreen.Value(), {Px(0), Px(0)}};
    gChooser = Object_NewTransient(kDateChooserClass, HostWord(&at));
    Viewable_SetContentSize(gChooser, {Px(140), Px(160)});
    WriteByteField(gChooser, _DateChooser_chooserFlags_fixedOffset_, kChooserEditableBit | kChooserDrawYearBit);
    WriteWordField(gChooser, _Viewable_color_fixedOffset_, kWhiteColour);
    DateIntegers first{1, 2, 2015, 0};
    gSeen.first = PackDate(first);
    WriteWordField(gChooser, _DateChooser_date_fixedOffset_, uint32_t(gSeen.first + 2));
    DateIntegers unpacked{};
    UnpackDate(gSeen.first, unpacked);
    gSeen.firstIndex = DayOfWeekToWeekDisplayIndex(unpacked.dayOfWeek);
    ObjectMethod(gChooser.Value(), operation_DirtyShow);
    Viewable_ContentBox(gChooser, &gSeen.content);
  }
  HandleInputs();
  gSeen.drawn = WindowPixels();
  const Box g = Grid(gSeen.content);
  const uint32_t rows = IntersectedWeeks(28, gSeen.firstIndex), cell = 13 + gSeen.firstIndex;
  const int32_t w = (g.right - g.left) / 7, h = (g.bottom - g.top) / int32_t(rows);
  // The screen's row r is the window's r + 1.
  const int32_t x = (g.left + int32_t(cell % 7) * w + w / 2) / 256, y = (g.top + int32_t(cell / 7) * h + h / 2) / 256 + 1;
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, x, y, 0});
  WindowButtonDown(x, y, Host::kLeftButtonFlag);
  HandleInputs();
  {
    SimulatorEntry entry(true);
    gSeen.date = int32_t(ReadWordField(gChooser, _DateChooser_date_fixedOffset_));
  }
  gSeen.after = WindowPixels();
  MainLoop()->Post({Host::MessageKind::kClose});
}

class TavelsimDateChooserTest : public headless_tavelsim::Folder, public ::testing::Test {
 protected:
  TavelsimDateChooserTest() { gSeen = {}; }
  ~TavelsimDateChooserTest() override { gChooser = nilObject; }
};

TEST_F(TavelsimDateChooserTest, ATapOnTheFourteenthChoosesItAndInvertsItsCell) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  fs::remove_all(dir / "registry");
  const TavelsimStart start = headless_tavelsim::HeadlessStart(dir, &PutTheChooserOnTheScreenAndTapTheFourteenth);
  ASSERT_EQ(RunTavelsim(start), 0);
  Picture("tavelsim-date-chooser-14th", gSeen.after);
  EXPECT_EQ(gSeen.date, gSeen.first + 13);
  ASSERT_EQ(gSeen.after.size(), size_t(480 * 320));
  const Box g = Grid(gSeen.content);
  const uint32_t rows = IntersectedWeeks(28, gSeen.firstIndex);
  const int32_t w = (g.right - g.left) / 7, h = (g.bottom - g.top) / int32_t(rows);
  // The inside of a day's cell (a pixel in from its lines), in the window.
  auto blackIn = [&](uint32_t cell) {
    const int32_t left = (g.left + int32_t(cell % 7) * w) / 256 + 2, top = (g.top + int32_t(cell / 7) * h) / 256 + 2;
    const int32_t right = (g.left + int32_t(cell % 7 + 1) * w) / 256 - 1,
                  bottom = (g.top + int32_t(cell / 7 + 1) * h) / 256 - 1;
    size_t black = 0, all = 0;
    for (int32_t v = top; v < bottom; ++v)
      for (int32_t x = left; x < right; ++x, ++all) black += gSeen.after[size_t(v + 1) * 480 + size_t(x)] == 0;
    return std::pair{black, all};
  };
  const auto [marked, markedAll] = blackIn(13 + gSeen.firstIndex);
  EXPECT_GT(marked * 4, markedAll * 3) << "the 14th's cell is inverted";
  const auto [third, thirdAll] = blackIn(2 + gSeen.firstIndex);
  EXPECT_LT(third * 2, thirdAll) << "the 3rd's is not any more";
  // Outside the chooser nothing moved.
  size_t elsewhere = 0;
  for (int32_t v = 0; v < 319; ++v)
    for (int32_t x = 0; x < 480; ++x) {
      if (x >= gSeen.content.left / 256 - 2 && x < gSeen.content.right / 256 + 2 &&
          v >= gSeen.content.top / 256 - 2 && v < gSeen.content.bottom / 256 + 2)
        continue;
      const size_t at = size_t(v + 1) * 480 + size_t(x);
      elsewhere += gSeen.after[at] != gSeen.drawn[at];
    }
  EXPECT_EQ(elsewhere, 0u);
}

}  // namespace
