/*
 * Turns a pen gesture into scribbles inside a target view and draws the tool's own picture. While
 * the pen is down, moves are painted straight to the screen and its buffer, and the same samples
 * are recorded as bytes in the shared gScribbleBuffer. When a stroke ends, those bytes become a
 * scribble and the buffer is used again for the next stroke, so strokes must be handled one after
 * another. Further touches that come soon enough inside the area continue the gesture. At its end
 * the screen is refreshed if something lies over the ink, and the target's scribbles are asked to
 * stabilize.
 */
#include "ViewSystem/Drawing/DrawTool.h"

#include "SystemNumbers.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "BuildingBlocks/Fonts/FontDescription.h"
#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Input/AcceptsTyping.h"
#include "Input/Fingerprint.h"
#include "Input/Input.h"
#include "Input/InputQueue.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "ViewSystem/Drawing/DrawingCalls.h"
#include "ViewSystem/Drawing/DrawingCodeWords.h"
#include "ViewSystem/Drawing/PenStrokes.h"
#include "ViewSystem/Drawing/Scribble.h"
#include "ViewSystem/Drawing/ScribbleDrawing.h"
#include "ViewSystem/Drawing/ScribbleInk.h"
#include "ViewSystem/Drawing/StrokeRecorder.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "DrawTool.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kDrawToolClass == DrawTool_);

// Lives in the transient cluster and may vanish, so code that needs it for recording goes through
// StrokeBuffer.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gScribbleBuffer;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPencilImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCrayonImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gToolSampleScribble;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iProtoToolButton;

using Board::Address;
using scribble_drawing::ScribbleStroker;
using scribble_ink::kOffsetUnit;

namespace {

constexpr uint32_t kBlackInk = 0xFFFFFFFFu, kTintAlpha = 0xFF000000u;
// Ten pixels and one pixel, in dot units.
constexpr int32_t kImageInset = 10 * kOffsetUnit, kImageDrop = kOffsetUnit;

using drawing_calls::Ask;
using drawing_calls::BoxOf;
using drawing_calls::Exists;
Box ThicknessOf(RAMReference image) { return BoxOf(image, operation_Thickness); }

// The pen's size in dot units, from the line style (none without: the
// stroke's box is then its points and a pixel more).
Dot PenOf(RAMReference style) {
  if (!Exists(style)) return {0, 0};
  return {int32_t(Ask(style, operation_LineWidth)), int32_t(Ask(style, operation_LineHeight))};
}

// Whether something may cover the ink inside the box: an ancestor that does
// not hold the whole box, a view in front of the scribble or of one of its
// ancestors, or a subview of the scribble, meeting it.
bool Covered(RAMReference view, const Box& box) {
  // Views after this one in the sibling chain are drawn in front of it, so they are the ones that
  // can hide ink.
  auto meetsFollowing = [&](RAMReference from) {
    for (RAMReference next = Viewable_Next(from); Exists(next); next = Viewable_Next(next))
      if (BoxHitsBox(BoxOf(next, operation_BoundsBox), box)) return true;
    return false;
  };
  if (meetsFollowing(view)) return true;
  for (RAMReference sub = RAMReference(Ask(view, operation_FirstSubview)); Exists(sub); sub = Viewable_Next(sub))
    if (BoxHitsBox(BoxOf(sub, operation_BoundsBox), box)) return true;
  // Climbs to the top of the view tree. At each ancestor two things count: whether its content box
  // clips the ink, and whether a sibling in front of it meets the ink.
  for (RAMReference up = Viewable_Superview(view); Exists(up); up = Viewable_Superview(up)) {
    if (!BoxBoundsBox(BoxOf(up, operation_ContentBox), box)) return true;
    if (meetsFollowing(up)) return true;
  }
  return false;
}

// The gesture's painting: a stroke stream of one move at a fixed address,
// drawn with the screen's stroker and the buffer's.
class InkPainter {
 public:
  // Prepares two strokers with the same style, one set up while the screen canvas is current and
  // one while the buffer canvas is. The canvas and clip in force before are put back at the end,
  // so making a painter leaves the caller's drawing state as it was.
  InkPainter(RAMReference style, const Box& area) : stream_(NewLockedBufferWithoutReferences(kStreamBytes)) {
    const RAMReference canvas = CurrentCanvas(), clip = CurrentClip();
    screenCanvas_ = ScreenCanvas();
    SetCurrentCanvas(screenCanvas_);
    // Both strokers are set up under a clip of the drawing area, which keeps the ink inside it.
    SetCurrentClipBox(&area);
    screenReady_ = scribble_drawing::SetUpScribbleDraw(&screen_, nullptr, nullptr, style, false);
    SetCurrentCanvas(BufferCanvas());
    SetCurrentClipBox(&area);
    bufferReady_ = scribble_drawing::SetUpScribbleDraw(&buffer_, nullptr, nullptr, style, false);
    SetCurrentCanvas(canvas);
    SetCurrentClip(clip);
  }
  ~InkPainter() { DestroyLockedBuffer(stream_); }
  // The destructor gives up the locked buffer, so a copy would destroy the same one twice.
  InkPainter(const InkPainter&) = delete;
  InkPainter& operator=(const InkPainter&) = delete;

