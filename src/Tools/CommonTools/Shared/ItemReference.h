// A typed reference to an item, used by indexical values and by the
// references of a defined object: a kind word and the item of that kind.
#pragma once

#include <cstdint>

class ByteWeb;
class DeclaredItem;
class Entity;
class ItemIncluder;
class ItemResolver;
class RecordCursor;

enum ItemReferenceKind : uint32_t {
  kNoTarget = 0,
  kObjectTarget = 1,
  kClassTarget = 2,
  kOperationTarget = 3,
  kIndexicalTarget = 4,
  kPackageTarget = 5,
  kPatchTarget = 6,
};

struct ItemReference {
  uint32_t kind = kNoTarget;
  Entity* item = nullptr;

  // A kind word and an item position; any other kind has no target.
  void read(RecordCursor& record);
  void emit(ByteWeb& web) const;
  void resolve(ItemResolver& resolver);
  void include(ItemIncluder& includer);
  // The target when it can be reported as undefined (objects, classes,
  // operations and indexicals), else null.
  DeclaredItem* declaredItem() const;

  uint32_t position = 0;
};
