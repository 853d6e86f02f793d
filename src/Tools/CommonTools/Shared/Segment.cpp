/*
 * Forwards the entry points named by kind to shared templates, which pick the list, dictionary and
 * key of an item through ItemKind. Loading reads a file into a MulticodeFile and absorbs it, after
 * which the number indexes are dropped and the next number lookup builds them again. Including
 * follows the references of an item depth first, hands out 1-based list positions as indexes and
 * records what it touched, so that forgetInclusions can reset those items before another round.
 * Writing builds all the bytes through SegmentWriter before the stream sees any of them.
 */
#include "Tools/CommonTools/Shared/Segment.h"

#include <memory>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/Data.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/MulticodeFile.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/SegmentAbsorber.h"
#include "Tools/CommonTools/Shared/SegmentWriter.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/Assertion.h"

Segment::~Segment() = default;

// Registration

void Segment::addClass(ClassDescriptor* item) { enterItem(*this, item); }
void Segment::addIndexical(IndexicalDescriptor* item) { enterItem(*this, item); }
void Segment::addObject(ObjectDescriptor* item) { enterItem(*this, item); }
void Segment::addOperation(OperationDescriptor* item) { enterItem(*this, item); }
void Segment::addType(TypeDescriptor* item) { enterItem(*this, item); }
void Segment::addPatch(PatchDescriptor* item) { enterItem(*this, item); }
void Segment::addSourceFile(SourceFileItem* item) { enterItem(*this, item); }
void Segment::addFunction(FunctionRecord* item) { enterItem(*this, item); }

// The package must already be in the segment: an entry whose package is not found is passed over
// without a report. An entry with no package is looked up under the empty name.
void Segment::addPackageEntry(PackageEntry* entry) {
  if (PackageDescriptor* package = packageNamed(entry->package ? entry->package->getName() : nullptr))
    package->addImport(entry);
}

void Segment::appendInterface(InterfaceDescriptor* item) {
  interfaces.append(item);
  enterItem(*this, item);
}

void Segment::appendPackage(PackageDescriptor* package) {
  packages.append(package);
  registerName(package);
}

void Segment::registerName(PackageDescriptor* package) { packageDictionary.add(package->displayName(), package); }

template <class T>
void Segment::addNewItem(T* item) {
  // The package has to exist before the dictionary is fetched below, because that result is used
  // without a null test. The new package is released from its smart pointer and from here on is
  // held by plain pointer in the list and the dictionary.
  if (!packageNamed(item->package ? item->package->getName() : nullptr))
    appendPackage(newEmptyPackage(item->package).release());
  ItemKind<T>::list(*this).append(item);
  ItemKind<T>::dictionary(*this, item)->add(ItemKind<T>::key(item), item);
}

void Segment::addNewOperation(OperationDescriptor* item) { addNewItem(item); }
void Segment::addNewPatch(PatchDescriptor* item) { addNewItem(item); }

// Lookup

ClassDescriptor* Segment::lookupClass(ClassDescriptor* item) const { return findItem(*this, item); }
IndexicalDescriptor* Segment::lookupIndexical(IndexicalDescriptor* item) const { return findItem(*this, item); }
ObjectDescriptor* Segment::lookupObject(ObjectDescriptor* item) const { return findItem(*this, item); }
OperationDescriptor* Segment::lookupOperation(OperationDescriptor* item) const { return findItem(*this, item); }
TypeDescriptor* Segment::lookupType(TypeDescriptor* item) const { return findItem(*this, item); }
PatchDescriptor* Segment::lookupPatch(PatchDescriptor* item) const { return findItem(*this, item); }
PackageDescriptor* Segment::lookupPackage(PackageDescriptor* item) const { return findItem(*this, item); }
SourceFileItem* Segment::lookupSourceFile(SourceFileItem* item) const { return findItem(*this, item); }
FunctionRecord* Segment::lookupFunction(FunctionRecord* item) const { return findItem(*this, item); }
InterfaceDescriptor* Segment::lookupInterface(InterfaceDescriptor* item) const { return findItem(*this, item); }

// Removal

template <class T>
void Segment::removeItem(T* item, const char* condition) {
  NameDictionary<T*>* dictionary = ItemKind<T>::dictionary(*this, item);
  // The dictionary must give back this very item, not just one of the same name. Otherwise
  // removing the key would unregister a namesake that stays in the list. When the check fails,
  // both list and dictionary are left as they were.
  if (!DATA_STRUCTURE_CHECK(dictionary && dictionary->lookup(ItemKind<T>::key(item)) == item, condition)) return;
  filterItems(
      ItemKind<T>::list(*this), [&](T* each) { return each != item; }, [](T*) {});
  dictionary->remove(ItemKind<T>::key(item));
}

