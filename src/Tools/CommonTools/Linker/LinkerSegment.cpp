/*
 * Makes the linker's own kinds of item while compiled records are read, and then carries the
 * loaded segment through the steps up to numbering. The steps work in place on the segment's
 * shared lists of objects, classes, packages, indexicals, operations and patches, and report
 * trouble through the run's error flag more often than through a result. A null package name
 * stands for the whole system throughout. Resolving references marks what is in use and sorts the
 * items into their packages, and it looks for patch lists among the packages' special objects, so
 * those have to be made earlier. The last two methods write references into the web being output.
 */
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
#include "Tools/CommonTools/Linker/NumberAssignment.h"
#include "Tools/CommonTools/Linker/ObjectListObject.h"
#include "Tools/CommonTools/Linker/PackageSpecialObjects.h"
#include "Tools/CommonTools/Linker/RequiredClasses.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PatchDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"
#include "Tools/CommonTools/Shared/SegmentAbsorber.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// Answers null for a null item as well as for one that is not a definition, so callers need a
// single test.
DefinedObjectDescriptor* objectDefinitionOf(ObjectDescriptor* item) {
  return item ? item->asDefinedObjectDescriptor() : nullptr;
}

// The cast holds only because the kind is tested first: item points to an object descriptor just
// when the kind is kObjectTarget. The empty string keeps the result fit for a message when there
// is no object to name.
const char* targetName(const ItemReference& target) {
  if (target.kind == kObjectTarget && target.item) return static_cast<ObjectDescriptor*>(target.item)->displayName();
  return "";
}

// The list with the reference first.
void putFirst(List<ObjectReference*>& list, ObjectReference* reference) {
  // The list is emptied and refilled, so [a, b] with r becomes [r, a, b]. The pointers are used
  // again after removeAll, which therefore must not delete the references.
  List<ObjectReference*> rest;
  forEachItem(list, [&](ObjectReference* each) { rest.append(each); });
  list.removeAll();
  list.append(reference);
  forEachItem(rest, [&](ObjectReference* each) { list.append(each); });
}

// The operation flag that lets two classes declare an operation: the
// shared-name flag, which the compiled file stores as bit 5 of the flag
// byte and the reader brings back to its place in memory.
constexpr uint8_t kExemptFromDeclarationCheck = kSharedName;
// The most words of fields an instance of a system class may have: its
// abbreviated record counts them in a byte.
constexpr uint32_t kMostInstanceWords = 255;

bool isSystemPackage(const PackageDescriptor* package) {
  return package && std::strcmp(package->displayName(), "System") == 0;
}

}  // namespace

// The run keeps pointers to the required classes and can outlive the segment; they are dropped
// here so that none is left pointing into a segment that is gone.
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

// An indexical takes its record in the constructor, as a patch does; objects, classes and packages
// are made first and then read.
std::unique_ptr<DefinedIndexicalDescriptor> LinkerSegment::indexicalDefinitionFromRecord(uint32_t index,
                                                                                         RecordCursor& record) {
  return std::make_unique<LinkedIndexical>(index, record);
}

