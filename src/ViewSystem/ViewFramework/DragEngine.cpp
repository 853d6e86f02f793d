/*
 * Keeps one view floating above the screen during a drag and composes its frames, and also
 * presents redraws with a sliding effect. StartDragEngine hides the view in the tree and builds
 * its clip, so ordinary redraws leave the background without it in bufferCanvas. For each frame
 * DraggedViewToCompose supplies the view and ComposeDraggedView draws it over a copy of that
 * background, until StopDragEngine shows it again. These steps share the file's globals for the
 * view, the ghost flag, the clip and the last frame's bounds. The tables at the end make the entry
 * points callable as intrinsics.
 */
#include "ViewSystem/ViewFramework/DragEngine.h"

#include <algorithm>

#include "Boot/DeviceIndependent/SetUpScreens.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewClipping.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

TAVEL_SYSTEM_GLOBAL constinit RAMReference currentlyDraggedViewable;
TAVEL_SYSTEM_GLOBAL constinit uint8_t currentlyDraggedViewableIsGhost = 0;
// Nil means that the dragged view is drawn without a drag clip. This file owns the path, and
// DestroyDragClip gives it up.
TAVEL_SYSTEM_GLOBAL constinit RAMReference currentDragClip;
// Where the view stood in the last composed frame. The next frame must cover this box too, or the
// old image would stay on the screen; it is empty until the first frame.
TAVEL_SYSTEM_GLOBAL constinit Box lastDragFrameBounds;

// The nil test comes first, so the object lookup never gets a nil reference. A reference that is
// not nil can still fail here, because the view may be destroyed while it is dragged.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

void SetVisible(RAMReference view, bool visible) {
  ObjectMethod(view.Value(), operation_SetVisible, Arguments(visible ? 1u : 0u));
}
// Shows or hides the dragged view in the tree without dirtying anything.
void SetVisibleQuietly(RAMReference view, bool visible) {
  // The two calls must stay paired around the change. The view is shown and hidden again for each
  // composed frame, and dirtying there would ask for further redraws.
  DontDirty();
  SetVisible(view, visible);
  DoDirty();
}

void DestroyDragClip() {
  ReleaseViewPath(currentDragClip);
  currentDragClip = nilObject;
}

Box ScreenContentBox() {
  Box box;
  if (!iScreen.IsNil()) Viewable_ContentBox(iScreen, &box);
  return box;
}

// The pixel memory of a map, opened for reading or modification, with the
// map's layout.
struct OpenRaster {
  // Kept because the destructor needs the same buffer to end the access that the constructor
  // began.
  RAMReference buffer;
  Address base;
  PixelMapRecord map;
  bool modify;

  OpenRaster(RAMReference canvas, bool forModify) : map(ReadPixelMapFields(canvas)), modify(forModify) {
    const PixelHandle handle = modify ? ModifyPixelsOf(map.portPixels, nullptr) : ReadPixelsOf(map.portPixels, nullptr);
    buffer = handle.buffer;
    base = modify ? BeginModifyPixels(buffer, handle.offset) : BeginReadPixels(buffer, handle.offset);
  }
  ~OpenRaster() {
    if (modify)
      EndModifyPixels(buffer);
    else
      EndReadPixels(buffer);
  }
  // A copy would end the same pixel access a second time when it is destroyed.
  OpenRaster(const OpenRaster&) = delete;
  OpenRaster& operator=(const OpenRaster&) = delete;

  // The byte of pixel (h, v).
  Address At(int32_t h, int32_t v) const {
    // portPower is the base 2 logarithm of the bits per pixel. With portPower 1, a pixel 10 to the
    // right of the left bound lies 20 bits in, so the result is byte 2 of its row, which it shares
    // with pixels 8 to 11. Both differences are taken unsigned, so h and v must not lie before the
    // map's bounds.
    return base + uint32_t(v - map.portBounds.top) * map.portRow +
           ((uint32_t(h - map.portBounds.left) << map.portPower) >> 3);
  }
};

}  // namespace

