// Which child of its parent a tree node is.
#pragma once

#include <cstdint>

enum TreeSide : uint8_t { leftSide = 0, rightSide = 1 };

constexpr TreeSide oppositeSide(TreeSide side) { return TreeSide(side ^ 1); }