  PixelDot PixelOf(const Dot& dot) const {
    PixelDot pixel{};
    // Without a screen canvas the conversions answer a zero dot or pixel instead of mapping.
    if (Exists(screenCanvas_)) MapDotToRaster(screenCanvas_, &dot, &pixel);
    return pixel;
  }
  Dot DotOf(PixelDot pixel) const {
    Dot dot{};
    if (Exists(screenCanvas_)) MapRasterToDot(screenCanvas_, pixel, &dot);
    return dot;
  }

  // Paints the move (whole pixels) from the pixel.
  void Paint(PixelDot from, PixelDot move) {
    // The stream begins with the start point as two 32-bit words, h and then v; the move's bytes
    // follow it.
    const Dot start = DotOf(from);
    Board::Store32(stream_, uint32_t(start.h));
    Board::Store32(stream_ + 4, uint32_t(start.v));
    uint32_t at = scribble_ink::kStartPointBytes;
    if (std::abs(move.h) < 8 && std::abs(move.v) < 8) {
      // The short form packs both parts into one byte as four-bit two's complement, h in the high
      // half. A move of 3 right and 2 up gives 0x30 | 0x0E = 0x3E.
      Board::Store8(stream_ + at++, uint8_t((move.h & 15) << 4 | (move.v & 15)));
    } else {
      // The long form holds each part in one signed byte, so a move must stay between -128 and 127
      // pixels in either direction.
      Board::Store8(stream_ + at++, scribble_ink::kOpcodeLongRange);
      Board::Store8(stream_ + at++, uint8_t(int8_t(move.h)));
      Board::Store8(stream_ + at++, uint8_t(int8_t(move.v)));
    }
    Board::Store8(stream_ + at++, scribble_ink::kEndOfStroke);
    // Drawing on both canvases keeps the buffer in step with the screen. A stroker whose set-up
    // failed is passed over.
    if (screenReady_) scribble_drawing::DrawStrokes(screen_, nilObject, stream_.Value(), at, {});
    if (bufferReady_) scribble_drawing::DrawStrokes(buffer_, nilObject, stream_.Value(), at, {});
  }

