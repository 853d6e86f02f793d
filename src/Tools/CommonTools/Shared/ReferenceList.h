// Lists of references in records: a count word, then one 1-based position
// per element (0 for an empty slot). A list read from a record holds empty
// slots, with the positions kept beside it until the resolve step turns
// them into items.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/Item.h"
#include "Tools/CommonTools/Shared/List.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"

template <class T>
void emitReferenceList(ByteWeb& web, List<T*>& list) {
  web.emitWord(list.count());
  ListIterator<T*> each(list);
  while (!each.atEnd()) emitReference(web, each.next());
}

// A count larger than the record could hold marks the record damaged
// before anything is made of it.
inline uint32_t readCount(RecordCursor& record, uint32_t bytesPerElement) {
  uint32_t count = record.readWord();
  if (bytesPerElement && count > record.remaining() / bytesPerElement) {
    record.markDamaged();
    return 0;
  }
  return count;
}

template <class T>
void readReferenceList(RecordCursor& record, List<T*>& list, List<uint32_t>& positions) {
  uint32_t count = readCount(record, 4);
  for (uint32_t i = 0; i < count; ++i) {
    positions.append(record.readWord());
    list.append(nullptr);
  }
}

// Gives each element resolve (element, position read or 0).
template <class T, class Resolve>
void resolveReferenceList(List<T*>& list, List<uint32_t>& positions, Resolve resolve) {
  ListIterator<T*> each(list);
  for (uint32_t i = 1; !each.atEnd(); ++i) {
    each.replaceCurrent(resolve(each.current(), positions.at(i)));
    each.next();
  }
  positions.removeAll();
}

// Destroys every element of a list that owns its elements.
template <class T>
void destroyElements(List<T*>& list) {
  ListIterator<T*> each(list);
  while (!each.atEnd()) delete each.next();
  list.removeAll();
}
