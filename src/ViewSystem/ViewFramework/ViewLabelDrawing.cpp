/*
 * Draws a view together with its label. Viewable_DrawWithLabel settles the clip and the label box,
 * draws the body by dispatch (after a shifted copy, if the view asks for one), and then draws the
 * label on top. A label on the frame without a border is first cut out of the body's clip.
 * DrawLabel frames and fills a bordered label and sends the text, whole or line by line, to
 * FillLabelText, which reads the current clip and canvas. Since dispatched drawing may raise,
 * paths, clips and buffers are held by scope objects, whose order of declaration matters.
 */
#include "ViewSystem/ViewFramework/ViewLabelDrawing.h"

#include <vector>

#include <algorithm>

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewColors.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"
#include "ViewSystem/ViewFramework/Viewable.h"

using namespace view_flags;

namespace {

// The first label location on the view's frame (13 to 15).
constexpr uint32_t kFirstFrameLocation = 13;
constexpr uint32_t kInvertedTextMode = 0x40;
constexpr uint32_t kWhite = 0xFF000000, kBlack = 0xFFFFFFFF;
// At 256 units to the pixel, the margin is two pixels and the frame one.
constexpr int32_t kLabelMargin = 512, kBorderFrame = 256;

// Only labels too long for the local array are counted. The two counts are equal whenever no such
// buffer is held.
TAVEL_SYSTEM_GLOBAL constinit uint32_t labelBuffersTaken = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t labelBuffersReturned = 0;

uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
bool Answers(RAMReference object, OperationNumber operation) { return (Ask(object, operation) & 0xFF) != 0; }

// Paths made here, destroyed however the drawing ends.
class OwnPath {
 public:
  // Takes over the path, so nobody else may destroy it. Nil is allowed and means there is nothing
  // to destroy.
  explicit OwnPath(RAMReference path) : path_(path) {}
  ~OwnPath() {
    if (!path_.IsNil()) Object_Destroy(path_);
  }
  OwnPath(const OwnPath&) = delete;
  OwnPath& operator=(const OwnPath&) = delete;
  RAMReference get() const { return path_; }

 private:
  RAMReference path_;
};

// The clip in force for a while, put back however the drawing ends.
class ClipFor {
 public:
  // SetCurrentClip answers the clip it replaces, which is what the destructor puts back.
  explicit ClipFor(RAMReference clip) : old_(SetCurrentClip(clip)) {}
  ~ClipFor() { SetCurrentClip(old_); }
  ClipFor(const ClipFor&) = delete;
  ClipFor& operator=(const ClipFor&) = delete;

 private:
  RAMReference old_;
};

// A locked buffer given back however the drawing ends.
class LockedCharacters {
 public:
  explicit LockedCharacters(uint32_t length) {
    // A label of exactly kLocalLabelCharacters still fits the local array. A longer one takes two
    // bytes for each character, and is counted only once the buffer has been obtained.
    if (length <= kLocalLabelCharacters) return;
    buffer_ = NewLockedBufferWithoutReferences(2 * length);
    ++labelBuffersTaken;
  }
  ~LockedCharacters() {
    if (buffer_ == Address()) return;
    DestroyLockedBuffer(buffer_);
    ++labelBuffersReturned;
  }
  LockedCharacters(const LockedCharacters&) = delete;
  LockedCharacters& operator=(const LockedCharacters&) = delete;
  bool Taken() const { return buffer_ != Address(); }
  // The characters, stored in the buffer one halfword each through the
  // memory API (the system's byte order), as the drawing takes them.
  void Store(const char16_t* characters, uint32_t length) const {
    // The length must not exceed the one given to the constructor, as it is not checked here.
    for (uint32_t i = 0; i < length; ++i) Board::Store16(buffer_ + 2 * i, uint16_t(characters[i]));
  }

