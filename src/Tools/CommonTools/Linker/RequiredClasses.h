// The system classes that the linker's writers need, looked up by name in
// the package "System" before the link steps that use them. Kept by the
// link's run (LinkerRun); an entry whose class was not found holds none.
#pragma once

#include <cstddef>

class DefinedClassDescriptor;
class Segment;

// In the order of the lookup (and of its messages).
enum class RequiredClass : size_t {
  abbreviatedClass,
  buffer,
  classMethodPatch,
  cliqueNameTable,
  codePackageCluster,
  dataList,
  denseObjectList,
  hasReinitialize,
  integerList,
  intrinsicMethodPatch,
  classWithFields,
  classWithInstances,
  classWithMethods,
  objectList,
  objectMethodPatch,
  objectValueHashTable,
  packageCluster,
  packageData,
  packageExportHashEntries,
  packageExportTable,
  patchPackageCluster,
  pristineLookupTable,
  scriptClass,
  shortIntegerList,
  softwarePackageContents,
  staticObjectNameDictionary,
  storageVolumeCluster,
  systemPackageCluster,
  text,
  textHeap,
  unlinkedClassWithInstances,
  unlinkedClassWithMethods,
  unlinkedScriptClass,
  // Only with debug packages.
  debugPackageClass,
  debugPackageContents,
  debugPackageField,
  debugPackageOperation,
  count
};

const char* requiredClassName(RequiredClass which);
DefinedClassDescriptor* requiredClass(RequiredClass which);

// Fills the table from the segment's package "System" (with debugPackages
// also the classes of debug packages); every class missing, all of them
// when there is no such package, is reported as an error.
void findRequiredClasses(Segment& segment, bool debugPackages);
// Every entry none again.
void forgetRequiredClasses();
