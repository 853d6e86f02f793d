/*
 * Turns an index found in a text template into a new text about one item.
 * TaskTextMapping_ValueFromIndex settles which task is meant, then hands it to small helpers that
 * copy a line, format a date or fill in a phrase template. Filling in a phrase maps its template
 * with the same mapping object and task, so the indexes inside it come back to the same method.
 * The texts passed between the helpers are copies, and whoever receives one must return it or
 * destroy it. Installing registers the method and ties the globals to the image's objects by name.
 */
#include "Applications/Datebook/TaskTextMapping.h"

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "Applications/Datebook/TaskViewDayPage.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "ViewSystem/Cards/Card.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TaskTextMapping.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The number written by hand in the header must agree with the generated one, or the inherited
// lookup would start from the wrong class.
static_assert(kTaskTextMappingClass == TaskTextMapping_);

// These are bound by name in InstallTaskTextMappingRoutines. Where one of the templates or line
// lists is nil, Phrase and Line answer nil, so the value is just left out.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTaskTextMapping;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iAboutPhraseTemplate;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iWithPhraseTemplate;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLocationPhraseTemplate;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSubjectPhraseTemplate;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iShortRepeatTypes;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRepeatTypeSuffices;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRSVPText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultMeetingSubject;

namespace {

using namespace datebook_view_asking;

// The lines of the item's own text that hold its place and, while it has
// no participants, the people it is with.
constexpr uint32_t kWhereLine = 2, kWhoLine = 3;

RAMReference Copy(RAMReference text) { return Exists(text) ? CopyOfText(text) : nilObject; }
RAMReference Line(RAMReference text, uint32_t line) { return Exists(text) ? CopyLineOfText(text, line) : nilObject; }

// The what text is held for a whole series by its master.
RAMReference WhatText(RAMReference task) {
  // An item without a holder carries its own description, so the task itself is read then.
  const RAMReference holder = Task_Holder(task);
  return Copy(task_fields::Description(Exists(holder) ? holder : task));
}
RAMReference WhereText(RAMReference task) { return Line(task_fields::TaskText(task), kWhereLine); }
// The names of participants are not kept in the item's record; only the
// typed-in line of someone not among the contacts is.
RAMReference WhoText(RAMReference task) {
  const RAMReference participants = task_fields::Participants(task);
  // One participant is enough to hide the typed-in line; a missing list and an empty one both fall
  // through to it.
  if (Exists(participants) && list_calls::Count(participants) > 0) return nilObject;
  return Line(task_fields::TaskText(task), kWhoLine);
}

// Only a task's fields are read as an item's.
bool IsTask(RAMReference object) { return Exists(object) && Object_Implements(object, kTaskClass); }
void Drop(RAMReference text) {
  if (Exists(text)) Object_Destroy(text);
}
bool HasCharacters(RAMReference text) { return Exists(text) && TextHasCharacters(text); }

// The value when the text it speaks of has characters: a copy of the
// template filled in with this mapping; else none.
RAMReference Phrase(RAMReference self, RAMReference task, RAMReference about, RAMReference phraseTemplate) {
  // The text is tested before it is dropped. Phrase takes over the text it is given and destroys
  // it on every path, so callers must pass a copy of their own.
  const bool speaks = HasCharacters(about);
  Drop(about);
  if (!speaks || !Exists(phraseTemplate)) return nilObject;
  const RAMReference phrase = CopyOfText(phraseTemplate);
  // The template's indexes are answered for this same task. A phrase template must not ask for its
  // own phrase's index (7 inside the with phrase, say), or the mapping would go round without end.
  TextMapping_MapText(self, phrase, task);
  return phrase;
}

RAMReference SubjectPhrase(RAMReference self, RAMReference task) {
  const RAMReference what = WhatText(task);
  if (HasCharacters(what) && TextsIdentical(what, iDefaultMeetingSubject)) {
    // Here the copy is destroyed by hand because Phrase is not reached; on the other path Phrase
    // destroys it.
    Drop(what);
    return nilObject;
  }
  return Phrase(self, task, what, iSubjectPhraseTemplate);
}

RAMReference RepeatPhrase(RAMReference task) {
  const uint32_t mode = Task_RepeatMode(task);
  const RAMReference kind = Line(iShortRepeatTypes, mode + 1);
  if (!Exists(kind)) return nilObject;
  const RAMReference suffix = Line(iRepeatTypeSuffices, mode == 0 ? 1 : 2);
  if (!Exists(suffix)) return kind;
  const RAMReference phrase = GenerateSimpleMessage(suffix, kind);
  // Both pieces were copied by Line for this call, so they are released once the message is made.
  Drop(suffix);
  Drop(kind);
  return phrase;
}

// Whether the card in hand says its content was confirmed.
bool CardConfirmed() {
  return Exists(iCurrentCard) && Object_Implements(iCurrentCard, kCardClass) &&
         Card_Flag(iCurrentCard, CardFlag::kIsConfirmed);
}

}  // namespace