 private:
  // Room for the start point, a long move of three bytes and the end byte.
  static constexpr uint32_t kStreamBytes = 16;
  Address stream_;
  RAMReference screenCanvas_;
  ScribbleStroker screen_, buffer_;
  bool screenReady_ = false, bufferReady_ = false;
};

// The buffer the strokes are assembled in: made at the first stroke after
// a boot (a restart leaves the global nil), and again when a purge took it.
RAMReference StrokeBuffer() {
  if (!Exists(gScribbleBuffer)) DrawTool_ReinitializeClass();
  return gScribbleBuffer;
}

// The length is in bytes from the start of the stroke buffer. The two corners enclose the stroke's
// points in dots and leave out the pen's size.
struct RecordedStroke {
  uint32_t length = 0;
  Dot lowest, highest;
};

// Takes the pen's samples of one touch until the pen lifts, painting each
// stored move, and leaves the stroke at the start of the stroke buffer.
RecordedStroke RecordStroke(RAMReference touchInput, InkPainter& painter) {
  Dot start{};
  Ask(touchInput, kStartPointOperation, Arguments(HostWord(&start)));
  const PixelDot startPixel = painter.PixelOf(start);
  // One pixel is painted at once, so that a tap without movement shows too.
  painter.Paint(startPixel, {1, 0});
  const RAMReference buffer = StrokeBuffer();
  uint32_t used = 0;
  // The recorder hands over its bytes in pieces, which are appended to the buffer. The buffer
  // grows just when a piece does not fit, and `used` lives outside the lambda because it must last
  // from piece to piece.
  stroke_recorder::StrokeRecorder recorder(startPixel, start, [&](const uint8_t* bytes, uint32_t count) {
    if (Object_ExtraSize(buffer) < used + count) Object_SetExtraSize(buffer, used + count);
    // The data address is asked for after the resize and not kept, because growing an object may
    // move its data.
    Board::WriteBytes(Object_PeekExtra(buffer) + used, bytes, count);
    used += count;
  });
  // Both corners begin at the start point, so a stroke with no stored move still has a valid
  // extent.
  RecordedStroke stroke{0, start, start};
  for (;;) {
    Dot point{};
    uint8_t option = 0, done = 0;
    uint32_t time = 0;
    Ask(touchInput, kLatestPointDetailedOperation,
        Arguments(1, HostWord(&point), HostWord(&option), HostWord(&time), HostWord(&done)));
    // Read before AddSample, which moves the recorder's last pixel on; the paint needs the old one
    // as its start.
    const PixelDot from = recorder.LastPixel();
    PixelDot moved{};
    if (recorder.AddSample(painter.PixelOf(point), &moved)) {
      painter.Paint(from, moved);
      // The extent is measured from the pixels that were stored, not from the raw samples, so it
      // matches the recorded stroke.
      const Dot reached = painter.DotOf(recorder.LastPixel());
      stroke.lowest = {std::min(stroke.lowest.h, reached.h), std::min(stroke.lowest.v, reached.v)};
      stroke.highest = {std::max(stroke.highest.h, reached.h), std::max(stroke.highest.v, reached.v)};
    }
    // Tested after the sample is taken in, so the point at which the pen lifts still belongs to
    // the stroke.
    if (done != 0) break;
  }
  stroke.length = recorder.Finish();
  return stroke;
}

// The next stroke of the gesture: a touch starting in the area within the
// time after the last stroke's input; nil when the gesture ends.
RAMReference NextStroke(RAMReference last, const Box& area) {
  if (!Exists(iInputQueue)) return nilObject;
  // The waiting time runs from the last input's own time, not from now, so time spent making the
  // scribble counts against it.
  const uint32_t until = uint32_t(Ask(last, kInputTimeOperation)) + kStrokeContinuationMilliseconds;
  // The signed difference survives a wrap of the tick counter: with until at 0x10 and Now at
  // 0xFFFFFFF0 it is -32, so the wait goes on.
  while (int32_t(Now() - until) < 0) {
    const RAMReference next = InputQueue_NextTouchInputIfInBox(iInputQueue, &area);
    // Nil means that no touch has come yet and the queue is asked again. The iInputNotAppropriate
    // answer means that the gesture is over.
    if (next.IsNil()) continue;
    return next == iInputNotAppropriate ? nilObject : next;
  }
  return nilObject;
}

void Release(RAMReference input) {
  if (!input.IsNil() && Exists(iInputQueue)) Ask(iInputQueue, kReleaseInputOperation, Arguments(input.Value()));
}

}  // namespace

void DrawTool_ReinitializeClass() {
  // The starting size is also the size to which TouchTarget cuts the buffer back after a gesture.
  gScribbleBuffer = Buffer_NewBufferNear(kBufferClass, transientCluster, kScribbleBufferBytes);
}

// The inherited method stores the style; the rest makes the tool's picture follow its colour.
void DrawTool_SetLineStyle(RAMReference self, RAMReference style) {
  InheritedObjectMethod(kDrawToolClass, self.Value(), operation_SetLineStyle, Arguments(style.Value()));
  const RAMReference colour = Exists(style) ? RAMReference(Ask(style, operation_Color)) : nilObject;
  // Black is recognised by identity with iBlack, so a different colour object gets the crayon even
  // if it looks black.
  Ask(self, operation_SetImage, Arguments((colour == iBlack ? iPencilImage : iCrayonImage).Value()));
  // The gadget shows the current tool, so a change to another tool needs no redraw there.
  if (self != iCurrentTool) return;
  const RAMReference gadget = drawing_calls::ToolGadget();
  if (Exists(gadget)) Ask(gadget, operation_DirtyContent);
}

