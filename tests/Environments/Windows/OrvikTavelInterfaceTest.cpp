// The host interface the simulator exports: one object, coordinates in the
// caller's zoomed units, the pen fed through it, and the screen drawn with
// the caller's origin.
#include "Environments/Windows/OrvikTavelInterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "HeadlessTavelsim.h"
#include "Platform/Host/HostEventLoop.h"
#include "Runtime/System/System.h"
#include "SimulatorWorld.h"

namespace {

TEST(OrvikTavelInterfaceTest, TavelsimExportsTheInterfaceAndItIsOneObject) {
  OrvikTavelInterface* first = nullptr;
  OrvikTavelInterface* second = nullptr;
  EXPECT_EQ(Windows_GetInterface(&first), 1);
  EXPECT_EQ(Windows_GetInterface(&second), 1);
  EXPECT_EQ(first, second);
  // Two pointers both left null would also compare equal, so the address of the one object is
  // checked as well.
  EXPECT_EQ(first, &TheOrvikTavelInterface());
  // Package code finds it by name in the program.
  const std::string command = std::string(TAVEL_NM) + " -D " + TAVEL_BIN_DIR + "/Tavelsim";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string symbols;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) symbols.append(buffer, n);
  pclose(pipe);
  // nm writes T before a global symbol defined in the text section, so a mere undefined reference
  // (U) does not match, nor does a mangled C++ name, which would start with other characters.
  EXPECT_NE(symbols.find(" T Windows_GetInterface"), std::string::npos);
}

class OrvikTavelInterfaceWorldTest : public ::testing::Test {
 protected:
  // The interface is one object for the whole process, so its state is reset on both sides of each
  // test. The world member is already built when this body runs.
  OrvikTavelInterfaceWorldTest() {
    ResetInterfaceState();
    PowerOnSimulatedDevice();
  }
  ~OrvikTavelInterfaceWorldTest() override { ResetInterfaceState(); }

  SimulatorWorld world;
  OrvikTavelInterface& face = TheOrvikTavelInterface();
};

std::vector<std::pair<int32_t, int32_t>> gPresses;
// Notes where a press arrived and answers nil in place of an input object. A plain function cannot
// capture a test's variables, hence the global list.
RAMReference RecordPress(int32_t h, int32_t v, bool, bool) {
  gPresses.push_back({h, v});
  return nilObject;
}

TEST_F(OrvikTavelInterfaceWorldTest, ThePenComesInDividedByTheZoomAndCutTowardZero) {
  SetPenInputFactory(&RecordPress);
  EXPECT_EQ(face.SetZoom(2.0f), 2.0f);
  // At zoom 2, 201 becomes 100.5 and is cut to 100; -1 becomes -0.5 and is cut to 0, where
  // rounding down would give -1; 2000 becomes 1000 and is held at 479.
  struct Row {
    int32_t x, y, penX, penY;
  } rows[] = {{201, 101, 100, 50}, {-1, 3, 0, 1}, {2000, 20, 479, 10}};
  for (const Row& row : rows) {
    gPresses.clear();
    face.MouseDown(nullptr, row.x, row.y, Host::kLeftButtonFlag);
    EXPECT_EQ(gPresses, (std::vector<std::pair<int32_t, int32_t>>{{row.penX, row.penY}})) << row.x << ", " << row.y;
    EXPECT_TRUE(LivePen().down);
    EXPECT_EQ(LivePen().x, row.penX) << row.x << ", " << row.y;
    EXPECT_EQ(LivePen().y, row.penY) << row.x << ", " << row.y;
    // Four host units are two pen units at zoom 2. Only y is compared: x stays held at 479 in the
    // last row, and in the second goes from 0 to 1 (3 / 2).
    face.MouseMove(nullptr, row.x + 4, row.y + 4, Host::kLeftButtonFlag);
    EXPECT_EQ(LivePen().y, row.penY + 2);
    face.MouseUp(nullptr, row.x, row.y, 0);
    EXPECT_FALSE(LivePen().down);
  }
  SetPenInputFactory(nullptr);
  int32_t x = 7, y = -7;
  // The zoom is still 2, so 7 gives 3 and -7 gives -3, not -4.
  EXPECT_EQ(face.ScalePointInPlace(&x, &y), 0u);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, -3);
}

