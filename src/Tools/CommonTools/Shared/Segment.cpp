#include "Tools/CommonTools/Shared/Segment.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/Data.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/FunctionRecord.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/MulticodeFile.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/PatchDescriptor.h"
#include "Tools/CommonTools/Shared/SourceFileItem.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"
#include "Underpinnings/DataStructures/Assertion.h"

namespace {

const char* nameOf(const char* name) { return name ? name : ""; }

bool samePackageName(const char* a, const char* b) { return std::strcmp(nameOf(a), nameOf(b)) == 0; }

// Calls visit for every element, also while visit appends to the list.
template <class T, class Visit>
void forEach(List<T*>& list, Visit visit) {
  ListIterator<T*> each(list);
  while (!each.atEnd())
    if (T* item = each.next()) visit(item);
}

template <class T>
void appendAll(List<T*>& to, List<T*>& from) {
  forEach(from, [&](T* item) { to.append(item); });
  from.removeAll();
}

// Keeps the elements that the predicate keeps; the others are handed to drop.
template <class T, class Keep, class Drop>
void filter(List<T*>& list, Keep keep, Drop drop) {
  List<T*> kept;
  ListIterator<T*> each(list);
  while (!each.atEnd()) {
    T* item = each.next();
    if (item && keep(item))
      kept.append(item);
    else if (item)
      drop(item);
  }
  list.removeAll();
  appendAll(list, kept);
}

template <class T>
void purge(List<T*>& list) {
  filter(list, [](T* item) { return !item->isSuperseded(); }, [](T* item) { delete item; });
}

template <class T>
void dropNulls(List<T*>& list) {
  filter(list, [](T*) { return true; }, [](T*) {});
}

// Takes out every element after the first count.
template <class T>
void truncate(List<T*>& list, uint32_t count, auto removed) {
  uint32_t position = 0;
  filter(list, [&](T*) { return ++position <= count; }, removed);
}

template <class T>
void renumberList(List<T*>& list) {
  uint32_t index = 0;
  forEach(list, [&](T* item) { item->setIndex(++index); });
}

template <class T>
void resetList(List<T*>& list) {
  forEach(list, [](T* item) {
    item->setIndex(0);
    item->setState(kNotIncluded);
  });
}

template <class T>
void defineAll(List<T*>& list) {
  forEach(list, [](T* item) { item->setState(kDefined); });
}

// The survivor of a superseded item, or null when there is none.
template <class T>
T* survivor(T* item, T* found) {
  if (!item || !item->isSuperseded()) return item;
  return found && found != item && !found->isSuperseded() ? found : nullptr;
}

template <class T>
void emitOffsetTable(ByteWeb& web, List<T*>& list, auto emitItem) {
  web.emitWord(list.count());
  // A position per entry: a patch reaches no further than one chunk from
  // its position, and a large section's table is longer than that.
  auto* table = new ByteWebPosition[list.count() + 1];
  for (uint32_t i = 0; i < list.count(); ++i) web.reserveWord(table[i]);
  uint32_t i = 0;
  forEach(list, [&](T* item) {
    web.patchWord(table[i++], web.bytesWritten() - 4);
    emitItem(item);
  });
  delete[] table;
}

}  // namespace

Segment::~Segment() {
  delete[] classNumberIndex;
  delete[] objectNumberIndex;
}

// Registration

void Segment::addClass(ClassDescriptor* item) {
  if (PackageDescriptor* package = packageNamed(item->packageName())) package->addClass(item);
}
void Segment::addIndexical(IndexicalDescriptor* item) {
  if (PackageDescriptor* package = packageNamed(item->packageName())) package->addIndexical(item);
}
void Segment::addObject(ObjectDescriptor* item) {
  if (PackageDescriptor* package = packageNamed(item->packageName()))
    package->objectDictionary.set(item->displayName(), item);
}
void Segment::addOperation(OperationDescriptor* item) {
  if (PackageDescriptor* package = packageNamed(item->packageName())) package->addOperation(item);
}
void Segment::addType(TypeDescriptor* item) {
  if (PackageDescriptor* package = packageNamed(item->package ? item->package->getName() : nullptr))
    package->typeDictionary.set(item->displayName(), item);
}
void Segment::addPatch(PatchDescriptor* item) {
  if (PackageDescriptor* package = packageNamed(item->package ? item->package->getName() : nullptr))
    package->addPatch(item);
}
void Segment::addSourceFile(SourceFileItem* item) { sourceFileDictionary.set(item->path.getName(), item); }
void Segment::addFunction(FunctionRecord* item) { functionDictionary.set(item->displayName(), item); }

void Segment::addPackageEntry(PackageEntry* entry) {
  if (PackageDescriptor* package = packageNamed(entry->package ? entry->package->getName() : nullptr))
    package->addImport(entry);
}

void Segment::appendInterface(InterfaceDescriptor* item) {
  interfaces.append(item);
  interfaceDictionary.set(item->displayName(), item);
}

void Segment::appendPackage(PackageDescriptor* package) {
  packages.append(package);
  registerName(package);
}

void Segment::registerName(PackageDescriptor* package) { packageDictionary.add(package->displayName(), package); }

