// The first element of a list under each name, through a hash index kept
// in step with the list: elements appended since the last search are
// indexed by the next one, and any other change to the list (an insertion,
// a removal, a replaced element) has the index built again. Elements
// without a name are never found, as a search along the list would skip
// them.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/List.h"
#include "Tools/CommonTools/Shared/NameHashIndex.h"

class ListNameIndex {
 public:
  // The name under which an element is found; null for none.
  using NameOf = const char* (*)(GenericList::Value element);

  ListNameIndex() = default;
  ListNameIndex(const ListNameIndex&) = delete;
  ListNameIndex& operator=(const ListNameIndex&) = delete;

  // The first element of the list with the name, 0 when there is none. One
  // index serves one list and one naming.
  GenericList::Value find(const GenericList& list, NameOf nameOf, const HashedName& name) {
    if (!upToDate(list)) catchUp(list, nameOf);
    NameHashIndex::Entry* entry = index.find(name);
    return entry ? entry->value : 0;
  }
  // For a change the list cannot see: an element's name changed.
  void discard();

 private:
  // Whether the index holds exactly the list's elements (asked at every search).
  bool upToDate(const GenericList& list) const {
    return current && list.rewrites() == indexedRewrites && list.count() == indexedCount;
  }
  void catchUp(const GenericList& list, NameOf nameOf);

  NameHashIndex index;
  const GenericList::Node* lastIndexed = nullptr;
  uint32_t indexedCount = 0;
  uint32_t indexedRewrites = 0;
  bool current = false;
};
