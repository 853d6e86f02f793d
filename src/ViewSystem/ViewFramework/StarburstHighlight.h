// The starburst: the picture named by iStarburst, flashed where views are
// erased and drawn over a highlighted StarburstHighlight view (class 236)
// at its HighlightOrigin. A flash is drawn straight on the screen, past
// every clip, and its box is dirtied so that the next redraw takes it away.
//
// A StarburstHighlight view's bounds include the starburst box while it is
// highlighted; turning the highlight on or off dirties that box (before the
// bounds shrink, when it goes off) instead of the view's own bounds.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kStarburstHighlightClass{236};

// The picture and the sounds of erasing (nil until bound: then nothing is
// drawn or played). The error sound is the sound objects' own.
extern RAMReference iStarburst;
extern RAMReference iErrorSound;

// The box of the starburst drawn at the dot; empty without a picture.
Box StarburstBoxAt(const Dot& at);
// Draws the starburst at the dot on the screen canvas without a clip, and
// dirties its box on the screen.
void FlashStarburst(const Dot& at);

// What every view answers: highlight feedback is centred on its origin.
void Viewable_HighlightOrigin(RAMReference self, Dot* dot);

bool StarburstHighlight_UseStarburst(RAMReference self);
void StarburstHighlight_SetHighlighted(RAMReference self, bool on);
void StarburstHighlight_CalcBoundsBox(RAMReference self, Box* box);
void StarburstHighlight_DrawWithLabel(RAMReference self, bool forRedraw, bool first, bool drewBehind);

std::span<const SystemMethod> StarburstHighlightOperations();
std::span<const GraphicsRoutine> ViewHighlightOriginOperations();
void EnterStarburstHighlightRoutines();