void StartDragEngine(RAMReference view, bool withoutDirtying, bool ghost) {
  if constexpr (kSimulatorBuild) {
    if (!currentlyDraggedViewable.IsNil())
      DebugWarning("StartDragEngine called while %s is dragged", DebugObjectName(currentlyDraggedViewable).text);
  }
  Box r = ScreenContentBox();
  currentlyDraggedViewable = view;
  // Emptied so that the first frame does not include the place where an earlier drag ended.
  lastDragFrameBounds = Box{};
  currentlyDraggedViewableIsGhost = ghost ? 1 : 0;
  if (withoutDirtying) DontDirty();
  ObjectMethod(view.Value(), operation_BringToFront);
  SetVisible(view, false);
  if (withoutDirtying) DoDirty();
  // A path of the transient cluster, not of the ephemeral pool: it lasts
  // the whole drag, past the recycling of the actor's working paths.
  DestroyDragClip();
  // The path starts as the screen's whole content box, and ClipPathWithContents then adapts it to
  // the view.
  NewPathParameters parameters{r};
  currentDragClip = Object_NewNear(kPathClass, transientCluster, HostWord(&parameters));
  ClipPathWithContents(view, currentDragClip);
}

void StopDragEngine() {
  DestroyDragClip();
  // The last frame was composed outside the normal drawing of the tree, so its area is marked for
  // redrawing before the view returns to its place there.
  DirtyScreenBox(&lastDragFrameBounds);
  if (Exists(currentlyDraggedViewable)) SetVisible(currentlyDraggedViewable, true);
  currentlyDraggedViewable = nilObject;
}

void SetDragEngineGhost(bool ghost) { currentlyDraggedViewableIsGhost = ghost ? 1 : 0; }

void SetDragEngineNoClip() { DestroyDragClip(); }

RAMReference DraggedViewToCompose() {
  return Exists(currentlyDraggedViewable) ? currentlyDraggedViewable : nilObject;
}

// Returns the drag buffer holding the finished frame, and grows area to the part of the screen it
// covers. The caller's area must already be valid on entry, since it is joined to rather than
// replaced.
RAMReference ComposeDraggedView(RAMReference dragged, Box& area) {
  SetVisibleQuietly(dragged, true);
  // The old bounds are joined before they are overwritten, the new ones after. A view that moves
  // from pixels 10 to 30 to pixels 15 to 35 thus refreshes 10 to 35, which also erases its old
  // left edge.
  UnionBox(area, area, lastDragFrameBounds);
  Viewable_BoundsBox(dragged, &lastDragFrameBounds);
  UnionBox(area, area, lastDragFrameBounds);
  const Box screen = ScreenContentBox();
  SectBox(area, area, screen);
  const RAMReference buffer = GrabDragBuffer(&area);
  // The background comes from bufferCanvas, where the view is missing because it is hidden between
  // frames.
  CopyBoxPixels(buffer, bufferCanvas, area);
  // The view is drawn inside the drag clip; where the clip is a complex
  // region, inside its bounding box first, and the background is put back
  // over what lies outside the region afterwards.
  RAMReference clip, boxPath;
  Box b = lastDragFrameBounds;
  if (!currentDragClip.IsNil()) {
    // A result of -1 marks the complex region; b is then its trimmed bounding box. Otherwise a
    // copy of the path serves as the clip, because the clip is released below while
    // currentDragClip must last for the whole drag.
    if (Path_TrimBounds(currentDragClip, &b) == -1)
      clip = boxPath = NewBoxPath(&b);
    else
      clip = Path_CopyPath(currentDragClip);
  }
  const RAMReference oldCanvas = SetCurrentCanvas(buffer);
  const RAMReference oldClip = SetCurrentClip(clip);
  // A failure while drawing is held back until the canvas, the clip and the view's hidden state
  // are restored, and is raised again only after that.
  const RAMReference failure = Try([&] { DrawEngine(dragged, true); });
  SetCurrentCanvas(oldCanvas);
  SetCurrentClip(oldClip);
  if (failure.IsNil()) {
    if (currentlyDraggedViewableIsGhost) GhostifyImage(bufferCanvas, buffer, area);
    if (!boxPath.IsNil()) {
      // boxPath is no longer the current clip, so it can be reused for the box minus the drag
      // region. Copying the background through it removes what the view drew outside the region.
      // It is the same path as clip, so the single release below covers both.
      DiffPath(boxPath, boxPath, currentDragClip);
      ObjectMethod(buffer.Value(), fill_box_services::kCopyPixelsOperation,
                   Arguments(boxPath.Value(), HostWord(&b), bufferCanvas.Value(), HostWord(&b), 0u));
    }
  }
  ReleaseViewPath(clip);
  SetVisibleQuietly(dragged, false);
  if (!failure.IsNil()) Fail(failure);
  return buffer;
}