 private:
  Address buffer_{};
};

// The caller owns the new path. Without a canvas it is made from an empty box.
RAMReference CanvasBoundsPath() {
  Box bounds{};
  const RAMReference canvas = CurrentCanvas();
  if (!canvas.IsNil()) ObjectMethod(canvas.Value(), kCanvasBoundsOperation, Arguments(HostWord(&bounds)));
  return NewBoxPath(&bounds);
}

uint32_t LocationOf(RAMReference self) { return Ask(self, operation_LabelLoc); }

// Each line of the label centred across the box, one line spacing less
// two pixels below the one before.
void DrawLines(RAMReference label, uint32_t lines, const Box& box, Dot pen, RAMReference style, uint32_t mode) {
  // A height of 3072 gives a step of 2560, ten pixels.
  const int32_t step = int32_t(Ask(style, operation_Height)) - kLabelMargin;
  for (uint32_t line = 1; line <= lines; ++line) {
    // Lines are numbered from 1. The copy belongs to this loop, which destroys it on both ways
    // out.
    const RAMReference text = CopyLine(label, line);
    if (!text.IsNil()) {
      int32_t italicOffset = 0;
      const int32_t width = LabelWidth(text, style, &italicOffset);
      // The spare width is split evenly: from 1000 to 5000 with a width of 2000, the line starts
      // at 2000 and ends at 4000, before the italic offset is added.
      pen.h = italicOffset + ((box.left + box.right - width) >> 1);
      try {
        FillLabelText(text, &pen, style, mode);
      } catch (...) {
        Object_Destroy(text);
        throw;
      }
      Object_Destroy(text);
    }
    // Outside the nil test, so a missing line still takes up its height.
    pen.v += step;
  }
}

// The label box is passed by value because a border narrows it below. Without a text or a style
// nothing is drawn, not even the border.
void DrawLabel(RAMReference self, Box label, bool needsClip, RAMReference clip) {
  const RAMReference text(Ask(self, operation_Label));
  if (text.IsNil()) return;
  const RAMReference style = Viewable_TextStyle(self, kLabelPart);
  if (style.IsNil()) return;
  const bool border = (Viewable_ViewFlags(self) & kBorderLabel) != 0;
  // Two cases invert: a highlighted view whose label has a border, and a label whose colour is
  // white. Highlighting alone does not invert a borderless label.
  const bool inverted = (Viewable_Highlighted(self) && border) || Viewable_PartColor(self, kLabelPart) == kWhite;
  const uint32_t mode = inverted ? kInvertedTextMode : 0;
  Dot pen{label.left + kLabelMargin, label.top + int32_t(Ask(style, operation_Ascent))};
  const RAMReference canvas = CurrentCanvas();
  if (border && !canvas.IsNil()) {
    Canvas_FrameBox(canvas, clip, &label, kBorderFrame, inverted ? kWhite : kBlack, 0);
    // Inset by the frame's width so that the fill leaves the frame standing. The text's clip and
    // the centring below use this smaller box too.
    InsetBox(label, kBorderFrame, kBorderFrame);
    ObjectMethod(canvas.Value(), kFillBoxOperation,
                 Arguments(clip.Value(), HostWord(&label), inverted ? kBlack : kWhite, 0u));
    // The pen was set from the box before the inset, so with a border the text starts 1024 from
    // the outer left edge instead of 512.
    pen.h += kLabelMargin;
    pen.v += kLabelMargin;
  }
  OwnPath labelClip(needsClip ? NewBoxPath(&label) : nilObject);
  if (needsClip) SectPath(labelClip.get(), labelClip.get(), clip);
  // Declared after labelClip, so it is undone first and the old clip is back before the path is
  // destroyed.
  ClipFor drawing(needsClip ? labelClip.get() : clip);
  // A count of 0 is treated as one line. A single line keeps the pen's left position, while
  // several lines are each centred.
  const uint32_t lines = std::max(1u, Ask(text, kLinesOperation));
  if (lines >= 2)
    DrawLines(text, lines, label, pen, style, mode);
  else
    FillLabelText(text, &pen, style, mode);
}

}  // namespace

