/*
 * Finds all that a given object, class or indexical leads to. The mark methods wrap their item in
 * a reference; push enters it in the used set and on the pending list, and drain takes items off
 * that list and hands each to the visit for its kind, which pushes what the item refers to. The
 * used set lasts from one mark to the next, so later marks add to earlier ones until it is
 * cleared, while the pending list is empty again after each mark.
 */
#include "Tools/CommonTools/Linker/Resolution.h"

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"

// Each mark takes its item and walks what it reaches from a list of items
// still to visit, so that a long chain of objects needs no deep stack.

void UsedMarks::markTarget(const ItemReference& target) {
  push(target);
  drain();
}

void UsedMarks::markObject(ObjectDescriptor* item) { markTarget(ItemReference{kObjectTarget, item}); }
void UsedMarks::markClass(ClassDescriptor* item) { markTarget(ItemReference{kClassTarget, item}); }
void UsedMarks::markIndexical(IndexicalDescriptor* item) { markTarget(ItemReference{kIndexicalTarget, item}); }

void UsedMarks::push(const ItemReference& target) {
  if (!target.item) return;
  // References of other kinds stop here, which lets drain treat whatever is neither object nor
  // class as an indexical; a further kind let through needs its own case there.
  if (target.kind != kObjectTarget && target.kind != kClassTarget && target.kind != kIndexicalTarget) return;
  // Entering the set before the visit ends cycles: when A and B refer to each other, the second
  // push of A returns here. It also keeps an undefined item from being reported twice.
  if (!used.insert(target.item).second) return;
  pending.push_back(target);
}

void UsedMarks::drain() {
  while (!pending.empty()) {
    // Copied before the pop, since the visit pushes onto the same vector.
    ItemReference target = pending.back();
    pending.pop_back();
    switch (target.kind) {
      case kObjectTarget:
        visitObject(static_cast<ObjectDescriptor*>(target.item));
        break;
      case kClassTarget:
        visitClass(static_cast<ClassDescriptor*>(target.item));
        break;
      default:
        visitIndexical(static_cast<IndexicalDescriptor*>(target.item));
        break;
    }
  }
}

void UsedMarks::visitObject(ObjectDescriptor* item) {
  DefinedObjectDescriptor* object = item->asDefinedObjectDescriptor();
  if (!object) {
    reportUndefinedItem(item);
    return;
  }
  push(ItemReference{kClassTarget, object->objectClass});
  forEachItem(object->references, [&](ObjectReference* value) { push(value->target); });
  if (object->methods)
    forEachItem(*object->methods,
                [&](MethodDescriptor* method) { push(ItemReference{kObjectTarget, method->implementation}); });
}

void UsedMarks::visitClass(ClassDescriptor* item) {
  DefinedClassDescriptor* definition = item->asDefinedClassDescriptor();
  if (!definition) {
    reportUndefinedItem(item);
    return;
  }
  forEachItem(definition->inheritsFromList, [&](ClassDescriptor* each) { push(ItemReference{kClassTarget, each}); });
  forEachItem(definition->mixesInWith, [&](ClassDescriptor* each) { push(ItemReference{kClassTarget, each}); });
  forEachItem(definition->methods,
              [&](MethodDescriptor* method) { push(ItemReference{kObjectTarget, method->implementation}); });
}

void UsedMarks::visitIndexical(IndexicalDescriptor* item) {
  DefinedIndexicalDescriptor* definition = item->asDefinedIndexicalDescriptor();
  if (!definition) {
    reportUndefinedItem(item);
    return;
  }
  // The value may be of a kind that push passes over, or name nothing.
  push(definition->value);
}
