// NameBar (class 132): the bar along the top of the screen (iNameBar) that
// names the current scene. Its settings (what it may show), what its last
// layout chose and which area is highlighted live in one stored word, laid
// out by NameBarState; the layout itself is NameBarLayout's arithmetic.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kNameBarClass{132};

// How long a blink of the scene name stays on and off, in milliseconds.
inline constexpr uint32_t kPlaceNameBlinkMilliseconds = 250;

// The stored state word: the highlighted area in its first byte, then the
// flags from the most significant bit of the second byte on.
namespace name_bar_state {
enum Flag : uint32_t {
  kShowDate = 1u << 23,
  kShowTime = 1u << 22,
  kShowBattery = 1u << 21,
  kShowWireless = 1u << 20,
  kShowPlaceName = 1u << 19,
  kShowStepBack = 1u << 18,
  kShowHelpIcon = 1u << 17,
  kLastACAdapter = 1u << 16,
  kIsLayoutValid = 1u << 15,
  kShowHelpNow = 1u << 14,
  kShowPackageNow = 1u << 13,
  kShowTimeNow = 1u << 12,
  kShowBatteryNow = 1u << 11,
  kShowWirelessNow = 1u << 10,
  kShowCarouselNow = 1u << 9,
  kShowCaptionNow = 1u << 8,
  kShowLeftArrowNow = 1u << 7,
  kShowRightArrowNow = 1u << 6,
  kShowStepBackNow = 1u << 5,
  kSceneNameTooLong = 1u << 4,
  kStepBackTooLong = 1u << 3,
};
enum Highlight : uint8_t { kNoHighlight = 0, kSceneNameHighlight = 1, kLeftArrowHighlight = 2, kRightArrowHighlight = 3,
                           kStepBackHighlight = 4 };
constexpr uint8_t HighlightOf(uint32_t state) { return uint8_t(state >> 24); }
constexpr uint32_t WithHighlight(uint32_t state, uint8_t highlight) {
  return (state & 0x00FFFFFFu) | uint32_t(highlight) << 24;
}
}  // namespace name_bar_state

uint32_t NameBar_State(RAMReference self);
bool NameBar_Has(RAMReference self, name_bar_state::Flag flag);

// Each setter stores the bit and invalidates the layout when it changes.
void NameBar_SetShow(RAMReference self, name_bar_state::Flag flag, bool show);
void NameBar_SetStepBackHighlight(RAMReference self, bool on);
void NameBar_InvalidateNameBar(RAMReference self);
void NameBar_BlinkPlaceName(RAMReference self);
uint32_t NameBar_Idle(RAMReference self);
void NameBar_Reinitialize(RAMReference self);
// Nothing of the bar is drawn over the password scene's own path.
RAMReference NameBar_ContentPath(RAMReference self);
// A balloon about the bar points at the battery gauge when it shows.
bool NameBar_BalloonDot(RAMReference self, Dot* dot);
// A view that may not leave its scene is spat back with its announcement;
// otherwise the bar accepts what a plain view would.
uint32_t NameBar_CanAccept(RAMReference self, RAMReference view, Dot* dot);

std::span<const SystemMethod> NameBarOperations();
void EnterNameBarRoutines();
