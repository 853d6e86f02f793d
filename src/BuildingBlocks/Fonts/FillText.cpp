/*
 * Draws a run of characters into a pixel map by making the map and clip current, asking the text
 * style for its actual font and sending that font the draw operation. The font finds its target
 * through the current canvas and clip, so both must be in place before the send, and both are put
 * back on leaving. The operation table ties the routine to its operation number and code word,
 * which the install function registers along with its name.
 */
#include "BuildingBlocks/Fonts/FillText.h"

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// Puts the previous canvas and clip back however the drawing ends.
class CurrentDrawing {
 public:
  CurrentDrawing(RAMReference canvas, RAMReference clip)
      : canvas_(SetCurrentCanvas(canvas)), clip_(SetCurrentClip(clip)) {}
  // Runs on the early return for a nil font as well as at the normal end.
  ~CurrentDrawing() {
    SetCurrentClip(clip_);
    SetCurrentCanvas(canvas_);
  }
  CurrentDrawing(const CurrentDrawing&) = delete;
  CurrentDrawing& operator=(const CurrentDrawing&) = delete;

 private:
  // Declared before clip_, so the canvas is swapped first; the destructor undoes the two in
  // reverse order.
  RAMReference canvas_;
  RAMReference clip_;
};

}  // namespace

void PixelMap_FillText(RAMReference self, RAMReference clip, const uint16_t* characters, uint32_t count,
                       Dot* position, RAMReference style, uint32_t mode) {
  // Nothing has been made current yet, so a nil style leaves the drawing state untouched.
  if (style.IsNil()) return;
  CurrentDrawing drawing(self, clip);
  const RAMReference font(uint32_t(ObjectMethod(style.Value(), kActualFontOperation)));
  if (font.IsNil()) return;
  ObjectMethod(font.Value(), kFontDrawOperation,
               Arguments(HostWord(characters), count, HostWord(position), style.Value(), mode));
}

namespace {

using namespace graphics_routines;

constexpr GraphicsRoutine kOperations[] = {
    {kFillTextOperation.Value(), SystemCode(6920),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PixelMap_FillText(Ref(s), Ref(a.words[0]), HostPointer<const uint16_t*>(a.words[1]), W(a.words[2]),
                         P<Dot>(a.words[3]), Ref(a.words[4]), W(a.words[5]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"PixelMap_FillText", SystemCode(6920)},
};

}  // namespace

std::span<const SystemMethod> FillTextOperations() { return kMethods; }

void InstallFillTextRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
