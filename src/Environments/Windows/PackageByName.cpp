#include "Environments/Windows/PackageByName.h"

#include <cstring>

#include "BuildingBlocks/Text/HasText.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"

RAMReference FindPackageByName(const char* name) {
  if (gAllPackagesList.IsNil() || name == nullptr) return nilObject;
  constexpr uint32_t kNameBufferSize = 256;
  const uint32_t count = uint32_t(ObjectMethod(gAllPackagesList.Value(), kCountOperation));
  for (uint32_t i = count; i >= 1; --i) {
    const RAMReference package(uint32_t(ObjectMethod(gAllPackagesList.Value(), kAtOperation, Arguments(i))));
    if (package.IsNil() || !Object_HasObject(package.Value())) return nilObject;
    const RAMReference packageName(uint32_t(ObjectMethod(package.Value(), kNameOperation)));
    if (packageName.IsNil() || !Object_HasObject(packageName.Value())) continue;
    char buffer[kNameBufferSize];
    CopyTextToLiteral(packageName, buffer, kNameBufferSize);
    if (std::strcmp(buffer, name) == 0) return package;
  }
  return nilObject;
}
