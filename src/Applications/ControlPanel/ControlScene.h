// The control scene (class 569): the control panel, a grid of buttons in
// its first scroll box. Normal mode shows the first of its two button
// lists, authoring mode the second (every button); the grid is centred
// in the scroll box, three columns wide below ten buttons and four from
// ten on.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kControlSceneClass{569};

// The control panel the buttons lead back to.
extern RAMReference iControlPanel;

struct ControlGrid {
  uint32_t columns;
  uint32_t lastRow;
  Dot offset;  // the centre of the first cell, from the content box's top left
};

// The grid for n buttons in a content box of the size with cells of the
// size: centred across, and down but never above half a cell.
ControlGrid ControlPanelGrid(uint32_t buttons, Dot content, Dot cell);

void ControlScene_SetAuthoringMode(RAMReference self, bool on);
void ControlScene_InstallEntrance(RAMReference self, RAMReference button);
void ControlScene_AboutToShow(RAMReference self);
void ControlScene_AboutToHide(RAMReference self);
void ControlScene_MakeValid(RAMReference self);
void ControlScene_MakeActive(RAMReference self);
void ControlScene_RestoreDefaultSounds(RAMReference self);

std::span<const SystemMethod> ControlSceneOperations();
// The control panel's classes' routines and its image objects.
void EnterControlPanelRoutines();
