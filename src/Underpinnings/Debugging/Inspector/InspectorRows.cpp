/*
 * Draws the inspector's title band and rows, and turns a point back into the object that its row
 * shows. Drawing and hit testing walk the same sequence, a target's fields or, in view-list mode,
 * iScreen and the views below it, and count rows as they go, so a change to the order, margin or
 * line height must suit both. One InspectorDrawParameters record carries the pen, the limits and
 * the row count through a drawing walk. Field value texts are made only for visible rows and stay
 * in the lines list until the inspector is invalidated.
 */
#include "Underpinnings/Debugging/Inspector/InspectorRows.h"

#include <algorithm>
#include <string>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "Environments/Dumping/DebugNames.h"
#include "Environments/Dumping/InspectorFields.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/SystemServices.h"
#include "SystemNumbers.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Debugging/Inspector/Inspector.h"
#include "Underpinnings/Debugging/Inspector/InspectorCodeWords.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/HasScrolling.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

using namespace inspector_code_words;

namespace {

constexpr uint32_t kLines = _Inspector_lines_fixedOffset_;
// The rows start this far below the title band.
constexpr int32_t kRowsMargin = 0x400;
// The name column's right edge before the names are measured.
constexpr int32_t kRowsIndent = 0x500;

RAMReference Text(const std::u16string& characters) { return NewTextOfCharacters(characters); }

int32_t WidthOf(const std::u16string& characters, RAMReference style) {
  return TextWidthInStyle(Text(characters), style);
}

void Paint(RAMReference text, int32_t h, int32_t v, RAMReference style) {
  const Dot at{h, v};
  PaintText(text, &at, style);
}

// Takes the highest byte first whatever the host's own order: 12 34 56 78 gives 0x12345678.
uint32_t Load32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The marks stand inside the 0x1400-unit zones that InspectorTitleButtonAt tests: "x" at left +
// 0x2D00 falls between 0x2800 and 0x3C00, the view-list zone. The lower rule ends at top + 0x1000,
// the exact bottom of the band.
void DrawTitleBand(RAMReference self, const Box& content, RAMReference style) {
  const int32_t top = content.top, baseline = top + 0xA00;
  const RAMReference canvas = CurrentCanvas();
  const RAMReference title = Text(u"Inspector");
  Paint(title, (content.left + content.right - TextWidthInStyle(title, style)) / 2, baseline, style);
  const struct {
    const char16_t* mark;
    int32_t h;
  } marks[] = {{u"o", content.left + 0x1900},
               {u"x", content.left + 0x2D00},
               {u"$", content.right - 0x3700},
               {u"<", content.right - 0x2300},
               {u"?", content.right - 0xF00}};
  for (const auto& m : marks) Paint(Text(m.mark), m.h, baseline, style);
  for (const int32_t ruleTop : {top + 0xD00, top + 0xF00}) {
    const Box rule{content.left, ruleTop, content.right, ruleTop + 0x100};
    Canvas_PaintBox(canvas, CurrentClip(), &rule);
  }
  const Box closeBox{content.left + 0x300, top + 0x200, content.left + 0xC00, top + 0xB00};
  Canvas_FrameBox(canvas, CurrentClip(), &closeBox, 0x100, kBlackColour, 0);
  const Box inside{closeBox.left + 0x100, closeBox.top + 0x100, closeBox.right - 0x100, closeBox.bottom - 0x100};
  Canvas_EraseBox(canvas, CurrentClip(), &inside);
  (void)self;
}

struct Measure {
  uint32_t rowsLeft;
  bool qualified;
  RAMReference style;
  int32_t widest = 0;
};

uint32_t MeasureName(ClassNumber classNumber, const uint8_t* value, uint32_t sizeInBits, uint32_t type,
                     RAMReference name, RAMReference valueText, void* parameter) {
  Measure& m = *static_cast<Measure*>(parameter);
  const InspectorRow row{classNumber, value, sizeInBits, type, name, valueText};
  m.widest = std::max(m.widest, TextWidthInStyle(InspectorRowName(row, m.qualified), m.style));
  // rowsLeft must start at 1 or more, since 0 would wrap on the first decrement and the count
  // would not stop the walk.
  return --m.rowsLeft == 0 ? kInspectorRowsStop : 0;
}

// Every row goes through the inspector's own operation, so that a subclass
// or a patch can draw rows its way.
uint32_t SendRow(ClassNumber classNumber, const uint8_t* value, uint32_t sizeInBits, uint32_t type,
                 RAMReference name, RAMReference valueText, void* parameter) {
  const auto* record = static_cast<InspectorDrawParameters*>(parameter);
  // The order of the words must match what the ShowOneField routine in Inspector.cpp unpacks. Its
  // answer is handed back so that a row can stop the walk.
  return Send(record->inspector, operation_ShowOneField, classNumber.Value(), HostWord(value), sizeInBits, type,
              name.Value(), valueText.Value(), HostWord(parameter));
}

// The row's line: its baseline, or false when it lies outside the window.
bool ReserveLine(InspectorDrawParameters& record, int32_t& baseline) {
  // Counter and pen move on for hidden rows too, so that later rows keep their place and their
  // index into the cached lines.
  ++record.rowCounter;
  baseline = record.pen.v;
  record.pen.v += record.lineHeight;
  return baseline >= record.topLimit && baseline < record.bottomLimit;
}

uint32_t Depth(RAMReference view) {
  uint32_t depth = 0;
  for (RAMReference v = Viewable_Superview(view); Exists(v); v = Viewable_Superview(v)) ++depth;
  return depth;
}

uint32_t ShowOneView(RAMReference view, void* parameter) {
  InspectorDrawParameters& record = *static_cast<InspectorDrawParameters*>(parameter);
  int32_t baseline = 0;
  if (!ReserveLine(record, baseline)) return 0;
  const RAMReference text = record.hexadecimal ? Text(math::Hex8Numeral(view.Value()))
                                               : InspectorObjectName(view, nilObject);
  Paint(text, record.pen.h + int32_t(Depth(view)) * record.indent, baseline, record.textStyle);
  return 0;
}

// The cached value text of row `index` (from 0), or nil.
RAMReference CachedLine(RAMReference self, uint32_t index) {
  const RAMReference lines = ReadReferenceField(self, kLines);
  if (!Exists(lines) || Send(lines, operation_Count) <= index) return nilObject;
  return Ask(lines, operation_At, index + 1);
}

// Pads with nil up to the index, because a scrolled window may draw later rows first. With an
// empty list and index 5, five nils go in and the text becomes entry 6, which CachedLine reads as
// index + 1. Row index 2 drawn afterwards replaces entry 3.
void CacheLine(RAMReference self, uint32_t index, RAMReference text) {
  RAMReference lines = ReadReferenceField(self, kLines);
  if (!Exists(lines)) {
    lines = ObjectList_NewList();
    WriteReferenceField(self, kLines, lines);
  }
  while (Send(lines, operation_Count) < index) Send(lines, operation_AddLast, 0u);
  if (Send(lines, operation_Count) == index)
    Send(lines, operation_AddLast, text.Value());
  else
    Send(lines, operation_ReplaceAt, index + 1, text.Value());
}

}  // namespace