void Segment::removeOperation(OperationDescriptor* item) {
  removeItem(item, "package->operationDictionary.lookup(item->getName()) == item");
}

void Segment::removePatch(PatchDescriptor* item) {
  removeItem(item, "package->patchDictionary.lookup(item->getName()) == item");
}

void Segment::removeInterface(InterfaceDescriptor* item) {
  removeItem(item, "interfaceDictionary.lookup(item->getName()) == item");
}

void Segment::removePackageEntry(PackageEntry* item) {
  PackageDescriptor* package = packageNamed(item->package ? item->package->getName() : nullptr);
  if (!DATA_STRUCTURE_CHECK(package && package->interfaceDictionary.lookup(item->interfaceName()) == item,
                            "package->interfaceDictionary.lookup(item->getName()) == item"))
    return;
  // The list and the dictionary of the package are changed together, as in removeItem; the entries
  // live in the package and not in a list of the segment.
  filterItems(
      package->entries, [&](PackageEntry* each) { return each != item; }, [](PackageEntry*) {});
  package->interfaceDictionary.remove(item->interfaceName());
}

// Number lookups

void Segment::dropNumberIndexes() {
  // Resetting the flags is what forces the rebuild. firstOwnClassNumber needs no reset, since it
  // is read only through getFirstOwnClassNumber, which builds the index first if the flag is down.
  classNumberIndex.clear();
  classNumberIndexBuilt = false;
  objectNumberIndex.clear();
  objectNumberIndexBuilt = false;
  operationNumberBaseFound = false;
}

void Segment::buildClassNumberIndex() {
  // One slot more than the highest number, so that a class number is its own subscript; slot 0
  // stays null because 0 means no number.
  classNumberIndex.assign(maxClassNumber + 1, nullptr);
  classNumberIndexBuilt = true;
  firstOwnClassNumber = 0;
  forEachItem(classes, [&](ClassDescriptor* item) {
    uint32_t number = item->getNumber();
    // When two classes carry the same number, the later one in the list takes the slot.
    if (number >= 1 && number <= maxClassNumber) classNumberIndex[number] = item->asDefinedClassDescriptor();
    // Keeps the lowest nonzero number among the classes of packages that are not external. The
    // result stays 0 when there is no such class, and classByRelativeNumber then answers null.
    if (number && item->package && !item->package->external && (!firstOwnClassNumber || number < firstOwnClassNumber))
      firstOwnClassNumber = number;
  });
}

uint32_t Segment::getFirstOwnClassNumber() {
  if (!classNumberIndexBuilt) buildClassNumberIndex();
  return firstOwnClassNumber;
}

DefinedClassDescriptor* Segment::classByNumber(uint32_t number) {
  if (!classNumberIndexBuilt) buildClassNumberIndex();
  // The bound is the size at the time of building: a class numbered above it later is not found
  // until the indexes are dropped.
  if (number == 0 || number >= classNumberIndex.size()) return nullptr;
  return classNumberIndex[number];
}

DefinedClassDescriptor* Segment::classByRelativeNumber(uint32_t relative) {
  uint32_t first = getFirstOwnClassNumber();
  // Relative numbers count from 1 at the first own class. With first 10 and maxClassNumber 14,
  // relative 1 is class 10, relative 5 is class 14, and 6 is refused. Testing before the addition
  // below also keeps a huge relative number from wrapping round.
  if (first == 0 || relative == 0 || relative > maxClassNumber - first + 1) return nullptr;
  return classByNumber(relative + first - 1);
}

uint32_t Segment::classNumberOfName(const char* name, const char** packageName) {
  if (!name) return 0;
  // Packages are searched in list order, so the first one with a class of this name wins. The out
  // argument is written only on a match; a caller that needs a value for an unknown name must set
  // it beforehand.
  ListIterator<PackageDescriptor*> each(packages);
  while (!each.atEnd()) {
    PackageDescriptor* package = each.next();
    if (ClassDescriptor* item = package->classDictionary.lookup(name)) {
      if (packageName) *packageName = package->getName();
      return item->getNumber();
    }
  }
  return 0;
}

uint32_t Segment::relativeClassNumberOfName(const char* name, const char** packageName) {
  uint32_t number = classNumberOfName(name, packageName);
  return number ? number + 2 - getFirstOwnClassNumber() : 0;
}

