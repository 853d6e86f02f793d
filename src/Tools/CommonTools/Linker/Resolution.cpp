#include "Tools/CommonTools/Linker/Resolution.h"

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"

void UsedMarks::markTarget(const ItemReference& target) {
  if (!target.item) return;
  switch (target.kind) {
    case kObjectTarget:
      markObject(static_cast<ObjectDescriptor*>(target.item));
      break;
    case kClassTarget:
      markClass(static_cast<ClassDescriptor*>(target.item));
      break;
    case kIndexicalTarget:
      markIndexical(static_cast<IndexicalDescriptor*>(target.item));
      break;
    default:
      break;
  }
}

void UsedMarks::markObject(ObjectDescriptor* item) {
  if (!item || !mark(item)) return;
  DefinedObjectDescriptor* object = item->asDefinedObjectDescriptor();
  if (!object) {
    reportUndefinedItem(item);
    return;
  }
  markClass(object->objectClass);
  forEachItem(object->references, [&](ObjectReference* value) { markTarget(value->target); });
  if (object->methods)
    forEachItem(*object->methods, [&](MethodDescriptor* method) { markObject(method->implementation); });
}

void UsedMarks::markClass(ClassDescriptor* item) {
  if (!item || !mark(item)) return;
  DefinedClassDescriptor* definition = item->asDefinedClassDescriptor();
  if (!definition) {
    reportUndefinedItem(item);
    return;
  }
  forEachItem(definition->inheritsFromList, [&](ClassDescriptor* each) { markClass(each); });
  forEachItem(definition->mixesInWith, [&](ClassDescriptor* each) { markClass(each); });
  forEachItem(definition->methods, [&](MethodDescriptor* method) { markObject(method->implementation); });
}

void UsedMarks::markIndexical(IndexicalDescriptor* item) {
  if (!item || !mark(item)) return;
  DefinedIndexicalDescriptor* definition = item->asDefinedIndexicalDescriptor();
  if (!definition) {
    reportUndefinedItem(item);
    return;
  }
  markTarget(definition->value);
}
