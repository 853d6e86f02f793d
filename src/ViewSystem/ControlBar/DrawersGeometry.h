// Where the drawers of a stamp cabinet lie: N drawers share the content box
// less its margins, each starting one step below the one above it and
// drawerHeight tall, and the open drawer is drawn pushed down and widened.
// Everything here is plain arithmetic on coordinate units.
#pragma once

#include <cstdint>

#include "Utilities/Geometry.h"

namespace drawers_geometry {

struct CabinetLayout {
  Box content;
  uint32_t count;
  int32_t drawerHeight;
  int32_t hMargin;
  int32_t topMargin;
  int32_t bottomMargin;
  Dot openOffset;
  // The border thicknesses of the closed and the open drawer's frames.
  Box drawerThickness;
  Box openThickness;
};

// The content box less the margins.
Box DrawerArea(const CabinetLayout& layout);
// The distance from one drawer's top to the next's; 0 for no drawers or an
// area of no height.
int32_t DrawerStep(const CabinetLayout& layout);
// The drawer (1-based) whose band holds the dot's height; 0 for none.
uint32_t DrawerAt(const CabinetLayout& layout, const Dot& dot);
// The same for a touch: 0 unless the dot lies in the content box.
uint32_t TouchedDrawer(const CabinetLayout& layout, const Dot& dot);
// The face of drawer k drawn closed (inside its frame).
Box ClosedFace(const CabinetLayout& layout, uint32_t k);
// The face of drawer k drawn open: pushed down, narrowed by openOffset.h.
Box OpenFace(const CabinetLayout& layout, uint32_t k);
// The box a touch lights for drawer k, open or closed.
Box TouchHighlight(const CabinetLayout& layout, uint32_t k, bool open);
// The content box as the bounds must reach: an open drawer may stand out
// beyond the cabinet's sides.
Box ReachOfDrawers(const CabinetLayout& layout);

}  // namespace drawers_geometry
