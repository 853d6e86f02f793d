// A shelf (class 151) as the view system sees it: a view that holds views,
// with nothing of its own but its class.
#pragma once

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace fakes {

inline constexpr ClassNumber kFakeShelfClass{151};

// Defines the class over the view class, with the view's fixed words.
void EnterFakeShelf(ClusterWorld& world, uint32_t viewWords);

}  // namespace fakes