RAMReference TaskTextMapping_ValueFromIndex(RAMReference self, RAMReference parameter, uint32_t index) {
  // Answered before a task is looked for, so these two values work with no item in hand.
  if (index == 1 || index == 2)
    return RAMReference(uint32_t(InheritedObjectMethod(kTaskTextMappingClass, self.Value(), operation_ValueFromIndex,
                                                       Arguments(parameter.Value(), index))));
  const RAMReference task = IsTask(parameter) ? parameter : iCurrentTask;
  // iCurrentTask may be nil or another kind of object, so it is tested too before a field is read.
  if (!IsTask(task)) return nilObject;
  switch (index) {
    case 3: return WhoText(task);
    case 4: return Phrase(self, task, WhatText(task), iAboutPhraseTemplate);
    case 5:
    case 9: return WhatText(task);
    case 6: return WhereText(task);
    case 7: return Phrase(self, task, WhoText(task), iWithPhraseTemplate);
    case 8: return Phrase(self, task, WhereText(task), iLocationPhraseTemplate);
    case 10: return SubjectPhrase(self, task);
    // Copied because the mapping destroys the value it is given.
    case 11: return Copy(TaskView_TaskSummary(task));
    case 12: return DateAsTextWithFormat(Task_IndexedDate(task, kStartDate), kTaskMappingLongDateFormat);
    case 13: return DateAsTextWithFormat(Task_IndexedDate(task, kStartDate), kTaskMappingShortDateFormat);
    case 15: return RepeatPhrase(task);
    case 16: return Line(iRSVPText, CardConfirmed() ? 1 : 2);
    case 17: return Line(iRSVPText, CardConfirmed() ? 3 : 4);
    default: return nilObject;
  }
}

namespace {

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord TaskTextMappingCode(uint32_t slot) { return datebook_view_code_words::kTaskTextMapping.Word(slot); }

constexpr NamedMethod kOperations[] = {
    {operation_ValueFromIndex,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TaskTextMapping_ValueFromIndex(Ref(s), Ref(a.words[0]), W(a.words[1])).Value();
     },
     "TaskTextMapping_ValueFromIndex"},
};
// The table must fit in the code words set aside for the class; adding a method may mean setting
// aside more.
static_assert(std::size(kOperations) <= datebook_view_code_words::kTaskTextMapping.Size());

}  // namespace

std::span<const SystemMethod> TaskTextMappingOperations() {
  static constexpr auto entries = datebook_methods::Entries(kOperations, TaskTextMappingCode(0));
  return entries;
}

void InstallTaskTextMappingRoutines() {
  datebook_methods::Register(kOperations, TaskTextMappingCode(0));
  static const ImageIndexical kIndexicals[] = {
      {"iTaskTextMapping", &iTaskTextMapping},
      {"iAboutPhraseTemplate", &iAboutPhraseTemplate},
      {"iWithPhraseTemplate", &iWithPhraseTemplate},
      {"iLocationPhraseTemplate", &iLocationPhraseTemplate},
      {"iSubjectPhraseTemplate", &iSubjectPhraseTemplate},
      {"iShortRepeatTypes", &iShortRepeatTypes},
      {"iRepeatTypeSuffices", &iRepeatTypeSuffices},
      {"iRSVPText", &iRSVPText},
      {"iDefaultMeetingSubject", &iDefaultMeetingSubject}};
  RegisterImageIndexicals(kIndexicals);
}
