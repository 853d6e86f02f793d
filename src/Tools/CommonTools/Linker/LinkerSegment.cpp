#include "Tools/CommonTools/Linker/LinkerSegment.h"

#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Tools/CommonTools/Linker/ImageReferences.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkedIndexical.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkedPatch.h"
#include "Tools/CommonTools/Linker/MethodFunctions.h"
#include "Tools/CommonTools/Linker/PackageSpecialObjects.h"
#include "Tools/CommonTools/Linker/RequiredClasses.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"
#include "Tools/CommonTools/Shared/SegmentAbsorber.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

DefinedObjectDescriptor* objectDefinitionOf(ObjectDescriptor* item) {
  return item ? item->asDefinedObjectDescriptor() : nullptr;
}

const char* targetName(const ItemReference& target) {
  if (target.kind == kObjectTarget && target.item) return static_cast<ObjectDescriptor*>(target.item)->displayName();
  return "";
}

// The list with the reference first.
void putFirst(List<ObjectReference*>& list, ObjectReference* reference) {
  List<ObjectReference*> rest;
  forEachItem(list, [&](ObjectReference* each) { rest.append(each); });
  list.removeAll();
  list.append(reference);
  forEachItem(rest, [&](ObjectReference* each) { list.append(each); });
}

bool isSystemPackage(const PackageDescriptor* package) {
  return package && std::strcmp(package->displayName(), "System") == 0;
}

}  // namespace

LinkerSegment::~LinkerSegment() { forgetRequiredClasses(); }

// Item makers

std::unique_ptr<DefinedObjectDescriptor> LinkerSegment::objectDefinitionFromRecord(uint32_t index,
                                                                                   RecordCursor& record) {
  auto object = std::make_unique<LinkedObject>(index, readLater);
  object->read(record);
  return object;
}

std::unique_ptr<DefinedClassDescriptor> LinkerSegment::classDefinitionFromRecord(uint32_t index, RecordCursor& record) {
  auto linked = std::make_unique<LinkedClass>(index, readLater);
  linked->read(record);
  return linked;
}

std::unique_ptr<DefinedIndexicalDescriptor> LinkerSegment::indexicalDefinitionFromRecord(uint32_t index,
                                                                                         RecordCursor& record) {
  return std::make_unique<LinkedIndexical>(index, record);
}

std::unique_ptr<PackageDescriptor> LinkerSegment::newEmptyPackage(PackageDescriptor* like) {
  auto package = std::make_unique<LinkedPackage>(like ? like->getName() : nullptr);
  if (LinkedPackage* linked = like ? like->asLinkedPackage() : nullptr) {
    if (linked->classRange.first) package->classRange.widen(linked->classRange.first);
    if (linked->classRange.last) package->classRange.widen(linked->classRange.last);
  }
  return package;
}

std::unique_ptr<PackageDescriptor> LinkerSegment::packageFromRecord(uint32_t index, RecordCursor& record) {
  auto package = std::make_unique<LinkedPackage>(index, readLater);
  package->read(record);
  return package;
}

std::unique_ptr<PatchDescriptor> LinkerSegment::patchFromRecord(uint32_t index, RecordCursor& record) {
  return std::make_unique<LinkedPatch>(index, record);
}

// The preparing steps

void LinkerSegment::convertObjectsByteOrder(const char*) {
  if (linkSettings().heapByteOrder == kHeapOrderUnset) return;
  bool bigEndian = linkSettings().heapByteOrder == kBigEndianHeap;
  forEachItem(objects, [&](ObjectDescriptor* item) {
    DefinedObjectDescriptor* object = objectDefinitionOf(item);
    if (object && ((object->objectFlags & kDataIsBigEndian) != 0) != bigEndian) object->swapFieldWords();
  });
}

bool LinkerSegment::checkSubviews(const char*) {
  ListIterator<ObjectDescriptor*> views(objects);
  while (!views.atEnd()) {
    DefinedObjectDescriptor* view = objectDefinitionOf(views.next());
    if (!view) continue;
    // The subviews first: giving one its view changes that object's values,
    // and a view may name itself.
    std::vector<DefinedObjectDescriptor*> subviews;
    forEachItem(view->references, [&](ObjectReference* value) {
      if (value->weak && value->target.kind == kObjectTarget && value->target.item)
        if (DefinedObjectDescriptor* subview = objectDefinitionOf(static_cast<ObjectDescriptor*>(value->target.item)))
          subviews.push_back(subview);
    });
    for (DefinedObjectDescriptor* subview : subviews) {
      ObjectReference* first = subview->references.count() ? subview->references.at(1) : nullptr;
      if (first && first->offset == 0) {
        reportError("Object %s is named as a subview of both objects %s and %s\n", subview->displayName(),
                    view->displayName(), targetName(first->target));
        return false;
      }
      putFirst(subview->references, new ObjectReference(0, ItemReference{kObjectTarget, view}, false));
    }
  }
  return true;
}