// For class Inspector and field target the qualified form is Inspector_target. A row with class
// number 0, or a missing names database, keeps the plain name.
RAMReference InspectorRowName(const InspectorRow& row, bool qualified) {
  if (!qualified || row.classNumber.Value() == 0 || !HaveDebugNamesDatabase()) return row.name;
  const RAMReference className = AskDebugNameOfNumber(operation_ClassNameByNumber.Value(), row.classNumber.Value());
  TAVEL_CHECK(!className.IsNil());
  if (className.IsNil()) return row.name;
  return Text(TextCharacters(className) + u"_" + TextCharacters(row.name));
}

uint32_t Inspector_ShowOneField(RAMReference self, const InspectorRow& row, InspectorDrawParameters* record) {
  if (record == nullptr) return kInspectorRowsStop;
  // Read before ReserveLine advances the counter, so that the first row has index 0.
  const uint32_t index = record->rowCounter;
  int32_t baseline = 0;
  const bool visible = ReserveLine(*record, baseline);
  // Below the window no later row can show, so the walk stops. A row above it is only skipped, as
  // the ones after it may be visible.
  if (baseline >= record->bottomLimit) return kInspectorRowsStop;
  if (!visible) return 0;
  const RAMReference style = record->textStyle;
  // Marks where the fields of another class begin, but not above the first row drawn. With
  // baseline 0x3500 and ascent 0x900 the line fills 0x2B00 to 0x2C00, right above the text.
  if (record->drewARow && row.classNumber != record->currentClass) {
    Box bounds{};
    Viewable_ContentBox(self, &bounds);
    const int32_t bottom = baseline - TextStyle_Ascent(style);
    const Box separator{bounds.left, bottom - 0x100, bounds.right, bottom};
    FillBox(CurrentCanvas(), CurrentClip(), &separator, kInspectorSeparatorColour, 0);
  }
  record->currentClass = row.classNumber;
  record->drewARow = true;
  RAMReference value = CachedLine(self, index);
  if (!Exists(value)) {
    value = InspectorValueText(record->target, row.value, row.sizeInBits, row.type, row.valueText,
                               record->hexadecimal);
    CacheLine(self, index, value);
  }
  // pen.h is the column of the colon: the value starts one gap to its right, and the name is moved
  // left by its own width so that it ends there.
  Paint(value, record->pen.h + record->gap, baseline, style);
  Paint(Text(u":"), record->pen.h, baseline, style);
  const RAMReference name = InspectorRowName(row, record->qualified);
  Paint(name, record->pen.h - TextWidthInStyle(name, style), baseline, style);
  return 0;
}

