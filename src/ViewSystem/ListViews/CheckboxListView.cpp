#include "ViewSystem/ListViews/CheckboxListView.h"

#include <string_view>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/ListViewsCodeWords.h"
#include "ViewSystem/ListViews/ListViewsMessaging.h"

#define TAVEL_GENERATED_HEADER "CheckboxListView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CheckboxListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kCheckboxListViewClass == CheckboxListView_);

namespace {

using namespace list_views;

constexpr ClassNumber kHasGoToClass{647};

ArgumentWord Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments) {
  return InheritedObjectMethod(kCheckboxListViewClass, self.Value(), operation, arguments);
}
RAMReference Checked(RAMReference self) {
  return ReadReferenceField(self, _CheckboxListView_checkedItems_fixedOffset_);
}
// The checked list, made when first needed.
RAMReference CheckedList(RAMReference self) {
  RAMReference checked = Checked(self);
  if (!Exists(checked)) {
    checked = ObjectList_NewList();
    WriteReferenceField(self, _CheckboxListView_checkedItems_fixedOffset_, checked);
  }
  return checked;
}
RAMReference Shown(RAMReference self) { return RAMReference(Ask(self, operation_List)); }
// A sound of the image bound by its name, played when there is one.
void PlayNamedSound(std::string_view name) {
  for (const ImageIndexical& indexical : RegisteredImageIndexicals()) {
    if (std::string_view(indexical.name) != name) continue;
    if (Exists(*indexical.global)) Send(*indexical.global, operation_PlaySound);
    return;
  }
}
void ContentChanged(RAMReference self) {
  Send(self, operation_DirtyContent);
  PermitIdle();
}
void RowChanged(RAMReference self, uint32_t row) {
  Box box{};
  if (GridView_RowBounds(self, row, &box, true)) Send(self, operation_DirtyBox, Arguments(HostWord(&box)));
  Object_NoticeChange(self);
  PermitIdle();
}
RAMReference OnlyChecked(RAMReference self) {
  return CheckboxListView_CheckedCount(self) == 1 ? ElementAt(Checked(self), 1) : nilObject;
}

}  // namespace

bool CheckboxListView_IsChecked(RAMReference self, RAMReference element) {
  return !element.IsNil() && IndexOf(Checked(self), element) != 0;
}

uint32_t CheckboxListView_CheckedCount(RAMReference self) { return CountOf(Checked(self)); }

void CheckboxListView_CheckRow(RAMReference self, uint32_t row) {
  const RAMReference element = ElementAt(Shown(self), row);
  if (element.IsNil() || CheckboxListView_IsChecked(self, element)) return;
  Send(CheckedList(self), operation_AddTo, Arguments(element.Value()));
  RowChanged(self, row);
}

void CheckboxListView_UncheckRow(RAMReference self, uint32_t row) {
  const RAMReference element = ElementAt(Shown(self), row);
  const uint32_t at = element.IsNil() ? 0 : IndexOf(Checked(self), element);
  if (at == 0) return;
  Send(Checked(self), operation_RemoveAt, Arguments(at));
  RowChanged(self, row);
}

void CheckboxListView_CheckAllRows(RAMReference self) {
  const RAMReference checked = CheckedList(self), list = Shown(self);
  EmptyList(checked);
  const uint32_t n = CountOf(list);
  for (uint32_t i = 1; i <= n; ++i) Send(checked, operation_AddTo, Arguments(ElementAt(list, i).Value()));
  ContentChanged(self);
}

void CheckboxListView_UncheckAllRows(RAMReference self) {
  EmptyList(Checked(self));
  ContentChanged(self);
}

