// The code words of the datebook's views and scenes: blocks of the
// system's index space (44800 to 44899, 46650 to 46749, 48400 to 48499), a
// range per class, each class's methods taking the words of its range in
// their slot order.
#pragma once

#include <cstdint>
#include <iterator>

#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace datebook_view_code_words {

struct Range {
  uint32_t first, end;  // end is one past the last
  constexpr CodeWord Word(uint32_t slot) const { return SystemCode(first) + slot; }
  constexpr uint32_t Size() const { return end - first; }
};

inline constexpr Range kScheduleBar{44800, 44814};
inline constexpr Range kScheduleBarIntrinsics{44814, 44816};
inline constexpr Range kAppointmentScene{44816, 44824};
inline constexpr Range kScheduleBarInterval{44824, 44831};
inline constexpr Range kTaskDateChooser{44831, 44832};
inline constexpr Range kDateButton{44832, 44833};
inline constexpr Range kMasterFromExceptionButton{44833, 44835};
inline constexpr Range kDatebookIcon{44835, 44838};
inline constexpr Range kQuickEntryField{44838, 44840};
inline constexpr Range kTaskEditor{44840, 44854};
inline constexpr Range kTaskProxy{44854, 44866};
inline constexpr Range kTaskAnnotation{44866, 44871};
inline constexpr Range kDatebookSearchResult{44871, 44878};
inline constexpr Range kDatebookScene{44878, 44884};
// The task view and its pages, and the enclosures of one page (a second
// block, 46650 to 46749).
inline constexpr Range kTaskView{46650, 46700};
inline constexpr Range kTaskViewIntrinsics{46700, 46704};
inline constexpr Range kPurgeableTaskViewEnclosures{46704, 46710};
// The Today button and the items' text mapping (a third block, 48400 to
// 48499).
inline constexpr Range kTodayButton{48400, 48402};
inline constexpr Range kTaskTextMapping{48402, 48403};  // to 48402
// The deferred stores run at the next idle moment.
inline constexpr CodeWord kUpdateAttachmentsSoon = SystemCode(44898);
inline constexpr CodeWord kUpdateTaskEditorViewables = SystemCode(44899);

}  // namespace datebook_view_code_words