// The new package takes over the name and class number range of the one it is modelled on, but
// none of its items. Without a model the name is null.
std::unique_ptr<PackageDescriptor> LinkerSegment::newEmptyPackage(PackageDescriptor* like) {
  auto package = std::make_unique<LinkedPackage>(like ? like->getName() : nullptr);
  if (LinkedPackage* linked = like ? like->asLinkedPackage() : nullptr) {
    // Each end widens the range by itself, so 40 to 52 is carried over by widening with 40 and
    // then 52. An end of 0 counts as not set and is skipped, or it would drag the range down to 0.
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
  // With neither byte order option given, every object keeps the order it was compiled with.
  if (linkSettings().heapByteOrder == kHeapOrderUnset) return;
  bool bigEndian = linkSettings().heapByteOrder == kBigEndianHeap;
  forEachItem(objects, [&](ObjectDescriptor* item) {
    DefinedObjectDescriptor* object = objectDefinitionOf(item);
    // Swaps only where the object's flag and the wanted order differ: for a big endian heap, an
    // object with kDataIsBigEndian clear is swapped and one with it set is left alone. The
    // comparison with 0 turns the masked bit into a bool, so that it can be compared with
    // bigEndian.
    if (object && ((object->objectFlags & kDataIsBigEndian) != 0) != bigEndian) object->swapFieldWords();
  });
}

// Gives each subview a reference back to its view. An object's weak references to defined objects
// are taken as its subviews, and a subview's reference at offset 0 names the view that holds it.
// The walk uses an iterator so that the first conflict can end the whole step; links made before
// it stay in place.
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
      // Positions in the list count from 1. Looking at the first reference is enough, because
      // putFirst puts the view's reference at the front. A subview listed twice by one view is
      // refused as well: the second time it finds the reference made the first time, and the
      // message names the same view twice.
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

// The leading colons in the body call the free function of the same name; without them the method
// would be found first.
void LinkerSegment::findRequiredClasses(const char* packageName) {
  ::findRequiredClasses(*this, linkSettings().debugPackages);
  // Then every linked package's special objects: each package of the
  // system, or the one package being linked.
  bool withPatches = patches.count() != 0;
  // withPatches is one answer for the whole segment: a package with no patches of its own is still
  // told true when another package has one.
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
  // The class takes the object's name and goes into the package's dictionary, but not yet into the
  // segment's class list; the caller must place it there.
  auto* made = new LinkedClass(object->package, object->getName());
  made->markScriptClass();
  // Has to come before objectClass is replaced below, or the new class would inherit from itself,
  // and before computeLayout, so that the layout is worked out with the parent known.
  if (object->objectClass) made->inheritsFromList.append(object->objectClass);
  made->computeLayout();
  // Counts up first, so with a highest number of 120 the class gets 121, and maxClassNumber
  // remains the highest number in use.
  if (isSystemPackage(object->package)) made->setNumber(++segment.maxClassNumber);
  if (object->package) object->package->classDictionary.add(made->displayName(), made);
  object->objectClass = made;
  // The methods move and are not copied: the object's list is emptied afterwards, so each method
  // stands in one place and a second pass over the objects would find nothing to do.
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
  // Maps a package to its place in made. The vector keeps the packages in the order they were met,
  // which the hash map does not, so the output order does not hang on pointer values.
  std::unordered_map<PackageDescriptor*, size_t> groupOf;
  forEachItem(objects, [&](ObjectDescriptor* item) {
    DefinedObjectDescriptor* object = objectDefinitionOf(item);
    if (!object || !object->methods || object->methods->count() == 0) return;
    // made.size() is the index the new group gets when it is appended on the next line; for a
    // package met before, the stored index stays.
    auto [group, isNew] = groupOf.try_emplace(object->package, made.size());
    if (isNew) made.emplace_back(object->package, std::vector<ClassDescriptor*>());
    made[group->second].second.push_back(makeScriptClass(*this, object));
  });
  if (made.empty()) return;

  std::vector<bool> placed(made.size(), false);
  std::vector<ClassDescriptor*> order;
  // Reversed on purpose: if a package has classes P and Q and gets A and then B, the order becomes
  // B, A, P, Q.
  auto place = [&](size_t group) {
    placed[group] = true;
    const std::vector<ClassDescriptor*>& madeClasses = made[group].second;
    order.insert(order.end(), madeClasses.rbegin(), madeClasses.rend());
  };
  forEachItem(classes, [&](ClassDescriptor* item) {
    auto group = groupOf.find(item->package);
    // The placed flag limits this to the package's first class; without it the made classes would
    // be entered again before each further one.
    if (group != groupOf.end() && !placed[group->second]) place(group->second);
    order.push_back(item);
  });
  for (size_t group = 0; group < made.size(); ++group)
    if (!placed[group]) place(group);
  classes.removeAll();
  for (ClassDescriptor* item : order) classes.append(item);
  // The class list is new and some classes may just have been numbered, so number indexes built
  // earlier no longer match it.
  dropNumberIndexes();
}

void LinkerSegment::checkMethodFunctions(const char* packageName) { ::checkMethodFunctions(*this, packageName); }

void LinkerSegment::checkInstanceSizes() {
  // The system image gives every class an abbreviated record, whose word
  // count is one byte: a larger instance is refused before any output.
  if (!linkSettings().buildingSystem) return;
  // Goes on after a report, so one link names every class that is too large. A class whose package
  // is not a linked one is passed over.
  forEachItem(classes, [&](ClassDescriptor* item) {
    LinkedClass* linked = item->asLinkedClass();
    bool written = linked && linked->package && linked->package->asLinkedPackage();
    // Lengths are in bytes and words have four: 1020 bytes are 255 words and pass, 1024 are 256
    // and are refused.
    if (!written || linked->totalFixedLength / 4 <= kMostInstanceWords) return;
    reportError("Class %s has %u words of fields; a class may have at most %u", item->displayName(),
                linked->totalFixedLength / 4, kMostInstanceWords);
  });
}

namespace {

// Whether the item belongs to the package being linked (any, for the
// system).
bool inPackage(const char* packageName, const DeclaredItem* item) {
  if (!packageName) return true;
  // An item without a package name matches no named package.
  const char* own = item->packageName();
  return own && std::strcmp(own, packageName) == 0;
}

LinkedPackage* packageRecordOf(PackageDescriptor* package) { return package ? package->asLinkedPackage() : nullptr; }

}  // namespace

// Marks from the roots, which are the defined indexicals, the packages' contents objects and the
// defined classes, and then reports each defined object of the package that no mark reached. A
// package without a contents object is an error only when a package is being linked by name.
void LinkerSegment::markLiveItems(const char* packageName) {
  forEachItem(indexicals, [&](IndexicalDescriptor* item) {
    if (!item->isUndefined() && inPackage(packageName, item)) usedMarks.markIndexical(item);
  });
  forEachItem(packages, [&](PackageDescriptor* item) {
    LinkedPackage* package = item->asLinkedPackage();
    if (!package || (packageName && std::strcmp(package->displayName(), packageName) != 0)) return;
    if (LinkedObject* contents = package->packageContents())
      usedMarks.markObject(contents);
    else if (packageName)
      reportError("No SoftwarePackageContents object that is tagged 'contents' found while building package "
                  "\"%s\"\n\t I.e. \t instance SoftwarePackageContents contents 'MyPackage'?\n\n",
                  package->displayName());
  });
  forEachItem(classes, [&](ClassDescriptor* item) {
    if (!item->isUndefined() && inPackage(packageName, item)) usedMarks.markClass(item);
  });
  // Must come after all the marking above, or objects that are in use would be reported as dead.
  forEachItem(objects, [&](ObjectDescriptor* item) {
    if (item->isUndefined() || !inPackage(packageName, item) || usedMarks.isUsed(item)) return;
    reportError("dead object: %s %s in package %s", item->className(), item->displayName(), item->packageName());
  });
}

// Files each item in the vector of its own kind in its package. An error does not stop the method,
// so one link can report several unresolved items; the caller has to look at the error flag. The
// vectors are only added to, so a second call would enter every item twice.
void LinkerSegment::resolveReferences(const char* packageName) {
  markLiveItems(packageName);
  bool system = linkSettings().buildingSystem;
  // An object without a linked package is an error only when it belongs to the named package being
  // linked; the system passes over it silently. Classes follow the same rule.
  forEachItem(objects, [&](ObjectDescriptor* item) {
    LinkedObject* object = item->asLinkedObject();
    LinkedPackage* package = object ? packageRecordOf(object->package) : nullptr;
    if (package)
      package->objects.push_back(object);
    else if (!system && inPackage(packageName, item))
      reportError("Unresolved reference to object %s from package %s", item->displayName(), item->packageName());
  });
  // Each class once, though the declaration check below visits them again.
  forEachItem(classes, [&](ClassDescriptor* item) {
    LinkedClass* linked = item->asLinkedClass();
    LinkedPackage* package = linked ? packageRecordOf(linked->package) : nullptr;
    if (package)
      package->classes.push_back(linked);
    else if (!system && inPackage(packageName, item))
      reportError("Unresolved reference to class %s from package %s", item->displayName(), item->packageName());
  });
  forEachItem(operations, [&](OperationDescriptor* item) {
    if (LinkedPackage* package = packageRecordOf(item->package)) package->operations.push_back(item);
  });
  // Stricter than for objects and classes: when the system is built, an unresolved indexical is an
  // error too.
  forEachItem(indexicals, [&](IndexicalDescriptor* item) {
    LinkedIndexical* indexical = item->asLinkedIndexical();
    LinkedPackage* package = indexical ? packageRecordOf(indexical->package) : nullptr;
    if (package)
      package->indexicals.push_back(indexical);
    else if (system || inPackage(packageName, item))
      reportError("unresolved reference to indexical %s in package %s", item->displayName(), item->packageName());
  });
  forEachItem(patches, [&](PatchDescriptor* item) {
    LinkedPatch* patch = item->asLinkedPatch();
    LinkedPackage* package = patch ? packageRecordOf(patch->package) : nullptr;
    if (!package) return;
    package->patches.push_back(patch);
    // The package may have no special objects or lack the list for this kind; the patch is then
    // kept in the package's vector alone.
    PackageSpecialObjects* special = package->specialObjects.get();
    ObjectListObject* list = nullptr;
    if (patch->patchKind == kPatchAugments)
      list = special ? special->augmentationPatchList : nullptr;
    else if (patch->patchKind == kPatchReplaces)
      list = special ? special->replacementPatchList : nullptr;
    else {
      reportError("Unexpected patch type.");
      // Leaves only this patch; the walk goes on with the next.
      return;
    }
    if (list) list->addElement(ItemReference{kPatchTarget, patch});
  });
  // Holds, for each operation name, the class that declared it last. With A, B and C declaring the
  // same name, B is reported against A and C against B. The flag tested is that of the later
  // declaration.
  NameDictionary<ClassDescriptor*> declaredBy;
  forEachItem(classes, [&](ClassDescriptor* item) {
    DefinedClassDescriptor* definition = item->asDefinedClassDescriptor();
    if (!definition) return;
    forEachItem(definition->operations, [&](OperationDescriptor* operation) {
      if (!operation) return;
      ClassDescriptor* earlier = declaredBy.lookup(operation->displayName());
      if (earlier && !(operation->flags & kExemptFromDeclarationCheck))
        reportError("Operation %s has been defined in two classes %s and %s which don't have a common ancestor\n",
                    operation->displayName(), item->displayName(), earlier->displayName());
      declaredBy.set(operation->displayName(), item);
    });
  });
}

void LinkerSegment::assignNumbers(const char* packageName) {
  // Raises the maximum over numbers already given, so 12, 40 and 7 bring it to at least 40 before
  // any package is numbered.
  forEachItem(indexicals, [&](IndexicalDescriptor* item) {
    if (item->getNumber() > maxIndexicalNumber) maxIndexicalNumber = item->getNumber();
  });
  // This package is numbered ahead of the others, wherever it stands in the list, and even when
  // another package is the one being linked. It may be absent, and then the walk below does all
  // the numbering.
  PackageDescriptor* firstItem = packageNamed(linkSettings().buildingSystem ? "System" : "Wildcard");
  LinkedPackage* first = firstItem ? firstItem->asLinkedPackage() : nullptr;
  if (first) {
    numberPackage(*first, *this);
    if (toolRun().errorReported) return;
  }
  ListIterator<PackageDescriptor*> walk(packages);
  while (!walk.atEnd()) {
    LinkedPackage* package = walk.next()->asLinkedPackage();
    if (!package || (packageName && std::strcmp(package->displayName(), packageName) != 0)) continue;
    // The first package has its numbers already and is not numbered again, but its tables are
    // still completed here if the walk reaches it.
    if (package != first) numberPackage(*package, *this);
    if (toolRun().errorReported) return;
    package->completeTables();
    if (toolRun().errorReported) return;
  }
  // Numbers have changed, so lookups built on the old ones are dropped. An error returns before
  // this point.
  dropNumberIndexes();
}

// References

void LinkerSegment::writeHeapReference(const ByteWebPosition& field, HeapLocatorDescriptor* target, uint32_t offset,
                                       int32_t addend) {
  // With no web being written there is nothing to patch, and the call does nothing.
  if (!currentWeb) return;
  if (!target) {
    // A null target writes the bare offset as the word; the addend plays no part.
    currentWeb->patchWord(field, 0, offset);
    return;
  }
  // The target's position and index are read at this moment, so its locator must have both before
  // a reference to it is written.
  writeObjectReference(*currentWeb, field, segmentStart, target->locatorPosition, target->locatorIndex, offset, addend);
}

void LinkerSegment::writeROMReference(const ByteWebPosition& field, uint32_t number, uint32_t offset) {
  // Numbers count from 1 and the patched reference from 0, so number 1 goes in as 0. A number of 0
  // must not be passed: the unsigned subtraction would wrap to 4294967295.
  if (currentWeb) patchROMReference(*currentWeb, field, number - 1, offset);
}
