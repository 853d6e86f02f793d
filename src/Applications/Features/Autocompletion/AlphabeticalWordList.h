// AlphabeticalWordList (class 733): a dated word list (DatedWordList) kept
// sorted in the system's collation order of its words.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kAlphabeticalWordListClass{733};

std::span<const SystemMethod> AlphabeticalWordListOperations();
void InstallAlphabeticalWordListRoutines();
