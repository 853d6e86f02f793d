// The used marks of a link's items: an object, class or indexical is used
// when a package's contents object, classes or indexicals reach it. Marking
// an item reports it when nothing defines it and marks what it refers to;
// an object that stays unmarked is dead.
#pragma once

#include <unordered_set>

class Entity;
class ClassDescriptor;
class IndexicalDescriptor;
class ObjectDescriptor;
struct ItemReference;

class UsedMarks {
 public:
  void markObject(ObjectDescriptor* item);
  void markClass(ClassDescriptor* item);
  void markIndexical(IndexicalDescriptor* item);
  void markTarget(const ItemReference& target);
  bool isUsed(const Entity* item) const { return used.count(item) != 0; }
  void clear() { used.clear(); }

 private:
  // False when the item was marked before.
  bool mark(const Entity* item) { return used.insert(item).second; }
  std::unordered_set<const Entity*> used;
};
