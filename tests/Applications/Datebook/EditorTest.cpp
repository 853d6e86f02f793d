// The item editor card and the notes page on the booted linked image: the
// objects placed on the card of an occurrence kept with its series across
// closing and opening, the updateMaster rule, and the notes page's text,
// attachments and one deferred store for many changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Applications/Datebook/AppointmentScene.h"
#include "Applications/Datebook/DatebookScene.h"
#include "Applications/Datebook/DatebookSearchResult.h"
#include "Applications/Datebook/TaskAnnotation.h"
#include "Applications/Datebook/TaskEditor.h"
#include "Applications/Datebook/TaskList.h"
#include "DatebookViewsWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "ViewSystem/Windows/ConfirmationDialog.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "ViewSystem/Windows/Window.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "ConfirmationDialog.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TaskEditor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Annotation.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TaskAnnotation.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace datebook_views;

class EditorTest : public DatebookViewsWorld {
 protected:
  ~EditorTest() override {
    gAboutToStoreAttachments = false;
    gUpdatingAttachmentsNow = false;
  }
  static RAMReference NewView(ClassNumber kind, RAMReference superview) {
    const NewViewableParameters parameters{superview.Value(), {0, 0}};
    return Object_NewTransient(kind, HostWord(&parameters));
  }
  static RAMReference NewStampOn(RAMReference superview) {
    const NewStampParameters parameters{0, superview.Value(), {8 * 256, 8 * 256}};
    return Object_NewTransient(kStampClass, HostWord(&parameters));
  }
  static std::vector<RAMReference> ContentsOf(RAMReference view) {
    std::vector<RAMReference> views;
    const RAMReference list = Viewable_ContentsList(view);
    for (uint32_t i = 1, n = list.IsNil() ? 0 : list_calls::Count(list); i <= n; ++i) views.push_back(list_calls::At(list, i));
    return views;
  }
  static uint32_t CountOf(RAMReference list) { return list.IsNil() ? 0 : list_calls::Count(list); }

};

TEST_F(EditorTest, TheStampsOnAnOccurrencesCardStayWithItsSeriesAcrossClosingAndOpening) {
  const RAMReference master = NewSeries(kDay);
  const RAMReference editor = NewView(kTaskEditorClass, nilObject);
  // A permanent subview of the card is never stored.
  const RAMReference permanent = NewView(kBoxClass, editor);
  const RAMReference subviews = Object_NewTransient(kObjectListClass, 0);
  list_calls::AddLast(subviews, permanent);
  WriteReferenceField(editor, _TaskEditor_editorSubviews_fixedOffset_, subviews);

  iCurrentTask = OccurrenceOn(kDay + 7);
  ASSERT_FALSE(iCurrentTask.IsNil());
  task_fields::Set(iCurrentTask, task_fields::Flag::kUpdateMaster, true);
  TaskEditor_AboutToShow(editor);
  EXPECT_FALSE(task_fields::Get(iCurrentTask, task_fields::Flag::kUpdateMaster)) << "an occurrence makes exceptions";
  const RAMReference stamp = NewStampOn(editor);
  ASSERT_EQ(TaskEditor_EditableViewables(editor), std::vector<RAMReference>{stamp});
  TaskEditor_AboutToHide(editor);
  // Held by the series, off the card; the permanent subview stays.
  EXPECT_EQ(CountOf(Task_GetMasterOrSelfField(master, uint32_t(TaskField::kEditorViewables))), 1u);
  EXPECT_TRUE(TaskEditor_EditableViewables(editor).empty());
  EXPECT_EQ(ContentsOf(editor), std::vector<RAMReference>{permanent});

  // Another occurrence of the series opens with the stamp on its card.
  iCurrentTask = OccurrenceOn(kDay + 14);
  TaskEditor_AboutToShow(editor);
  EXPECT_EQ(TaskEditor_EditableViewables(editor).size(), 1u);
  TaskEditor_AboutToHide(editor);
  EXPECT_EQ(CountOf(Task_GetMasterOrSelfField(master, uint32_t(TaskField::kEditorViewables))), 1u);

  // A single item edits itself.
  iCurrentTask = NewItem(kDay);
  TaskEditor_AboutToShow(editor);
  EXPECT_TRUE(task_fields::Get(iCurrentTask, task_fields::Flag::kUpdateMaster));
  EXPECT_TRUE(TaskEditor_EditableViewables(editor).empty());
  TaskEditor_AboutToHide(editor);
}