uint32_t Segment::operationNumberOfName(const char* name, const char** packageName, const char** kindName) {
  if (!operationNumberBaseFound) {
    // Set before the search, so that a segment without an operation of its own is not searched
    // again on each call.
    operationNumberBaseFound = true;
    ListIterator<OperationDescriptor*> each(operations);
    while (!each.atEnd()) {
      OperationDescriptor* item = each.next();
      // The base is the number of the first such operation in list order, not the lowest number as
      // for classes, so the order of the list matters here.
      if (item->package && !item->package->external) {
        operationNumberBase = item->getNumber();
        break;
      }
    }
  }
  // The test for a null name comes after the base search on purpose: operationByNumber passes null
  // just to have the base found.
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
    // The answer is relative to the base: with base 20, the operation numbered 25 answers 5.
    return item->getNumber() - operationNumberBase;
  }
  return 0;
}

OperationDescriptor* Segment::operationByNumber(uint32_t number) {
  // Called only for its effect of setting operationNumberBase. With base 20, number 3 then matches
  // the operation numbered 23.
  operationNumberOfName(nullptr);
  ListIterator<OperationDescriptor*> each(operations);
  while (!each.atEnd()) {
    OperationDescriptor* item = each.next();
    if (item->getNumber() == number + operationNumberBase) return item;
  }
  return nullptr;
}

