// CityList (provisional class 2472): the sorted list iCityList, an
// alphabetical list of the world clock's cities whose match for a key (a
// clock, a city: anything with a sort name) is the matching city itself,
// nil when none matches, as the clocks ask it.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kCityListClass{2472};  // provisional

// The list itself is iCityList (ViewSystem/Controls/Clock.h), which the
// clocks ask.

// The entry of the sorted list that matches the key, nil when none does.
RAMReference CityList_SearchForMatch(RAMReference self, RAMReference key);

std::span<const SystemMethod> CityListOperations();
void InstallCityListRoutines();