void Inspector_Draw(RAMReference self) {
  Send(self, operation_DrawBackground);
  Box content{};
  Viewable_ContentBox(self, &content);
  const RAMReference style = Inspector_RowStyle(self);
  Box band = content;
  band.bottom = content.top + kInspectorTitleBand;
  const RAMReference previous = IntersectCurrentClipBox(&band);
  DrawTitleBand(self, content, style);
  SetCurrentClip(previous);

  Box rows = content;
  rows.top = content.top + kInspectorTitleBand;
  // Without this clip, rows scrolled partly under the title band would paint over it.
  const RAMReference beforeRows = IntersectCurrentClipBox(&rows);
  const uint32_t flags = Inspector_Flags(self);
  const RAMReference target = Inspector_Target(self);
  const Dot scroll = HasScrolling_StoredOffset(self);
  const int32_t ascent = TextStyle_Ascent(style), descent = TextStyle_Descent(style);
  const bool viewList = (flags & kInspectorViewListMode) != 0;
  // The first baseline sits one ascent below the margin, less the scroll. The limits let through
  // rows that an edge cuts: with rows.top 0x1000, ascent 0x900 and descent 0x300 the top limit is
  // 0x1100, and a scroll of 0xC00 moves the first baseline from 0x1D00 to 0x1100, which is still
  // drawn. The line height is at least 1 because it is a divisor below.
  InspectorDrawParameters record{self,
                                 viewList ? nilObject : target,
                                 style,
                                 ClassNumber(0),
                                 Dot{content.left + kRowsIndent - scroll.h, rows.top + kRowsMargin + ascent - scroll.v},
                                 std::max<int32_t>(TextStyle_Height(style), 1),
                                 rows.top + kRowsMargin - descent,
                                 content.bottom + ascent,
                                 WidthOf(u"XX", style),
                                 WidthOf(u":  ", style),
                                 0,
                                 (flags & kInspectorHexValues) != 0,
                                 (flags & kInspectorQualifiedNames) != 0,
                                 false};
  if (viewList) {
    // iScreen gets its line here because the walk visits only the views below it. ViewSearch
    // starts its count at 1 for the same reason.
    ShowOneView(iScreen, &record);
    [[maybe_unused]] const uint32_t walked = Viewable_EachSubview(iScreen, ShowOneView, &record);
    TAVEL_CHECK(walked == 0);
  } else if (Exists(target)) {
    // Measures the first windowful of fields whatever the scroll, so the name column does not
    // shift while scrolling. A room of 0x5000 units with lines of 0xC00 gives 6 + 1 rows.
    Measure measure{uint32_t((content.bottom - rows.top) / record.lineHeight + 1), record.qualified, style};
    EachInspectorField(target, MeasureName, &measure);
    record.pen.h += measure.widest;
    EachInspectorField(target, SendRow, &record);
  }
  SetCurrentClip(beforeRows);
}

