// JapaneseSymbolPanel (class 2607, provisional): the Japanese keyboard's
// symbol grid, one symbol set (its key-character table) shown at a time.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kJapaneseSymbolPanelClass{2607};

// The set of accented Latin letters, whose space key types the ASCII space.
inline constexpr uint32_t kLatinSymbolSet = 5;

// The key under the point (relative to the panel's content), 0 for none.
uint16_t JapaneseSymbolPanel_HitTest(RAMReference panel, const Dot& point, Box* box);

void InstallJapaneseSymbolPanelRoutines();
