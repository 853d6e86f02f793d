#include "ViewSystem/ListViews/GridViewTitles.h"

#include <algorithm>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "GridView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace grid_view_flags;

constexpr int32_t kPixel = 256;
// Below the title line's ascent and descent: a pixel and three quarters.
constexpr int32_t kTitleMargin = 768;
constexpr uint32_t kGrayBackgroundColour = 0xFF333333, kDitheredFill = 0x20;
constexpr uint32_t kTitleLineColour = 0xFFFFFFFF;
// A column whose flags have it shows its title (and cells) centred.
constexpr uint32_t kCentredColumn = 0x010;
constexpr char16_t kLineFeed = 0x0A, kPluralS = u's';

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
bool Flag(RAMReference self, uint32_t mask) { return (ReadWordField(self, _GridView_flags_fixedOffset_) & mask) != 0; }
bool Empty(const Box& b) { return b.right <= b.left || b.bottom <= b.top; }
Box Intersection(const Box& a, const Box& b) {
  return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
bool Contains(const Box& b, const Dot& d) { return d.h >= b.left && d.h < b.right && d.v >= b.top && d.v < b.bottom; }

RAMReference TitleStyle(RAMReference self) { return RAMReference(Ask(self, operation_TitleTextStyle)); }
int32_t Height(RAMReference self) { return int32_t(Ask(self, operation_ColumnTitleHeight)); }
uint32_t ColumnCount(RAMReference self) { return Ask(self, operation_ColumnCount); }

std::vector<std::u16string> Lines(const std::u16string& text) {
  std::vector<std::u16string> lines(1);
  for (const char16_t c : text) {
    if (c == kLineFeed)
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

void Fill(const Box& box, uint32_t colour, uint32_t mode) {
  const RAMReference canvas = CurrentCanvas();
  if (canvas.IsNil() || Empty(box)) return;
  ObjectMethod(canvas.Value(), kFillBoxOperation, Arguments(CurrentClip().Value(), HostWord(&box), colour, mode));
}

// A text made here for one drawing, given back afterwards.
void GiveBack(RAMReference object) {
  if (Exists(object) && !Object_IsEphemeral(object)) Object_Destroy(object);
}

void PaintLine(const std::u16string& characters, const Box& box, RAMReference style) {
  if (characters.empty()) return;
  int32_t ascent = 0, descent = 0, height = 0;
  TextStyle_LineMetrics(style, &ascent, &descent, &height);
  const int16_t alignment = int16_t(Ask(style, operation_Alignment) & 0xFFFF);
  int32_t h = 0;
  switch (alignment) {
    case kLeftAlignment: h = box.left; break;
    case kRightAlignment: h = box.right; break;
    case kCenterAlignment: h = (box.left + box.right) / 2; break;
    // Any other alignment places the title as a left-aligned one.
    default: h = box.left; break;
  }
  const Dot at{h, (box.top + box.bottom + ascent - descent) / 2};
  const RAMReference text = NewTextOfCharacters(characters);
  if (text.IsNil()) return;
  try {
    PaintText(text, &at, style);
  } catch (...) {
    GiveBack(text);
    throw;
  }
  GiveBack(text);
}

// A column's number spelled as letters or as a numeral, in the box by the
// style's alignment.
void PaintNumberInBox(IntrinsicNumber spelling, uint32_t n, const Box& box, RAMReference style) {
  const RAMReference text{uint32_t(Intrinsic(spelling, n))};
  if (!Exists(text)) return;
  const int16_t alignment = int16_t(Ask(style, operation_Alignment) & 0xFFFF);
  try {
    Intrinsic(intrinsic_PaintTextInBox, text.Value(), Arguments(HostWord(&box), style.Value(), uint32_t(int32_t(alignment))));
  } catch (...) {
    GiveBack(text);
    throw;
  }
  GiveBack(text);
}

}  // namespace

int32_t GridView_ColumnTitleHeight(RAMReference self) {
  if (!Flag(self, kShowColumnTitles)) return 0;
  const RAMReference style = TitleStyle(self);
  if (!Exists(style)) return kPixel + kTitleMargin;
  int32_t ascent = 0, descent = 0, height = 0;
  TextStyle_LineMetrics(style, &ascent, &descent, &height);
  return ascent + descent + kPixel + kTitleMargin;
}

Box GridView_ColumnTitlesBounds(RAMReference self, bool forDrawing) {
  if (!Flag(self, kShowColumnTitles)) return Box{};
  Box box{};
  Viewable_ContentBox(self, &box);
  box.bottom = box.top + Height(self);
  if (forDrawing) box.bottom -= kPixel;
  return box;
}

bool GridView_ColumnTitleBounds(RAMReference self, uint32_t column, Box* box, bool forDrawing) {
  *box = Box{};
  if (!Flag(self, kShowColumnTitles) || column == 0 || column > ColumnCount(self)) return false;
  const Box band = GridView_ColumnTitlesBounds(self, forDrawing);
  const int32_t left = band.left + int32_t(Ask(self, operation_ColumnOffset, Arguments(column))) - ScrollOffsetOf(self).h;
  Box b{left, band.top, left + int32_t(Ask(self, operation_ColumnWidth, Arguments(column))), band.bottom};
  // A column line takes the last pixel of the title box left of it too.
  if (forDrawing && Flag(self, kShowColumnLines)) b.right -= kPixel;
  const Box clipped = Intersection(b, band);
  if (Empty(clipped)) return false;
  *box = clipped;
  return true;
}

uint32_t GridView_InsideColumnTitle(RAMReference self, const Dot& dot) {
  const uint32_t n = ColumnCount(self);
  Box box{};
  for (uint32_t c = 1; c <= n; ++c)
    if (GridView_ColumnTitleBounds(self, c, &box, false) && Contains(box, dot)) return c;
  return 0;
}

RAMReference GridView_ColumnTitle(RAMReference self, uint32_t column) {
  const RAMReference titles = ReadReferenceField(self, _GridView_columnTitles_fixedOffset_);
  if (!Exists(titles) || column == 0) return nilObject;
  const std::vector<std::u16string> lines = Lines(TextCharacters(titles));
  return NewTextOfCharacters(column <= lines.size() ? lines[column - 1] : std::u16string());
}

void GridView_SetColumnTitle(RAMReference self, uint32_t column, RAMReference text) {
  if (column == 0) return;
  RAMReference titles = ReadReferenceField(self, _GridView_columnTitles_fixedOffset_);
  if (!Exists(titles)) {
    titles = Object_NewNear(kTextClass, self, 0);
    WriteReferenceField(self, _GridView_columnTitles_fixedOffset_, titles);
  }
  std::vector<std::u16string> lines = Lines(TextCharacters(titles));
  if (lines.size() < column) lines.resize(column);
  lines[column - 1] = Lines(TextCharacters(text)).front();
  std::u16string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) joined += kLineFeed;
    joined += lines[i];
  }
  ReplaceTextWithCharacters(titles, joined.data(), uint32_t(joined.size()));
  Box box{};
  if (GridView_ColumnTitleBounds(self, column, &box, true))
    ObjectMethod(self.Value(), operation_DirtyBox, Arguments(HostWord(&box)));
}