// The first row comes out as 1. With content.top 0, no scroll and lines of 0xC00, v 0x2500 lies
// 0x1100 below the margin, which divides to 1 and gives row 2. Division cuts toward zero, so with
// lines taller than the margin a point in the margin also gives row 1.
int32_t InspectorRowAt(const Box& content, int32_t scrollV, int32_t lineHeight, int32_t v) {
  return (v - (content.top + kInspectorTitleBand) + scrollV - kRowsMargin) / std::max<int32_t>(lineHeight, 1) + 1;
}

namespace {

struct RowSearch {
  RAMReference target;
  int32_t wanted;
  int32_t row = 0;
  RAMReference found;
};

uint32_t FindRow(ClassNumber, const uint8_t* value, uint32_t sizeInBits, uint32_t type, RAMReference, RAMReference,
                 void* parameter) {
  RowSearch& search = *static_cast<RowSearch*>(parameter);
  if (++search.row != search.wanted) return 0;
  // Only a 32-bit field of type 1 is read as a reference. Another kind of row ends the search with
  // found still nil, and Inspector_Tap answers that with a honk.
  if (type == 1 && value != nullptr && sizeInBits == 32) {
    const uint32_t stored = Load32(value);
    RAMReference object(stored);
    // An image object's field holds its volume's own form of reference.
    if (int32_t(stored) < 0 && object != search.target)
      object = MakeROMReferenceUsable(PeekFlavor(search.target), ROMReference(stored));
    search.found = object;
  }
  return kInspectorRowsStop;
}

struct ViewSearch {
  int32_t wanted;
  int32_t row = 1;
  RAMReference found;
};

uint32_t FindView(RAMReference view, void* parameter) {
  ViewSearch& search = *static_cast<ViewSearch*>(parameter);
  if (++search.row != search.wanted) return 0;
  search.found = view;
  return kInspectorRowsStop;
}

}  // namespace

RAMReference Inspector_DotToTarget(RAMReference self, const Dot& dot) {
  Box content{};
  Viewable_ContentBox(self, &content);
  Box rows = content;
  rows.top += kInspectorTitleBand;
  if (dot.h < rows.left || dot.h >= rows.right || dot.v < rows.top || dot.v >= rows.bottom) return nilObject;
  const RAMReference style = Inspector_RowStyle(self);
  const int32_t row = InspectorRowAt(content, HasScrolling_StoredOffset(self).v, TextStyle_Height(style), dot.v);
  const RAMReference target = Inspector_Target(self);
  // Row 1 and the margin above it answer the target without a walk.
  if (row <= 1) return target;
  if ((Inspector_Flags(self) & kInspectorViewListMode) != 0) {
    ViewSearch search{row, 1, nilObject};
    Viewable_EachSubview(iScreen, FindView, &search);
    return search.found;
  }
  if (!Exists(target)) return nilObject;
  RowSearch search{target, row, 0, nilObject};
  EachInspectorField(target, FindRow, &search);
  return search.found;
}
