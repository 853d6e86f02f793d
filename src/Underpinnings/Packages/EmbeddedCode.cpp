#include "Underpinnings/Packages/EmbeddedCode.h"

#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"

void EmbeddedCode_ActivateCode(CodeWord codeStart, uint32_t globals) { AddGPTableEntry(codeStart, globals); }

void EmbeddedCode_DeactivateCode(CodeWord codeStart) { RemoveGPTableEntry(codeStart); }