namespace {

using namespace graphics_routines;
using list_views_code_words::CheckboxListViewCode;

RAMReference Touch(RAMReference self, RAMReference touchInput) {
  if (Answers(self, operation_HandleTouchInScrollArrows, Arguments(touchInput.Value()))) return self;
  Dot start{};
  Send(touchInput, kStartPointOperation, Arguments(HostWord(&start)));
  // The check box column's title sorts nothing.
  const uint32_t title = Ask(self, operation_InsideColumnTitle, Arguments(HostWord(&start)));
  if (title != 0 && Ask(self, operation_ColumnKey, Arguments(title)) == operation_Checked.Value()) {
    Intrinsic(system_services::kHonkIntrinsic);
    return self;
  }
  const uint32_t row = Ask(self, operation_InsideRow, Arguments(HostWord(&start)));
  if (row == 0 || row > Ask(self, operation_RowCount)) return RAMReference(uint32_t(Inherited(self, operation_Touch, Arguments(touchInput.Value()))));
  const bool checked = CheckboxListView_IsChecked(self, ElementAt(Shown(self), row));
  if (Answers(touchInput, kStartOptionKeyOperation)) {
    if (!iOrvikSound.IsNil()) Send(iOrvikSound, operation_PlaySound);
    if (checked) CheckboxListView_UncheckAllRows(self);
    else CheckboxListView_CheckAllRows(self);
  } else {
    PlayNamedSound("iSwitchSound");
    if (checked) CheckboxListView_UncheckRow(self, row);
    else CheckboxListView_CheckRow(self, row);
  }
  PermitIdle();
  return self;
}

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SetScrollOffset.Value(), CheckboxListViewCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inherited(Ref(s), operation_SetScrollOffset, a);
       // The out-of-memory window keeps working while its list scrolls.
       if (Exists(iOutOfMemoryWindow) && Answers(Ref(s), operation_IsSubviewOf, Arguments(iOutOfMemoryWindow.Value())))
         PermitIdle();
       return 0;
     }},
    {operation_GoTo.Value(), CheckboxListViewCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference only = OnlyChecked(Ref(s));
       const uint32_t index = only.IsNil() ? 0 : IndexOf(Shown(Ref(s)), only);
       if (index != 0) Send(Ref(s), operation_GoToRow, Arguments(index));
       return 0;
     }},
    {operation_SetList.Value(), CheckboxListViewCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (Object_DirectID(Ref(a.words[0])) != Object_DirectID(Shown(Ref(s)))) CheckboxListView_UncheckAllRows(Ref(s));
       return Inherited(Ref(s), operation_SetList, a);
     }},
    {operation_RowHeight.Value(), CheckboxListViewCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadWordField(Ref(s), _CheckboxListView_height_fixedOffset_);
     }},
    {operation_DrawCell.Value(), CheckboxListViewCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       const uint32_t column = W(a.words[0]), row = W(a.words[1]);
       if (Ask(self, operation_ColumnKey, Arguments(column)) != operation_Checked.Value())
         return Inherited(self, operation_DrawCell, a);
       RAMReference image = ReadReferenceField(self, _CheckboxListView_checkImage_fixedOffset_);
       if (Exists(image) && CheckboxListView_IsChecked(self, ElementAt(Shown(self), row)))
         image = RAMReference(Ask(image, operation_NextImage));
       const Box& box = *P<const Box>(a.words[2]);
       const Dot centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
       if (Exists(image)) Image_DrawImage(image, &centre);
       return 0;
     }},
    {operation_CheckedItems.Value(), CheckboxListViewCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Checked(Ref(s)).Value(); }},
    {operation_SetCheckedItems.Value(), CheckboxListViewCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), _CheckboxListView_checkedItems_fixedOffset_, Ref(a.words[0]));
       return 0;
     }},
    {operation_CheckRow.Value(), CheckboxListViewCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CheckboxListView_CheckRow(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_UncheckRow.Value(), CheckboxListViewCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CheckboxListView_UncheckRow(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_CheckAllRows.Value(), CheckboxListViewCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CheckboxListView_CheckAllRows(Ref(s));
       return 0;
     }},
    {operation_UncheckAllRows.Value(), CheckboxListViewCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CheckboxListView_UncheckAllRows(Ref(s));
       return 0;
     }},
    {operation_CheckImage.Value(), CheckboxListViewCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadReferenceField(Ref(s), _CheckboxListView_checkImage_fixedOffset_).Value();
     }},
    {operation_SetCheckImage.Value(), CheckboxListViewCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), _CheckboxListView_checkImage_fixedOffset_, Ref(a.words[0]));
       Send(Ref(s), operation_DirtyContent);
       return 0;
     }},
    {operation_Touch.Value(), CheckboxListViewCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_CanGoTo.Value(), CheckboxListViewCode(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference only = OnlyChecked(Ref(s));
       return Exists(only) && Object_Implements(only, kHasGoToClass) && Answers(only, operation_CanGoTo);
     }},
    {operation_AboutToShow.Value(), CheckboxListViewCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const ArgumentWord answer = Inherited(Ref(s), operation_AboutToShow, a);
       Send(Ref(s), operation_ScrollToBeginning);
       return answer;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"CheckboxListView_SetScrollOffset", CheckboxListViewCode(0)},
    {"CheckboxListView_GoTo", CheckboxListViewCode(1)},
    {"CheckboxListView_SetList", CheckboxListViewCode(2)},
    {"CheckboxListView_RowHeight", CheckboxListViewCode(3)},
    {"CheckboxListView_DrawCell", CheckboxListViewCode(4)},
    {"CheckboxListView_CheckedItems", CheckboxListViewCode(5)},
    {"CheckboxListView_SetCheckedItems", CheckboxListViewCode(6)},
    {"CheckboxListView_CheckRow", CheckboxListViewCode(7)},
    {"CheckboxListView_UncheckRow", CheckboxListViewCode(8)},
    {"CheckboxListView_CheckAllRows", CheckboxListViewCode(9)},
    {"CheckboxListView_UncheckAllRows", CheckboxListViewCode(10)},
    {"CheckboxListView_CheckImage", CheckboxListViewCode(11)},
    {"CheckboxListView_SetCheckImage", CheckboxListViewCode(12)},
    {"CheckboxListView_Touch", CheckboxListViewCode(13)},
    {"CheckboxListView_CanGoTo", CheckboxListViewCode(14)},
    {"CheckboxListView_AboutToShow", CheckboxListViewCode(15)},
};

}  // namespace

std::span<const SystemMethod> CheckboxListViewOperations() { return kOperationMethods; }

void EnterCheckboxListViewRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
