// StampListBox: the stamps a folder sorts by (see StampListBox.cdef).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "StampListBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kStampListBoxClass = StampListBox_;

namespace stamp_list_box_fields {
inline constexpr uint32_t kList = _StampListBox_list_fixedOffset_;
}  // namespace stamp_list_box_fields

// The record a refused item's deferred hop is handed, in a locked buffer.
namespace hop_to_trash_parameters {
inline constexpr uint32_t kRejectedObject = 0;
inline constexpr uint32_t kHopIfHere = 4;
inline constexpr uint32_t kSize = 8;
}  // namespace hop_to_trash_parameters

extern RAMReference iStampListBoxAcceptError;
extern RAMReference iUnnamedStampText;

// Only plain stamps stay (anything else later hops to the trash with the
// accept error); a stamp without a name takes its image's or the
// unnamed text, and enters the list once; a removed stamp leaves it. The
// box's own scroll arrows are left alone.
void StampListBox_ChangedContents(RAMReference box, RAMReference item, bool added);
// The deferred half of a refusal: the announcement when the item still
// exists, the hop when it is still in the box; the buffer is destroyed.
void StampListBox_HopToTrash(uint32_t buffer);

std::span<const SystemMethod> StampListBoxOperations();
void InstallStampListBoxRoutines();
