#include "ViewSystem/TextEditing/TextGeometry.h"

#include <algorithm>

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TextFormatter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"

namespace {

uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

int32_t Baseline(const FormatParameters& p, uint32_t line) {
  return p.firstBaseline + (int32_t(line) - 1) * p.lineHeight;
}

// The lines (from 0) the box touches, after it is cut to the formatting box.
LineRange LinesTouched(RAMReference self, const FormatParameters& p, const Box& box) {
  Box area{};
  if (!SectBox(area, box, p.box) || p.lineHeight == 0) return {0, 0};
  const int32_t top = p.firstBaseline - p.lineAscent;
  const int32_t lines = int32_t(RecordCount(self)) - 1;
  const int32_t first = std::max(0, (area.top - top) / p.lineHeight);
  const int32_t last = std::min(lines, (area.bottom - top) / p.lineHeight + 1);
  if (first >= last) return {0, 0};
  return {uint32_t(first), uint32_t(last - first)};
}

struct DrawWalk {
  Dot pen;
  bool draw;
};

// One run of one style, drawn where the pen is, which it moves on.
uint32_t DrawOnePiece(const char16_t* characters, uint32_t count, RAMReference style, void* parameter) {
  auto* walk = static_cast<DrawWalk*>(parameter);
  const RAMReference canvas = CurrentCanvas();
  Dot at = walk->pen;
  if (walk->draw && !canvas.IsNil())
    ObjectMethod(canvas.Value(), font_services::kFillTextOperation,
                 Arguments(CurrentClip().Value(), HostWord(characters), count, HostWord(&at), style.Value(), 0u));
  walk->pen = at;
  return 0;
}

}  // namespace

int32_t AlignedLineStart(int32_t left, int32_t right, int32_t opticalWidth, int16_t alignment) {
  const uint16_t a = uint16_t(alignment);
  if (a == 0) return left;
  if (a == 2) return left + ((right - left - opticalWidth) >> 1);
  return left + (right - left - opticalWidth);
}

int32_t TextFormatter_FirstBaseline(RAMReference self) { return GetFormatParameters(self).firstBaseline; }

void TextFormatter_LineRangeToBox(RAMReference self, const LineRange* range, Box* box) {
  EnsureValidFormat(self);
  const uint32_t lines = RecordCount(self) - 1;
  LineRange clamped = *range;
  if (clamped.start >= lines) clamped = {lines, 0};
  else clamped.length = std::min(clamped.length, lines - clamped.start);
  TextFormatter_UnpinnedLineRangeToBox(self, &clamped, box);
}

void TextFormatter_BoxToLineRange(RAMReference self, const Box* box, LineRange* range) {
  EnsureValidFormat(self);
  *range = LinesTouched(self, GetFormatParameters(self), *box);
}

void TextFormatter_DrawClipped(RAMReference self, bool draw) {
  EnsureValidFormat(self);
  const FormatParameters p = GetFormatParameters(self);
  Box area = p.second;
  if (draw) {
    const RAMReference clip = CurrentClip();
    if (!clip.IsNil() && !SectBox(area, p.second, PathBoundsOf(clip))) return;
  }
  const LineRange lines = LinesTouched(self, p, area);
  if (lines.length == 0) return;
  const RAMReference supplier(uint32_t(Ask(self, operation_ContentSupplier)));
  const RAMReference style(uint32_t(Ask(self, operation_FormatStyle)));
  if (supplier.IsNil()) return;
  const int16_t alignment = int16_t(Ask(self, operation_FormatAlignment));
  // The clip narrowed to the second box while the lines are drawn.
  const RAMReference saved = draw ? IntersectCurrentClipBox(&p.second) : nilObject;
  try {
    for (uint32_t line = lines.start + 1; line <= lines.start + lines.length; ++line) {
      const LineInfo record = RecordAt(self, line - 1);
      const uint32_t stop = GetLineStop(self, line);
      DrawWalk walk{{AlignedLineStart(p.left, p.right, record.opticalWidth, alignment), Baseline(p, line)}, draw};
      if (stop > record.startPoint) {
        const TextRange range{record.startPoint, stop - record.startPoint};
        HasText_EachTextRunInRange(supplier, &range, style, DrawOnePiece, &walk);
      }
    }
  } catch (...) {
    if (draw) SetCurrentClip(saved);
    throw;
  }
  if (draw) SetCurrentClip(saved);
}
