// The tools' ordered map from a name to a value (usually an item), kept in
// the shared balanced tree. Keys are ordered by byte-wise comparison of the
// names. The dictionary points at the names it is given and never copies
// them: a name must outlive its entry. Neither names nor values are owned;
// the nodes are. Once it holds more than a few names, a hash index beside
// the tree finds a name in one probe; the tree keeps the order. A dictionary
// that is only searched by name never needs its order: names added to an
// indexed dictionary wait outside the tree until the order is first asked
// for (a walk, a floor, a removal), are then sorted into it, and from then
// on every name goes straight into the tree, so that a walk sees the names
// added during it as before.
#pragma once

#include <cstdint>
#include <vector>

#include "Tools/CommonTools/Shared/List.h"
#include "Tools/CommonTools/Shared/NameHashIndex.h"
#include "Underpinnings/DataStructures/ConcreteTree.h"

struct NameDictionaryNode : ConcreteTreeNode {
  const char* key = nullptr;
  uintptr_t value = 0;

  NameDictionaryNode* next() { return static_cast<NameDictionaryNode*>(nextNode()); }
};

class GenericNameDictionary {
 public:
  GenericNameDictionary();
  ~GenericNameDictionary();
  GenericNameDictionary(const GenericNameDictionary&) = delete;
  GenericNameDictionary& operator=(const GenericNameDictionary&) = delete;

  uintptr_t lookup(const char* name) const;
  uintptr_t lookup(const HashedName& name) const;
  NameDictionaryNode* findNode(const char* name) const;
  NameDictionaryNode* findNode(const HashedName& name) const;
  // The node with the greatest key not greater than the name.
  NameDictionaryNode* floorNode(const char* name) const;
  // Null, and nothing changed, when the name is present.
  NameDictionaryNode* add(const char* name, uintptr_t value);
  // Replaces the key pointer and the value of a present name.
  NameDictionaryNode* set(const char* name, uintptr_t value);
  bool remove(const char* name);

  // Ascending order of the names.
  NameDictionaryNode* firstNode() const {
    settle();
    return static_cast<NameDictionaryNode*>(tree.firstNode());
  }
  uint32_t count() const { return tree.nTreeNodes() + static_cast<uint32_t>(waiting.size()); }

 private:
  NameDictionaryNode* root() const { return static_cast<NameDictionaryNode*>(tree.rootNode()); }
  NameDictionaryNode* searchTree(const char* name) const;
  NameDictionaryNode* insert(const HashedName& key, uintptr_t value);
  void startIndex();
  // Puts the waiting nodes into the tree, for good.
  void settle() const;
  void attach(NameDictionaryNode* node) const;
  NameDictionaryNode* floorInTree(const char* name) const;

  // The order is made when first asked for: these are caches of the names.
  mutable ConcreteTree tree;
  mutable std::vector<NameDictionaryNode*> waiting;  // indexed, not yet in the tree
  mutable bool ordered = false;
  NameHashIndex index;  // of every node, once started
  bool indexed = false;
};

template <class T>
class NameDictionary {
 public:
  T lookup(const char* name) const { return listvalues::fromValue<T>(dictionary.lookup(name)); }
  T lookup(const HashedName& name) const { return listvalues::fromValue<T>(dictionary.lookup(name)); }
  NameDictionaryNode* findNode(const char* name) const { return dictionary.findNode(name); }
  NameDictionaryNode* findNode(const HashedName& name) const { return dictionary.findNode(name); }
  NameDictionaryNode* floorNode(const char* name) const { return dictionary.floorNode(name); }
  NameDictionaryNode* add(const char* name, T value) { return dictionary.add(name, listvalues::toValue(value)); }
  NameDictionaryNode* set(const char* name, T value) { return dictionary.set(name, listvalues::toValue(value)); }
  bool remove(const char* name) { return dictionary.remove(name); }
  NameDictionaryNode* firstNode() const { return dictionary.firstNode(); }
  uint32_t count() const { return dictionary.count(); }
  static T valueOf(const NameDictionaryNode* node) { return listvalues::fromValue<T>(node->value); }

 private:
  GenericNameDictionary dictionary;
};
