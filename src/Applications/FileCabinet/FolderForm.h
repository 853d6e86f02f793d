// FolderForm: the form a folder is shown in (see FolderForm.cdef).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"
#include "SystemNumbers.h"

inline constexpr ClassNumber kFolderFormClass = FolderForm_;

// The inherited inside box, its top moved down once more by the border's
// top thickness when the form has a border.
void FolderForm_BorderInsideBox(RAMReference form, Box* box);
// A part on the border (-4) counts as inside (1); any other is the
// inherited answer. Folders answer so too.
int32_t InsidePartCountingBorder(int32_t part);

std::span<const SystemMethod> FolderFormOperations();
void InstallFolderFormRoutines();
