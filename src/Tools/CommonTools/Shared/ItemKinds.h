// What tells the kinds of items in a segment apart: the list that holds
// each kind, the dictionary that finds an item of the kind by name, and the
// name it is found under. The segment's lookup, registration, removal,
// inclusion, resolving and merging are written once over these; only the
// segment's own code uses them.
#pragma once

#include <type_traits>

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FunctionRecord.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/PatchDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/SourceFileItem.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

template <class T>
struct ItemKind;

// A kind found in a dictionary of the segment's package that has the name
// of the item's package.
template <class T, List<T*> ItemLists::*kList, NameDictionary<T*> PackageDescriptor::*kDictionary>
struct PackageMemberKind {
  static List<T*>& list(ItemLists& lists) { return lists.*kList; }
  static NameDictionary<T*>* dictionary(const Segment& segment, const T* item) {
    PackageDescriptor* package = segment.packageNamed(item->package ? item->package->getName() : nullptr);
    return package ? &(package->*kDictionary) : nullptr;
  }
  static const char* key(const T* item) { return item->displayName(); }
};

// A kind found in a dictionary of the segment itself.
template <class T, List<T*> ItemLists::*kList, auto kDictionary>
struct SegmentMemberKind {
  static List<T*>& list(ItemLists& lists) { return lists.*kList; }
  static NameDictionary<T*>* dictionary(const Segment& segment, const T*) {
    // The segment's dictionaries change with its lists; a lookup on a const
    // segment only reads.
    return &(const_cast<Segment&>(segment).*kDictionary);
  }
  static const char* key(const T* item) { return item->displayName(); }
};

template <>
struct ItemKind<ClassDescriptor>
    : PackageMemberKind<ClassDescriptor, &ItemLists::classes, &PackageDescriptor::classDictionary> {};
template <>
struct ItemKind<IndexicalDescriptor>
    : PackageMemberKind<IndexicalDescriptor, &ItemLists::indexicals, &PackageDescriptor::indexicalDictionary> {};
template <>
struct ItemKind<ObjectDescriptor>
    : PackageMemberKind<ObjectDescriptor, &ItemLists::objects, &PackageDescriptor::objectDictionary> {};
template <>
struct ItemKind<OperationDescriptor>
    : PackageMemberKind<OperationDescriptor, &ItemLists::operations, &PackageDescriptor::operationDictionary> {};
template <>
struct ItemKind<TypeDescriptor>
    : PackageMemberKind<TypeDescriptor, &ItemLists::types, &PackageDescriptor::typeDictionary> {};
template <>
struct ItemKind<PatchDescriptor>
    : PackageMemberKind<PatchDescriptor, &ItemLists::patches, &PackageDescriptor::patchDictionary> {};
template <>
struct ItemKind<PackageDescriptor>
    : SegmentMemberKind<PackageDescriptor, &ItemLists::packages, &Segment::packageDictionary> {};
template <>
struct ItemKind<FunctionRecord>
    : SegmentMemberKind<FunctionRecord, &ItemLists::functions, &Segment::functionDictionary> {};
template <>
struct ItemKind<InterfaceDescriptor>
    : SegmentMemberKind<InterfaceDescriptor, &ItemLists::interfaces, &Segment::interfaceDictionary> {};
template <>
struct ItemKind<SourceFileItem>
    : SegmentMemberKind<SourceFileItem, &ItemLists::sourceFiles, &ItemFactory::sourceFileDictionary> {
  // Source files are known by their paths.
  static const char* key(const SourceFileItem* item) { return item->path.getName(); }
};

// The segment's item of the same kind, package and name; null when there
// is none or the item is null.
template <class T>
T* findItem(const Segment& segment, const T* item) {
  if (!item) return nullptr;
  NameDictionary<T*>* dictionary = ItemKind<T>::dictionary(segment, item);
  return dictionary ? dictionary->lookup(ItemKind<T>::key(item)) : nullptr;
}

// Sets the item under its name: the item entered last is the one found.
template <class T>
void enterItem(Segment& segment, T* item) {
  if (NameDictionary<T*>* dictionary = ItemKind<T>::dictionary(segment, item))
    dictionary->set(ItemKind<T>::key(item), item);
}

// Takes the item's name out of its dictionary when the item is the one
// found under it.
template <class T>
void forgetItem(Segment& segment, T* item) {
  NameDictionary<T*>* dictionary = ItemKind<T>::dictionary(segment, item);
  if (dictionary && dictionary->lookup(ItemKind<T>::key(item)) == item) dictionary->remove(ItemKind<T>::key(item));
}

// The survivor of a superseded item (the segment's item of its name), or
// null when there is none; any other item stays itself.
template <class T>
T* survivorOf(const Segment& segment, T* item) {
  if (!item || !item->isSuperseded()) return item;
  T* found = findItem(segment, item);
  return found && found != item && !found->isSuperseded() ? found : nullptr;
}

// Calls visit with every list of the eleven, in the order of ItemLists.
template <class Visit>
void forEachItemList(ItemLists& lists, Visit visit) {
  visit(lists.functions);
  visit(lists.dataItems);
  visit(lists.packages);
  visit(lists.interfaces);
  visit(lists.sourceFiles);
  visit(lists.classes);
  visit(lists.objects);
  visit(lists.types);
  visit(lists.operations);
  visit(lists.indexicals);
  visit(lists.patches);
}

// The element type of a list of item pointers.
template <class ListType>
using ItemOf = std::remove_pointer_t<typename std::remove_reference_t<ListType>::value_type>;

// Calls visit for every element, also while visit appends to the list.
template <class T, class Visit>
void forEachItem(List<T*>& list, Visit visit) {
  ListIterator<T*> each(list);
  while (!each.atEnd())
    if (T* item = each.next()) visit(item);
}

// Keeps the elements that keep answers true for, in their order; the
// others (and empty places) leave the list and are handed to drop.
template <class T, class Keep, class Drop>
void filterItems(List<T*>& list, Keep keep, Drop drop) {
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
  forEachItem(kept, [&](T* item) { list.append(item); });
}
