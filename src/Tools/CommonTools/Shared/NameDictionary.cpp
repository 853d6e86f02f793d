/*
 * Stores each name as a node that is reached through the tree, the hash index or both. insert
 * decides where a new node goes: into the tree at once, or into the waiting list when an index
 * exists and no order has been asked for. findNode uses the index once there is one, which is the
 * only way to reach a waiting node. settle moves the waiting nodes into the tree and has to run
 * before anything that relies on order or on tree membership.
 */
#include "Tools/CommonTools/Shared/NameDictionary.h"

#include <algorithm>
#include <cstring>

namespace {

ConcreteTreeNode* copyNameNode(const ConcreteTreeNode* node) {
  const auto* source = static_cast<const NameDictionaryNode*>(node);
  auto* copy = new NameDictionaryNode;
  // Only the pointer is copied, so both nodes share the same name text.
  copy->key = source->key;
  copy->value = source->value;
  return copy;
}

void deleteNameNode(ConcreteTreeNode* node) { delete static_cast<NameDictionaryNode*>(node); }

NameDictionaryNode* childOf(NameDictionaryNode* node, TreeSide side) {
  return static_cast<NameDictionaryNode*>(node->Child(side));
}

}  // namespace

GenericNameDictionary::GenericNameDictionary() : tree(copyNameNode, deleteNameNode) {}

GenericNameDictionary::~GenericNameDictionary() {
  // Waiting nodes are not in the tree, so they have to be deleted separately.
  for (NameDictionaryNode* node : waiting) deleteNameNode(node);
}

void GenericNameDictionary::settle() const {
  // Set even when nothing waits, so that later names go straight into the tree and a walk already
  // begun can meet them.
  ordered = true;
  if (waiting.empty()) return;
  std::sort(waiting.begin(), waiting.end(),
            [](const NameDictionaryNode* a, const NameDictionaryNode* b) { return std::strcmp(a->key, b->key) < 0; });
  for (NameDictionaryNode* node : waiting) attach(node);
  waiting.clear();
  waiting.shrink_to_fit();
}

// The in-order successor of the floor; without one, the first node.
void GenericNameDictionary::attach(NameDictionaryNode* node) const {
  // This must be floorInTree: floorNode would call settle, which is itself in the middle of
  // attaching the waiting nodes.
  tree.addNode(node, floorInTree(node->key), rightSide);
}

uintptr_t GenericNameDictionary::lookup(const char* name) const {
  NameDictionaryNode* node = findNode(name);
  return node ? node->value : 0;
}

uintptr_t GenericNameDictionary::lookup(const HashedName& name) const {
  NameDictionaryNode* node = findNode(name);
  return node ? node->value : 0;
}

NameDictionaryNode* GenericNameDictionary::findNode(const char* name) const {
  return indexed ? findNode(HashedName(name)) : searchTree(name);
}

NameDictionaryNode* GenericNameDictionary::findNode(const HashedName& name) const {
  // Without an index nothing can be waiting, so the tree search sees every name.
  if (!indexed) return searchTree(name.name);
  NameHashIndex::Entry* entry = index.find(name);
  return entry ? reinterpret_cast<NameDictionaryNode*>(entry->value) : nullptr;
}

NameDictionaryNode* GenericNameDictionary::searchTree(const char* name) const {
  for (NameDictionaryNode* node = root(); node;) {
    int order = std::strcmp(node->key, name);
    if (order == 0) return node;
    node = childOf(node, order < 0 ? rightSide : leftSide);
  }
  return nullptr;
}

NameDictionaryNode* GenericNameDictionary::floorNode(const char* name) const {
  settle();
  return floorInTree(name);
}

NameDictionaryNode* GenericNameDictionary::floorInTree(const char* name) const {
  NameDictionaryNode* floor = nullptr;
  for (NameDictionaryNode* node = root(); node;) {
    if (std::strcmp(node->key, name) <= 0) {
      floor = node;
      node = childOf(node, rightSide);
    } else {
      node = childOf(node, leftSide);
    }
  }
  return floor;
}

// A few names are found as fast along the tree as through a hash, and
// take no table.
void GenericNameDictionary::startIndex() {
  // Nothing waits before the index starts: the tree holds every name.
  for (auto* node = static_cast<NameDictionaryNode*>(tree.firstNode()); node; node = node->next())
    index.add(HashedName(node->key), reinterpret_cast<uintptr_t>(node));
  indexed = true;
}

NameDictionaryNode* GenericNameDictionary::add(const char* name, uintptr_t value) {
  HashedName key(name);
  return findNode(key) ? nullptr : insert(key, value);
}

// A name known to be absent.
NameDictionaryNode* GenericNameDictionary::insert(const HashedName& key, uintptr_t value) {
  constexpr uint32_t kIndexedFrom = 32;
  // With 31 names held, adding the 32nd starts the index. It has to start before the new node is
  // attached, or the node would be indexed here and again below.
  if (!indexed && count() + 1 >= kIndexedFrom) startIndex();
  auto* node = new NameDictionaryNode;
  node->key = key.name;
  node->value = value;
  if (indexed && !ordered) {
    waiting.push_back(node);
  } else {
    attach(node);
  }
  if (indexed) index.add(key, reinterpret_cast<uintptr_t>(node));
  return node;
}

NameDictionaryNode* GenericNameDictionary::set(const char* name, uintptr_t value) {
  HashedName key(name);
  NameDictionaryNode* node = findNode(key);
  if (!node) return insert(key, value);
  node->key = name;
  node->value = value;
  // The index entry keeps its own name pointer, which must change along with the node's, as the
  // old text need not outlive this call. The text is equal, so neither hash nor order changes.
  if (indexed) index.find(key)->name = name;
  return node;
}

bool GenericNameDictionary::remove(const char* name) {
  // The node may still be waiting, and removeNode needs it in the tree.
  settle();
  HashedName key(name);
  NameDictionaryNode* node = findNode(key);
  if (!node) return false;
  // Without this a later search would find an entry for the removed node.
  if (indexed) index.remove(key);
  tree.removeNode(node);
  return true;
}
