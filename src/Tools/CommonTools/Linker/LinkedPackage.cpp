#include "Tools/CommonTools/Linker/LinkedPackage.h"

#include <cstring>

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedInterfaceLink.h"
#include "Tools/CommonTools/Linker/PackageSpecialObjects.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

void LinkedPackage::emit(const EmitContext& context, ByteWeb& web) {
  bool linkedHere = buildingPackage() && linkSettings().linkPackageName &&
                    std::strcmp(displayName(), linkSettings().linkPackageName) == 0;
  external = !linkedHere;
  PackageDescriptor::emit(context, web);
}

LinkedPackage::~LinkedPackage() = default;

uint32_t LinkedPackage::appendExternalFunctionName(const char* name) {
  externalFunctionNames.emplace_back(name ? name : "");
  return static_cast<uint32_t>(externalFunctionNames.size());
}

PackageEntry* LinkedPackage::makeEntry(RecordCursor& record) { return new LinkedInterfaceLink(record); }

uint32_t LinkedPackage::blockLength() const {
  // The cluster block's layout belongs to the package image writer, which
  // this linker does not have yet: nothing may ask for it before.
  fatalError("internal error: the package cluster block of %s has no layout", displayName());
}