void Segment::addNewOperation(OperationDescriptor* item) {
  PackageDescriptor* package = packageNamed(item->packageName());
  if (!package) {
    package = newEmptyPackage(item->package);
    appendPackage(package);
  }
  operations.append(item);
  package->operationDictionary.add(item->displayName(), item);
}

void Segment::addNewPatch(PatchDescriptor* item) {
  PackageDescriptor* package = packageNamed(item->package ? item->package->getName() : nullptr);
  if (!package) {
    package = newEmptyPackage(item->package);
    appendPackage(package);
  }
  patches.append(item);
  package->patchDictionary.add(item->displayName(), item);
}

// Lookup

ClassDescriptor* Segment::lookupClass(ClassDescriptor* item) const {
  PackageDescriptor* package = item ? packageNamed(item->packageName()) : nullptr;
  return package ? package->classDictionary.lookup(item->displayName()) : nullptr;
}
IndexicalDescriptor* Segment::lookupIndexical(IndexicalDescriptor* item) const {
  PackageDescriptor* package = item ? packageNamed(item->packageName()) : nullptr;
  return package ? package->indexicalDictionary.lookup(item->displayName()) : nullptr;
}
ObjectDescriptor* Segment::lookupObject(ObjectDescriptor* item) const {
  PackageDescriptor* package = item ? packageNamed(item->packageName()) : nullptr;
  return package ? package->objectDictionary.lookup(item->displayName()) : nullptr;
}
OperationDescriptor* Segment::lookupOperation(OperationDescriptor* item) const {
  PackageDescriptor* package = item ? packageNamed(item->packageName()) : nullptr;
  return package ? package->operationDictionary.lookup(item->displayName()) : nullptr;
}
TypeDescriptor* Segment::lookupType(TypeDescriptor* item) const {
  PackageDescriptor* package = item && item->package ? packageNamed(item->package->getName()) : nullptr;
  return package ? package->typeDictionary.lookup(item->displayName()) : nullptr;
}
PatchDescriptor* Segment::lookupPatch(PatchDescriptor* item) const {
  PackageDescriptor* package = item && item->package ? packageNamed(item->package->getName()) : nullptr;
  return package ? package->patchDictionary.lookup(item->displayName()) : nullptr;
}
PackageDescriptor* Segment::lookupPackage(PackageDescriptor* item) const {
  return item ? packageNamed(item->getName()) : nullptr;
}
SourceFileItem* Segment::lookupSourceFile(SourceFileItem* item) const {
  return item ? sourceFileDictionary.lookup(item->path.getName()) : nullptr;
}
FunctionRecord* Segment::lookupFunction(FunctionRecord* item) const {
  return item ? functionDictionary.lookup(item->displayName()) : nullptr;
}
InterfaceDescriptor* Segment::lookupInterface(InterfaceDescriptor* item) const {
  return item ? interfaceDictionary.lookup(item->displayName()) : nullptr;
}

// Removal

void Segment::removeOperation(OperationDescriptor* item) {
  PackageDescriptor* package = packageNamed(item->packageName());
  if (!DATA_STRUCTURE_CHECK(package && package->operationDictionary.lookup(item->getName()) == item,
                            "package->operationDictionary.lookup(item->getName()) == item"))
    return;
  filter(operations, [&](OperationDescriptor* each) { return each != item; }, [](OperationDescriptor*) {});
  package->operationDictionary.remove(item->displayName());
}

void Segment::removePatch(PatchDescriptor* item) {
  PackageDescriptor* package = packageNamed(item->package ? item->package->getName() : nullptr);
  if (!DATA_STRUCTURE_CHECK(package && package->patchDictionary.lookup(item->getName()) == item,
                            "package->patchDictionary.lookup(item->getName()) == item"))
    return;
  filter(patches, [&](PatchDescriptor* each) { return each != item; }, [](PatchDescriptor*) {});
  package->patchDictionary.remove(item->displayName());
}

void Segment::removePackageEntry(PackageEntry* item) {
  PackageDescriptor* package = packageNamed(item->package ? item->package->getName() : nullptr);
  if (!DATA_STRUCTURE_CHECK(package && package->interfaceDictionary.lookup(item->interfaceName()) == item,
                            "package->interfaceDictionary.lookup(item->getName()) == item"))
    return;
  filter(package->entries, [&](PackageEntry* each) { return each != item; }, [](PackageEntry*) {});
  package->interfaceDictionary.remove(item->interfaceName());
}

void Segment::removeInterface(InterfaceDescriptor* item) {
  if (!DATA_STRUCTURE_CHECK(interfaceDictionary.lookup(item->displayName()) == item,
                            "interfaceDictionary.lookup(item->getName()) == item"))
    return;
  filter(interfaces, [&](InterfaceDescriptor* each) { return each != item; }, [](InterfaceDescriptor*) {});
  interfaceDictionary.remove(item->displayName());
}

// Number lookups

