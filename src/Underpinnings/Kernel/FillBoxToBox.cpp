/*
 * Animates a box between two rectangles by interpolating its centre and half sizes, composing each
 * step on bufferCanvas before copying it to screenCanvas. FillBoxToBox settles the start, the end
 * and the clip path, then calls DrawStep once per step and pads out the time. When shrinking, each
 * step relies on the one before having marked its box dirty, so that the screen's redraw into the
 * buffer comes before the new box is drawn. The install routine exposes the same function to
 * native dispatch by code and by name.
 */
#include "Underpinnings/Kernel/FillBoxToBox.h"

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference bufferCanvas;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gFilledScreenTestMode = 0;

namespace {

using namespace fill_box_services;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Boxes that merely touch count as not overlapping, and `out` is written even then. The result is
// built in full before it is assigned, so `out` may be one of the inputs, as the clip computation
// does.
bool Intersect(const Box& a, const Box& b, Box& out) {
  out = Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return out.left < out.right && out.top < out.bottom;
}

// A box as its centre and half sizes, which the steps move.
struct Span {
  int32_t h, v, halfWidth, halfHeight;
};
// Integer halving drops an odd unit: edges 0 and 5 give centre 2 and half size 2, which BoxOf
// turns back into 0 and 4.
Span SpanOf(const Box& box) {
  return {(box.left + box.right) / 2, (box.top + box.bottom) / 2, (box.right - box.left) / 2,
          (box.bottom - box.top) / 2};
}
Box BoxOf(const Span& s) { return Box{s.h - s.halfWidth, s.v - s.halfHeight, s.h + s.halfWidth, s.v + s.halfHeight}; }

// The first box moved so that its centre is the second's.
Box Centred(const Box& box, const Box& on) {
  const Span from = SpanOf(box), to = SpanOf(on);
  return BoxOf({to.h, to.v, from.halfWidth, from.halfHeight});
}

void DirtyOnScreen(const Box& box) {
  if (Exists(iScreen)) ObjectMethod(iScreen.Value(), kDirtyBoxOperation, Arguments(&box));
}

// `box` is taken by value because a framed step insets it: the erase, the callback, the copy and
// the dirtying then work on the inset box, while `centre` stays as passed.
void DrawStep(Box box, Dot centre, RAMReference path, FillBoxCallback callback, uint32_t parameter, bool fill,
              bool frame) {
  if (!fill) Intrinsic(kRedrawNowOffscreenIntrinsic, bufferCanvas.Value(), Arguments(iScreen.Value()));
  if (frame) {
    ObjectMethod(bufferCanvas.Value(), kFrameBoxOperation, Arguments(path.Value(), &box, kFrameInset, -1, 0));
    box = Box{box.left + kFrameInset, box.top + kFrameInset, box.right - kFrameInset, box.bottom - kFrameInset};
  }
  ObjectMethod(bufferCanvas.Value(), system_services::kEraseBoxOperation, Arguments(path.Value(), &box));
  if (callback != nullptr) callback(bufferCanvas, &box, &centre, parameter);
  ObjectMethod(screenCanvas.Value(), kCopyPixelsOperation, Arguments(path.Value(), &box, bufferCanvas.Value(), &box, 0));
  if (!fill) DirtyOnScreen(box);
}

}  // namespace

void FillBoxToBox(const Box& first, const Box& second, bool clipToScene, FillBoxCallback callback, uint32_t parameter,
                  bool fill, bool frame, bool force) {
  if (gFilledScreenTestMode != 0) return;
  // `force` skips only this setting, not the test mode above; without a system object the effect
  // counts as off.
  if (!force && !(Exists(iSystem) && ObjectMethod(iSystem.Value(), kEffectsOnOperation) != 0)) return;
  Box start, end;
  if (!fill) {
    start = second;
    end = first;
    DirtyOnScreen(second);
  } else {
    // With no overlap, growth starts at the first box's size but in the middle of the second.
    if (!Intersect(first, second, start)) start = Centred(first, second);
    end = second;
  }
  Box clip = second;
  const RAMReference scene = CurrentScene();
  if (clipToScene && Exists(scene)) {
    Box content;
    ObjectMethod(scene.Value(), system_services::kCalcContentBoxOperation, Arguments(&content));
    Intersect(clip, content, clip);
  }
  const RAMReference path(uint32_t(Intrinsic(kNewBoxPathIntrinsic, ArgumentWord(&clip))));
  const Span from = SpanOf(start), to = SpanOf(end);
  // Each step moves by a seventh of the whole change, truncated.
  const Span step{(to.h - from.h) / int32_t(kSteps), (to.v - from.v) / int32_t(kSteps),
                  (to.halfWidth - from.halfWidth) / int32_t(kSteps), (to.halfHeight - from.halfHeight) / int32_t(kSteps)};
  for (int32_t i = 1; i <= int32_t(kSteps); ++i) {
    const uint32_t began = Now();
    // With truncated steps the last box can stop short of the end: a half width going from 10 to
    // 100 moves by 90 / 7 = 12, so step 7 reaches 94.
    const Span now{from.h + i * step.h, from.v + i * step.v, from.halfWidth + i * step.halfWidth,
                   from.halfHeight + i * step.halfHeight};
    DrawStep(BoxOf(now), Dot{now.h, now.v}, path, callback, parameter, fill, frame);
    const uint32_t spent = Now() - began;
    // Drawing time counts towards the step: 10 ms of drawing leaves a delay of 21, and a step that
    // took 31 or more is not delayed.
    if (spent < kStepMilliseconds) DelayMilliseconds(kStepMilliseconds - spent);
    // A timer may wake a tick before its time: the rest on the clock.
    const uint32_t waited = Now() - began;
    if (waited < kStepMilliseconds) SyncDelayMilliseconds(kStepMilliseconds - waited);
  }
  if (Exists(path)) Intrinsic(kDestroyIntrinsic, path.Value());
}

void InstallFillBoxToBoxRoutines() {
  using native_routine_table::A;
  static const native_routine_table::Routine routines[] = {
      {kUtilities_FillBoxToBox,
       [](ArgumentWord first, A a, uint32_t) -> ArgumentWord {
         // The first box's pointer arrives in the receiver's word, so the remaining arguments
         // start at words[0]; both box pointers are dereferenced here and must not be null.
         FillBoxToBox(*reinterpret_cast<const Box*>(first), *reinterpret_cast<const Box*>(a.words[0]), a.words[1] != 0,
                      reinterpret_cast<FillBoxCallback>(a.words[2]), uint32_t(a.words[3]), a.words[4] != 0,
                      a.words[5] != 0, a.words[6] != 0);
         return 0;
       }},
  };
  native_routine_table::RegisterSystemRoutines(routines);
  NativeCodeTable::RegisterRoutineName("Utilities_FillBoxToBox", kUtilities_FillBoxToBox);
}
