/*
 * Gives tests an image object whose bounds and drawing can be checked exactly. Both routines get
 * their box from BurstAround, so what is painted matches the bounds reported for the same dot.
 * Drawing also leaves a line in the shared record of the fake recorder.
 */
#include "ViewSystem/Fakes/FakeStarburst.h"

#include <string>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/Fakes/FakeRecorder.h"

#include "SystemNumbers.h"

namespace fakes {
namespace {

constexpr CodeWord kBoundsCode = SystemCode(16110), kDrawCode = SystemCode(16111);

// The dot is in units of 1/256 pixel, so the radius of 8 becomes 2048: a dot at (2560, 2560) gives
// a box from 512 to 4608 both ways.
Box BurstAround(const Dot& dot) {
  constexpr int32_t r = kFakeStarburstRadius * 256;
  return Box{dot.h - r, dot.v - r, dot.h + r, dot.v + r};
}

}  // namespace

void EnterFakeStarburst(ClusterWorld& world) {
  // The first argument word points to the dot, the second to the box that receives the result.
  NativeCodeTable::RegisterSystemRoutine(kBoundsCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    *HostPointer<Box*>(a.words[1]) = BurstAround(*HostPointer<const Dot*>(a.words[0]));
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kDrawCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    const Dot dot = *HostPointer<const Dot*>(a.words[0]);
    // Division drops the fraction toward zero, so a dot at -100 units is recorded as pixel 0.
    Record().push_back("starburst at " + std::to_string(dot.h / 256) + ", " + std::to_string(dot.v / 256));
    const Box box = BurstAround(dot);
    // The line is recorded even when there is no current canvas to paint on.
    if (!CurrentCanvas().IsNil()) Canvas_PaintBox(CurrentCanvas(), CurrentClip(), &box);
    return 0;
  });
  // Sorted by operation number, as a class's method list is.
  world.classes.DefineClass(kFakeStarburstClass,
                            {.precedence = {1},
                             .operations = {NativeEntry(kDrawImageOperation.Value(), kDrawCode),
                                            NativeEntry(kImageBoundsBoxOperation.Value(), kBoundsCode)}});
  world.SetFixedWords(kFakeStarburstClass, 1);
}

RAMReference NewFakeStarburst() { return Object_NewNear(kFakeStarburstClass, transientCluster, 0); }

}  // namespace fakes