void Segment::buildClassNumberIndex() {
  classNumberIndexSize = maxClassNumber;
  classNumberIndex = new DefinedClassDescriptor*[maxClassNumber + 1]();
  firstOwnClassNumber = 0;
  forEach(classes, [&](ClassDescriptor* item) {
    uint32_t number = item->getNumber();
    if (number >= 1 && number <= classNumberIndexSize) classNumberIndex[number] = item->asDefinedClassDescriptor();
    if (number && item->package && !item->package->external && (!firstOwnClassNumber || number < firstOwnClassNumber))
      firstOwnClassNumber = number;
  });
}

uint32_t Segment::getFirstOwnClassNumber() {
  if (!classNumberIndex) buildClassNumberIndex();
  return firstOwnClassNumber;
}

DefinedClassDescriptor* Segment::classByNumber(uint32_t number) {
  if (!classNumberIndex) buildClassNumberIndex();
  if (number == 0 || number > classNumberIndexSize) return nullptr;
  return classNumberIndex[number];
}

DefinedClassDescriptor* Segment::classByRelativeNumber(uint32_t relative) {
  uint32_t first = getFirstOwnClassNumber();
  if (first == 0 || relative == 0 || relative > maxClassNumber - first + 1) return nullptr;
  return classByNumber(relative + first - 1);
}

uint32_t Segment::classNumberOfName(const char* name, const char** packageName) {
  if (!name) return 0;
  uint32_t number = 0;
  ListIterator<PackageDescriptor*> each(packages);
  while (!each.atEnd()) {
    PackageDescriptor* package = each.next();
    if (ClassDescriptor* item = package->classDictionary.lookup(name)) {
      if (packageName) *packageName = package->getName();
      number = item->getNumber();
      break;
    }
  }
  return number;
}

uint32_t Segment::relativeClassNumberOfName(const char* name, const char** packageName) {
  uint32_t number = classNumberOfName(name, packageName);
  return number ? number + 2 - getFirstOwnClassNumber() : 0;
}

uint32_t Segment::operationNumberOfName(const char* name, const char** packageName, const char** kindName) {
  if (!operationNumberBaseFound) {
    operationNumberBaseFound = true;
    ListIterator<OperationDescriptor*> each(operations);
    while (!each.atEnd()) {
      OperationDescriptor* item = each.next();
      if (item->package && !item->package->external) {
        operationNumberBase = item->getNumber();
        break;
      }
    }
  }
  if (!name) return 0;
  ListIterator<PackageDescriptor*> each(packages);
  while (!each.atEnd()) {
    PackageDescriptor* package = each.next();
    OperationDescriptor* item = package->operationDictionary.lookup(name);
    if (!item) continue;
    if (packageName) *packageName = package->getName();
    if (kindName) {
      OperationNumberSpace space = numberSpaceOf(item->operationKind);
      *kindName = space == OperationNumberSpace::classOperation ? "class operation"
                  : space == OperationNumberSpace::intrinsic    ? "intrinsic"
                                                                : "operation";
    }
    return item->getNumber() - operationNumberBase;
  }
  return 0;
}

OperationDescriptor* Segment::operationByNumber(uint32_t number) {
  operationNumberOfName(nullptr);
  ListIterator<OperationDescriptor*> each(operations);
  while (!each.atEnd()) {
    OperationDescriptor* item = each.next();
    if (item->getNumber() == number + operationNumberBase) return item;
  }
  return nullptr;
}

ObjectDescriptor* Segment::objectByNumber(uint32_t number) {
  if (!objectNumberIndex && minObjectNumber <= maxObjectNumber) {
    objectIndexLow = minObjectNumber;
    objectIndexHigh = maxObjectNumber;
    objectNumberIndex = new ObjectDescriptor*[objectIndexHigh - objectIndexLow + 1]();
    forEach(objects, [&](ObjectDescriptor* item) {
      uint32_t n = item->getNumber();
      if (n >= objectIndexLow && n <= objectIndexHigh) objectNumberIndex[n - objectIndexLow] = item;
    });
  }
  bool inRange = objectNumberIndex && number >= objectIndexLow && number <= objectIndexHigh;
  if (inRange && objectNumberIndex[number - objectIndexLow]) return objectNumberIndex[number - objectIndexLow];
  ListIterator<ObjectDescriptor*> each(objects);
  while (!each.atEnd()) {
    ObjectDescriptor* item = each.next();
    if (item->getNumber() != number) continue;
    if (inRange) objectNumberIndex[number - objectIndexLow] = item;
    return item;
  }
  return nullptr;
}

// Resolving

