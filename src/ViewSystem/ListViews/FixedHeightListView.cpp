/*
 * Answers the RowHeight operation with a word stored in the view, the same for whichever row is
 * asked about, and registers that single routine under its code word and name.
 */
#include "ViewSystem/ListViews/FixedHeightListView.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ListViews/ListViewsCodeWords.h"

#define TAVEL_GENERATED_HEADER "FixedHeightListView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "FixedHeightListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Ties the class number written in the header to the generated one at build time.
static_assert(kFixedHeightListViewClass == FixedHeightListView_);

namespace {

using namespace graphics_routines;
using list_views_code_words::FixedHeightListViewCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_RowHeight.Value(), FixedHeightListViewCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The row argument is ignored, and the field is returned as stored, with no lower limit, so
       // users of the height must cope with 0.
       return ReadWordField(Ref(s), _FixedHeightListView_rowHeight_fixedOffset_);
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The code word must be the one used in kOperations, since it joins name and routine.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"FixedHeightListView_RowHeight", FixedHeightListViewCode(0)},
};

}  // namespace

std::span<const SystemMethod> FixedHeightListViewOperations() { return kOperationMethods; }

void EnterFixedHeightListViewRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
