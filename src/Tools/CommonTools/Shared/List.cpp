/*
 * Keeps a chain of nodes with its tail and count, plus an optional array of node pointers for
 * positional reads. The array is either null or matches the chain, so whatever adds or removes
 * nodes discards it first.
 */
#include "Tools/CommonTools/Shared/List.h"

GenericList::~GenericList() {
  removeAll();
  discardIndex();
}

void GenericList::append(Value value) {
  discardIndex();
  Node* node = new Node{nullptr, value};
  if (lastNode)
    lastNode->next = node;
  else
    firstNode = node;
  lastNode = node;
  ++elementCount;
}

void GenericList::insertSorted(Value value, int (*compare)(Value, Value, void*), void* context) {
  discardIndex();
  ++rewriteCount;
  Node* previous = nullptr;
  Node* following = firstNode;
  // Stops at the first element not below the value, so equals go behind the newcomer: a second 5
  // put into 3, 5, 8 lands right after 3.
  while (following && compare(value, following->value, context) > 0) {
    previous = following;
    following = following->next;
  }
  Node* node = new Node{following, value};
  if (previous)
    previous->next = node;
  else
    firstNode = node;
  if (!following) lastNode = node;
  ++elementCount;
}

GenericList::Value GenericList::at(uint32_t position) const {
  if (position == 0 || position > elementCount) return 0;
  if (!index) buildIndex();
  return index[position - 1]->value;
}

uint32_t GenericList::indexOf(Value value) const {
  uint32_t position = 1;
  for (Node* node = firstNode; node; node = node->next, ++position)
    if (node->value == value) return position;
  return 0;
}

void GenericList::removeAll() {
  discardIndex();
  ++rewriteCount;
  for (Node* node = firstNode; node;) {
    Node* next = node->next;
    delete node;
    node = next;
  }
  firstNode = lastNode = nullptr;
  elementCount = 0;
}

// The index holds nodes, not values, so it stays valid here.
void GenericList::replace(Node* node, Value value) {
  node->value = value;
  ++rewriteCount;
}

void GenericList::discardIndex() {
  delete[] index;
  index = nullptr;
}

// The array is sized by elementCount, which must therefore equal the length of the chain.
void GenericList::buildIndex() const {
  index = new Node*[elementCount];
  uint32_t i = 0;
  for (Node* node = firstNode; node; node = node->next) index[i++] = node;
}
