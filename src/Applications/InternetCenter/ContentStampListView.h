// ContentStampListView (1446): a list view that swallows content stamps of
// one class and lets its items be dragged out as stamps (see its .cdef).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

#define TAVEL_GENERATED_HEADER "ContentStampListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kContentStampListViewClass = ContentStampListView_;

namespace content_stamp_list_view_fields {
inline constexpr uint32_t kSwallowClassNumber = _ContentStampListView_swallowClassNumber_fixedOffset_;
}  // namespace content_stamp_list_view_fields

ClassNumber ContentStampListView_SwallowClassNumber(RAMReference view);
// The drop of a stamp: with no dot the object goes first, in a cell at
// that cell's row, elsewhere last. Not really: whether the drop is taken.
bool ContentStampListView_Swallow(RAMReference view, RAMReference stamp, const Dot* dot, bool really);
// A drag out of a row; false leaves the touch to the list view.
bool ContentStampListView_Touch(RAMReference view, RAMReference touch);

std::span<const SystemMethod> ContentStampListViewOperations();
void InstallContentStampListViewRoutines();
