#include "Tools/CommonTools/Shared/SegmentAbsorber.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Tools/CommonTools/Shared/Data.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/MulticodeFile.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

const char* nameOf(const char* name) { return name ? name : ""; }

// A definition found under the name in the dictionaries of a package of
// another name (imported through an interface) is a clash of two packages.
template <class T>
void reportPackageClash(const char* kinds, T* item, T* existing) {
  if (std::strcmp(nameOf(item->packageName()), nameOf(existing->packageName())) != 0)
    reportError("Two %s with the same name \"%s\" exist in two different packages \"%s\" and \"%s\"", kinds,
                item->displayName(), nameOf(item->packageName()), nameOf(existing->packageName()));
}

// The rule of a kind for an item of a file met by an item of the segment of
// the same name: whether the file's item wins, and what is said or carried
// over when it does (replacing) or does not (keeping).
template <class T>
struct MergeRule;

// A definition replaces a mere reference; of two references, the one that
// knows its source file.
template <>
struct MergeRule<ClassDescriptor> {
  static bool fileItemWins(ClassDescriptor* existing, ClassDescriptor* item) {
    return !existing->asDefinedClassDescriptor() &&
           (item->asDefinedClassDescriptor() || (!existing->sourceFile && item->sourceFile));
  }
  static void replacing(ClassDescriptor* existing, ClassDescriptor* item) {
    reportPackageClash("classes", item, existing);
    mergeNumber(item, existing);
  }
  static void keeping(ClassDescriptor* existing, ClassDescriptor* item) { mergeNumber(existing, item); }
};

template <>
struct MergeRule<OperationDescriptor> {
  static bool fileItemWins(OperationDescriptor* existing, OperationDescriptor* item) {
    return !existing->asDefinedOperationDescriptor() && item->asDefinedOperationDescriptor();
  }
  static void replacing(OperationDescriptor* existing, OperationDescriptor* item) {
    reportPackageClash("operations", item, existing);
    mergeNumber(item, existing);
  }
  static void keeping(OperationDescriptor* existing, OperationDescriptor* item) { mergeNumber(existing, item); }
};

// A definition replaces a reference, and a typed declaration one that only
// names the indexical.
template <>
struct MergeRule<IndexicalDescriptor> {
  static bool fileItemWins(IndexicalDescriptor* existing, IndexicalDescriptor* item) {
    return !((existing->asDefinedIndexicalDescriptor() || !item->asDefinedIndexicalDescriptor()) && existing->type);
  }
  static void replacing(IndexicalDescriptor* existing, IndexicalDescriptor* item) {
    reportPackageClash("indexicals", item, existing);
    mergeNumber(item, existing);
  }
  static void keeping(IndexicalDescriptor* existing, IndexicalDescriptor* item) { mergeNumber(existing, item); }
};

// Two objects of one tag must be of one class and defined once.
template <>
struct MergeRule<ObjectDescriptor> {
  static bool sameClass(ObjectDescriptor* existing, ObjectDescriptor* item) {
    return std::strcmp(item->className(), existing->className()) == 0;
  }
  static bool fileItemWins(ObjectDescriptor* existing, ObjectDescriptor* item) {
    return sameClass(existing, item) && item->asDefinedObjectDescriptor() && !existing->asDefinedObjectDescriptor();
  }
  static void replacing(ObjectDescriptor*, ObjectDescriptor*) {}
  static void keeping(ObjectDescriptor* existing, ObjectDescriptor* item) {
    if (!sameClass(existing, item))
      reportError("two objects with same tag \"%s\" have different class names \"%s\" and \"%s\"", item->displayName(),
                  item->className(), existing->className());
    else if (item->asDefinedObjectDescriptor() && existing->asDefinedObjectDescriptor())
      reportError("object \"%s %s\" was defined twice", item->className(), item->displayName());
  }
};

// The first type of a name stays; its kind must be the same.
template <>
struct MergeRule<TypeDescriptor> {
  static bool fileItemWins(TypeDescriptor*, TypeDescriptor*) { return false; }
  static void replacing(TypeDescriptor*, TypeDescriptor*) {}
  static void keeping(TypeDescriptor* existing, TypeDescriptor* item) {
    if (existing != item && existing->kind() != item->kind())
      reportError("Segment contains two types with the name %s which have different kinds", item->displayName());
  }
};

// A later patch always replaces an earlier one.
template <>
struct MergeRule<PatchDescriptor> {
  static bool fileItemWins(PatchDescriptor*, PatchDescriptor*) { return true; }
  static void replacing(PatchDescriptor*, PatchDescriptor*) {}
  static void keeping(PatchDescriptor*, PatchDescriptor*) {}
};