std::u16string GridView_ColumnTitleText(RAMReference self, uint32_t column) {
  const RAMReference title{Ask(self, operation_ColumnTitle, Arguments(column))};
  std::u16string characters = Exists(title) && Object_Implements(title, kHasTextClass) ? TextCharacters(title) : u"";
  GiveBack(title);
  if (column != 1 || !Flag(self, kShowCount)) return characters;
  const uint32_t rows = Ask(self, operation_RowCount);
  // Only a final lower-case s goes, and only for a count of one.
  if (rows == 1 && Flag(self, kRemovePlural) && !characters.empty() && characters.back() == kPluralS)
    characters.pop_back();
  std::u16string numeral;
  for (uint32_t n = rows;; n /= 10) {
    numeral.insert(numeral.begin(), char16_t(u'0' + n % 10));
    if (n < 10) break;
  }
  return numeral + u" " + characters;
}

void GridView_DrawColumnTitles(RAMReference self) {
  const RAMReference style = TitleStyle(self);
  if (!Exists(style)) return;
  if (Flag(self, kGrayTitleBackground))
    Fill(GridView_ColumnTitlesBounds(self, true), kGrayBackgroundColour, kDitheredFill);
  const uint32_t count = ColumnCount(self);
  if (count == 0) return;
  for (uint32_t c = std::max(GridView_FirstColumn(self), 1u); c <= count; ++c) {
    Box box{};
    if (!GridView_ColumnTitleBounds(self, c, &box, true)) break;
    const bool centred =
        (Ask(self, operation_ColumnFlags, Arguments(c)) & kCentredColumn) != 0 || Flag(self, kCenteredTitle);
    const RAMReference shown = centred ? TextStyle_Align(style, kCenterAlignment) : style;
    try {
      if (Flag(self, kShowColumnTitleAsLetter))
        PaintNumberInBox(intrinsic_NumberAsLetters, c, box, shown);
      else if (Flag(self, kShowColumnTitleAsNumber))
        PaintNumberInBox(intrinsic_Numeral, c, box, shown);
      else
        PaintLine(GridView_ColumnTitleText(self, c), box, shown);
    } catch (...) {
      if (shown != style) Object_Destroy(shown);
      throw;
    }
    if (shown != style) Object_Destroy(shown);
  }
}

void GridView_DrawTitleBands(RAMReference self) {
  if (!Flag(self, kShowColumnTitles)) return;
  Box content{};
  Viewable_ContentBox(self, &content);
  // What the grid leaves of the content box: the band above it.
  const Box band{content.left, content.top, content.right, content.top + Height(self)};
  if (Empty(band)) return;
  const RAMReference saved = IntersectCurrentClipBox(&band);
  try {
    const RAMReference clip = CurrentClip();
    Box clipBounds = band;
    if (!clip.IsNil()) Path_PathBounds(clip, &clipBounds);
    if (!Empty(clipBounds)) {
      ObjectMethod(self.Value(), operation_DrawColumnTitles);
      if (Flag(self, kShowTitleLines)) {
        const Box titles = GridView_ColumnTitlesBounds(self, true);
        Fill(Box{content.left, titles.bottom, titles.right, titles.bottom + kPixel}, kTitleLineColour, 0);
      }
    }
  } catch (...) {
    SetCurrentClip(saved);
    throw;
  }
  SetCurrentClip(saved);
}