// Draws under the clip in force at the call, so a caller must set its clip first. The characters
// need to live only until the canvas operation returns.
void FillLabelText(RAMReference text, Dot* pen, RAMReference style, uint32_t mode) {
  const RAMReference canvas = CurrentCanvas();
  if (canvas.IsNil() || text.IsNil()) return;
  TextRange range{0, HasText_TextLength(text)};
  char16_t local[kLocalLabelCharacters];
  const LockedCharacters locked(range.length);
  // A long label takes its locked buffer in the system's heap; the host's
  // copy of the characters, which the drawing reads, is scratch of its own.
  std::vector<char16_t> scratch(locked.Taken() ? range.length : 0);
  char16_t* characters = locked.Taken() ? scratch.data() : local;
  CopyTextRangeToBuffer(text, &range, characters);
  if (locked.Taken()) locked.Store(characters, range.length);
  ObjectMethod(canvas.Value(), kFillTextOperation,
               Arguments(CurrentClip().Value(), HostWord(characters), range.length, HostWord(pen), style.Value(), mode));
}

// Draws the view once more, 1024 units right and down, by really moving it. The bounds allow for
// this with kAutoCopyMargin, which has the same value. Only Draw is sent, so the copy carries no
// label.
void Viewable_DrawAutoCopy(RAMReference self) {
  Dot origin{};
  ObjectMethod(self.Value(), operation_RelativeOrigin, Arguments(HostWord(&origin)));
  const Dot moved{origin.h + 1024, origin.v + 1024};
  // Each DontDirty needs its DoDirty, which is why the normal path and the failure path both end
  // with one, after the origin is put back.
  DontDirty();
  try {
    ObjectMethod(self.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&moved)));
    ObjectMethod(self.Value(), operation_Draw);
  } catch (...) {
    // The move is inside the try as well, so the origin is restored even if the move itself
    // raised.
    ObjectMethod(self.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&origin)));
    DoDirty();
    throw;
  }
  ObjectMethod(self.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&origin)));
  DoDirty();
}

void Viewable_DrawWithLabel(RAMReference self) {
  RAMReference clip = CurrentClip();
  // Without a current clip the canvas bounds stand in, as the path operations below need a real
  // path to cut from.
  OwnPath made(clip.IsNil() ? CanvasBoundsPath() : nilObject);
  if (clip.IsNil()) clip = made.get();
  Box label{};
  bool needsClip = false, hasLabel = false;
  if (Answers(self, operation_ShowLabel)) {
    needsClip = Viewable_LabelBox(self, &label);
    // A label that is shown but has an empty box is treated as no label.
    hasLabel = NotEmptyBox(label);
  }
  // A bordered label fills its own box and so covers the body beneath it. A borderless one on the
  // frame does not, so the body must be kept out of its box.
  const bool cut = hasLabel && LocationOf(self) >= kFirstFrameLocation && !(Viewable_ViewFlags(self) & kBorderLabel);
  OwnPath body(cut ? NewBoxPath(&label) : nilObject);
  // The path starts as the label box and ends as the clip less that box.
  if (cut) DiffPath(body.get(), clip, body.get());
  {
    // This scope must close before DrawLabel, or the cut clip would also keep the label's own text
    // out.
    ClipFor drawing(cut ? body.get() : clip);
    // The copy goes first, so the view itself is drawn over it.
    if (Answers(self, operation_AutoCopy)) Viewable_DrawAutoCopy(self);
    ObjectMethod(self.Value(), operation_Draw);
  }
  if (hasLabel) DrawLabel(self, label, needsClip, clip);
}

uint32_t LabelBuffersTaken() { return labelBuffersTaken; }
uint32_t LabelBuffersReturned() { return labelBuffersReturned; }

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return SystemCode(15800 + slot); }

constexpr GraphicsRoutine kOperations[] = {
    {operation_DrawWithLabel.Value(), Code(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_DrawWithLabel(Ref(s));
       return 0;
     }},
    {operation_DrawAutoCopy.Value(), Code(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_DrawAutoCopy(Ref(s));
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_DrawWithLabel", Code(0)},
    {"Viewable_DrawAutoCopy", Code(1)},
};

}  // namespace

std::span<const GraphicsRoutine> ViewLabelDrawingOperations() { return kOperations; }

// Must run before DrawWithLabel or DrawAutoCopy is dispatched to these routines.
void EnterViewLabelDrawingRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
