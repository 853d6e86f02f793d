// The simulator build's checks of every view's own drawing, made by the
// redraw engine around each view it draws, with the canvas's pixels: a view
// must draw only inside its bounds box, cover every pixel of the opaque box
// it claims, and never ask for a redraw while it draws. A view that breaks
// one is named in the debug log; the device build draws unchecked.
#pragma once

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/ObjectFramework/References.h"

// How far around the bounds box the pixels are watched, in pixels.
inline constexpr int32_t kWatchedMargin = 8;

// Runs draw (the view's drawing through the clip into the current canvas)
// between the checks.
template <class Draw>
void DrawViewChecked(RAMReference view, RAMReference clip, Draw&& draw);

// The view the engine is drawing now (nil between views).
RAMReference ViewBeingDrawn();

namespace view_drawing_checks {

// What is kept of the canvas before the view draws.
struct Watch;
Watch* BeginWatch(RAMReference view, RAMReference clip);
// Compares and reports; frees the watch.
void EndWatch(Watch* watch);
void AbandonWatch(Watch* watch);

}  // namespace view_drawing_checks

template <class Draw>
void DrawViewChecked(RAMReference view, RAMReference clip, Draw&& draw) {
  if constexpr (!kSimulatorBuild) {
    draw();
    return;
  }
  view_drawing_checks::Watch* watch = view_drawing_checks::BeginWatch(view, clip);
  try {
    draw();
  } catch (...) {
    view_drawing_checks::AbandonWatch(watch);
    throw;
  }
  view_drawing_checks::EndWatch(watch);
}
