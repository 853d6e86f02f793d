// Drawers (class 157): the stamp cabinet. contentList holds the banks, a
// bank is a list of drawers and a drawer a list of stamps; nameList holds
// one text per bank whose line k names drawer k. One drawer of the current
// bank is open: while the cabinet is shown its stamps stand in the
// cabinet's superview, otherwise in the drawer's list. With
// hasSpecialDrawer the last drawer of the first bank is the current
// scene's: its stamps are the scene's local stamps and its name the
// scene's. A touch on a drawer opens it; packages add banks or replace the
// main bank's drawers through a StampBank (class 785).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/ControlBar/DrawersGeometry.h"

inline constexpr ClassNumber kDrawersClass{157};

// The name the scene's drawer takes while the scene has no stamps of its
// own ("local").
extern RAMReference iDefaultLocalDrawerName;

drawers_geometry::CabinetLayout Drawers_Layout(RAMReference drawers);
RAMReference Drawers_GetCurrentList(RAMReference drawers);
uint32_t Drawers_NumberOfDrawers(RAMReference drawers);
uint32_t Drawers_ActiveDrawer(RAMReference drawers);
uint32_t Drawers_CurrentBank(RAMReference drawers);
uint32_t Drawers_HighlightIndex(RAMReference drawers);
// The drawer of the current bank under the dot; 0 for none.
uint32_t Drawers_MapDrawer(RAMReference drawers, const Dot& dot);

void Drawers_SwitchBankAndDrawer(RAMReference drawers, uint32_t bank, uint32_t drawer, bool store);
void Drawers_SetActiveDrawer(RAMReference drawers, uint32_t drawer);
void Drawers_SetIndex(RAMReference drawers, uint32_t bank);
void Drawers_SetToDefault(RAMReference drawers);
void Drawers_StoreDisplayedViewables(RAMReference drawers);
void Drawers_DisplayStoredViewables(RAMReference drawers);
void Drawers_AboutToShow(RAMReference drawers);
void Drawers_AboutToHide(RAMReference drawers);
void Drawers_InstallInto(RAMReference drawers, RAMReference bank);
void Drawers_MakeValid(RAMReference drawers);
void Drawers_MakeActive(RAMReference drawers);
void Drawers_ApplyText(RAMReference drawers, RAMReference text, const Dot& dot);
bool Drawers_CanAcceptCoupon(RAMReference drawers, RAMReference coupon, int32_t part);
void Drawers_SetTextStyle(RAMReference drawers, RAMReference style);
void Drawers_Draw(RAMReference drawers);
RAMReference Drawers_Touch(RAMReference drawers, RAMReference touchInput);
void Drawers_CalcBoundsBox(RAMReference drawers, Box* box);

std::span<const SystemMethod> DrawersOperations();
// The cabinet and the stamp bank.
void EnterDrawersRoutines();
