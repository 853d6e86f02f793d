// The main desktop (provisional class 2393): the desk's surface drawn in
// perspective. Below the slant it is one fill of the desk's colour; the
// slanted back edge is drawn in rows of one pixel that step in by a pixel
// each, edged in white with a black rim; the front edge is a dotted line,
// and a white band and the shadow lie below it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kMainDesktopClass{2393};

// The colours the surface is drawn in, as the fills take them (the value
// is the amount of ink: white has none).
inline constexpr uint32_t kDeskWhite = 0xFF000000;
inline constexpr uint32_t kDeskBlack = 0xFFFFFFFF;
inline constexpr uint32_t kDeskLightGrey = 0xFF555555;
// The fills' mode.
inline constexpr uint32_t kDeskFillMode = 32;

struct DeskSurface {
  Box content;
  int32_t slantCount = 0, frontOffset = 0, shadowThickness = 0;
  uint32_t shadowColour = 0, deskColour = 0;
  int32_t pixelWidth = 256, pixelHeight = 256;  // the canvas's pixel size in units
};

struct DeskFill {
  Box box;
  uint32_t colour;
  bool alternateColumns = false;  // only every second pixel column, from the box's left
};

// The fills that draw the surface, in the order they are made. The front
// edge's dots are one fill of alternate columns.
std::vector<DeskFill> MainDesktopFills(const DeskSurface& surface);
// Makes one of them on a map within a clip.
void DrawDeskFill(RAMReference map, RAMReference clip, const DeskFill& fill);

DeskSurface MainDesktop_Surface(RAMReference self);
void MainDesktop_Draw(RAMReference self);
void MainDesktop_CalcOpaqueBox(RAMReference self, Box* box);

std::span<const SystemMethod> MainDesktopOperations();
void EnterMainDesktopRoutines();
