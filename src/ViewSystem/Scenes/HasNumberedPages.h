// Scenes whose content is a run of numbered pages (1 to the page count): the
// page caption the name bar shows, its page arrows, and stepping through
// the pages by arrow or key. A scene that can wrap goes from the last page
// to the first and back; one that cannot stops at either end.
#pragma once

#include <cstdint>

// The page caption's narrowest width, in units.
inline constexpr int32_t kPageCaptionMinimumWidth = 0x3C00;

// The key codes that turn the page: 29 forward, 28 back.
inline constexpr uint16_t kPageForwardKey = 29;
inline constexpr uint16_t kPageBackKey = 28;

struct PageArrows {
  bool left = false;
  bool right = false;
};

// The arrows shown on a page: every one while wrapping, else none toward an
// end the scene is at.
PageArrows NumberedPageArrows(bool canWrap, uint32_t page, uint32_t count);

// The page a step goes to: with toEnd the last page (forward) or the first,
// else the next or previous one, wrapping only when the scene can. 0 when
// the step goes nowhere (fewer than two pages, or an end without wrapping).
uint32_t NumberedPageTarget(bool forward, bool toEnd, bool canWrap, uint32_t page, uint32_t count);
