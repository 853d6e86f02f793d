// The dispatcher's part of activating and deactivating a package's native
// code: the package's code range and its global data enter and leave the
// global-pointer table, so that every method whose code lies in the range
// runs with the package's globals.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

// `codeStart` is the first code word of the package's range, `globals` the
// address of its global data (a locked buffer of GlobalDataSize bytes).
void EmbeddedCode_ActivateCode(CodeWord codeStart, uint32_t globals);
// Removes the range's entry; the caller frees the globals afterwards.
void EmbeddedCode_DeactivateCode(CodeWord codeStart);
