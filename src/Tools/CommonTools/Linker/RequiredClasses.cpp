/*
 * Looks up by name, in the System package, the classes the linker needs and keeps their
 * definitions in the current run's table. The enumeration, kNames and the table share one
 * numbering, which lets a RequiredClass index both arrays directly. A slot is null after
 * forgetRequiredClasses and for a class that was not found.
 */
#include "Tools/CommonTools/Linker/RequiredClasses.h"

#include <algorithm>

#include "Tools/CommonTools/Linker/LinkerRun.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr size_t kCount = static_cast<size_t>(RequiredClass::count);

// A new enumerator needs its name at the same position; a list that is too short still compiles
// and leaves null names at its end.
constexpr const char* kNames[kCount] = {
    "AbbreviatedClass",
    "Buffer",
    "ClassMethodPatch",
    "CliqueNameTable",
    "CodePackageCluster",
    "DataList",
    "DenseObjectList",
    "HasReinitialize",
    "IntegerList",
    "IntrinsicMethodPatch",
    "ClassWithFields",
    "ClassWithInstances",
    "ClassWithMethods",
    "ObjectList",
    "ObjectMethodPatch",
    "ObjectValueHashTable",
    "PackageCluster",
    "PackageData",
    "PackageExportHashEntries",
    "PackageExportTable",
    "PatchPackageCluster",
    "PristineLookupTable",
    "ScriptClass",
    "ShortIntegerList",
    "SoftwarePackageContents",
    "StaticObjectNameDictionary",
    "StorageVolumeCluster",
    "SystemPackageCluster",
    "Text",
    "TextHeap",
    "UnlinkedClassWithInstances",
    "UnlinkedClassWithMethods",
    "UnlinkedScriptClass",
    "DebugPackageClass",
    "DebugPackageContents",
    "DebugPackageField",
    "DebugPackageOperation",
};

// The debug package classes must stay last, because a search without them simply stops at this
// index.
constexpr size_t kFirstDebugPackageClass = static_cast<size_t>(RequiredClass::debugPackageClass);

DefinedClassDescriptor** table() { return LinkerRun::current().requiredClasses; }

}  // namespace

const char* requiredClassName(RequiredClass which) { return kNames[static_cast<size_t>(which)]; }

DefinedClassDescriptor* requiredClass(RequiredClass which) { return table()[static_cast<size_t>(which)]; }

void forgetRequiredClasses() {
  std::fill_n(table(), kCount, nullptr);
}

void findRequiredClasses(Segment& segment, bool debugPackages) {
  // Clears the debug slots too, which a search without debug packages would otherwise leave as
  // they were.
  forgetRequiredClasses();
  PackageDescriptor* system = segment.packageNamed("System");
  size_t count = debugPackages ? kCount : kFirstDebugPackageClass;
  for (size_t i = 0; i < count; ++i) {
    // Without a System package, each class searched for gets its own error.
    ClassDescriptor* found = system ? system->classDictionary.lookup(kNames[i]) : nullptr;
    table()[i] = definitionOf(found);
    if (!table()[i]) reportError("can't find class %s; required for linking", kNames[i]);
  }
}
