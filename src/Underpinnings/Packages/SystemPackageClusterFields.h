// The record of the system package cluster (class 1336): the code package
// cluster's record, then how many of each component the main ROM defines
// (component numbers up to these are the main ROM's own):
//   +188 mainROMClassCount, +192 mainROMOperationCount,
//   +196 mainROMClassOperationCount, +200 mainROMIntrinsicCount
// The extra data follows at 204.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#define TAVEL_GENERATED_HEADER "SystemPackageCluster.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSystemPackageClusterClass = SystemPackageCluster_;

class SystemPackageClusterFields {
 public:
  // The main ROM's counts of the four kinds.
  static constexpr RecordField<uint32_t, 4> mainROMClassCountOffset{_SystemPackageCluster_mainROMClassCount_fixedOffset_};
  static constexpr uint32_t size = _SystemPackageCluster_fixedOffset_ + _SystemPackageCluster_leafSize_;

  // The count of a kind, in the order of CodeComponentKind.
  static constexpr uint32_t MainROMCountOffset(CodeComponentKind kind) {
    return mainROMClassCountOffset + 4 * uint32_t(kind);
  }
};
static_assert(SystemPackageClusterFields::mainROMClassCountOffset == CodePackageClusterFields::size &&
              SystemPackageClusterFields::mainROMClassCountOffset.End() == SystemPackageClusterFields::size &&
              SystemPackageClusterFields::size == 204);
static_assert(SystemPackageClusterFields::MainROMCountOffset(CodeComponentKind::kIntrinsic) ==
              _SystemPackageCluster_mainROMIntrinsicCount_fixedOffset_);

class SystemPackageClusterRecord : public CodePackageClusterRecord {
 public:
  using CodePackageClusterRecord::CodePackageClusterRecord;

  uint32_t MainROMCount(CodeComponentKind kind) const { return Word(SystemPackageClusterFields::MainROMCountOffset(kind)); }
  void SetMainROMCount(CodeComponentKind kind, uint32_t count) const {
    SetWord(SystemPackageClusterFields::MainROMCountOffset(kind), count);
  }
  uint32_t MainROMClassCount() const { return MainROMCount(CodeComponentKind::kClass); }
  uint32_t MainROMOperationCount() const { return MainROMCount(CodeComponentKind::kOperation); }
  uint32_t MainROMClassOperationCount() const { return MainROMCount(CodeComponentKind::kClassOperation); }
  uint32_t MainROMIntrinsicCount() const { return MainROMCount(CodeComponentKind::kIntrinsic); }
};
