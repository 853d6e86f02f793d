// The desk's surface as its rules give it, for the tests that look at the
// booted screen: the 4-bit levels of a 480 x 320 page painted a pixel at a
// time from the surface's fields, the host grey each level shows as, and
// the booted desk's surface and entrances read from the running system.
#pragma once

#include <cstdint>
#include <vector>

#include "Applications/Desk/MainDesktop.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace desk_oracle {

inline constexpr int32_t kWidth = 480, kHeight = 320;
inline constexpr ClassNumber kIconClass{150};

inline RAMReference Subview(RAMReference view, ClassNumber classNumber, uint32_t nth = 1) {
  const uint32_t count = Viewable_Count(view);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference subview = Viewable_At(view, i);
    if (Object_Implements(subview, classNumber) && --nth == 0) return subview;
  }
  return nilObject;
}

// The 4-bit level a fill's colour shows as (the colour is its ink).
inline uint32_t Level(uint32_t colour) { return (colour & 0xFF) >> 4; }

// The surface as its rules give it, painted a pixel at a time on a white
// page: the desk's colour below the slant; each slanted row one pixel
// higher and one pixel further in, white at both ends (two pixels), a
// black pixel inside the left end on rows four or more below the top, the
// desk's colour between, or black, light grey, then white for the rows
// nearer the top; a dotted front edge two rows high; six rows below it a
// white row, then the shadow.
inline std::vector<uint32_t> Levels(const Box& content, int32_t slant, int32_t front, int32_t shadow, uint32_t desk,
                             uint32_t shadowColour) {
  std::vector<uint32_t> page(size_t(kWidth * kHeight), 0);
  const int32_t l = content.left / 256, t = content.top / 256, r = content.right / 256, b = content.bottom / 256;
  auto paint = [&](int32_t h0, int32_t h1, int32_t v, uint32_t level) {
    for (int32_t h = h0; h < h1; ++h)
      if (h >= 0 && h < kWidth && v >= 0 && v < kHeight) page[size_t(v * kWidth + h)] = level;
  };
  for (int32_t v = t + slant; v < b; ++v) paint(l, r, v, Level(desk));
  int32_t near = 0;
  for (int32_t v = t + slant, i = 0; v > t; --v, ++i) {
    paint(l + i, l + i + 2, v, 0);
    int32_t from = l + i + 2;
    uint32_t middle = Level(desk);
    if (v - t >= 4) {
      paint(from, from + 1, v, 15);
      ++from;
    } else {
      middle = near == 0 ? 15 : near == 1 ? 5 : 0;
      ++near;
    }
    paint(from, r - i - 2, v, middle);
    paint(r - i - 2, r - i, v, 0);
  }
  const int32_t edge = b - front;
  for (int32_t h = l; h + 1 <= r; h += 2) {
    paint(h, h + 1, edge - 1, 15);
    paint(h, h + 1, edge, 15);
  }
  paint(l, r, edge + 6, 0);
  for (int32_t v = edge + 7; v < edge + 7 + shadow; ++v) paint(l, r, v, Level(shadowColour));
  return page;
}

// The host's grey for a level (its ink in sixteenths).
inline uint32_t HostGrey(uint32_t level) { return kScreenGrayTable[level] * 0x010101u; }

// The booted desk: its surface's levels on the screen and the boxes of its
// entrances, in pixels, which lie over the surface.
struct BootedDesk {
  std::vector<uint32_t> levels;
  std::vector<Box> entrances;
  bool found = false;
};

inline BootedDesk TheBootedDesk() {
  BootedDesk desk;
  if (iDesk.IsNil()) return desk;
  const RAMReference scene = Object_DirectID(iDesk);
  const RAMReference surface = Subview(scene, kMainDesktopClass);
  if (surface.IsNil()) return desk;
  const DeskSurface s = MainDesktop_Surface(surface);
  desk.levels = Levels(s.content, s.slantCount / 256, s.frontOffset / 256, s.shadowThickness / 256, s.deskColour,
                       s.shadowColour);
  for (uint32_t n = 1;; ++n) {
    const RAMReference icon = Subview(scene, kIconClass, n);
    if (icon.IsNil()) break;
    Box box{};
    Viewable_ContentBox(icon, &box);
    desk.entrances.push_back({box.left / 256, box.top / 256, (box.right + 255) / 256, (box.bottom + 255) / 256});
  }
  desk.found = true;
  return desk;
}

inline bool InAnEntrance(const BootedDesk& desk, int32_t h, int32_t v) {
  for (const Box& b : desk.entrances)
    if (h >= b.left && h < b.right && v >= b.top && v < b.bottom) return true;
  return false;
}

// The control bar lies over the scenes along the screen's bottom: its
// content rows and the dividers' pixel above and below them, as screen
// rows [top, bottom); the control bar's own tests look at them.
inline constexpr int32_t kControlBarTop = 283, kControlBarBottom = 317;
inline bool UnderTheControlBar(int32_t v) { return v >= kControlBarTop && v < kControlBarBottom; }

}  // namespace desk_oracle
