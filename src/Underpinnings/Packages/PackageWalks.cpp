/*
 * Builds the specialised walks out of PackageCluster_EachPackage by wrapping the caller's function
 * in a FilteredWalk that lives on the stack for the length of the walk. Wrappers nest: in the ROM
 * walk a listed package meets the IsActive test first, then IsROM, then the caller's function. A
 * non-zero answer passes back unchanged through each layer, which lets FindPackageByComponent use
 * the package's own reference as the answer.
 */
#include "Underpinnings/Packages/PackageWalks.h"

#include <algorithm>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/MethodPatch.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"

namespace {

// A walk that passes on only the packages its test accepts.
struct FilteredWalk {
  // The test receives the walk itself so that it can read `volume`; HasSourceOnVolume is the one
  // that does, and the other walks leave it nil.
  bool (*accepts)(RAMReference package, const FilteredWalk& walk);
  ClusterObjectFunction function;
  void* parameters;
  RAMReference volume;
};

// A rejected package answers 0, the same as a function that wants to go on, so rejection never
// ends the walk.
uint32_t VisitIfAccepted(RAMReference package, void* parameters) {
  auto* walk = static_cast<FilteredWalk*>(parameters);
  return walk->accepts(package, *walk) ? walk->function(package, walk->parameters) : 0;
}

bool IsActive(RAMReference package, const FilteredWalk&) { return PackageCluster_Active(package); }

bool IsROM(RAMReference package, const FilteredWalk&) {
  return (BlockClusterFields(package).Flags() & BlockClusterFields::kIsROMCluster) != 0;
}

bool IsNeitherPatchNorROM(RAMReference package, const FilteredWalk& walk) {
  return !IsROM(package, walk) && !Object_Implements(package, kPatchPackageClusterClass);
}

bool HasSourceOnVolume(RAMReference package, const FilteredWalk& walk) {
  return uint32_t(ObjectMethod(package.Value(), kSourceContainerOperation)) == walk.volume.Value();
}

struct ComponentSearch {
  CodeComponentKind kind;
  uint32_t component;
};

uint32_t DefinesComponent(RAMReference package, void* parameters) {
  auto* search = static_cast<ComponentSearch*>(parameters);
  uint32_t base = ReadWordField(package, CodePackageClusterFields::Base1Offset(search->kind));
  uint32_t count = ReadWordField(package, CodePackageClusterFields::CountOffset(search->kind));
  // Unsigned: a component below the base wraps above every count.
  return search->component - base < count ? package.Value() : 0;
}

}  // namespace

uint32_t PackageCluster_EachPackage(ClassNumber classNumber, ClusterObjectFunction function, void* parameters) {
  if (gAllPackagesList.IsNil()) return 0;
  // When this is false the class number is not looked at again, so the function may be handed
  // clusters that do not implement it.
  bool filter = Object_ClassImplements(classNumber, kCodePackageClusterClass);
  // Read once, so packages appended to the list during the walk are not visited.
  uint32_t count = uint32_t(ObjectMethod(gAllPackagesList.Value(), kCountOperation));
  // List positions count from 1.
  for (uint32_t i = 1; i <= count; ++i) {
    RAMReference package(uint32_t(ObjectMethod(gAllPackagesList.Value(), kAtOperation, Arguments(i))));
    // Empty entries and references whose object is gone are skipped; the function gets only
    // clusters that exist when it is called.
    if (package.IsNil() || !Object_HasObject(package.Value())) continue;
    if (filter && !Object_Implements(package, classNumber)) continue;
    if (uint32_t answer = function(package, parameters)) return answer;
  }
  return 0;
}

uint32_t PackageCluster_EachActivePackage(ClassNumber classNumber, ClusterObjectFunction function, void* parameters) {
  // The system cluster is visited without the IsActive test and even when gAllPackagesList is nil.
  // Its class is checked here in every case, unlike that of listed clusters.
  if (!systemCluster.IsNil() && Object_HasObject(systemCluster.Value()) && Object_Implements(systemCluster, classNumber))
    if (uint32_t answer = function(systemCluster, parameters)) return answer;
  FilteredWalk walk{&IsActive, function, parameters, nilObject};
  return PackageCluster_EachPackage(classNumber, &VisitIfAccepted, &walk);
}

uint32_t PackageCluster_EachActiveROMPackage(ClassNumber classNumber, ClusterObjectFunction function, void* parameters) {
  FilteredWalk walk{&IsROM, function, parameters, nilObject};
  // The system cluster goes through VisitIfAccepted too, so it is passed on only if its own ROM
  // flag is set.
  return PackageCluster_EachActivePackage(classNumber, &VisitIfAccepted, &walk);
}

uint32_t PackageCluster_EachActivePackageExceptPatchOrROMPackages(ClusterObjectFunction function, void* parameters) {
  FilteredWalk walk{&IsNeitherPatchNorROM, function, parameters, nilObject};
  return PackageCluster_EachActivePackage(kPackageClusterClass, &VisitIfAccepted, &walk);
}

uint32_t PackageCluster_EachPackageWithSourceOnVolume(ClassNumber classNumber, RAMReference volume,
                                                      ClusterObjectFunction function, void* parameters) {
  FilteredWalk walk{&HasSourceOnVolume, function, parameters, volume};
  // Goes straight to EachPackage, so packages that are not active are included and the system
  // cluster is not put in front.
  return PackageCluster_EachPackage(classNumber, &VisitIfAccepted, &walk);
}

RAMReference FindPackageByComponent(DynamicInterchangeKind kind, uint32_t component) {
  if (kind == dkLocator) return Object_ShallowCluster(RAMReference(component));
  // Keeps the subtraction below within the code component kinds: dkClass becomes 0, and the kinds
  // up to dkIntrinsic must follow in the same order as CodeComponentKind.
  if (kind < dkClass || kind > dkIntrinsic) return nilObject;
  ComponentSearch search{CodeComponentKind(kind - dkClass), component};
  return RAMReference(PackageCluster_EachActivePackage(kCodePackageClusterClass, &DefinesComponent, &search));
}

// The text's characters are copied out of simulated memory first, at most
// what the length-prefixed form can hold.
void PackageNameOf(RAMReference package, uint8_t* buffer) {
  RAMReference name(uint32_t(ObjectMethod(package.Value(), kNameOperation)));
  // The buffer is not written on this path, so a caller that reads it regardless must have filled
  // it beforehand.
  if (name.IsNil() || !Object_HasObject(name.Value())) return;
  // The cap matches the local array: a text of 300 bytes has its first 256 copied and the rest
  // dropped.
  const uint32_t size = std::min<uint32_t>(Object_ExtraSize(name), 256);
  uint8_t characters[256];
  const Address extra = Object_PeekExtra(name);
  for (uint32_t i = 0; i < size; ++i) characters[i] = Board::Load8(extra + i);
  PackageNameToPascalString(characters, size, buffer);
}
