// The used marks of a link's items: an object, class or indexical is used
// when a package's contents object, classes or indexicals reach it. Marking
// an item reports it when nothing defines it and marks what it refers to;
// an object that stays unmarked is dead.
#pragma once

#include <unordered_set>
#include <vector>

#include "Tools/CommonTools/Shared/ItemReference.h"

class Entity;
class ClassDescriptor;
class IndexicalDescriptor;
class ObjectDescriptor;

class UsedMarks {
 public:
  void markObject(ObjectDescriptor* item);
  void markClass(ClassDescriptor* item);
  void markIndexical(IndexicalDescriptor* item);
  void markTarget(const ItemReference& target);
  bool isUsed(const Entity* item) const { return used.count(item) != 0; }
  void clear() { used.clear(); }

 private:
  // Marks the item and keeps it to visit, unless it was marked before.
  void push(const ItemReference& target);
  void drain();
  void visitObject(ObjectDescriptor* item);
  void visitClass(ClassDescriptor* item);
  void visitIndexical(IndexicalDescriptor* item);

  std::unordered_set<const Entity*> used;
  std::vector<ItemReference> pending;
};
