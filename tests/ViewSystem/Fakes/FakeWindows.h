// Windows as the view system sees them: a window (class 178) that its
// Disappear takes off the screen, recording "disappeared" in the fake
// record, and whose PersistentWindow answers as the test set it; a gadget
// window (class 120, a window) that keeps a target (Target, SetTarget).
#pragma once

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace fakes {

inline constexpr ClassNumber kFakeWindowClass{178};
inline constexpr ClassNumber kFakeGadgetWindowClass{120};

// Defines both classes over the view class, with the view's fixed words
// (and the gadget window's target after them). The recorder must be
// entered too.
void EnterFakeWindows(ClusterWorld& world, uint32_t viewWords);
// Whether the window stays when all windows close (false until set).
void SetPersistentWindow(RAMReference window, bool persistent);

}  // namespace fakes
