// JapaneseAlphabetPanel (class 2605, provisional): the Japanese keyboard's
// roman and numbers panels, alphabet panels that type through the Japanese
// panels' mixin.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr ClassNumber kJapaneseAlphabetPanelClass{2605};

void InstallJapaneseAlphabetPanelRoutines();