class NotesPageTest : public EditorTest {
 protected:
  // A notes page with its text field, for the item.
  RAMReference NewPage(RAMReference task) {
    const RAMReference page = NewView(kTaskAnnotationClass, nilObject);
    const RAMReference field = NewView(kTextFieldClass, page);
    WriteReferenceField(page, _Annotation_notesField_fixedOffset_, field);
    WriteReferenceField(page, _TaskAnnotation_task_fixedOffset_, task);
    return page;
  }
  static std::u16string FieldText(RAMReference page) {
    const RAMReference text = TextField_DataStore(ReadReferenceField(page, _Annotation_notesField_fixedOffset_));
    return text.IsNil() ? u"" : TextCharacters(text);
  }
};

TEST_F(NotesPageTest, ThePageShowsTheNotesAndStoresItsTextAndObjectsWhenItHides) {
  const RAMReference task = NewItem(kDay);
  Task_SetMasterOrSelfField(task, uint32_t(TaskField::kNotes), NewTextOfCharacters(u"Bring the slides"), true);
  const RAMReference page = NewPage(task);
  TaskAnnotation_AboutToShow(page);
  EXPECT_EQ(FieldText(page), u"Bring the slides");
  const RAMReference field = ReadReferenceField(page, _Annotation_notesField_fixedOffset_);
  TextField_SetDataStore(field, NewTextOfCharacters(u"Bring the slides and the pointer"));
  NewStampOn(page);
  TaskAnnotation_AboutToHide(page);
  EXPECT_EQ(TextCharacters(Task_GetMasterOrSelfField(task, uint32_t(TaskField::kNotes))),
            u"Bring the slides and the pointer");
  EXPECT_EQ(CountOf(Task_GetMasterOrSelfField(task, uint32_t(TaskField::kAttachments))), 1u);
  EXPECT_EQ(FieldText(page), u"") << "the page is emptied";
  EXPECT_EQ(ContentsOf(page), std::vector<RAMReference>{field}) << "the objects are taken off";
  // Shown again, the stored attachment is back on the page.
  TaskAnnotation_AboutToShow(page);
  EXPECT_EQ(ContentsOf(page).size(), 2u);
  EXPECT_EQ(FieldText(page), u"Bring the slides and the pointer");
}

// Each object put on the shown page is a change of its contents.
TEST_F(NotesPageTest, FiveQuickChangesMakeOneDeferredStore) {
  const RAMReference task = NewItem(kDay);
  const RAMReference page = NewPage(task);
  TaskAnnotation_AboutToShow(page);
  Semaphore_CheckPendingRun(true);
  const uint32_t stores = TaskAnnotationStoreCount();
  for (int i = 0; i < 5; ++i) NewStampOn(page);
  EXPECT_TRUE(gAboutToStoreAttachments);
  EXPECT_EQ(TaskAnnotationStoreCount(), stores) << "nothing before the idle moment";
  EXPECT_FALSE(TaskAnnotation_ChangedContents(page, nilObject, true)) << "one store is already waiting";
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(TaskAnnotationStoreCount(), stores + 1);
  EXPECT_FALSE(gAboutToStoreAttachments);
  EXPECT_EQ(CountOf(Task_GetMasterOrSelfField(task, uint32_t(TaskField::kAttachments))), 5u);
  EXPECT_EQ(ContentsOf(page).size(), 6u) << "the stored copies stand on the page";
  // Putting the copies back is no change; the next change schedules again.
  NewStampOn(page);
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(TaskAnnotationStoreCount(), stores + 2);
  EXPECT_EQ(CountOf(Task_GetMasterOrSelfField(task, uint32_t(TaskField::kAttachments))), 6u);
}