// The first interface and the first source file of a name stay.
template <class T>
struct FirstStays {
  static bool fileItemWins(T*, T*) { return false; }
  static void replacing(T*, T*) {}
  static void keeping(T*, T*) {}
};
template <>
struct MergeRule<InterfaceDescriptor> : FirstStays<InterfaceDescriptor> {};
template <>
struct MergeRule<SourceFileItem> : FirstStays<SourceFileItem> {};

template <class T>
void appendAll(List<T*>& to, List<T*>& from) {
  forEachItem(from, [&](T* item) { to.append(item); });
  from.removeAll();
}

template <class T>
void purge(List<T*>& list) {
  filterItems(
      list, [](T* item) { return !item->isSuperseded(); }, [](T* item) { std::unique_ptr<T> gone(item); });
}

// Records of a bad kind left empty places to keep the positions.
template <class T>
void dropEmptyPlaces(List<T*>& list) {
  filterItems(
      list, [](T*) { return true; }, [](T*) {});
}

}  // namespace

void resolveItems(ItemResolver& resolver, ItemLists& lists) {
  forEachItem(lists.packages, [&](PackageDescriptor* item) { item->resolve(resolver); });
  forEachItem(lists.classes, [&](ClassDescriptor* item) {
    item->resolve(resolver);
    item->afterResolve();
  });
  forEachItem(lists.indexicals, [&](IndexicalDescriptor* item) { item->resolve(resolver); });
  forEachItem(lists.interfaces, [&](InterfaceDescriptor* item) { item->resolve(resolver); });
  forEachItem(lists.objects, [&](ObjectDescriptor* item) { item->resolve(resolver); });
  forEachItem(lists.patches, [&](PatchDescriptor* item) { item->resolve(resolver); });
  forEachItem(lists.operations, [&](OperationDescriptor* item) { item->resolve(resolver); });
  forEachItem(lists.types, [&](TypeDescriptor* item) { item->resolve(resolver); });
}

void SegmentAbsorber::absorb(MulticodeFile& file) {
  if (file.isRejected()) return;
  resolveItems(file, file);
  if (file.isDamaged()) {
    file.dropItemsIfDamaged();
    return;
  }
  dropEmptyPlaces(file.classes);
  dropEmptyPlaces(file.objects);
  dropEmptyPlaces(file.indexicals);
  if (!segment.keepSourceFiles) recordSourceFile(file);
  forEachItemList(file, [](auto& list) {
    forEachItem(list, [](Entity* item) {
      item->setIndex(0);
      item->setState(kNotIncluded);
    });
  });
  mergeAll(file);
  takeOver(file);
  resolveItems(segment, segment);
  forEachItem(segment.packages, [](PackageDescriptor* item) { item->registerImportedInterfaces(); });
  forEachItem(segment.packages, [](PackageDescriptor* item) {
    item->dropSupersededEntries();
    item->forgetSupersededItems();
  });
  purgeSuperseded();
}

void SegmentAbsorber::recordSourceFile(MulticodeFile& file) {
  auto* source = new SourceFileItem(0, file.getPath());
  file.sourceFiles.append(source);  // the file's list owns it now
  forEachItem(file.classes, [&](ClassDescriptor* item) {
    if (item->asDefinedClassDescriptor()) item->setSourceFile(source);
  });
  forEachItem(file.objects, [&](ObjectDescriptor* item) {
    if (item->asDefinedObjectDescriptor()) item->sourceFile = source;
  });
  forEachItem(file.packages, [&](PackageDescriptor* package) {
    forEachItem(package->entries, [&](PackageEntry* entry) { entry->sourceFile = source; });
  });
}

// In the order of kinds that the merge rules expect: a package before its
// members, classes before the objects of them.
void SegmentAbsorber::mergeAll(MulticodeFile& file) {
  forEachItem(file.packages, [&](PackageDescriptor* item) { mergePackage(item); });
  forEachItem(file.classes, [&](ClassDescriptor* item) { merge(item); });
  forEachItem(file.sourceFiles, [&](SourceFileItem* item) { merge(item); });
  forEachItem(file.functions, [&](FunctionRecord* item) { mergeFunction(item); });
  forEachItem(file.indexicals, [&](IndexicalDescriptor* item) { merge(item); });
  forEachItem(file.interfaces, [&](InterfaceDescriptor* item) { merge(item); });
  forEachItem(file.objects, [&](ObjectDescriptor* item) { merge(item); });
  forEachItem(file.patches, [&](PatchDescriptor* item) { merge(item); });
  forEachItem(file.operations, [&](OperationDescriptor* item) { merge(item); });
  forEachItem(file.types, [&](TypeDescriptor* item) { merge(item); });
}

