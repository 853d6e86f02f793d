// A package's entry for one interface, as the linker reads it.
#pragma once

#include "Tools/CommonTools/Shared/PackageEntry.h"

class LinkedInterfaceLink : public PackageEntry {
 public:
  explicit LinkedInterfaceLink(RecordCursor& record) : PackageEntry(record) {}
};
