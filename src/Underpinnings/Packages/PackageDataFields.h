// The record of a package's PackageData object, a plain object whose
// fields are read directly:
//   +0  linkingPrefix
//   +4  missingCliqueNames              a text, one clique name per line:
//                                       the cliques the package cannot do without
//   +8  missingCliqueMessageIndexicals  a list, element i the message for line i
//   +12 acclimatized                    the word's most significant bit
#pragma once

#include <cstdint>

#define TAVEL_GENERATED_HEADER "PackageData.xph"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

class PackageDataFields {
 public:
  static constexpr RecordField<uint32_t> linkingPrefixOffset{_PackageData_linkingPrefix_fixedOffset_};
  static constexpr RecordField<uint32_t> missingCliqueNamesOffset{_PackageData_missingCliqueNames_fixedOffset_};
  static constexpr RecordField<uint32_t> missingCliqueMessageIndexicalsOffset{
      _PackageData_missingCliqueMessageIndexicals_fixedOffset_};
  static constexpr RecordField<uint32_t> acclimatizedOffset{_PackageData_acclimatized_fixedOffset_};
  static constexpr uint32_t size = _PackageData_fixedOffset_ + _PackageData_leafSize_;
  static constexpr uint32_t kAcclimatized = 0x80000000u;
};
static_assert(RecordFieldsFit(PackageDataFields::size, PackageDataFields::linkingPrefixOffset,
                              PackageDataFields::missingCliqueNamesOffset,
                              PackageDataFields::missingCliqueMessageIndexicalsOffset,
                              PackageDataFields::acclimatizedOffset));
static_assert(PackageDataFields::linkingPrefixOffset == 0 && PackageDataFields::acclimatizedOffset == 12 &&
              PackageDataFields::size == 16);
