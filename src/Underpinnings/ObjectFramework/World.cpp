#include "Underpinnings/ObjectFramework/World.h"

// Component numbering links the ROM rosters into the ROM chain when the
// store integrates ROM volumes; until it does the chain is empty, so no
// address lies in a ROM volume and nothing translates.

ROMVolumeRoster FindROMVolumeRosterByAddress(Address) { return ROMVolumeRoster(); }

ClassNumber MakeClassIDUsable(Address, ClassID) { return ClassNumber(); }

RAMReference MakeROMReferenceUsable(Address, ROMReference) { return nilObject; }

ComponentNumber MakeSimpleComponentIDUsable(Address, ComponentID, NonObjectComponentKind) { return ComponentNumber(); }