PatchDescriptor* Segment::resolvePatch(PatchDescriptor* item, uint32_t) { return survivor(item, lookupPatch(item)); }
TypeDescriptor* Segment::resolveType(TypeDescriptor* item, uint32_t) { return survivor(item, lookupType(item)); }
PackageDescriptor* Segment::resolvePackage(PackageDescriptor* item, uint32_t) {
  return survivor(item, lookupPackage(item));
}
DefinedOperationDescriptor* Segment::resolveDefinedOperation(DefinedOperationDescriptor* item, uint32_t) {
  if (!item || !item->isSuperseded()) return item;
  OperationDescriptor* found = survivor<OperationDescriptor>(item, lookupOperation(item));
  return found ? found->asDefinedOperationDescriptor() : nullptr;
}
OperationDescriptor* Segment::resolveOperation(OperationDescriptor* item, uint32_t) {
  return survivor(item, lookupOperation(item));
}
ObjectDescriptor* Segment::resolveObject(ObjectDescriptor* item, uint32_t) {
  return survivor(item, lookupObject(item));
}
InterfaceDescriptor* Segment::resolveInterface(InterfaceDescriptor* item, uint32_t) {
  return survivor(item, lookupInterface(item));
}
IndexicalDescriptor* Segment::resolveIndexical(IndexicalDescriptor* item, uint32_t) {
  return survivor(item, lookupIndexical(item));
}
DefinedClassDescriptor* Segment::resolveDefinedClass(DefinedClassDescriptor* item, uint32_t) {
  if (!item || !item->isSuperseded()) return item;
  return definitionOf(survivor<ClassDescriptor>(item, lookupClass(item)));
}
SourceFileItem* Segment::resolveSourceFile(SourceFileItem* item, uint32_t) {
  return survivor(item, lookupSourceFile(item));
}
FieldDescriptor* Segment::resolveField(DefinedClassDescriptor*, FieldDescriptor* item, uint32_t) { return item; }
ClassDescriptor* Segment::resolveClass(ClassDescriptor* item, uint32_t) { return survivor(item, lookupClass(item)); }

void Segment::resolveAll(ItemResolver& resolver, ItemLists& lists) {
  forEach(lists.packages, [&](PackageDescriptor* item) { item->resolve(resolver); });
  forEach(lists.classes, [&](ClassDescriptor* item) {
    item->resolve(resolver);
    item->afterResolve();
  });
  forEach(lists.indexicals, [&](IndexicalDescriptor* item) { item->resolve(resolver); });
  forEach(lists.interfaces, [&](InterfaceDescriptor* item) { item->resolve(resolver); });
  forEach(lists.objects, [&](ObjectDescriptor* item) { item->resolve(resolver); });
  forEach(lists.patches, [&](PatchDescriptor* item) { item->resolve(resolver); });
  forEach(lists.operations, [&](OperationDescriptor* item) { item->resolve(resolver); });
  forEach(lists.types, [&](TypeDescriptor* item) { item->resolve(resolver); });
}

// Merging

void Segment::mergePackage(PackageDescriptor* item) {
  PackageDescriptor* existing = lookupPackage(item);
  if (existing && existing != item) {
    item->setSuperseded(true);
    filter(
        item->entries,
        [&](PackageEntry* entry) {
          if (!existing->interfaceDictionary.lookup(entry->interfaceName())) return false;
          entry->setSuperseded(true);
          return true;
        },
        [&](PackageEntry* entry) { existing->addImport(entry); });
    return;
  }
  registerName(item);
  forEach(item->entries, [&](PackageEntry* entry) { item->interfaceDictionary.set(entry->interfaceName(), entry); });
}

void Segment::mergeClass(ClassDescriptor* item) {
  ClassDescriptor* existing = lookupClass(item);
  if (!existing) {
    addClass(item);
    return;
  }
  bool itemDefined = item->asDefinedClassDescriptor() != nullptr;
  bool replaces = !existing->asDefinedClassDescriptor() &&
                  (itemDefined || (!existing->sourceFile && item->sourceFile));
  if (replaces) {
    if (!samePackageName(item->packageName(), existing->packageName()))
      reportError("Two classes with the same name \"%s\" exist in two different packages \"%s\" and \"%s\"",
                  item->displayName(), nameOf(item->packageName()), nameOf(existing->packageName()));
    mergeNumber(item, existing);
    existing->setSuperseded(true);
    addClass(item);
  } else {
    mergeNumber(existing, item);
    item->setSuperseded(true);
  }
}

void Segment::mergeType(TypeDescriptor* item) {
  TypeDescriptor* existing = lookupType(item);
  if (!existing) {
    addType(item);
    return;
  }
  if (existing != item && existing->kind() != item->kind())
    reportError("Segment contains two types with the name %s which have different kinds", item->displayName());
  item->setSuperseded(true);
}

void Segment::mergeOperation(OperationDescriptor* item) {
  OperationDescriptor* existing = lookupOperation(item);
  if (!existing) {
    addOperation(item);
    return;
  }
  if (!existing->asDefinedOperationDescriptor() && item->asDefinedOperationDescriptor()) {
    if (!samePackageName(item->packageName(), existing->packageName()))
      reportError("Two operations with the same name \"%s\" exist in two different packages \"%s\" and \"%s\"",
                  item->displayName(), nameOf(item->packageName()), nameOf(existing->packageName()));
    mergeNumber(item, existing);
    existing->setSuperseded(true);
    addOperation(item);
  } else {
    mergeNumber(existing, item);
    item->setSuperseded(true);
  }
}

void Segment::mergePatch(PatchDescriptor* item) {
  if (PatchDescriptor* existing = lookupPatch(item)) existing->setSuperseded(true);
  addPatch(item);
}

