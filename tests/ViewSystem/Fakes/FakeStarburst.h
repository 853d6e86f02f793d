// A stand-in for the starburst picture: an image whose bounds are the box
// kFakeStarburstRadius pixels round the dot it is drawn at, and whose
// drawing paints that box black on the current canvas, through the current
// clip, recording "starburst at <h>, <v>" (in pixels) in the fake record.
#pragma once

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace fakes {

inline constexpr ClassNumber kFakeStarburstClass{1870};
inline constexpr int32_t kFakeStarburstRadius = 8;

// Defines the class; the recorder must be entered too.
void EnterFakeStarburst(ClusterWorld& world);
RAMReference NewFakeStarburst();

}  // namespace fakes
