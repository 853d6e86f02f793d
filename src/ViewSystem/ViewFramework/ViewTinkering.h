// Tinker windows: in authoring mode a view's tinker window (a copy of
// iTinkerWindow in the screen, one per view, targeted at it) holds a meter
// of the view's size in bytes, switches for its boolean attributes (each
// offered only where flipping the attribute really changes what it
// answers; can-copy only where can-move works), label switches and a label
// location chooser where the view shows labels, and coupons of its shadow,
// sound and text style. Tinkering a view again brings its window to the
// front. Prototypes that are missing give no control.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// The tinker window's class (the desk's).
inline constexpr ClassNumber kTinkerWindowClass{33};

// The attributes the controls are bound to, by their getters.
inline constexpr uint32_t kBytesAttribute = 0x10EC;
inline constexpr uint32_t kCanMoveAttribute = 0xF76;
inline constexpr uint32_t kCanCopyAttribute = 0x207;
inline constexpr uint32_t kCanStretchAttribute = 0xF98;
inline constexpr uint32_t kShowLabelAttribute = 0x1056;
inline constexpr uint32_t kBorderLabelAttribute = 0x1EC;

// The prototypes a tinker window is filled from.
extern RAMReference iTinkerWindow;
extern RAMReference iTinkerBytesMeter;
extern RAMReference iTinkerCanMoveSwitch;
extern RAMReference iTinkerCanCopySwitch;
extern RAMReference iTinkerCanStretchSwitch;
extern RAMReference iTinkerShowLabelSwitch;
extern RAMReference iTinkerBorderLabelSwitch;
extern RAMReference iLabelChooser;
extern RAMReference iTinkerShadowCoupon;
extern RAMReference iTinkerSoundCoupon;
extern RAMReference iTinkerTextStyleCoupon;

// The screen's tinker window on the view, nil for none.
RAMReference Viewable_TinkerWindowOf(RAMReference self);
void Viewable_Tinker(RAMReference self);
void Viewable_OpeningTinkerWindow(RAMReference self, RAMReference window);
// The copy of the prototype put into the window, or nil when there is no
// prototype.
RAMReference MakeTinkerControl(RAMReference window, RAMReference prototype, uint32_t attribute);
RAMReference MakeTinkerCoupon(RAMReference window, RAMReference prototype, RAMReference object);
// Whether the switch was made: only when setting the attribute to the
// opposite of its value changes what its getter answers.
bool MakeTinkerSwitchIfWorking(RAMReference view, RAMReference window, RAMReference prototype, uint32_t attribute);

std::span<const GraphicsRoutine> ViewTinkeringOperations();
std::span<const GraphicsRoutine> ViewTinkeringIntrinsics();
void EnterViewTinkeringRoutines();