void Segment::mergeFunction(FunctionRecord* item) {
  if (item->isSimple()) return;
  if (functionDictionary.lookup(item->displayName())) {
    std::fflush(stdout);
    std::fprintf(stderr, "duplicate function name \"%s\"\n", item->displayName());
  }
  functionDictionary.set(item->displayName(), item);
}

void Segment::mergeIndexical(IndexicalDescriptor* item) {
  IndexicalDescriptor* existing = lookupIndexical(item);
  if (!existing) {
    addIndexical(item);
    return;
  }
  if ((existing->asDefinedIndexicalDescriptor() || !item->asDefinedIndexicalDescriptor()) && existing->type) {
    mergeNumber(existing, item);
    item->setSuperseded(true);
    return;
  }
  if (!samePackageName(item->packageName(), existing->packageName()))
    reportError("Two indexicals with the same name \"%s\" exist in two different packages \"%s\" and \"%s\"",
                item->displayName(), nameOf(item->packageName()), nameOf(existing->packageName()));
  mergeNumber(item, existing);
  existing->setSuperseded(true);
  addIndexical(item);
}

void Segment::mergeInterface(InterfaceDescriptor* item) {
  if (lookupInterface(item))
    item->setSuperseded(true);
  else
    interfaceDictionary.set(item->displayName(), item);
}

void Segment::mergeObject(ObjectDescriptor* item) {
  ObjectDescriptor* existing = lookupObject(item);
  if (!existing) {
    addObject(item);
    return;
  }
  bool itemDefined = item->asDefinedObjectDescriptor() != nullptr;
  bool existingDefined = existing->asDefinedObjectDescriptor() != nullptr;
  if (std::strcmp(item->className(), existing->className()) != 0) {
    reportError("two objects with same tag \"%s\" have different class names \"%s\" and \"%s\"", item->displayName(),
                item->className(), existing->className());
    item->setSuperseded(true);
  } else if (itemDefined && existingDefined) {
    reportError("object \"%s %s\" was defined twice", item->className(), item->displayName());
    item->setSuperseded(true);
  } else if (itemDefined) {
    existing->setSuperseded(true);
    addObject(item);
  } else {
    item->setSuperseded(true);
  }
}

void Segment::mergeSourceFile(SourceFileItem* item) {
  if (lookupSourceFile(item))
    item->setSuperseded(true);
  else
    addSourceFile(item);
}

void Segment::mergeDataItems(List<Data*>& fileItems) {
  forEach(fileItems, [&](Data* item) {
    int32_t kind = item->kind();
    if (kind == 0) {
      item->setSuperseded(true);
      return;
    }
    if (kind != -1 && kind != 3) {
      Data* partner = nullptr;
      forEach(dataItems, [&](Data* each) {
        if (!partner && each->nRepresentations == 1 && each->kind() == kind && each->key() == item->key())
          partner = each;
      });
      if (partner) {
        partner->append(item);
        item->setSuperseded(true);
        return;
      }
    }
    dataItems.append(item);
    item->setIndex(dataItems.count());
  });
  purge(fileItems);
  fileItems.removeAll();
}

void Segment::purgeSuperseded() {
  purge(functions);
  purge(dataItems);
  purge(interfaces);
  purge(sourceFiles);
  purge(classes);
  purge(objects);
  purge(types);
  purge(operations);
  purge(indexicals);
  purge(patches);
  purge(packages);
}

// Absorbing

void Segment::absorb(MulticodeFile& file) {
  if (file.isRejected()) return;
  resolveAll(file, file);
  if (file.isDamaged()) {
    file.dropItemsIfDamaged();
    return;
  }
  // Records of a bad kind left empty places to keep the positions.
  dropNulls(file.classes);
  dropNulls(file.objects);
  dropNulls(file.indexicals);
  if (!keepSourceFiles) {
    SourceFileItem* source = new SourceFileItem(0, file.getPath());
    file.sourceFiles.append(source);
    forEach(file.classes, [&](ClassDescriptor* item) {
      if (item->asDefinedClassDescriptor()) item->setSourceFile(source);
    });
    forEach(file.objects, [&](ObjectDescriptor* item) {
      if (item->asDefinedObjectDescriptor()) item->sourceFile = source;
    });
    forEach(file.packages, [&](PackageDescriptor* package) {
      forEach(package->entries, [&](PackageEntry* entry) { entry->sourceFile = source; });
    });
  }
  resetAll(file);
  forEach(file.packages, [&](PackageDescriptor* item) { mergePackage(item); });
  forEach(file.classes, [&](ClassDescriptor* item) { mergeClass(item); });
  forEach(file.sourceFiles, [&](SourceFileItem* item) { mergeSourceFile(item); });
  forEach(file.functions, [&](FunctionRecord* item) { mergeFunction(item); });
  forEach(file.indexicals, [&](IndexicalDescriptor* item) { mergeIndexical(item); });
  forEach(file.interfaces, [&](InterfaceDescriptor* item) { mergeInterface(item); });
  forEach(file.objects, [&](ObjectDescriptor* item) { mergeObject(item); });
  forEach(file.patches, [&](PatchDescriptor* item) { mergePatch(item); });
  forEach(file.operations, [&](OperationDescriptor* item) { mergeOperation(item); });
  forEach(file.types, [&](TypeDescriptor* item) { mergeType(item); });
  appendAll(functions, file.functions);
  mergeDataItems(file.dataItems);
  appendAll(packages, file.packages);
  appendAll(classes, file.classes);
  appendAll(objects, file.objects);
  appendAll(types, file.types);
  appendAll(operations, file.operations);
  appendAll(indexicals, file.indexicals);
  appendAll(patches, file.patches);
  appendAll(sourceFiles, file.sourceFiles);
  appendAll(interfaces, file.interfaces);
  maxClassNumber = std::max(maxClassNumber, file.maxClassNumber);
  maxObjectNumber = std::max(maxObjectNumber, file.maxObjectNumber);
  maxOperationNumber = std::max(maxOperationNumber, file.maxOperationNumber);
  maxClassOperationNumber = std::max(maxClassOperationNumber, file.maxClassOperationNumber);
  maxIntrinsicNumber = std::max(maxIntrinsicNumber, file.maxIntrinsicNumber);
  minObjectNumber = std::min(minObjectNumber, file.minObjectNumber);
  // The number indexes describe the lists as they were.
  delete[] classNumberIndex;
  classNumberIndex = nullptr;
  delete[] objectNumberIndex;
  objectNumberIndex = nullptr;
  operationNumberBaseFound = false;
  resolveAll(*this, *this);
  forEach(packages, [](PackageDescriptor* item) { item->registerImportedInterfaces(); });
  forEach(packages, [](PackageDescriptor* item) {
    item->dropSupersededEntries();
    item->forgetSupersededItems();
  });
  purgeSuperseded();
}

