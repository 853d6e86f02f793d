// Where the eraser erases as it is dragged: each new position of the stamp
// erases its own box, and a jump longer than the stamp is cut into steps no
// longer than the stamp, each erasing a square of the stamp's size, so
// that a fast movement leaves no gaps.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Utilities/Geometry.h"

namespace eraser_steps {

// The boxes a move of the stamp from `from` (none: the gesture's first
// place) to `origin` erases, in order: the squares along a jump longer than
// the stamp, then `borderBox`, the stamp's own box at the new place.
std::vector<Box> ErasingBoxes(std::optional<Dot> from, Dot origin, Dot size, const Box& borderBox);

class EraserSteps {
 public:
  // A new gesture: no previous position.
  void Start() { previous_.reset(); }

  // The boxes to erase, in order, for a move of the stamp to `origin`, its
  // content `size` and its border box there: none when the stamp did not
  // move.
  std::vector<Box> MoveTo(Dot origin, Dot size, const Box& borderBox);

 private:
  std::optional<Dot> previous_;
};

}  // namespace eraser_steps
