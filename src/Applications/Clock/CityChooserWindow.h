// CityChooserWindow (class 455): the edit window in which the user picks a
// city clock's city. Its field worldClockMap is the map it belongs to:
// while the window is shown the map draws no connectors, so that the
// window's list of cities is not crossed by them.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kCityChooserWindowClass{455};

std::span<const SystemMethod> CityChooserWindowOperations();
void InstallCityChooserWindowRoutines();