template <class T>
void SegmentAbsorber::merge(T* item) {
  T* existing = findItem(segment, item);
  if (!existing) {
    enterItem(segment, item);
  } else if (MergeRule<T>::fileItemWins(existing, item)) {
    MergeRule<T>::replacing(existing, item);
    existing->setSuperseded(true);
    enterItem(segment, item);
  } else {
    MergeRule<T>::keeping(existing, item);
    item->setSuperseded(true);
  }
}

// A package met again gives the segment's package the entries of
// interfaces that it did not have yet.
void SegmentAbsorber::mergePackage(PackageDescriptor* item) {
  PackageDescriptor* existing = segment.lookupPackage(item);
  if (existing && existing != item) {
    item->setSuperseded(true);
    filterItems(
        item->entries,
        [&](PackageEntry* entry) {
          if (!existing->interfaceDictionary.lookup(entry->interfaceName())) return false;
          entry->setSuperseded(true);
          return true;
        },
        [&](PackageEntry* entry) { existing->addImport(entry); });
    return;
  }
  segment.registerName(item);
  forEachItem(item->entries,
              [&](PackageEntry* entry) { item->interfaceDictionary.set(entry->interfaceName(), entry); });
}

// Function records are all kept; a second one of a name is told, and the
// later one is found under the name.
void SegmentAbsorber::mergeFunction(FunctionRecord* item) {
  if (item->isSimple()) return;
  if (segment.functionDictionary.lookup(item->displayName())) {
    std::fflush(stdout);
    std::fprintf(diagnosticStream(), "duplicate function name \"%s\"\n", item->displayName());
  }
  segment.functionDictionary.set(item->displayName(), item);
}

// A data item without representations is dropped; one with a single
// representation joins the first of its kind and key; the rest are
// appended.
void SegmentAbsorber::mergeDataItems(List<Data*>& fileItems) {
  forEachItem(fileItems, [&](Data* item) {
    int32_t kind = item->kind();
    if (kind == 0) {
      item->setSuperseded(true);
      return;
    }
    if (kind != -1 && kind != 3) {
      Data* partner = nullptr;
      forEachItem(segment.dataItems, [&](Data* each) {
        if (!partner && each->nRepresentations == 1 && each->kind() == kind && each->key() == item->key())
          partner = each;
      });
      if (partner) {
        partner->append(item);
        item->setSuperseded(true);
        return;
      }
    }
    segment.dataItems.append(item);
    item->setIndex(segment.dataItems.count());
  });
  purge(fileItems);
  fileItems.removeAll();
}

// The file's items become the segment's, and its number ranges widen the
// segment's.
void SegmentAbsorber::takeOver(MulticodeFile& file) {
  appendAll(segment.functions, file.functions);
  mergeDataItems(file.dataItems);
  appendAll(segment.packages, file.packages);
  appendAll(segment.classes, file.classes);
  appendAll(segment.objects, file.objects);
  appendAll(segment.types, file.types);
  appendAll(segment.operations, file.operations);
  appendAll(segment.indexicals, file.indexicals);
  appendAll(segment.patches, file.patches);
  appendAll(segment.sourceFiles, file.sourceFiles);
  appendAll(segment.interfaces, file.interfaces);
  segment.maxClassNumber = std::max(segment.maxClassNumber, file.maxClassNumber);
  segment.maxObjectNumber = std::max(segment.maxObjectNumber, file.maxObjectNumber);
  segment.maxOperationNumber = std::max(segment.maxOperationNumber, file.maxOperationNumber);
  segment.maxClassOperationNumber = std::max(segment.maxClassOperationNumber, file.maxClassOperationNumber);
  segment.maxIntrinsicNumber = std::max(segment.maxIntrinsicNumber, file.maxIntrinsicNumber);
  segment.minObjectNumber = std::min(segment.minObjectNumber, file.minObjectNumber);
}

// Packages last: their entries may still be looked at while the others go.
void SegmentAbsorber::purgeSuperseded() {
  purge(segment.functions);
  purge(segment.dataItems);
  purge(segment.interfaces);
  purge(segment.sourceFiles);
  purge(segment.classes);
  purge(segment.objects);
  purge(segment.types);
  purge(segment.operations);
  purge(segment.indexicals);
  purge(segment.patches);
  purge(segment.packages);
}
