#include "Tools/CommonTools/Debugger/PeerglassObjectNames.h"

#include <cstring>
#include <string>
#include <type_traits>

#include "Tools/CommonTools/Debugger/PeerglassDereference.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassText.h"
#include "Tools/CommonTools/Debugger/PeerglassToolScope.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"

namespace {

constexpr const char* kMainPrefix = "Main.";

// Locator kinds whose data word is another reference.
bool IsIndirectKind(PeerglassUint32 kind) { return kind == 1 || kind == 5; }

// The first package of the segment whose dictionary holds the name; only
// the package of that name when one is wanted.
template <class Item>
Item* FindInPackages(Segment& segment, NameDictionary<Item*> PackageDescriptor::*dictionary, const char* name,
                     const char* wanted, const char** packageName) {
  ListIterator<PackageDescriptor*> packages(segment.packages);
  while (!packages.atEnd()) {
    PackageDescriptor* package = packages.next();
    if (!package || (wanted && std::strcmp(package->displayName(), wanted) != 0)) continue;
    if (Item* item = (package->*dictionary).lookup(name)) {
      *packageName = package->displayName();
      return item;
    }
  }
  return nullptr;
}

}  // namespace

bool PeerglassObjectNames::SystemLocatorBase(PeerglassUint32* base) {
  if (!baseKnown) {
    PeerglassUint32 ramLocators = 0, volumeLocators = 0, systemLocators = 0;
    if (target.ReadGlobal("systemRAMLocators", 4, &ramLocators) != 0 ||
        target.Evaluate("&_volumeROMLocators", &volumeLocators) != 0 ||
        target.Evaluate("&_systemROMLocators", &systemLocators) != 0)
      return false;
    systemBase = ramLocators + (volumeLocators - systemLocators);
    baseKnown = true;
  }
  *base = systemBase;
  return true;
}

bool PeerglassObjectNames::PackageLocatorBase(const PeerglassSymbolFile& entry, PeerglassUint32* base) {
  PeerglassDereference dereference(&target, entry.packageReference);
  PeerglassInstance* cluster = dereference.Referent();
  return cluster && cluster->ReadFieldUnsigned("firstCompiledLocator", base) == 0 && *base != 0;
}

PeerglassUint32 PeerglassObjectNames::ReferenceOfLocator(const PeerglassSymbolFile& entry, PeerglassUint32 number) {
  PeerglassUint32 base = 0;
  if (number == 0) return 0;
  if (entry.isSystem) return SystemLocatorBase(&base) ? base + 8 * number + 4 : 0;
  return PackageLocatorBase(entry, &base) ? base + 8 * (number - 1) : 0;
}

// The package entry of the cluster that owns the reference's locator page,
// else the system's.
PeerglassSymbolFile* PeerglassObjectNames::EntryOfReference(PeerglassUint32 reference, PeerglassUint32* number) {
  PeerglassUint32 locatorWord = 0, base = 0;
  if (target.ReadUnsigned(reference - 4, 4, &locatorWord) != 0) return nullptr;
  PeerglassUint32 cluster = target.ClusterOfLocatorPage(reference);
  PeerglassSymbolFile* package = cluster ? target.symbolFiles().PackageOfReference(cluster) : nullptr;
  if (package && package->hasSegment()) {
    if (!PackageLocatorBase(*package, &base) || reference < base || (reference - base) % 8 != 0) return nullptr;
    *number = (reference - base) / 8 + 1;
    return package;
  }
  PeerglassSymbolFile& system = target.symbolFiles().system();
  if (!SystemLocatorBase(&base) || !system.hasSegment() || reference < base + 4 || (reference - base - 4) % 8 != 0)
    return nullptr;
  *number = (reference - base - 4) / 8;
  return &system;
}

