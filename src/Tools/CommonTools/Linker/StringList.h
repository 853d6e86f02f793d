// Names stored once each, in the order they were first added: a name's
// offset counts the bytes of the names before it, each taking its length
// plus one byte (a length byte or a terminating zero).
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "Tools/CommonTools/Shared/NameDictionary.h"

class StringList {
 public:
  // The offset the name has, or takes now.
  uint32_t addName(const char* name);
  bool contains(const char* name) const { return offsets.findNode(name) != nullptr; }

  const std::deque<std::string>& getNames() const { return names; }
  uint32_t byteTotal() const { return total; }

 private:
  std::deque<std::string> names;  // the dictionary's keys point into these
  NameDictionary<uint32_t> offsets;
  uint32_t total = 0;
};
