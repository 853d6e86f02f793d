/*
 * Resumes indexing a list behind the last node seen, or at its first node after a discard, then
 * records the list's counters for the next comparison.
 */
#include "Tools/CommonTools/Shared/ListNameIndex.h"

void ListNameIndex::discard() {
  index.clear();
  lastIndexed = nullptr;
  indexedCount = 0;
  current = false;
}

void ListNameIndex::catchUp(const GenericList& list, NameOf nameOf) {
  // The discard must precede the walk, since lastIndexed may point at a node that has left the
  // list.
  if (!current || list.rewrites() != indexedRewrites || list.count() < indexedCount) discard();
  const GenericList::Node* node = lastIndexed ? lastIndexed->next : list.first();
  // An element whose name is already indexed stays behind the earlier one.
  for (; node; node = node->next)
    if (const char* elementName = nameOf(node->value)) index.add(HashedName(elementName), node->value);
  lastIndexed = list.lastOne();
  indexedCount = list.count();
  indexedRewrites = list.rewrites();
  current = true;
}
