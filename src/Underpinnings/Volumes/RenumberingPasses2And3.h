// Renumbering passes 2 and 3: the numbers stored in RAM volumes move from
// their old values (last integration's component numbers, the addresses
// references were written for, the numbers imports resolved to) to the
// new ones. In place is safe only where no old value of one range is a new
// value of another; where it is not, pass 2 moves the values to a fresh
// interim range that no old or new value uses, and pass 3 moves them on
// from there.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

class ComponentRangeMap;
class IntegrationVolumeProxy;

// Whether a component may be given an interim number: always while no
// system cluster is known and for references; for the four code kinds
// only above the system package's own counts; never for another kind.
bool CanRenumber(DynamicInterchangeKind kind, uint32_t component);

// The interim range the map already gives a move of `count` numbers from
// `first` on (numbers `step` apart), or 0 unless the map sends every one
// of them to the same place in one range: a range entered for another move
// may hold only some of them, and the rest of an interim range taken from
// it would fall on whatever was handed out next.
uint32_t InterimRangeFor(const ComponentRangeMap& interimMap, DynamicInterchangeKind kind, uint32_t first,
                         uint32_t count, uint32_t step = 1);

// Collects every old and new number of every RAM volume and sets up where
// each volume's references, clusters and imports go in pass 2. True when
// anything is to move (pass 2 is needed).
bool SetUpRenumberingPass2(IntegrationVolumeProxy* head);

// Passes 2 and 3 over every RAM volume, each preceded and followed by the
// writing of the renumbering state; then the ROM volumes' component IDs.
void RenumberPass2And3(IntegrationVolumeProxy* mainROM, IntegrationVolumeProxy* head);
