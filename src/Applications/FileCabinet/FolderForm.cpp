/*
 * Makes a folder's form count its border as inside and start its inside box lower by the border's
 * top thickness. Each method here adjusts the answer of the inherited one.
 */
#include "Applications/FileCabinet/FolderForm.h"

#include "Applications/FileCabinet/FileCabinetCodeWords.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ViewFramework/BackgroundWithBorder.h"

using namespace file_cabinet_code_words;

void FolderForm_BorderInsideBox(RAMReference form, Box* box) {
  // The inherited method runs first because it fills the box that is adjusted below. With a border
  // 4 thick at the top, a top of 10 becomes 14.
  InheritedObjectMethod(kFolderFormClass, form.Value(), operation_BorderInsideBox, Arguments(HostWord(box)));
  const RAMReference border = Ask(form, operation_Border);
  if (Exists(border)) box->top += BorderThicknessOf(border).top;
}

// Folder's CalcInsidePart goes through this too, so folder and form agree.
int32_t InsidePartCountingBorder(int32_t part) { return part == kOnBorderPart ? kInsidePart : part; }

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_BorderInsideBox.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FolderForm_BorderInsideBox(Ref(s), &Out<Box>(a.words[0]));
       return 0;
     },
     "FolderForm_BorderInsideBox"},
    {operation_CalcInsidePart.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(InsidePartCountingBorder(
           int32_t(uint32_t(InheritedObjectMethod(kFolderFormClass, s, operation_CalcInsidePart, a)))));
     },
     "FolderForm_CalcInsidePart"},
};
constexpr auto kEntries = MethodEntries(kMethods, kFolderFormFirst);

}  // namespace

std::span<const SystemMethod> FolderFormOperations() { return kEntries; }
void InstallFolderFormRoutines() { InstallMethods(kMethods, kFolderFormFirst); }
