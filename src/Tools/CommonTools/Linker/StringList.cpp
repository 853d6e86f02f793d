/*
 * Hands out byte offsets for names: "ab" and then "c" get 0 and 3, and the total becomes 5.
 */
#include "Tools/CommonTools/Linker/StringList.h"

#include <cstring>

uint32_t StringList::addName(const char* name) {
  if (NameDictionaryNode* present = offsets.findNode(name)) return NameDictionary<uint32_t>::valueOf(present);
  uint32_t offset = total;
  names.emplace_back(name);
  // The key is the stored copy, since the caller's name may not last.
  offsets.add(names.back().c_str(), offset);
  total += static_cast<uint32_t>(std::strlen(name)) + 1;
  return offset;
}