// Starts from the target's content box and cuts away what lies outside the scene or under the
// keyboard. The result may be empty, and then no ink shows.
Box DrawTool_DrawingArea(RAMReference target) {
  Box area = BoxOf(target, operation_ContentBox);
  // The scene's display area, asked without the keyboard, is its content
  // box; the keyboard is taken out below only when it spans the area.
  if (Exists(iCurrentScene)) {
    Box within = area;
    if (!SectBox(area, within, BoxOf(iCurrentScene, operation_ContentBox))) SetEmptyBox(area);
  }
  if (Exists(iCurrentKeyboard)) {
    const Box keyboard = BoxOf(iCurrentKeyboard, operation_BoundsBox);
    // A keyboard narrower than the area is ignored. For an area from 0 to 0x10000 and a keyboard
    // top at 0xC000, the bottom becomes 0xC000; a keyboard that starts above the area leaves it
    // with no height, never a negative one.
    if (keyboard.left <= area.left && keyboard.right >= area.right && keyboard.top < area.bottom)
      area.bottom = std::max(keyboard.top, area.top);
  }
  return area;
}

// Runs the whole gesture and returns when no further stroke follows. The area, style and pen are
// fixed at the start and hold for all its strokes.
void DrawTool_TouchTarget(RAMReference self, RAMReference target, RAMReference touchInput) {
  if (!Exists(target) || !Exists(touchInput)) return;
  // The fingerprint and pending redraws are dealt with first, because the ink goes straight to the
  // screen and a late redraw of older changes could paint over it.
  TouchInput_HideFingerprintNow();
  RedrawNow();
  const Box area = DrawTool_DrawingArea(target);
  const RAMReference style = HasLineStyleAttribute_LineStyle(self);
  const Dot pen = PenOf(style);
  InkPainter painter(style, area);
  Box total{};
  SetEmptyBox(total);
  RAMReference last, previousInput;
  Box lastBox{};
  // The first input belongs to the caller and is not released here; those from the queue are. With
  // a touch A followed by B and C, the third pass releases B and the call after the loop releases
  // C.
  for (RAMReference input = touchInput; !input.IsNil();) {
    const RecordedStroke stroke = RecordStroke(input, painter);
    lastBox = pen_strokes::StrokeBox(stroke.lowest, stroke.highest, pen.h, pen.v);
    // Takes the first stroke.length bytes of the buffer, which the next pass overwrites from the
    // start.
    last = pen_strokes::NewStrokeScribble(target, target, style, StrokeBuffer(), stroke.length, stroke.lowest,
                                          stroke.highest);
    Box before = total;
    if (!UnionBox(total, before, lastBox)) total = lastBox;
    // Releases the input before the present one. The present one must live on, since NextStroke
    // reads its time.
    Release(previousInput);
    previousInput = input == touchInput ? nilObject : input;
    input = NextStroke(input, area);
  }
  // The last stroke's input came from the queue too and is the gesture's.
  Release(previousInput);
  // A long stroke may have enlarged the buffer; the extra memory is not kept between gestures.
  if (Exists(gScribbleBuffer) && Object_ExtraSize(gScribbleBuffer) > kScribbleBufferBytes)
    Object_SetExtraSize(gScribbleBuffer, kScribbleBufferBytes);
  // The negative inset widens the box on each side by the pen's size and one pixel, so that the
  // edges of thick ink are included.
  InsetBox(total, -(pen.h + kOffsetUnit), -(pen.v + kOffsetUnit));
  Box shown{};
  if (Exists(last) && SectBox(shown, total, area)) {
    // Ink painted directly ignores what lies in front of the scribble. If something does, the box
    // is redrawn to put the layers right; if not, the screen is already correct and the scribble
    // is merely told that it was shown.
    if (Covered(last, shown)) {
      Ask(iScreen, operation_DirtyBox, Arguments(HostWord(&shown)));
      RedrawNow();
    } else {
      Ask(last, operation_ShowedWithoutDirtying, Arguments(HostWord(&lastBox)));
    }
  }
  // Consecutive scribbles of one line style become one: each of the
  // target's scribbles takes in those that follow it.
  for (RAMReference view = RAMReference(Ask(target, operation_FirstSubview)); Exists(view); view = Viewable_Next(view))
    if (Object_Implements(view, kScribbleClass)) Ask(view, operation_Stabilize);
}

