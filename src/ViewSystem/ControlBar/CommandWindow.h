// CommandWindow (class 129): the gadget window of command buttons. Shown,
// it holds the global commands of its level (userLevelList entry 1 for the
// user level, 2 for authoring, which also lists every user command first)
// in rows of seven, below them the communications box, and below that the
// local command box with the current scene's commands in rows of five
// (after the rules gadget when one of the scene's rules applies). Hidden,
// it holds none of them. CommandInstallSpecifier (class 787) says how a
// package's command is filed.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kCommandWindowClass{129};
inline constexpr ClassNumber kCommandInstallSpecifierClass{787};

// The template of the local command box's name, "/1/ commands".
extern RAMReference iSceneCommandsTemplate;

// The commands of a level: entry 1 or 2 of userLevelList.
RAMReference CommandWindow_LevelList(RAMReference window, bool authoring);
bool CommandWindow_AuthoringMode(RAMReference window);
void CommandWindow_InstallCommand(RAMReference window, RAMReference command, bool authoringOnly, bool communication);
void CommandWindow_InstallInto(RAMReference window, RAMReference installee);
void CommandWindow_Appear(RAMReference window);
void CommandWindow_Disappear(RAMReference window);
void CommandWindow_SetAuthoringMode(RAMReference window, bool authoring);
void CommandWindow_AdjustSize(RAMReference window);
void CommandWindow_InstallLocalCommands(RAMReference window, bool authoring);

std::span<const SystemMethod> CommandWindowOperations();
// The command window, its install specifier and its gadget.
void EnterCommandWindowRoutines();
