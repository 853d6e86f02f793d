/*
 * Carries a reference from its stored form, a kind and a position, to a pointer and back out
 * again. After read, only the position is known; resolve turns it into the item, which include,
 * emit and declaredItem then use. The item is held as an Entity pointer and cast down by kind, so
 * the two must be changed together.
 */
#include "Tools/CommonTools/Shared/ItemReference.h"

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/ItemIncluder.h"
#include "Tools/CommonTools/Shared/ItemResolver.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/PatchDescriptor.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"

void ItemReference::read(RecordCursor& record) {
  kind = record.readWord();
  position = record.readWord();
  // Both words are consumed before this check, so the cursor moves on equally for an unknown kind.
  // For example, kind 9 with position 12 becomes kind 0 with position 0.
  if (kind < kObjectTarget || kind > kPatchTarget) {
    kind = kNoTarget;
    position = 0;
  }
  item = nullptr;
}

// A kind whose item is null is written as no target: kind 2 without an item emits 0.
void ItemReference::emit(ByteWeb& web) const {
  web.emitWord(item ? kind : kNoTarget);
  emitReference(web, item);
}

// The kind stays as it was even when the resolver returns null.
void ItemReference::resolve(ItemResolver& resolver) {
  switch (kind) {
    case kObjectTarget: item = resolver.resolveObject(static_cast<ObjectDescriptor*>(item), position); break;
    case kClassTarget: item = resolver.resolveClass(static_cast<ClassDescriptor*>(item), position); break;
    case kOperationTarget:
      item = resolver.resolveOperation(static_cast<OperationDescriptor*>(item), position);
      break;
    case kIndexicalTarget:
      item = resolver.resolveIndexical(static_cast<IndexicalDescriptor*>(item), position);
      break;
    case kPackageTarget: item = resolver.resolvePackage(static_cast<PackageDescriptor*>(item), position); break;
    case kPatchTarget: item = resolver.resolvePatch(static_cast<PatchDescriptor*>(item), position); break;
    default: item = nullptr;
  }
  // With the position cleared, a later resolve goes by the stored item.
  position = 0;
}

// A null item may be passed on, since the includer ignores it.
void ItemReference::include(ItemIncluder& includer) {
  switch (kind) {
    case kObjectTarget: includer.includeObject(static_cast<ObjectDescriptor*>(item)); break;
    case kClassTarget: includer.includeClass(static_cast<ClassDescriptor*>(item)); break;
    case kOperationTarget: includer.includeOperation(static_cast<OperationDescriptor*>(item)); break;
    case kIndexicalTarget: includer.includeIndexical(static_cast<IndexicalDescriptor*>(item)); break;
    case kPackageTarget: includer.includePackage(static_cast<PackageDescriptor*>(item)); break;
    case kPatchTarget: includer.includePatch(static_cast<PatchDescriptor*>(item)); break;
    default: break;
  }
}

DeclaredItem* ItemReference::declaredItem() const {
  switch (kind) {
    case kObjectTarget: return static_cast<ObjectDescriptor*>(item);
    case kClassTarget: return static_cast<ClassDescriptor*>(item);
    case kOperationTarget: return static_cast<OperationDescriptor*>(item);
    case kIndexicalTarget: return static_cast<IndexicalDescriptor*>(item);
    default: return nullptr;
  }
}
