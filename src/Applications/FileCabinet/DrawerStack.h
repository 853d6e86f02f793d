// DrawerStack: a drawer of the file cabinet (see DrawerStack.cdef). Its
// slots keep their places (it is not dense), so slot k is the folder under
// tab k of the tray, or nothing.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "DrawerStack.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kDrawerStackClass = DrawerStack_;

extern RAMReference iFolderChoiceList;

namespace drawer_stack_fields {
inline constexpr uint32_t kFolderTray = _DrawerStack_folderTray_fixedOffset_;
}

// The system's drawers have nineteen slots, one a tab of the main tray.
inline constexpr uint32_t kDrawerSlots = 19;

// The prototype drawer (iFileDrawerStack): nineteen empty slots and a
// prototype folder that may be moved and sorted, both naming the main
// tray. The image holds none; it is made on first use after each boot.
RAMReference FileDrawerStack();

// A deletable copy of the drawer's prototype folder, near the drawer and
// in no slot.
RAMReference DrawerStack_CreateNewFolder(RAMReference drawer);
// A new folder in the slot, which must exist and be empty (nil otherwise).
RAMReference DrawerStack_AddFolderAt(RAMReference drawer, uint32_t slot);
// A new folder in the first empty slot; nil when there is none.
RAMReference DrawerStack_AddFolder(RAMReference drawer);
RAMReference DrawerStack_FileInContainer(RAMReference drawer, RAMReference card, bool moveOriginal,
                                         RAMReference folder);
// A folder installed by a package: merged into the drawer's folder of the
// same name, else put in the first empty slot.
void DrawerStack_InstallInto(RAMReference drawer, RAMReference object);

std::span<const SystemMethod> DrawerStackOperations();
void InstallDrawerStackRoutines();
