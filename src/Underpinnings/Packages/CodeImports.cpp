#include "Underpinnings/Packages/CodeImports.h"

#include "Underpinnings/Packages/CodePackageClusterFields.h"

bool EachCodeImport(EarlyVolumeProxy& volume, RAMReference package, CodeImportFunction, void*) {
  return volume.EarlyReadWordField(package, CodePackageClusterFields::codeBufferOffset) == 0;
}
