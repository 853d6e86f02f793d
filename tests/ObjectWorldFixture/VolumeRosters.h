// Volume rosters for tests in a fixture world: a ROM roster whose heap
// range is the fixture's ROM window, and the clean-up that frees every
// roster (with its maps' runs) and empties the chains.
#pragma once

#include <vector>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/ObjectFramework/World.h"

// A linked ROM roster over the whole ROM window: volume base and heap begin
// at the window's base. Native allocation must be installed.
inline ROMVolumeRoster LinkROMWindowRoster() {
  ROMVolumeRoster roster = ROMVolumeRoster::New({.volumeBase = Board::kROMImage.base,
                                                 .volumeEnd = Board::kROMImage.End(),
                                                 .heapBegin = Board::kROMImage.base,
                                                 .heapEnd = Board::kROMImage.End() - 1});
  roster.LinkNewRoster();
  return roster;
}

// Deletes every roster, the temporary one aside, newest first, and clears
// the chains' globals.
inline void DeleteAllVolumeRosters() {
  std::vector<VolumeRoster> rosters;
  for (VolumeRoster roster(volumeRostersHead); !roster.IsNil(); roster = roster.NextRoster())
    rosters.push_back(roster);
  for (auto roster = rosters.rbegin(); roster != rosters.rend(); ++roster) DeleteRoster(*roster);
  volumeRostersHead = mainRAMVolumeRoster = mainROMVolumeRoster = kNilAddress;
  volumeRostersTail = ramVolumeRostersTail = romVolumeRostersTail = kNilAddress;
}