// The item goes while its store waits: the store only clears its mark.
TEST_F(NotesPageTest, ADeferredStoreForAGoneItemOnlyClearsItsMark) {
  const RAMReference task = NewItem(kDay);
  const RAMReference page = NewPage(task);
  TaskAnnotation_AboutToShow(page);
  Semaphore_CheckPendingRun(true);
  const uint32_t stores = TaskAnnotationStoreCount();
  NewStampOn(page);
  ASSERT_TRUE(gAboutToStoreAttachments);
  Datebook_CancelTask(iDatebook, task);
  Object_Destroy(task);
  Semaphore_CheckPendingRun(true);
  EXPECT_FALSE(gAboutToStoreAttachments);
  EXPECT_EQ(TaskAnnotationStoreCount(), stores);
  // And a later change schedules a store again.
  EXPECT_TRUE(TaskAnnotation_ChangedContents(page, nilObject, true));
}

// The scene's card has a delete window: for an occurrence of a series
// that allows exceptions the window shows (and hides again); for a single
// item the confirmation window asks, with the card and its deleting as the
// answer's work.
TEST_F(EditorTest, DeletingAnOccurrenceShowsTheDeleteWindowAndASingleItemIsConfirmed) {
  NewSeries(kDay);
  const RAMReference scene = NewView(kAppointmentSceneClassNumber, nilObject);
  const RAMReference editor = NewView(kTaskEditorClass, nilObject);
  const RAMReference window = NewView(kGadgetWindowClass, nilObject);
  WriteReferenceField(editor, _TaskEditor_deleteWindow_fixedOffset_, window);
  Send(scene, operation_SetStack, Arguments(Object_NewTransient(kObjectListClass, 0).Value()));
  Send(scene, operation_SetCurrentCard, Arguments(editor.Value()));
  ASSERT_EQ(RAMReference(Send(scene, operation_CurrentCard)), editor);

  iCurrentTask = OccurrenceOn(kDay + 7);
  ASSERT_TRUE(TaskAllowsExceptions(iCurrentTask));
  Send(scene, operation_DeleteSelection);
  EXPECT_TRUE(Window_IsOnScreen(window));
  EXPECT_FALSE(Window_IsOnScreen(iConfirmationWindow));
  Send(scene, operation_DeleteSelection);
  EXPECT_FALSE(Window_IsOnScreen(window));

  iCurrentTask = NewItem(kDay);
  ASSERT_FALSE(TaskAllowsExceptions(iCurrentTask));
  ASSERT_FALSE(iConfirmationWindow.IsNil());
  Send(scene, operation_DeleteSelection);
  EXPECT_FALSE(Window_IsOnScreen(window));
  EXPECT_EQ(ConfirmationDialog_Target(iConfirmationWindow), editor);
  const RAMReference prompt = ReadReferenceField(iConfirmationWindow, _ConfirmationDialog_promptField_fixedOffset_);
  EXPECT_EQ(TextCharacters(TextField_DataStore(prompt)), TextCharacters(iDeleteAppointmentPrompt));
  EXPECT_EQ(ConfirmationDialog_Number(iConfirmationWindow), operation_DeleteSelection.Value());
  Window_Hide(iConfirmationWindow);
}