void Segment::loadCompiledFile() {
  const char* name = currentInputFileName();
  if (!name) return;
  FilePath path(name);
  char* contents = nullptr;
  uint32_t length = 0;
  if (!readInputFileContents(&contents, &length, true, 0, 0xFFFFFFFF)) return;
  {
    MulticodeFile file(*this, reinterpret_cast<const uint8_t*>(contents), length, path);
    delete[] contents;
    absorb(file);
  }
  if (errorReported || keepSourceFiles) return;
  if (SourceFileItem* source = sourceFileDictionary.lookup(path.getName())) source->loaded = true;
}

// Inclusion

template <class T, class Lookup, class Append>
void Segment::includeItem(T* item, Lookup lookup, Append append) {
  if (!item || item->getState() != kNotIncluded) return;
  item->setState(kIncluded);
  includedItems.append(item);
  item->include(*this);
  T* found = lookup(item);
  if (!found)
    append(item);
  else if (found != item)
    item->setIndex(found->getIndex());
}

void Segment::includePackage(PackageDescriptor* item) {
  if (!item || item->getState() != kNotIncluded) return;
  item->setState(kIncluded);
  includedItems.append(item);
  PackageDescriptor* found = lookupPackage(item);
  if (!found) {
    found = newEmptyPackage(item);
    appendPackage(found);
    found->setIndex(packages.count());
    found->setState(kIncluded);
    madePackages.append(found);
  }
  item->setIndex(found->getIndex());
  item->include(*this);
}

void Segment::includeClass(ClassDescriptor* item) {
  includeItem(item, [&](ClassDescriptor* i) { return lookupClass(i); },
              [&](ClassDescriptor* i) {
                classes.append(i);
                i->setIndex(classes.count());
                addClass(i);
              });
}

void Segment::includeObject(ObjectDescriptor* item) {
  includeItem(item, [&](ObjectDescriptor* i) { return lookupObject(i); },
              [&](ObjectDescriptor* i) {
                objects.append(i);
                i->setIndex(objects.count());
                addObject(i);
              });
}

void Segment::includeType(TypeDescriptor* item) {
  includeItem(item, [&](TypeDescriptor* i) { return lookupType(i); },
              [&](TypeDescriptor* i) {
                types.append(i);
                i->setIndex(types.count());
                addType(i);
              });
}

void Segment::includePatch(PatchDescriptor* item) {
  includeItem(item, [&](PatchDescriptor* i) { return lookupPatch(i); },
              [&](PatchDescriptor* i) {
                patches.append(i);
                i->setIndex(patches.count());
                addPatch(i);
              });
}

void Segment::includeIndexical(IndexicalDescriptor* item) {
  includeItem(item, [&](IndexicalDescriptor* i) { return lookupIndexical(i); },
              [&](IndexicalDescriptor* i) {
                indexicals.append(i);
                i->setIndex(indexicals.count());
                addIndexical(i);
              });
}

void Segment::includeOperation(OperationDescriptor* item) {
  includeItem(item, [&](OperationDescriptor* i) { return lookupOperation(i); },
              [&](OperationDescriptor* i) {
                operations.append(i);
                i->setIndex(operations.count());
                addOperation(i);
              });
}

void Segment::includeSourceFile(SourceFileItem* item) {
  if (!item || item->getState() != kNotIncluded) return;
  item->setState(kIncluded);
  includedItems.append(item);
  SourceFileItem* found = lookupSourceFile(item);
  if (!found) {
    sourceFiles.append(item);
    item->setIndex(sourceFiles.count());
    addSourceFile(item);
  } else if (found != item) {
    item->setIndex(found->getIndex());
  }
}

