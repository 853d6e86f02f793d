/*
 * Builds a package's set of special objects and hands it over in one step at the end. The set's
 * list owns the objects, while its named fields only point into that list. The order of the keep
 * calls is the order of the list, and so the layout order. Where an object needs pointers to
 * others that are laid out after it, those are constructed first, wait in local unique_ptrs and
 * are kept later; moving a unique_ptr leaves the object at its address, so the pointers stay good.
 */
#include "Tools/CommonTools/Linker/PackageSpecialObjects.h"

#include <string>
#include <utility>

#include "Tools/CommonTools/Linker/CliqueNameTableObject.h"
#include "Tools/CommonTools/Linker/DataListObject.h"
#include "Tools/CommonTools/Linker/ExportTableObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/ObjectListObject.h"
#include "Tools/CommonTools/Linker/PackageDataObject.h"
#include "Tools/CommonTools/Linker/PristineLookupTableObject.h"
#include "Tools/CommonTools/Linker/StaticObjectNameDictionaryObject.h"
#include "Tools/CommonTools/Linker/TextHeapObject.h"
#include "Tools/CommonTools/Linker/TextObject.h"
#include "Tools/CommonTools/Linker/ValueTableObject.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"

namespace {

// The plain pointer is taken before the move, because object is empty afterwards. It stays valid
// as long as the set holds its list.
template <class T>
T* keep(PackageSpecialObjects& set, std::unique_ptr<T> object) {
  T* kept = object.get();
  set.all.push_back(std::move(object));
  return kept;
}

// The interfaces the package imports, leaving out the weak imports.
std::vector<PackageEntry*> importedInterfaces(LinkedPackage& package) {
  std::vector<PackageEntry*> imported;
  forEachItem(package.entries, [&](PackageEntry* link) {
    if (link->kind == kImportsInterface) imported.push_back(link);
  });
  return imported;
}

}  // namespace

// Defined here and not in the header, where SpecialObject is only declared: destroying the list of
// unique_ptrs needs the complete type.
PackageSpecialObjects::PackageSpecialObjects() = default;
PackageSpecialObjects::~PackageSpecialObjects() = default;

void makeSpecialObjects(LinkedPackage& package, bool withPatches) {
  auto set = std::make_unique<PackageSpecialObjects>();
  LinkedPackage* owner = &package;
  // The names and the indexicals below are both made from this one list, so line n of the text
  // belongs to element n of the object list.
  std::vector<PackageEntry*> imported = importedInterfaces(package);

  set->pristineLookupTable = keep(*set, std::make_unique<PristineLookupTableObject>(owner));
  set->textHeap = keep(*set, std::make_unique<TextHeapObject>(owner));
  set->nameDictionary =
      keep(*set, std::make_unique<StaticObjectNameDictionaryObject>(owner, set->pristineLookupTable, set->textHeap));
  // The value table refers to its entries and to the shared object list,
  // which come after it.
  auto valueEntries = std::make_unique<DataListObject>(owner, RequiredClass::dataList);
  auto sharedObjects = std::make_unique<ObjectListObject>(owner, RequiredClass::objectList, "SharedObjectList");
  set->valueTable = keep(*set, std::make_unique<ValueTableObject>(owner, valueEntries.get(), sharedObjects.get()));
  set->valueEntries = keep(*set, std::move(valueEntries));
  set->sharedObjectList = keep(*set, std::move(sharedObjects));

  std::string names;
  // Each name ends with a newline, the last one too: imports A and B give "A\nB\n". Without
  // imports the text and the list are still made, both empty.
  for (PackageEntry* link : imported) names += std::string(link->interfaceName()) + '\n';
  auto importNames = std::make_unique<TextObject>(owner, "MissingImportNames", std::move(names));
  auto importIndexicals =
      std::make_unique<ObjectListObject>(owner, RequiredClass::objectList, "MissingImportIndexicals");
  for (PackageEntry* link : imported)
    importIndexicals->addElement(ItemReference{kIndexicalTarget, link->messageIndexical});
  // Must come before importNames and importIndexicals are moved into the set, since get() would
  // answer null after that.
  set->packageData = keep(*set, std::make_unique<PackageDataObject>(owner, importNames.get(), importIndexicals.get()));

  auto exportEntries = std::make_unique<DataListObject>(owner, RequiredClass::packageExportHashEntries);
  auto cliqueNames = std::make_unique<CliqueNameTableObject>(owner);
  set->exportTable = keep(*set, std::make_unique<ExportTableObject>(owner, exportEntries.get(), cliqueNames.get()));
  set->exportEntries = keep(*set, std::move(exportEntries));
  set->cliqueNameTable = keep(*set, std::move(cliqueNames));
  set->missingImportNames = keep(*set, std::move(importNames));
  set->missingImportIndexicals = keep(*set, std::move(importIndexicals));

  // Without patches the set holds 12 objects and both patch list fields stay null; with them it
  // holds 14, the patch lists last.
  if (withPatches) {
    set->replacementPatchList =
        keep(*set, std::make_unique<ObjectListObject>(owner, RequiredClass::denseObjectList, "ReplacementPatchList"));
    set->augmentationPatchList =
        keep(*set, std::make_unique<ObjectListObject>(owner, RequiredClass::denseObjectList, "AugmentationPatchList"));
  }
  package.specialObjects = std::move(set);
}