// Two objects found on an item's notes page: each result opens the item,
// shows the notes page and is valid only while its object is there.
TEST_F(NotesPageTest, EachResultFoundOnTheNotesPageOpensTheItemAndShowsThePage) {
  const RAMReference task = NewItem(kDay);
  const RAMReference page = NewPage(task);
  const RAMReference first = NewStampOn(page), second = NewStampOn(page);
  std::vector<RAMReference> results;
  for (const RAMReference found : {first, second})
    results.push_back(DatebookSearchResult_NewNear(page, {task.Value(), page.Value(), found.Value(), 0, 0}));
  for (const RAMReference result : results) {
    iCurrentTask = nilObject;
    if (Window_IsOnScreen(page)) Window_Hide(page);
    ASSERT_FALSE(Window_IsOnScreen(page));
    EXPECT_TRUE(DatebookSearchResult_IsValid(result));
    Send(result, operation_DisplaySearchResult, Arguments(nilObject.Value()));
    EXPECT_EQ(iCurrentTask, task);
    EXPECT_TRUE(Window_IsOnScreen(page));
  }
  Window_Hide(page);
  Viewable_Unlink(second);
  Object_Destroy(second);
  EXPECT_TRUE(DatebookSearchResult_IsValid(results[0]));
  EXPECT_FALSE(DatebookSearchResult_IsValid(results[1])) << "its object is gone";
  // Without an item, a result not found on a task view is not valid.
  const RAMReference orphan = DatebookSearchResult_NewNear(page, {0, page.Value(), first.Value(), 0, 0});
  EXPECT_FALSE(DatebookSearchResult_IsValid(orphan));
  // Done with the list, a result goes.
  Send(results[0], operation_DoneListingSearchResult);
  EXPECT_FALSE(Object_HasObject(results[0].Value()));
}

// "the" twice in an item's notes: two results, each found in the editor's
// notes page, each opening the item and showing that page.
TEST_F(NotesPageTest, AWordFoundTwiceInTheNotesGivesTwoResultsEachShowingTheNotes) {
  const RAMReference task = NewItem(kDay);
  Task_SetMasterOrSelfField(task, uint32_t(TaskField::kNotes), NewTextOfCharacters(u"Bring the slides and the pointer"), true);
  const RAMReference page = NewPage(task);
  const RAMReference editor = NewView(kTaskEditorClass, nilObject);
  WriteReferenceField(editor, _TaskEditor_notesWindow_fixedOffset_, page);
  task_fields::SetTaskEditor(task, editor);
  const std::vector<RAMReference> results = DatebookScene_TaskMatches(task, NewTextOfCharacters(u"the"), page);
  ASSERT_EQ(results.size(), 2u);
  for (const RAMReference result : results) {
    iCurrentTask = nilObject;
    if (Window_IsOnScreen(page)) Window_Hide(page);
    Send(result, operation_DisplaySearchResult, Arguments(nilObject.Value()));
    EXPECT_EQ(iCurrentTask, task);
    EXPECT_TRUE(Window_IsOnScreen(page));
  }
  Window_Hide(page);
  EXPECT_TRUE(DatebookScene_TaskMatches(task, NewTextOfCharacters(u"projector"), page).empty());
}

TEST_F(EditorTest, TheCaptionIsAsWideAsTheViewsModeNeeds) {
  struct Width {
    uint32_t mode;
    int32_t shortForm, longForm;
  } widths[] = {{kDayMode, 0x5600, 0xC500}, {kWeekMode, 0x8800, 0xD300}, {kMonthMode, 0x7700, 0x7700},
                {kYearMode, 0x1800, 0x1800}};
  for (const Width& w : widths) {
    EXPECT_EQ(DatebookSceneCaptionWidth(w.mode, true), w.shortForm) << w.mode;
    EXPECT_EQ(DatebookSceneCaptionWidth(w.mode, false), w.longForm) << w.mode;
  }
  // A scene without its view has both arrows and no name.
  const RAMReference scene = NewView(kDatebookSceneClass, nilObject);
  uint32_t left = 0, right = 0;
  int32_t width = -1;
  EXPECT_TRUE(RAMReference(Send(scene, operation_CaptionInfo, Arguments(1u, HostWord(&left), HostWord(&right), HostWord(&width))))
                  .IsNil());
  EXPECT_EQ(left, 1u);
  EXPECT_EQ(right, 1u);
  EXPECT_EQ(width, 0);
}

}  // namespace
