// What integration knows of one import of a volume: the numbers its objects
// stored the imported components under (one range, or two pieces while a
// renumbering splits or joins it), the numbers the import resolves to now,
// and how the renumbering passes move one onto the other. A volume proxy
// holds one entry per import of its volume import table, in table order.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"

enum RenumberDirection : uint8_t {
  rdNone = 0,
  rdTwoToOne = 1,  // the two stored pieces onto the single range
  rdOneToTwo = 2,  // the single range onto the two pieces
};

struct ImportRenumberingEntry {
  uint8_t kind = dkNone;  // a DynamicInterchangeKind
  uint32_t quantity = 0;
  uint32_t component = 0;   // the stored numbers as one range; 0 when split
  uint32_t quantity1 = 0;   // length of the first piece when split
  uint32_t component1 = 0;  // the first piece, or 0
  uint32_t component2 = 0;  // the second piece (quantity - quantity1 long), or 0
  uint32_t newQuantity1 = 0;   // the first resolved piece's length
  uint32_t newComponent1 = 0;  // the resolved numbers (first piece)
  uint32_t newComponent2 = 0;  // the second resolved piece, or 0
  uint32_t validQuantity = 0;  // how many of them an export covers
  uint8_t pass2Direction = rdNone;
  uint8_t pass3Direction = rdNone;

  // `first` advanced by `items` components of the entry's kind (locator
  // references advance by 8 each).
  uint32_t Advance(uint32_t first, uint32_t items) const;
  // Enters the mapping the direction names; rdNone enters nothing.
  void AddRenumberRange(ComponentRangeMap& map, uint8_t direction) const;
  // After a pass moved the stored numbers the direction names: what the
  // objects now hold becomes the stored form.
  void CleanUpImportRenumberInfo(uint8_t direction);
};
