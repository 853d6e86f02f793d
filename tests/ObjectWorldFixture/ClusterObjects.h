#pragma once

#include <vector>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// The cluster's objects of one class, found through its locators: what a
// package read into RAM holds, for the tests that look at it.
std::vector<RAMReference> ObjectsOfClass(RAMReference cluster, ClassNumber classNumber);