void GhostifyImage(RAMReference source, RAMReference destination, const Box& box) {
  Box r;
  if (BoundsClip(destination, nilObject, &box, &r) == 0) return;
  PixelBox px;
  MapBoxToRaster(destination, &r, &px);
  if (px.right <= px.left || px.bottom <= px.top) return;
  const OpenRaster from(source, false);
  const OpenRaster to(destination, true);
  // The blit gets one pixel size for both maps, so maps of different depth are left unchanged.
  if (from.map.portPower != to.map.portPower) return;
  // The same raster coordinates address both maps, so they must share one coordinate system. The
  // last argument gives the parity of the first row: a top of 7 passes true, a top of 8 false.
  GhostBlit(from.At(px.left, px.top), to.At(px.left, px.top), from.map.portRow, to.map.portRow,
            uint32_t(px.right - px.left), uint32_t(px.bottom - px.top), to.map.portPower, (px.top & 1) != 0);
}

// With a nil view the path is left as it is. Pending redraws are brought into bufferCanvas before
// it is handed out.
RAMReference SetUpBufferDrawing(RAMReference view, RAMReference path) {
  if (!view.IsNil()) ObjectMethod(view.Value(), operation_ClipPath, Arguments(path.Value()));
  RedrawNowOffscreenCommon(bufferCanvas, iScreen, nullptr);
  return bufferCanvas;
}

namespace {

// The sliding frames: each moves every row's first areaBytes - step bytes
// by step bytes and fills the uncovered step bytes from the buffer's row,
// so that the new image comes in step bytes a frame until distance pixels
// of it are in, or the area is full.
void DoVisualEffect(const OpenRaster& buffer, const OpenRaster& screen, int32_t top, uint32_t height, uint32_t width,
                    uint32_t frames, int16_t distance, uint32_t direction, uint32_t delay) {
  const uint32_t power = buffer.map.portPower;
  const uint32_t row = buffer.map.portRow;
  // Rows are handled in whole 32-bit units. A width of 480 at portPower 1 is 960 bits, or 120
  // bytes.
  const uint32_t areaBytes = ((width << power) + 31) / 32 * 4;
  // Rounded up to a multiple of 4, so 120 bytes in 8 frames give steps of 16, not 15. More frames
  // than bytes give a step of 0, which skips the sliding. The step never exceeds areaBytes, so the
  // subtractions below cannot wrap.
  const uint32_t step = frames == 0 ? areaBytes : (areaBytes / frames + 3) & ~3u;
  const uint32_t wanted = std::min(areaBytes, distance <= 0 ? 0u : ((uint32_t(distance) << power) / 8 + 3) & ~3u);
  const Address from = buffer.At(buffer.map.portBounds.left, top), to = screen.At(screen.map.portBounds.left, top);
  // Only full steps are shown. With 120 bytes wanted and a step of 16, seven frames bring in 112
  // bytes and the copy at the end supplies the other 8.
  for (uint32_t brought = 0; step != 0 && brought + step <= wanted; brought += step) {
    for (uint32_t v = 0; v < height; ++v) {
      const Address s = from + v * row, d = to + v * row;
      if (direction == 1) {
        // The old image moves left, so bytes are copied in ascending order; descending order would
        // overwrite bytes not yet read. The new image enters at the right, its left edge first.
        for (uint32_t i = 0; i + step < areaBytes; ++i) Board::Store8(d + i, Board::Load8(d + i + step));
        for (uint32_t i = 0; i < step; ++i) Board::Store8(d + areaBytes - step + i, Board::Load8(s + brought + i));
      } else {
        // The mirror case: the image moves right, so the copy runs from the end backwards, and the
        // new image enters at the left with its right edge first.
        for (uint32_t i = areaBytes - step; i-- > 0;) Board::Store8(d + i + step, Board::Load8(d + i));
        for (uint32_t i = 0; i < step; ++i) Board::Store8(d + i, Board::Load8(s + areaBytes - brought - step + i));
      }
    }
    if (delay != 0) DelayMilliseconds(delay);
  }
  // CopyWholeScreen: the area's rows, whole.
  for (uint32_t i = 0; i < height * row; ++i) Board::Store8(to + i, Board::Load8(from + i));
}

}  // namespace

