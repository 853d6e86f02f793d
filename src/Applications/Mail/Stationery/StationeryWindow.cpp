/*
 * Keeps the stationery window's list of pads in step with its contents and gives access to the
 * default pads and text style. The list and the text style are fields of the window, while the
 * default pad and the reply card are system globals, so every such window answers the same ones.
 * Choosing a default pad is passed on to the pad itself, whose class does the redrawing.
 */
#include "Applications/Mail/Stationery/StationeryWindow.h"

#include "Applications/Mail/MailCodeWords.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SendForms.h"
#include "ViewSystem/Cards/CardSceneMail.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "StationeryWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kStationeryWindowClass == StationeryWindow_);

using namespace send_forms;

namespace {

constexpr uint32_t kDefaultTextStyle = _StationeryWindow_defaultTextStyle_fixedOffset_;
constexpr uint32_t kStationeryList = _StationeryWindow_stationeryList_fixedOffset_;

}  // namespace

RAMReference StationeryWindow_StationeryList(RAMReference self) { return ReadReferenceField(self, kStationeryList); }
void StationeryWindow_SetStationeryList(RAMReference self, RAMReference list) {
  WriteReferenceField(self, kStationeryList, list);
}

void StationeryWindow_ChangedContents(RAMReference self, RAMReference subview, bool added) {
  // The inherited handling comes first and runs for additions and removals alike.
  InheritedObjectMethod(kStationeryWindowClass, self.Value(), operation_ChangedContents,
                        Arguments(subview.Value(), added ? 1u : 0u));
  // Only removals touch the list; a pad added to the window is not entered in it here.
  if (added || subview.IsNil()) return;
  // A pad can be moved out of the window while it is on the list, or be
  // going altogether.
  const RAMReference list = StationeryWindow_StationeryList(self);
  // FindAfter answering 0 means the pad is not on the list. The superview is tested as well, so a
  // pad that still lies in this window keeps its place on the list.
  if (Exists(list) && ObjectList_FindAfter(list, subview, 0) != 0 && Viewable_Superview(subview) != self)
    ObjectList_Remove(list, subview);
}

void StationeryWindow_SetDefaultStationery(RAMReference, RAMReference stationery) {
  // The pad is both receiver and argument, because Stationery_SetCurrentStationery takes the new
  // default from its argument. A nil or vanished pad is ignored, so the default cannot be cleared
  // by this route.
  if (Exists(stationery)) Send(stationery, operation_SetCurrentStationery, stationery.Value());
}

namespace {

using namespace mail_code_words;
using namespace native_routine_table;

constexpr ContactMethod kMethods[] = {
    {operation_ChangedContents.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The flag sits in the low byte of the second word; a word of 0 means the view was removed.
       return StationeryWindow_ChangedContents(Ref(s), Ref(a.words[0]), (W(a.words[1]) & 0xFF) != 0), 0;
     },
     "StationeryWindow_ChangedContents"},
    {operation_DefaultReplyStationery.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iReplyCard.Value(); },
     "StationeryWindow_DefaultReplyStationery"},
    {operation_SetDefaultReplyStationery.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return iReplyCard = Ref(a.words[0]), 0; },
     "StationeryWindow_SetDefaultReplyStationery"},
    {operation_DefaultStationery.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iDefaultStationery.Value(); },
     "StationeryWindow_DefaultStationery"},
    {operation_SetDefaultStationery.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return StationeryWindow_SetDefaultStationery(Ref(s), Ref(a.words[0])), 0;
     },
     "StationeryWindow_SetDefaultStationery"},
    {operation_DefaultTextStyle.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), kDefaultTextStyle).Value(); },
     "StationeryWindow_DefaultTextStyle"},
    {operation_SetDefaultTextStyle.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Changes only the stored style. DefaultFontStationery reads it when it makes a card, so
       // cards already made keep the style they have.
       return WriteReferenceField(Ref(s), kDefaultTextStyle, Ref(a.words[0])), 0;
     },
     "StationeryWindow_SetDefaultTextStyle"},
};
// Entries and installation must use the same table and first code word, so a change here has to be
// matched in InstallStationeryWindowRoutines.
constexpr auto kEntries = MethodEntries(kMethods, kStationeryWindowFirst);

}  // namespace

std::span<const SystemMethod> StationeryWindowOperations() { return kEntries; }
void InstallStationeryWindowRoutines() { InstallMethods(kMethods, kStationeryWindowFirst); }