template <class Item>
PeerglassUint32 PeerglassObjectNames::ReferenceOfItem(const char* name, const char* wanted, char* package,
                                                      bool objects) {
  if (!name || !*name) return 0;
  PeerglassUint32 reference = 0;
  auto search = [&](PeerglassSymbolFile& entry) {
    if (!entry.hasSegment()) return false;
    // Objects of the system's file without a point are the "Main." ones.
    std::string searched = name;
    if (objects && entry.isSystem && !std::strchr(name, '.')) searched = kMainPrefix + searched;
    const char* packageName = nullptr;
    Item* item = nullptr;
    PeerglassToolScope scope;
    scope.run([&] {
      if constexpr (std::is_same_v<Item, IndexicalDescriptor>)
        item = FindInPackages(*entry.getSegment(), &PackageDescriptor::indexicalDictionary, searched.c_str(),
                              wanted, &packageName);
      else
        item = FindInPackages(*entry.getSegment(), &PackageDescriptor::objectDictionary, searched.c_str(),
                              wanted, &packageName);
    });
    if (!item) return false;
    reference = ReferenceOfLocator(entry, item->getNumber());
    if (reference) PeerglassCopyText(package, packageName);
    return true;
  };
  if (search(target.symbolFiles().system())) return reference;
  for (const auto& entry : target.symbolFiles().packages())
    if (search(*entry)) return reference;
  return 0;
}

PeerglassUint32 PeerglassObjectNames::ReferenceOfIndexical(const char* name, char* package) {
  return ReferenceOfItem<IndexicalDescriptor>(name, nullptr, package, false);
}

int PeerglassObjectNames::IndexicalName(PeerglassUint32 reference, char* name, char* package) {
  if (!reference || !name) return -1;
  PeerglassUint32 locatorWord = 0, number = 0;
  if (target.ReadUnsigned(reference - 4, 4, &locatorWord) != 0 || !IsIndirectKind((locatorWord >> 24) & 7))
    return -1;
  PeerglassSymbolFile* entry = EntryOfReference(reference, &number);
  if (!entry) return -1;
  ListIterator<IndexicalDescriptor*> each(entry->getSegment()->indexicals);
  while (!each.atEnd()) {
    IndexicalDescriptor* item = each.next();
    if (!item || item->getNumber() != number || !item->getName()) continue;
    // Accepted only when the name leads back to the same locator: a name
    // found first in another package stands for another one.
    if (ReferenceOfIndexical(item->getName(), nullptr) != reference) continue;
    PeerglassCopyText(name, item->getName());
    const char* packageName = item->package ? item->package->getName() : nullptr;
    PeerglassCopyText(package, packageName ? packageName : "System");
    return 0;
  }
  return -1;
}

PeerglassUint32 PeerglassObjectNames::ReferenceOfObject(const char* name, char* package) {
  return ReferenceOfItem<ObjectDescriptor>(name, nullptr, package, true);
}

PeerglassUint32 PeerglassObjectNames::ReferenceInPackage(const char* packageName, const char* name) {
  if (!packageName || !*packageName) return 0;
  PeerglassUint32 reference = ReferenceOfItem<IndexicalDescriptor>(name, packageName, nullptr, false);
  return reference ? reference : ReferenceOfItem<ObjectDescriptor>(name, packageName, nullptr, true);
}

int PeerglassObjectNames::ObjectName(PeerglassUint32 reference, char* name, char* className) {
  PeerglassUint32 number = 0;
  PeerglassSymbolFile* entry = reference ? EntryOfReference(reference, &number) : nullptr;
  if (!entry) return -1;
  ObjectDescriptor* item = nullptr;
  PeerglassToolScope scope;
  scope.run([&] { item = entry->getSegment()->objectByNumber(number); });
  if (!item || !item->getName()) return -1;
  const char* text = item->getName();
  size_t prefix = std::strlen(kMainPrefix);
  if (entry->isSystem && std::strncmp(text, kMainPrefix, prefix) == 0) text += prefix;
  PeerglassCopyText(name, text);
  PeerglassCopyText(className, item->className());
  return 0;
}
