// Bookmark (class 461): an icon whose destination is its page. On its page
// it draws nothing for its automatic copy; the copy dragged off it gets
// the free-standing picture and its label and moves from then on.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kBookmarkClass{461};

RAMReference Bookmark_CopyNear(RAMReference bookmark, RAMReference near);

std::span<const SystemMethod> BookmarkOperations();
void EnterBookmarkRoutines();
