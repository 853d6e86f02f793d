// Reading what a debug package holds: the contents object with its string
// table and name-offset lists, the class and field records. Every reader
// checks what it is handed and answers nothing rather than read outside an
// object, since a damaged debug package must not break the debug output
// that asks it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "DebugPackageContents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kDebugPackageContentsClass = DebugPackageContents_;
inline constexpr ClassNumber kDebugPackageClassClass = DebugPackageClass_;
inline constexpr ClassNumber kDebugPackageFieldClass = DebugPackageField_;

namespace debug_package_contents_fields {
inline constexpr uint32_t kStringTable = _DebugPackageContents_stringTable_fixedOffset_;
inline constexpr uint32_t kClasses = _DebugPackageContents_classes_fixedOffset_;
inline constexpr uint32_t kNames = _DebugPackageContents_names_fixedOffset_;
inline constexpr uint32_t kOperationNameOffsets = _DebugPackageContents_operationNameOffsets_fixedOffset_;
inline constexpr uint32_t kClassOperationNameOffsets = _DebugPackageContents_classOperationNameOffsets_fixedOffset_;
inline constexpr uint32_t kIntrinsicNameOffsets = _DebugPackageContents_intrinsicNameOffsets_fixedOffset_;
inline constexpr uint32_t kSharedClassInfo = _DebugPackageContents_sharedClassInfo_fixedOffset_;
}  // namespace debug_package_contents_fields

namespace debug_package_class_fields {
inline constexpr uint32_t kName = _DebugPackageClass_name_fixedOffset_;
inline constexpr uint32_t kFields = _DebugPackageClass_fields_fixedOffset_;
}  // namespace debug_package_class_fields

namespace debug_package_field_fields {
inline constexpr uint32_t kName = _DebugPackageField_name_fixedOffset_;
inline constexpr uint32_t kTypeKind = _DebugPackageField_typeKind_fixedOffset_;
}  // namespace debug_package_field_fields

// The contents of the debug package (a package cluster), nil when it has
// none or they are not debug package contents (reported).
RAMReference DebugPackageContentsOf(RAMReference debugPackage);

// The NUL-ended name at the offset of the contents' string table. An offset
// at or past the table's end answers nothing (reported); a name that the
// table's end cuts ends there.
std::optional<std::string> DebugPackageString(RAMReference contents, uint32_t offset);

// A reference field of the contents (one of the offsets above), nil when it
// holds no object.
RAMReference DebugPackagePart(RAMReference contents, uint32_t fieldOffset);
// The count of a list part, 0 for nil.
uint32_t DebugListCount(RAMReference list);
// Entry index (from 1) of an integer list; 0 outside it.
uint32_t DebugIntegerAt(RAMReference list, uint32_t index);
// Element index (from 1) of an object list; nil outside it.
RAMReference DebugObjectAt(RAMReference list, uint32_t index);
// Whether the short-integer list holds the value.
bool DebugListHoldsShort(RAMReference list, uint16_t value);

// The name offset of a number of one of the three numbered kinds, from its
// table: entry number - base + 1 (unsigned, so a number below the base lies
// beyond the table too). Nothing when the entry lies beyond the table.
std::optional<uint32_t> DebugNameOffsetOfNumber(RAMReference table, uint32_t number, uint32_t base);
