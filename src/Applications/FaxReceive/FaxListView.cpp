/*
 * Draws a list cell as the thumbnail of the card behind it and supplies the view's method table.
 * The cell's column and row become an index, the index a card of the view's list, and the card is
 * asked for its picture; if a step yields nothing, the cell is left undrawn.
 */
#include "Applications/FaxReceive/FaxListView.h"

#include "Applications/FaxReceive/FaxReceiveCodeWords.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

using namespace fax_receive_code_words;

void FaxListView_DrawCell(RAMReference self, uint32_t column, uint32_t row, const Box& box) {
  const uint32_t index = Send(self, operation_CellToIndex, column, row);
  const RAMReference list = Ask(self, operation_List);
  // Indexes run from 1 to the count, so 0 and cells past the last card draw nothing.
  if (!Exists(list) || index == 0 || index > Send(list, operation_Count)) return;
  const RAMReference card = Ask(list, operation_At, index);
  if (!Exists(card)) return;
  const RAMReference thumbnail = Ask(card, operation_Thumbnail);
  if (!Exists(thumbnail)) return;
  // Half the size is taken from the far edge, so an odd size rounds towards it: 0 to 0x3400 gives
  // 0x1A00.
  const Dot centre{box.right - (box.right - box.left) / 2, box.bottom - (box.bottom - box.top) / 2};
  Send(thumbnail, operation_DrawImage, HostWord(&centre));
}

namespace {

using namespace native_routine_table;

constexpr NamedMethod kMethods[] = {
    {operation_RowHeight.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(kFaxListRowHeight); },
     "FaxListView_RowHeight"},
    {operation_DrawCell.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FaxListView_DrawCell(Ref(s), uint32_t(a.words[0]), uint32_t(a.words[1]),
                            *P<const Box>(a.words[2]));
       return 0;
     },
     "FaxListView_DrawCell"},
};
constexpr auto kEntries = MethodEntries(kMethods, kFaxListViewFirst);

}  // namespace

std::span<const SystemMethod> FaxListViewOperations() { return kEntries; }
void InstallFaxListViewRoutines() { InstallMethods(kMethods, kFaxListViewFirst); }
