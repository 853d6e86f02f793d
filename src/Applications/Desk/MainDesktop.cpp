/*
 * Draws the desk's surface as an ordered list of plain fills. Draw takes the current canvas and
 * clip, MainDesktop_Surface gathers the fields, the desk's colour and the pixel size into one
 * record, and MainDesktopFills turns that record into boxes without touching an object.
 * DrawDeskFill then makes them one at a time in list order, which matters because some boxes
 * overlap. CalcOpaqueBox leaves out the slant, so it must read the same slantCount as the drawing
 * does.
 */
#include "Applications/Desk/MainDesktop.h"

#include "SystemNumbers.h"

#include "Applications/Desk/DeskCodeWords.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"

#define TAVEL_GENERATED_HEADER "MainDesktop.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "MainDesktop.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kMainDesktopClass == MainDesktop_);

namespace {

constexpr int32_t kRow = 256;           // one row of the slant
constexpr int32_t kEdge = 512;          // the white edge at each end of a row
constexpr int32_t kRim = 256;           // the black rim inside the left edge
// One more than three rows of 256, so a row exactly 768 below the top still counts as near it. At
// most three rows can be that near, one for each of the black, grey and white below.
constexpr int32_t kDeepRow = 769;       // rows this far below the top show the desk
constexpr int32_t kBandGap = 1536;      // from the front edge to the white band
constexpr int32_t kBandHeight = 256;
constexpr int32_t kDeskColourPart = 1;

}  // namespace

std::vector<DeskFill> MainDesktopFills(const DeskSurface& s) {
  std::vector<DeskFill> fills;
  const Box& c = s.content;
  // This fill comes first because the lowest slant row starts at the same top and is painted over
  // it.
  fills.push_back({{c.left, c.top + s.slantCount, c.right, c.bottom}, s.deskColour});
  uint32_t nearRows = 0;
  int32_t inset = 0;
  // Rows go upwards from the foot of the slant, each 256 further in at both ends. With slantCount
  // 1280 they start 1280, 1024, 768, 512 and 256 below the top, with insets 0 to 1024; the first
  // two are deep, the last three black, grey and white. A slantCount of 0 or less makes no rows.
  for (int32_t y = c.top + s.slantCount; y > c.top; y -= kRow, inset += kRow) {
    const int32_t left = c.left + inset, right = c.right - inset;
    const bool deep = y - c.top >= kDeepRow;
    fills.push_back({{left, y, left + kEdge, y + kRow}, kDeskWhite});
    // In a deep row with left at 256, the white edge runs from 256 to 768, the black rim to 1024,
    // and the desk's colour from there to the right edge's white. The right end has no rim.
    int32_t middle = left + kEdge;
    if (deep) {
      fills.push_back({{middle, y, middle + kRim, y + kRow}, kDeskBlack});
      middle += kRim;
    }
    uint32_t colour = s.deskColour;
    if (!deep) {
      // Nearest the top: the first such row black, the next grey, then white.
      colour = nearRows == 0 ? kDeskBlack : nearRows == 1 ? kDeskLightGrey : kDeskWhite;
      ++nearRows;
    }
    fills.push_back({{middle, y, right - kEdge, y + kRow}, colour});
    fills.push_back({{right - kEdge, y, right, y + kRow}, kDeskWhite});
  }
  const int32_t front = c.bottom - s.frontOffset;
  // One-pixel squares every second pixel while a square ends within the
  // content: the box from the first square's left to the last one's right.
  if (s.pixelWidth > 0 && c.left + s.pixelWidth <= c.right) {
    // The test above keeps the division from a zero divisor and makes sure of at least one square.
    // With a width of 2048 and pixels of 256 there are 1792 / 512 + 1 = 4 squares, starting at 0,
    // 512, 1024 and 1536, and the box ends at 7 * 256 = 1792.
    const int32_t squares = (c.right - c.left - s.pixelWidth) / (2 * s.pixelWidth) + 1;
    const int32_t end = c.left + (2 * (squares - 1) + 1) * s.pixelWidth;
    // The line is two pixels high, one on each side of the front edge.
    fills.push_back({{c.left, front - s.pixelHeight, end, front + s.pixelHeight}, kDeskBlack, true});
  }
  const int32_t band = front + kBandGap;
  fills.push_back({{c.left, band, c.right, band + kBandHeight}, kDeskWhite});
  // The shadow begins where the white band ends. A thickness of 0 gives an empty box, which
  // DrawDeskFill passes over.
  fills.push_back({{c.left, band + kBandHeight, c.right, band + kBandHeight + s.shadowThickness}, s.shadowColour});
  return fills;
}