void Segment::includeInterface(InterfaceDescriptor* item) {
  includeItem(item, [&](InterfaceDescriptor* i) { return lookupInterface(i); },
              [&](InterfaceDescriptor* i) {
                appendInterface(i);
                i->setIndex(interfaces.count());
              });
}

// Writing

void Segment::prepareLink(void* argument) {
  forEach(functions, [&](FunctionRecord* item) { item->prepareLink(argument); });
  forEach(dataItems, [&](Data* item) { item->prepareLink(argument); });
}

void Segment::renumber() {
  renumberList(functions);
  renumberList(dataItems);
  renumberList(packages);
  renumberList(interfaces);
  renumberList(sourceFiles);
  renumberList(classes);
  forEach(classes, [](ClassDescriptor* item) {
    if (DefinedClassDescriptor* definition = item->asDefinedClassDescriptor()) definition->numberMembers();
  });
  renumberList(objects);
  renumberList(types);
  renumberList(operations);
  renumberList(indexicals);
  renumberList(patches);
}

void Segment::resetAll(ItemLists& lists) {
  resetList(lists.functions);
  resetList(lists.dataItems);
  resetList(lists.packages);
  resetList(lists.interfaces);
  resetList(lists.sourceFiles);
  resetList(lists.classes);
  resetList(lists.objects);
  resetList(lists.types);
  resetList(lists.operations);
  resetList(lists.indexicals);
  resetList(lists.patches);
}

void Segment::includeDependencies() {
  defineAll(functions);
  defineAll(dataItems);
  defineAll(packages);
  defineAll(interfaces);
  defineAll(sourceFiles);
  defineAll(classes);
  defineAll(objects);
  defineAll(types);
  defineAll(operations);
  defineAll(indexicals);
  defineAll(patches);
  // Only the items that were there: those appended here included their
  // dependencies on the way in.
  auto each = [&](auto& list, auto include) {
    uint32_t count = list.count();
    ListIterator<std::remove_reference_t<decltype(list.at(1))>> it(list);
    for (uint32_t i = 0; i < count && !it.atEnd(); ++i) include(it.next());
  };
  each(packages, [&](PackageDescriptor* item) { item->include(*this); });
  each(interfaces, [&](InterfaceDescriptor* item) { item->include(*this); });
  each(classes, [&](ClassDescriptor* item) { item->include(*this); });
  each(objects, [&](ObjectDescriptor* item) { item->include(*this); });
  each(types, [&](TypeDescriptor* item) { item->include(*this); });
  each(operations, [&](OperationDescriptor* item) { item->include(*this); });
  each(indexicals, [&](IndexicalDescriptor* item) { item->include(*this); });
  each(patches, [&](PatchDescriptor* item) { item->include(*this); });
}

void Segment::writeSections(ByteWeb& out) {
  enum Kind { versionPair, functionRecords, functionNames, data, packageList, classList, objectList, typeList,
              patchList, operationList, indexicalList, sourceFileList, interfaceList };
  struct Section {
    uint16_t tag;
    Kind kind;
  };
  Section sections[13];
  uint16_t count = 0;
  sections[count++] = {1, versionPair};
  if (functions.count()) {
    sections[count++] = {2, functionRecords};
    sections[count++] = {3, functionNames};
  }
  if (dataItems.count()) sections[count++] = {8, data};
  if (packages.count()) sections[count++] = {12, packageList};
  if (classes.count()) sections[count++] = {13, classList};
  if (objects.count()) sections[count++] = {14, objectList};
  if (types.count()) sections[count++] = {15, typeList};
  if (patches.count()) sections[count++] = {22, patchList};
  if (operations.count()) sections[count++] = {16, operationList};
  if (indexicals.count()) sections[count++] = {17, indexicalList};
  if (sourceFiles.count()) sections[count++] = {19, sourceFileList};
  if (interfaces.count()) sections[count++] = {21, interfaceList};
  sectionCount = count;

  ByteWebPosition countPosition, offsets;
  out.reserveHalfword(countPosition);
  for (uint16_t i = 0; i < count; ++i) out.emitHalfword(sections[i].tag);
  out.patchHalfword(countPosition, count);
  out.alignWord();
  out.reserveBytes(offsets, 4u * count);
  for (uint16_t i = 0; i < count; ++i) {
    out.alignWord();
    out.patchWord(offsets, out.bytesWritten() - 4, 4u * i);
    switch (sections[i].kind) {
      case versionPair:
        out.emitHalfword(kMulticodeVersionPairValue);
        out.emitHalfword(kMulticodeVersionPairValue);
        break;
      case functionRecords:
        emitOffsetTable(out, functions, [&](FunctionRecord* item) { item->emit(*this, out); });
        break;
      case functionNames:
        out.emitWord(1);
        out.emitWord(functions.count());
        forEach(functions, [&](FunctionRecord* item) { emitText(out, item->getName()); });
        out.emitWord(0);
        break;
      case data:
        out.emitWord(dataItems.count());
        forEach(dataItems, [&](Data* item) { item->emit(*this, out); });
        break;
      case packageList:
        emitOffsetTable(out, packages, [&](PackageDescriptor* item) { item->emit(*this, out); });
        break;
      case classList:
        emitOffsetTable(out, classes, [&](ClassDescriptor* item) { item->emit(*this, out); });
        break;
      case objectList:
        emitOffsetTable(out, objects, [&](ObjectDescriptor* item) { item->emit(*this, out); });
        break;
      case typeList: emitOffsetTable(out, types, [&](TypeDescriptor* item) { item->emit(*this, out); }); break;
      case patchList:
        emitOffsetTable(out, patches, [&](PatchDescriptor* item) { item->emit(*this, out); });
        break;
      case operationList:
        emitOffsetTable(out, operations, [&](OperationDescriptor* item) { item->emit(*this, out); });
        break;
      case indexicalList:
        emitOffsetTable(out, indexicals, [&](IndexicalDescriptor* item) { item->emit(*this, out); });
        break;
      case sourceFileList:
        out.emitWord(sourceFiles.count());
        forEach(sourceFiles, [&](SourceFileItem* item) { item->emit(out, *outputPath); });
        break;
      case interfaceList:
        out.emitWord(interfaces.count());
        forEach(interfaces, [&](InterfaceDescriptor* item) { item->emit(*this, out); });
        break;
    }
  }
}

