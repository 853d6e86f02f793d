/*
 * Turns an import's stored range or pieces into map entries for a renumbering pass and then
 * rewrites the entry to match, so AddRenumberRange has to run before CleanUpImportRenumberInfo
 * clears the numbers it reads.
 */
#include "Underpinnings/Volumes/ImportRenumberingEntry.h"

uint32_t ImportRenumberingEntry::Advance(uint32_t first, uint32_t items) const {
  return first + items * (kind == dkLocator ? 8u : 1u);
}

void ImportRenumberingEntry::AddRenumberRange(ComponentRangeMap& map, uint8_t direction) const {
  const auto k = DynamicInterchangeKind(kind);
  const uint32_t rest = quantity - quantity1;
  // With component 100, quantity 5 and quantity1 2, the pieces map to 100 and 102, or for locators
  // to 100 and 116.
  if (direction == rdTwoToOne) {
    if (component1 != 0) map.AddRange(k, component1, quantity1, component);
    if (component2 != 0) map.AddRange(k, component2, rest, Advance(component, quantity1));
  } else if (direction == rdOneToTwo) {
    if (component1 != 0) map.AddRange(k, component, quantity1, component1);
    if (component2 != 0) map.AddRange(k, Advance(component, quantity1), rest, component2);
  }
}

void ImportRenumberingEntry::CleanUpImportRenumberInfo(uint8_t direction) {
  if (direction == rdTwoToOne) {
    quantity1 = 0;
    component1 = 0;
    component2 = 0;
  } else if (direction == rdOneToTwo) {
    if (component2 == 0) {
      component = component1;
      component1 = 0;
      quantity1 = 0;
    } else {
      component = 0;
    }
  }
}