ObjectDescriptor* Segment::objectByNumber(uint32_t number) {
  // With no valid range of object numbers no index is built, and each call falls through to the
  // scan of the list below.
  if (!objectNumberIndexBuilt && minObjectNumber <= maxObjectNumber) {
    objectIndexLow = minObjectNumber;
    objectIndexHigh = maxObjectNumber;
    // Both ends of the range are included: objects 5 to 8 take 4 slots, and object 7 is in slot 2.
    objectNumberIndex.assign(objectIndexHigh - objectIndexLow + 1, nullptr);
    objectNumberIndexBuilt = true;
    forEachItem(objects, [&](ObjectDescriptor* item) {
      uint32_t n = item->getNumber();
      if (n >= objectIndexLow && n <= objectIndexHigh) objectNumberIndex[n - objectIndexLow] = item;
    });
  }
  bool inRange = objectNumberIndexBuilt && number >= objectIndexLow && number <= objectIndexHigh;
  // A filled slot is trusted without comparing the number again, so dropNumberIndexes must follow
  // any renumbering or removal of objects.
  if (inRange && objectNumberIndex[number - objectIndexLow]) return objectNumberIndex[number - objectIndexLow];
  // Reached for a number outside the range or for an empty slot, such as that of an object added
  // since the index was built. A find within the range fills its slot for the next call; a miss is
  // not remembered and scans again.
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

PatchDescriptor* Segment::resolvePatch(PatchDescriptor* item, uint32_t) { return survivorOf(*this, item); }
// The position is ignored throughout this group: the segment already holds items, so the only
// question is whether another item has replaced this one.
TypeDescriptor* Segment::resolveType(TypeDescriptor* item, uint32_t) { return survivorOf(*this, item); }
PackageDescriptor* Segment::resolvePackage(PackageDescriptor* item, uint32_t) { return survivorOf(*this, item); }
OperationDescriptor* Segment::resolveOperation(OperationDescriptor* item, uint32_t) { return survivorOf(*this, item); }
ObjectDescriptor* Segment::resolveObject(ObjectDescriptor* item, uint32_t) { return survivorOf(*this, item); }
InterfaceDescriptor* Segment::resolveInterface(InterfaceDescriptor* item, uint32_t) { return survivorOf(*this, item); }
IndexicalDescriptor* Segment::resolveIndexical(IndexicalDescriptor* item, uint32_t) { return survivorOf(*this, item); }
SourceFileItem* Segment::resolveSourceFile(SourceFileItem* item, uint32_t) { return survivorOf(*this, item); }
ClassDescriptor* Segment::resolveClass(ClassDescriptor* item, uint32_t) { return survivorOf(*this, item); }
FieldDescriptor* Segment::resolveField(DefinedClassDescriptor*, FieldDescriptor* item, uint32_t) { return item; }

// The definitions: a survivor that is only a reference stands for none.
DefinedOperationDescriptor* Segment::resolveDefinedOperation(DefinedOperationDescriptor* item, uint32_t) {
  if (!item || !item->isSuperseded()) return item;
  OperationDescriptor* found = survivorOf<OperationDescriptor>(*this, item);
  return found ? found->asDefinedOperationDescriptor() : nullptr;
}
DefinedClassDescriptor* Segment::resolveDefinedClass(DefinedClassDescriptor* item, uint32_t) {
  // Null and live definitions pass through unchanged; only a superseded one is traded for the
  // definition of its survivor.
  if (!item || !item->isSuperseded()) return item;
  return definitionOf(survivorOf<ClassDescriptor>(*this, item));
}

// Loading and absorbing

void Segment::absorb(MulticodeFile& file) {
  SegmentAbsorber(*this).absorb(file);
  // Absorbing can change the lists and numbers that the indexes were built from.
  dropNumberIndexes();
}

void Segment::loadCompiledFile() {
  const char* name = currentInputFileName();
  if (!name) return;
  FilePath path(name);
  char* read = nullptr;
  uint32_t length = 0;
  if (!readInputFileContents(&read, &length, true, 0, 0xFFFFFFFF)) return;
  {
    // Takes ownership of the array at once, so that it is freed on every way out of the block.
    std::unique_ptr<char[]> contents(read);
    MulticodeFile file(*this, reinterpret_cast<const uint8_t*>(contents.get()), length, path);
    // The raw bytes are freed before absorbing, to avoid holding both them and the items made from
    // them. Nothing in the MulticodeFile may therefore point into the buffer once its constructor
    // has returned.
    contents.reset();
    absorb(file);
  }
  if (toolRun().errorReported || keepSourceFiles) return;
  // Looked up only now, since the source file item may have come in with the file just absorbed.
  if (SourceFileItem* source = sourceFileDictionary.lookup(path.getName())) source->loaded = true;
}

// Inclusion

template <class T>
void Segment::includeItem(T* item) {
  if (!item || item->getState() != kNotIncluded) return;
  // The state changes before the references are followed. An item that is reached again through a
  // cycle then returns at the test above instead of recursing without end.
  item->setState(kIncluded);
  includedItems.append(item);
  // Only kinds that have an include member taking this segment have references to follow. They go
  // in first, so outside a cycle they are appended ahead of the item that needs them.
  if constexpr (requires { item->include(*this); }) item->include(*this);
  T* found = findItem(*this, item);
  if (!found) {
    List<T*>& list = ItemKind<T>::list(*this);
    list.append(item);
    // The index is the 1-based place in the list: the third item appended gets 3. It must be read
    // after the append.
    item->setIndex(list.count());
    enterItem(*this, item);
  } else if (found != item) {
    // The segment already has another item of this name, so this one is not appended but borrows
    // its index; references written through either then name the same place.
    item->setIndex(found->getIndex());
  }
}

void Segment::includeClass(ClassDescriptor* item) { includeItem(item); }
void Segment::includeObject(ObjectDescriptor* item) { includeItem(item); }
void Segment::includeType(TypeDescriptor* item) { includeItem(item); }
void Segment::includePatch(PatchDescriptor* item) { includeItem(item); }
void Segment::includeIndexical(IndexicalDescriptor* item) { includeItem(item); }
void Segment::includeOperation(OperationDescriptor* item) { includeItem(item); }
void Segment::includeSourceFile(SourceFileItem* item) { includeItem(item); }
void Segment::includeInterface(InterfaceDescriptor* item) { includeItem(item); }

// A package missing is stood for by a new empty one of its name, and the
// package includes its entries only once its index is known.
void Segment::includePackage(PackageDescriptor* item) {
  if (!item || item->getState() != kNotIncluded) return;
  item->setState(kIncluded);
  includedItems.append(item);
  PackageDescriptor* found = lookupPackage(item);
  if (!found) {
    found = newEmptyPackage(item).release();
    appendPackage(found);
    found->setIndex(packages.count());
    found->setState(kIncluded);
    madePackages.append(found);
  }
  // Set for a package found as well as for one just made, so the item that was asked for carries
  // the index even when another object represents it in the list.
  item->setIndex(found->getIndex());
  item->include(*this);
}

void Segment::forgetInclusions() {
  forEachItem(includedItems, [](Entity* item) {
    item->setIndex(0);
    item->setState(kNotIncluded);
  });
  includedItems.removeAll();
}

bool Segment::takeMadePackage(PackageDescriptor* package) {
  // indexOf answers 0 for an absent element. As the package is taken off the list below, a second
  // call for the same package answers false.
  if (!madePackages.indexOf(package)) return false;
  filterItems(
      madePackages, [&](PackageDescriptor* each) { return each != package; }, [](PackageDescriptor*) {});
  return true;
}

// Writing

void Segment::prepareLink(void* argument) {
  forEachItem(functions, [&](FunctionRecord* item) { item->prepareLink(argument); });
  forEachItem(dataItems, [&](Data* item) { item->prepareLink(argument); });
}

std::unique_ptr<ByteWeb> Segment::buildMulticode(const FilePath& output) {
  return SegmentWriter(*this, output).build();
}

void Segment::EmitMulticode(std::FILE* stream, const FilePath& output) {
  std::unique_ptr<ByteWeb> bytes = buildMulticode(output);
  // Tested after the build, so that an error reported while building also keeps the stream
  // untouched.
  if (toolRun().errorReported) return;
  uint32_t written = bytes->writeTo(stream);
  if (toolRun().progressEnabled) std::fprintf(progressStream(), " %d bytes... done\n", static_cast<int>(written));
}