ByteWeb* Segment::buildMulticode(const FilePath& output) {
  uint32_t before[11] = {functions.count(), dataItems.count(),  packages.count(), interfaces.count(),
                         sourceFiles.count(), classes.count(), objects.count(),  types.count(),
                         operations.count(), indexicals.count(), patches.count()};
  web = new ByteWeb(1);
  outputPath = &output;
  web->emitWord(kMulticodeVersion);
  renumber();
  if (progressEnabled) std::fprintf(progressStream(), "Emitting segment as Multicode\n");
  includeDependencies();
  writeSections(*web);
  resetAll(*this);
  forEach(includedItems, [](Entity* item) {
    item->setIndex(0);
    item->setState(kNotIncluded);
  });
  includedItems.removeAll();
  // What the inclusion appended leaves the lists and the dictionaries again.
  auto none = [](auto*) {};
  truncate(functions, before[0], none);
  truncate(dataItems, before[1], none);
  truncate(packages, before[2], [&](PackageDescriptor* item) {
    if (packageDictionary.lookup(item->displayName()) == item) packageDictionary.remove(item->displayName());
  });
  truncate(interfaces, before[3], [&](InterfaceDescriptor* item) {
    if (interfaceDictionary.lookup(item->displayName()) == item) interfaceDictionary.remove(item->displayName());
  });
  truncate(sourceFiles, before[4], [&](SourceFileItem* item) {
    if (sourceFileDictionary.lookup(item->path.getName()) == item) sourceFileDictionary.remove(item->path.getName());
  });
  auto unregister = [&](auto* item, auto member) {
    if (PackageDescriptor* package = packageNamed(item->packageName())) {
      auto& dictionary = package->*member;
      if (dictionary.lookup(item->displayName()) == item) dictionary.remove(item->displayName());
    }
  };
  truncate(classes, before[5], [&](ClassDescriptor* item) { unregister(item, &PackageDescriptor::classDictionary); });
  truncate(objects, before[6], [&](ObjectDescriptor* item) { unregister(item, &PackageDescriptor::objectDictionary); });
  truncate(types, before[7], [&](TypeDescriptor* item) {
    PackageDescriptor* package = packageNamed(item->package ? item->package->getName() : nullptr);
    if (package && package->typeDictionary.lookup(item->displayName()) == item)
      package->typeDictionary.remove(item->displayName());
  });
  truncate(operations, before[8],
           [&](OperationDescriptor* item) { unregister(item, &PackageDescriptor::operationDictionary); });
  truncate(indexicals, before[9],
           [&](IndexicalDescriptor* item) { unregister(item, &PackageDescriptor::indexicalDictionary); });
  truncate(patches, before[10], [&](PatchDescriptor* item) {
    PackageDescriptor* package = packageNamed(item->package ? item->package->getName() : nullptr);
    if (package && package->patchDictionary.lookup(item->displayName()) == item)
      package->patchDictionary.remove(item->displayName());
  });
  // The packages made to stand for missing ones belong to nobody else.
  forEach(madePackages, [&](PackageDescriptor* item) {
    if (packageDictionary.lookup(item->displayName()) == item) packageDictionary.remove(item->displayName());
    delete item;
  });
  madePackages.removeAll();
  ByteWeb* result = web;
  web = nullptr;
  outputPath = nullptr;
  return result;
}

void Segment::EmitMulticode(std::FILE* stream, const FilePath& output) {
  ByteWeb* bytes = buildMulticode(output);
  if (!errorReported) {
    uint32_t written = bytes->writeTo(stream);
    if (progressEnabled) std::fprintf(progressStream(), " %d bytes... done\n", static_cast<int>(written));
  }
  delete bytes;
}
