// Which words a dense list's validation drops: nil, anything that is not a
// RAM object reference, and references whose object has gone.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

inline bool DenseListDropsWord(uint32_t word) {
  const bool ramPattern = (word & 0x80000007u) == 4;
  if (word == 0 || !ramPattern) return true;
  return (Locator::Of(RAMReference(word)).Kind() & 4) != 0 && !Object_HasObject(word);
}
