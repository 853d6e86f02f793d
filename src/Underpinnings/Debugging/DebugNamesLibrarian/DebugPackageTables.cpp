/*
 * Reads a debug package's contents object: its parts, the names in its string table and the
 * entries of its lists. A lookup by number goes from the package to its contents, to a part by
 * field offset, to a name offset in that part, and last to the name. A missing object gives nil,
 * zero, false or no value, so a nil from one step can be passed to the next. No state is kept
 * between calls.
 */
#include "Underpinnings/Debugging/DebugNamesLibrarian/DebugPackageTables.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ShortIntegerList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Packages/PackageClusterFields.h"

namespace {

// A non-nil reference still counts as absent when no object stands behind it.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

}  // namespace

RAMReference DebugPackageContentsOf(RAMReference debugPackage) {
  if (!Exists(debugPackage)) return nilObject;
  const RAMReference contents = ReadReferenceField(debugPackage, PackageClusterFields::packageContentsOffset);
  if (!Exists(contents)) return nilObject;
  // Contents of another class are reported and then treated as missing, because the callers' field
  // offsets fit only this class.
  if (!Object_Implements(contents, kDebugPackageContentsClass)) {
    ReportFailedCheck(__FILE__, __LINE__, "Implements(debugPackageContents, DebugPackageContents_)");
    return nilObject;
  }
  return contents;
}

std::optional<std::string> DebugPackageString(RAMReference contents, uint32_t offset) {
  const RAMReference table = DebugPackagePart(contents, debug_package_contents_fields::kStringTable);
  if (table.IsNil()) return std::nullopt;
  // The measure stops at the table's end: a name without its NUL would
  // otherwise run on through whatever memory follows the block.
  const uint32_t size = Object_ExtraSize(table);
  // With a table of 10 bytes, offsets 0 to 9 pass and 10 is refused. An offset that lands on a NUL
  // gives an empty name, which differs from no value.
  if (offset >= size) {
    ReportComplaint(__FILE__, __LINE__, "debug name offset %lu outside the string table of %lu bytes",
                    static_cast<unsigned long>(offset), static_cast<unsigned long>(size));
    return std::nullopt;
  }
  const Address bytes = Object_PeekExtra(table);
  std::string name;
  for (uint32_t at = offset; at < size; ++at) {
    const uint8_t byte = Board::Load8(bytes + at);
    if (byte == 0) break;
    name.push_back(char(byte));
  }
  return name;
}

RAMReference DebugPackagePart(RAMReference contents, uint32_t fieldOffset) {
  if (!Exists(contents)) return nilObject;
  const RAMReference part = ReadReferenceField(contents, fieldOffset);
  return Exists(part) ? part : nilObject;
}

uint32_t DebugListCount(RAMReference list) {
  return Exists(list) ? uint32_t(ObjectMethod(list.Value(), kCountOperation)) : 0;
}

uint32_t DebugIntegerAt(RAMReference list, uint32_t index) {
  // Indexes start at 1. A stored zero and an index out of range both answer 0.
  if (index == 0 || index > DebugListCount(list)) return 0;
  return uint32_t(ObjectMethod(list.Value(), kIntegerAtOperation, Arguments(index)));
}

RAMReference DebugObjectAt(RAMReference list, uint32_t index) {
  if (index == 0 || index > DebugListCount(list)) return nilObject;
  return RAMReference(uint32_t(ObjectMethod(list.Value(), list_support::kAtOperationNumber, Arguments(index))));
}

bool DebugListHoldsShort(RAMReference list, uint16_t value) {
  const uint32_t count = DebugListCount(list);
  for (uint32_t i = 1; i <= count; ++i)
    if (uint16_t(ObjectMethod(list.Value(), kShortIntegerAtOperation, Arguments(i))) == value) return true;
  return false;
}

std::optional<uint32_t> DebugNameOffsetOfNumber(RAMReference table, uint32_t number, uint32_t base) {
  // A number below the base wraps round: 4 with base 5 gives 0xFFFFFFFF, which the count test
  // refuses. Number 102 with base 100 gives 2 and reads entry 3.
  const uint32_t index = number - base;
  if (index >= DebugListCount(table)) return std::nullopt;
  return DebugIntegerAt(table, index + 1);
}
