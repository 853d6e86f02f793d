#include "Environments/Windows/PackageByName.h"

#include <cstring>

#include "BuildingBlocks/Text/HasText.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"

RAMReference FindPackageWhere(const std::function<bool(RAMReference)>& accepts) {
  if (gAllPackagesList.IsNil()) return nilObject;
  const uint32_t count = uint32_t(ObjectMethod(gAllPackagesList.Value(), kCountOperation));
  for (uint32_t i = count; i >= 1; --i) {
    const RAMReference package(uint32_t(ObjectMethod(gAllPackagesList.Value(), kAtOperation, Arguments(i))));
    if (package.IsNil() || !Object_HasObject(package.Value())) return nilObject;
    if (accepts(package)) return package;
  }
  return nilObject;
}

RAMReference FindPackageByName(const char* name) {
  if (name == nullptr) return nilObject;
  return FindPackageWhere([name](RAMReference package) {
    constexpr uint32_t kNameBufferSize = 256;
    const RAMReference packageName(uint32_t(ObjectMethod(package.Value(), kNameOperation)));
    if (packageName.IsNil() || !Object_HasObject(packageName.Value())) return false;
    char buffer[kNameBufferSize];
    CopyTextToLiteral(packageName, buffer, kNameBufferSize);
    return std::strcmp(buffer, name) == 0;
  });
}