TEST_F(OrvikTavelInterfaceWorldTest, ADotGoesOutAndComesBackWithinAPixel) {
  for (float zoom : {1.0f, 2.0f}) {
    face.SetZoom(zoom);
    // A pixel is 256 dots, so 100 * 256 + 77 lies 77 dots into pixel 100. Host points are whole
    // numbers and may lose such a fraction, which is why the way back is allowed to be off by up
    // to 256.
    for (int32_t dot : {0, 256, 100 * 256 + 77, 300 * 256 + 255}) {
      int32_t x = 0, y = 0, h = 0, v = 0;
      face.DotToHostPoint(dot, dot / 2, &x, &y);
      face.HostPointToDot(x, y, &h, &v);
      EXPECT_LE(std::abs(h - dot), 256) << zoom << " " << dot;
      EXPECT_LE(std::abs(v - dot / 2), 256) << zoom << " " << dot;
    }
  }
}

TEST_F(OrvikTavelInterfaceWorldTest, TheEntriesReportOnTheSimulatorsOwnThreadAndDoNothing) {
  // Outside a run no thread is the simulator's: the entries enter and leave.
  const int32_t before = NestingCount();
  // What EnterOS answers is handed back to LeaveOS, and the two must be paired for the count to
  // return to its start.
  const uintptr_t previous = face.EnterOS(0x1000);
  EXPECT_EQ(NestingCount(), before + 1);
  face.LeaveOS(previous);
  EXPECT_EQ(NestingCount(), before);
}

using namespace headless_tavelsim;

// The starting values differ from the expected ones (0 and 0x2000), so a run that never reached
// the callback cannot pass.
struct Seen {
  Pixels before, after;
  int32_t nestingInside = -1;
  uint32_t enterAnswer = 0;
};
Seen gSeen;

void MoveTheScreenByTheOrigin() {
  OrvikTavelInterface& face = TheOrvikTavelInterface();
  gSeen.before = WindowPixels(MainWindow());
  // On the simulator's own thread the entries only report.
  const int32_t nesting = NestingCount();
  gSeen.enterAnswer = uint32_t(face.EnterOS(0x2000));
  gSeen.nestingInside = NestingCount() - nesting;
  face.LeaveOS(0x2000);
  // At zoom 1 a screen column is one window column wide, so the origin of 10 shifts the picture by
  // exactly ten columns.
  face.SetZoom(1.0f);
  face.SetScreenOriginX(10);
  // The redraw has to come before the second picture is taken, and Quit after it.
  face.Refresh(nullptr);
  gSeen.after = WindowPixels(MainWindow());
  face.Quit();
}

class OrvikTavelInterfaceScreenTest : public headless_tavelsim::Folder, public ::testing::Test {};

TEST_F(OrvikTavelInterfaceScreenTest, WithAnOriginOf10ScreenColumn10IsDrawnAtWindowColumn0) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build has no host window";
  gSeen = {};
  const TavelsimStart start = headless_tavelsim::HeadlessStart(dir, &MoveTheScreenByTheOrigin);
  ASSERT_EQ(RunTavelsim(start), 0);
  EXPECT_EQ(gSeen.enterAnswer, 0x2000u);
  EXPECT_EQ(gSeen.nestingInside, 0);
  // The loop below indexes both pictures without checks, so their sizes are asserted first.
  ASSERT_EQ(gSeen.before.size(), size_t(kWindowWidth * kWindowHeight));
  ASSERT_EQ(gSeen.after.size(), gSeen.before.size());
  size_t differing = 0, dark = 0;
  // The last ten window columns are left out: the earlier picture has no column ten further right
  // to compare them with.
  for (int32_t row = 0; row < kWindowHeight; ++row)
    for (int32_t column = 0; column + 10 < kWindowWidth; ++column) {
      const uint32_t was = gSeen.before[size_t(row * kWindowWidth + column + 10)];
      differing += gSeen.after[size_t(row * kWindowWidth + column)] != was;
      dark += was != kWhite;
    }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(dark, 100u);  // the comparison saw a drawn screen, not a blank one
  Picture("tavelsim-interface-origin", gSeen.after);
}

}  // namespace
