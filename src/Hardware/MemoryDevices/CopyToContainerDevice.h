// Copying a package to another container device: the package is written
// frozen, with its committed changes, into host bytes and read from them
// into the target device's heap as a new package (the frozen package
// reader undoes everything it made when the reading fails). A device that
// does not handle copying, a package in read-only storage and any failure
// of the writing or the reading give nil.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

// The copy of the package on the target device, or nil.
RAMReference CopyToContainerDevice(RAMReference package, RAMReference target);