DeskSurface MainDesktop_Surface(RAMReference self) {
  DeskSurface s;
  Viewable_ContentBox(self, &s.content);
  s.slantCount = int32_t(ReadWordField(self, _MainDesktop_slantCount_fixedOffset_));
  s.frontOffset = int32_t(ReadWordField(self, _MainDesktop_frontOffset_fixedOffset_));
  s.shadowThickness = int32_t(ReadWordField(self, _MainDesktop_shadowThickness_fixedOffset_));
  s.shadowColour = ReadWordField(self, _MainDesktop_shadowColor_fixedOffset_);
  s.deskColour = uint32_t(ObjectMethod(self.Value(), operation_PartColor, Arguments(uint32_t(kDeskColourPart))));
  const RAMReference canvas = CurrentCanvas();
  if (!canvas.IsNil()) {
    // The size starts at 256 and only positive answers are taken over, so the record's pixel size
    // stays above zero whatever the canvas answers.
    PixelDot size{256, 256};
    ObjectMethod(canvas.Value(), kPixelSizeOperation, Arguments(&size));
    if (size.h > 0) s.pixelWidth = size.h;
    if (size.v > 0) s.pixelHeight = size.v;
  }
  return s;
}

void MainDesktop_Draw(RAMReference self) {
  const RAMReference canvas = CurrentCanvas();
  // Without a canvas there is nothing to draw on, so the surface is not even gathered.
  if (canvas.IsNil()) return;
  const DeskSurface surface = MainDesktop_Surface(self);
  const RAMReference clip = CurrentClip();
  for (const DeskFill& fill : MainDesktopFills(surface)) DrawDeskFill(canvas, clip, fill);
}

void DrawDeskFill(RAMReference map, RAMReference clip, const DeskFill& fill) {
  // Steep slants or narrow content can turn a row's middle box inside out; such boxes and empty
  // ones are dropped here, so MainDesktopFills need not test for them.
  if (fill.box.left >= fill.box.right || fill.box.top >= fill.box.bottom) return;
  if (fill.alternateColumns)
    FillAlternateColumns(map, clip, &fill.box, fill.colour, kDeskFillMode);
  else
    FillBox(map, clip, &fill.box, fill.colour, kDeskFillMode);
}

void MainDesktop_CalcOpaqueBox(RAMReference self, Box* box) {
  Viewable_ContentBox(self, box);
  // The slant's rows step in at both ends and leave the corners uncovered, so only the part below
  // it hides what lies behind.
  box->top += int32_t(ReadWordField(self, _MainDesktop_slantCount_fixedOffset_));
}

namespace {

using namespace graphics_routines;

constexpr GraphicsRoutine kOperations[] = {
    {operation_Draw.Value(), MainDesktopCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MainDesktop_Draw(Ref(s));
       return 0;
     }},
    {operation_CalcOpaqueBox.Value(), MainDesktopCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       MainDesktop_CalcOpaqueBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"MainDesktop_Draw", MainDesktopCode(0)},
    {"MainDesktop_CalcOpaqueBox", MainDesktopCode(1)},
};

}  // namespace

std::span<const SystemMethod> MainDesktopOperations() { return kMethods; }

void EnterMainDesktopRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