void LinkerSegment::findRequiredClasses(const char* packageName) {
  ::findRequiredClasses(*this, linkSettings().debugPackages);
  // Then every linked package's special objects: each package of the
  // system, or the one package being linked.
  bool withPatches = patches.count() != 0;
  forEachItem(packages, [&](PackageDescriptor* item) {
    LinkedPackage* package = item->asLinkedPackage();
    if (!package || (packageName && std::strcmp(package->displayName(), packageName) != 0)) return;
    makeSpecialObjects(*package, withPatches);
  });
}

void LinkerSegment::resolveSegmentItems() { resolveItems(*this, *this); }

namespace {

// A script class in the object's package that inherits from the object's
// class and takes over the object's methods. In the package "System" it is
// numbered at once.
LinkedClass* makeScriptClass(LinkerSegment& segment, DefinedObjectDescriptor* object) {
  auto* made = new LinkedClass(object->package, object->getName());
  made->markScriptClass();
  if (object->objectClass) made->inheritsFromList.append(object->objectClass);
  made->computeLayout();
  if (isSystemPackage(object->package)) made->setNumber(++segment.maxClassNumber);
  if (object->package) object->package->classDictionary.add(made->displayName(), made);
  object->objectClass = made;
  forEachItem(*object->methods, [&](MethodDescriptor* method) { made->methods.append(method); });
  object->methods->removeAll();
  return made;
}

}  // namespace

void LinkerSegment::makeObjectClasses(const char*) {
  // Each class goes just before the first class of its package, so the
  // classes one package gets stand in the reverse of the order they were
  // made, before the package's first class or, for a package without one,
  // at the end.
  std::vector<std::pair<PackageDescriptor*, std::vector<ClassDescriptor*>>> made;
  std::unordered_map<PackageDescriptor*, size_t> groupOf;
  forEachItem(objects, [&](ObjectDescriptor* item) {
    DefinedObjectDescriptor* object = objectDefinitionOf(item);
    if (!object || !object->methods || object->methods->count() == 0) return;
    auto [group, isNew] = groupOf.try_emplace(object->package, made.size());
    if (isNew) made.emplace_back(object->package, std::vector<ClassDescriptor*>());
    made[group->second].second.push_back(makeScriptClass(*this, object));
  });
  if (made.empty()) return;

  std::vector<bool> placed(made.size(), false);
  std::vector<ClassDescriptor*> order;
  auto place = [&](size_t group) {
    placed[group] = true;
    const std::vector<ClassDescriptor*>& madeClasses = made[group].second;
    order.insert(order.end(), madeClasses.rbegin(), madeClasses.rend());
  };
  forEachItem(classes, [&](ClassDescriptor* item) {
    auto group = groupOf.find(item->package);
    if (group != groupOf.end() && !placed[group->second]) place(group->second);
    order.push_back(item);
  });
  for (size_t group = 0; group < made.size(); ++group)
    if (!placed[group]) place(group);
  classes.removeAll();
  for (ClassDescriptor* item : order) classes.append(item);
  dropNumberIndexes();
}

void LinkerSegment::checkMethodFunctions(const char* packageName) { ::checkMethodFunctions(*this, packageName); }

// References

void LinkerSegment::writeHeapReference(const ByteWebPosition& field, HeapLocatorDescriptor* target, uint32_t offset,
                                       int32_t addend) {
  if (!currentWeb) return;
  if (!target) {
    currentWeb->patchWord(field, 0, offset);
    return;
  }
  writeObjectReference(*currentWeb, field, segmentStart, target->locatorPosition, target->locatorIndex, offset, addend);
}

void LinkerSegment::writeROMReference(const ByteWebPosition& field, uint32_t number, uint32_t offset) {
  if (currentWeb) patchROMReference(*currentWeb, field, number - 1, offset);
}
