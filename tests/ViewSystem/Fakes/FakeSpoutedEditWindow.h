// A spouted edit window (class 610): a window with a balloon spout that
// aims at a visible point of its target, over a stand-in of the border
// mixin (class 264) that keeps a border, grows the border box by the
// border's thickness and draws the border around the content box. Border
// lines (class 140) are defined too.
#pragma once

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

namespace fakes {

inline constexpr ClassNumber kFakeSpoutedEditWindowClass{610};
inline constexpr ClassNumber kFakeHasBorderClass{264};

// Defines the classes over the view class, with the view's fixed words.
void EnterFakeSpoutedEditWindows(ClusterWorld& world, uint32_t viewWords);
// A new window on the superview, with no spout yet and no border.
RAMReference NewSpoutedEditWindow(RAMReference superview, Box pixels);
void SetSpoutTarget(RAMReference window, RAMReference target);
void SetWindowBorder(RAMReference window, RAMReference border);
// A black border line of the thickness in units.
RAMReference NewBorderLine(int32_t thickness);

}  // namespace fakes