void RedrawNowWithEffect(uint32_t direction, const Box& box, uint32_t frames, uint32_t delay, int32_t distance) {
  RedrawNowOffscreenCommon(bufferCanvas, iScreen, nullptr);
  if (!bufferCanvas.IsNil() && !screenCanvas.IsNil()) {
    PixelBox px;
    MapBoxToRaster(bufferCanvas, &box, &px);
    const OpenRaster screen(screenCanvas, true);
    const OpenRaster buffer(bufferCanvas, false);
    const PixelBox& bounds = buffer.map.portBounds;
    const int32_t top = std::max(px.top, bounds.top), bottom = std::min(px.bottom, bounds.bottom);
    const int32_t left = std::max(px.left, bounds.left), right = std::min(px.right, bounds.right);
    // DoVisualEffect steps through both maps with the buffer's row length and depth, so it runs
    // only when the two layouts agree.
    if (top < bottom && left < right && screen.map.portRow == buffer.map.portRow &&
        screen.map.portPower == buffer.map.portPower)
      DoVisualEffect(buffer, screen, top, uint32_t(bottom - top), uint32_t(right - left), frames,
                     int16_t((distance + 128) >> 8), direction, delay);
    // The box is taken out of the dirty area so that the closing RedrawNow handles what remains.
    // Both rasters are closed at the end of this block, before that redraw begins.
    Box rest = ScreenDirtyBox();
    DiffBox(rest, rest, box);
    SetScreenDirtyBox(rest);
  }
  RedrawNow();
}

DragEngineState DragEngine() {
  return {currentlyDraggedViewable, currentlyDraggedViewableIsGhost != 0, currentDragClip, lastDragFrameBounds};
}

// Forgets the state without releasing the clip, showing the view or dirtying the screen. A running
// drag is ended by StopDragEngine instead.
void ResetDragEngine() {
  currentlyDraggedViewable = currentDragClip = nilObject;
  currentlyDraggedViewableIsGhost = 0;
  lastDragFrameBounds = Box{};
}

namespace {

using namespace graphics_routines;

// Slots 0 to 6 give the codes 9920 to 9926. Both tables below must use the same slot for the same
// routine.
constexpr CodeWord DragCode(uint32_t slot) { return SystemCode(9920 + slot); }

const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_RedrawNowWithEffect.Value(), DragCode(0),
     [](ArgumentWord direction, A a, uint32_t) -> ArgumentWord {
       RedrawNowWithEffect(W(direction), *P<const Box>(a.words[0]), W(a.words[1]), W(a.words[2]), I(a.words[3]));
       return 0;
     }},
    {intrinsic_SetUpBufferDrawing.Value(), DragCode(1),
     [](ArgumentWord view, A a, uint32_t) -> ArgumentWord {
       return SetUpBufferDrawing(Ref(view), Ref(a.words[0])).Value();
     }},
    {intrinsic_SetDragEngineGhost.Value(), DragCode(2),
     [](ArgumentWord ghost, A, uint32_t) -> ArgumentWord {
       // Flags are read from the low byte of the argument word, so 0x100 counts as false.
       SetDragEngineGhost((W(ghost) & 0xFF) != 0);
       return 0;
     }},
    {intrinsic_SetDragEngineNoClip.Value(), DragCode(3),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       SetDragEngineNoClip();
       return 0;
     }},
    {intrinsic_StartDragEngine.Value(), DragCode(4),
     [](ArgumentWord view, A a, uint32_t) -> ArgumentWord {
       StartDragEngine(Ref(view), (W(a.words[0]) & 0xFF) != 0, (W(a.words[1]) & 0xFF) != 0);
       return 0;
     }},
    {intrinsic_StopDragEngine.Value(), DragCode(5),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       StopDragEngine();
       return 0;
     }},
    {intrinsic_GhostifyImage.Value(), DragCode(6),
     [](ArgumentWord source, A a, uint32_t) -> ArgumentWord {
       GhostifyImage(Ref(source), Ref(a.words[0]), *P<const Box>(a.words[1]));
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_RedrawNowWithEffect", DragCode(0)}, {"Viewable_SetUpBufferDrawing", DragCode(1)},
    {"Viewable_SetDragEngineGhost", DragCode(2)},  {"Viewable_SetDragEngineNoClip", DragCode(3)},
    {"Viewable_StartDragEngine", DragCode(4)},     {"Viewable_StopDragEngine", DragCode(5)},
    {"Viewable_GhostifyImage", DragCode(6)},
};

}  // namespace

std::span<const GraphicsRoutine> DragEngineIntrinsics() { return kIntrinsics; }

void EnterDragEngineRoutines() {
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
