#include "Tools/CommonTools/Shared/NameDictionary.h"

#include <cstring>

namespace {

ConcreteTreeNode* copyNameNode(const ConcreteTreeNode* node) {
  const auto* source = static_cast<const NameDictionaryNode*>(node);
  auto* copy = new NameDictionaryNode;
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

uintptr_t GenericNameDictionary::lookup(const char* name) const {
  NameDictionaryNode* node = findNode(name);
  return node ? node->value : 0;
}

NameDictionaryNode* GenericNameDictionary::findNode(const char* name) const {
  for (NameDictionaryNode* node = root(); node;) {
    int order = std::strcmp(node->key, name);
    if (order == 0) return node;
    node = childOf(node, order < 0 ? rightSide : leftSide);
  }
  return nullptr;
}

NameDictionaryNode* GenericNameDictionary::floorNode(const char* name) const {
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

NameDictionaryNode* GenericNameDictionary::add(const char* name, uintptr_t value) {
  if (findNode(name)) return nullptr;
  auto* node = new NameDictionaryNode;
  node->key = name;
  node->value = value;
  // The in-order successor of the floor; without one, the first node.
  tree.addNode(node, floorNode(name), rightSide);
  return node;
}

NameDictionaryNode* GenericNameDictionary::set(const char* name, uintptr_t value) {
  if (NameDictionaryNode* node = findNode(name)) {
    node->key = name;
    node->value = value;
    return node;
  }
  return add(name, value);
}

bool GenericNameDictionary::remove(const char* name) {
  NameDictionaryNode* node = findNode(name);
  if (!node) return false;
  tree.removeNode(node);
  return true;
}