// Draws the pencil or crayon with a sample line of the tool's style beneath it. The sample
// scribble is one shared object, so it is given this tool's style on each draw before it is
// measured.
void DrawTool_DrawImage(RAMReference self, const Dot& point) {
  const RAMReference image = RAMReference(Ask(self, operation_Image));
  if (!Exists(image)) return;
  const RAMReference style = HasLineStyleAttribute_LineStyle(self);
  const bool styled = Exists(style);
  const bool sample = Exists(gToolSampleScribble);
  if (styled && sample) Ask(gToolSampleScribble, operation_SetLineStyle, Arguments(style.Value()));
  const int32_t sampleWidth = sample ? int32_t(Ask(gToolSampleScribble, operation_ContentWidth)) : 0;
  // Without a style the line counts as one pixel high.
  const int32_t lineHeight = styled ? int32_t(Ask(style, operation_LineHeight)) : kOffsetUnit;
  const Box thickness = ThicknessOf(image);
  Dot at{point.h - sampleWidth / 2 + thickness.left + kImageInset, point.v - lineHeight + kImageDrop};
  // Just the crayon is tinted with the style's colour, or with black when there is none; other
  // images are drawn as they are.
  if (image == iCrayonImage && Exists(iCrayonImage)) {
    const RAMReference colour = styled ? RAMReference(Ask(style, operation_Color)) : nilObject;
    const uint32_t value = Exists(colour) ? Ask(colour, kColorValueOperation) : kBlackInk;
    Ask(image, operation_DrawImageRotatedColored, Arguments(HostWord(&at), 0, 0, value, kTintAlpha));
  } else {
    Ask(image, operation_DrawImage, Arguments(HostWord(&at)));
  }
  if (styled && sample) {
    // Half a line height below the image's lower edge, so that the line's top meets the image.
    const Dot origin{point.h, at.v + thickness.bottom + lineHeight / 2};
    Ask(gToolSampleScribble, operation_SetOrigin, Arguments(HostWord(&origin)));
    Ask(gToolSampleScribble, operation_Draw);
  }
}

namespace {

using namespace graphics_routines;

// The slot must be the same for a routine in kOperations and in kRoutineNames, as the code word is
// what joins the two.
constexpr CodeWord Code(uint32_t slot) { return drawing_code_words::kDrawTool + slot; }

using drawing_calls::No;
using drawing_calls::Yes;

// The lambdas unpack argument words into typed calls. DrawImage's point arrives as an address and
// is read during the call; the two plain answers, No and Yes, are shared functions.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SetLineStyle.Value(), Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DrawTool_SetLineStyle(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_DrawImage.Value(), Code(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DrawTool_DrawImage(Ref(s), *P<const Dot>(a.words[0]));
       return 0;
     }},
    {operation_ShouldFreezeScreen.Value(), Code(3), &No},
    {operation_IsWritingTool.Value(), Code(4), &Yes},
    {operation_TouchTarget.Value(), Code(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DrawTool_TouchTarget(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The names are those the image uses and can differ from the variable: gToolSampleScribble is
// bound as iPrototypeScribble. The stroke buffer is not listed, since it is made at run time.
const ImageIndexical kIndexicals[] = {
    {"iPencilImage", &iPencilImage},
    {"iCrayonImage", &iCrayonImage},
    {"iPrototypeScribble", &gToolSampleScribble},
    {"iProtoToolButton", &iProtoToolButton},
    // The pencil picture goes with black ink, so the tool binds black.
    {"iBlack", &iBlack},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"DrawTool_SetLineStyle", Code(0)},
    {"DrawTool_DrawImage", Code(2)},         {"DrawTool_ShouldFreezeScreen", Code(3)},
    {"DrawTool_IsWritingTool", Code(4)},     {"DrawTool_TouchTarget", Code(5)},
};

}  // namespace

std::span<const SystemMethod> DrawToolOperations() { return kOperationMethods; }

// DrawTool_SetLineStyle compares with iBlack and picks between the two pictures, so these bindings
// must be in place before a tool's style is set.
void EnterDrawToolRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
