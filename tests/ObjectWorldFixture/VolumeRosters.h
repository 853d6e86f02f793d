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

// A ROM object's words in the volume's own forms: a domestic reference
// (low bits 1) to a locator of one of the volume's pages, and an imported one
// (low bits 3) through an entry of the foreign reference map.
constexpr uint32_t ROMDomesticReference(uint32_t page, uint32_t locator) {
  return 0x80000000u | (page << 8) | (locator << 3) | 1;
}
constexpr uint32_t ROMForeignReference(uint32_t entry, uint32_t locator) {
  return 0x80000000u | (entry << 15) | (locator << 3) | 3;
}

// The ROM window's roster with one page of locators, standing at `ramPages`
// in RAM, and one foreign reference map entry (filled by AddReferenceImport).
inline ROMVolumeRoster LinkROMWindowRosterWithOnePage(Address ramPages) {
  ROMVolumeRoster roster = LinkROMWindowRoster();
  const ROMVolumeRoster::SimpleIDMapSetup setups[3] = {};
  roster.SetUpRosterMaps(1, 1, 0, setups, 0);
  const ROMVolumeRoster::PageMappingRecord records[1] = {{1, ramPages, Board::kROMImage.base, 1}};
  roster.SetUpPageIndirections(records, 1);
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
