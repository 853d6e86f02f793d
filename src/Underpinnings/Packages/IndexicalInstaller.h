// IndexicalInstaller (class 781, an ObjectList of indexicals): installs new
// values into system indexicals and keeps, in the parallel list of its
// field indexicalValues, the value each had before, so that an indexical
// whose new value disappears (its package removed) gets the old one back
// at the next validation.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "IndexicalInstaller.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kIndexicalInstallerClass = IndexicalInstaller_;
inline constexpr OperationNumber kInstallIndexicalOperation = operation_InstallIndexical;
inline constexpr OperationNumber kInstallMultipleIndexicalsOperation = operation_InstallMultipleIndexicals;

inline constexpr uint32_t kIndexicalValuesOffset = 0;
inline constexpr uint32_t kIndexicalInstallerSize = 4;

// Records the indexical's present value (read without following chains)
// when it has one, then sets the new value.
void IndexicalInstaller_InstallIndexical(RAMReference self, RAMReference indexical, RAMReference value);
// The list's (indexical, value) pairs, from the last pair to the first. A
// list of an odd count is no list of pairs: nothing is installed and the
// call fails with iCannotFindIndex.
void IndexicalInstaller_InstallMultipleIndexicals(RAMReference self, RAMReference pairs);
// InstallMultipleIndexicals, then the list is told InstallingInto.
void IndexicalInstaller_InstallInto(RAMReference self, RAMReference pairs);
// From the last pair to the first: a pair whose saved value still lives and
// whose indexical still has a value stays; one whose indexical lost its
// value gets the saved value back and goes; one whose saved value is gone
// or whose indexical is nil goes. Then the list's own validation.
void IndexicalInstaller_MakeValid(RAMReference self);

void InstallIndexicalInstallerRoutines();
