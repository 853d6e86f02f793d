/*
 * Keeps a message's strings as numbered lines of one text object and reads or replaces them by
 * line number. Each string operation in the table is an instance of LineGetter or LineSetter for
 * one SummaryLine, and these lead to SummaryListItem_Line and SummaryListItem_SetLine. Because a
 * string is found by its position, no stored string may contain a line separator.
 */
#include "Applications/InternetMail/SummaryListItem.h"

#include <algorithm>

#include "Applications/InternetMail/InternetMailCodeWords.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#include "SystemNumbers.h"

namespace f = summary_list_item_fields;

void SummaryListItem_Init(RAMReference self, ArgumentWord parameters) {
  InheritedObjectMethod(kSummaryListItemClass, self.Value(), operation_Init, Arguments(parameters));
  // Written after the inherited Init so that it cannot replace them. The two values mark a date
  // and time not known yet, which the list's sorting and the view's date text both meet.
  WriteWordField(self, f::kItemDate, uint32_t(internet_mail::kNoItemDate));
  WriteWordField(self, f::kItemTime, internet_mail::kNoItemTime);
}

RAMReference SummaryListItem_Line(RAMReference self, SummaryLine line) {
  // The copy belongs to the caller. An empty one is destroyed here and answered as nil, so callers
  // need a single test for a missing string.
  const RAMReference copy = CopyLine(self, uint32_t(line));
  if (!copy.IsNil() && TextCharacters(copy).empty()) {
    Object_Destroy(copy);
    return nilObject;
  }
  return copy;
}

void SummaryListItem_SetLine(RAMReference self, SummaryLine line, RAMReference text) {
  // A nil text counts as empty. It then skips the early return below and replaces the line with an
  // empty text, which clears it while the line itself keeps its place.
  std::u16string characters = text.IsNil() ? std::u16string() : TextCharacters(text);
  if (characters.find(char16_t(kLineSeparator)) == std::u16string::npos) {
    // Still the caller's text: the line takes its styles too.
    if (!characters.empty()) {
      ReplaceLine(self, uint32_t(line), text);
      return;
    }
  } else {
    // One character for one, so the length stays the same: "Lunch", a separator and "today" become
    // "Lunch today". The styles are lost on this path, since a new text is built from the
    // characters.
    std::replace(characters.begin(), characters.end(), char16_t(kLineSeparator), u' ');
  }
  const RAMReference plain = NewTextOfCharacters(characters);
  ReplaceLine(self, uint32_t(line), plain);
  // The temporary text was made here and is destroyed here; the caller's text is left to the
  // caller on both paths.
  Object_Destroy(plain);
}

namespace {

using namespace native_routine_table;
using namespace internet_mail_code_words;

// The line is a template argument, so each instance is a plain function that fits the constant
// table without capturing anything.
template <SummaryLine line>
ArgumentWord LineGetter(ArgumentWord s, A, uint32_t) {
  return SummaryListItem_Line(Ref(s), line).Value();
}
template <SummaryLine line>
ArgumentWord LineSetter(ArgumentWord s, A a, uint32_t) {
  SummaryListItem_SetLine(Ref(s), line, Ref(a.words[0]));
  return 0;
}

constexpr NamedMethod kMethods[] = {
    {operation_Init.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SummaryListItem_Init(Ref(s), a.words[0]);
       return 0;
     },
     "SummaryListItem_Init"},
    {operation_UniqueMessageID.Value(), LineGetter<SummaryLine::kUniqueMessageID>, "SummaryListItem_UniqueMessageID"},
    {operation_SetUniqueMessageID.Value(), LineSetter<SummaryLine::kUniqueMessageID>,
     "SummaryListItem_SetUniqueMessageID"},
    {operation_ItemSender.Value(), LineGetter<SummaryLine::kSender>, "SummaryListItem_ItemSender"},
    {operation_SetItemSender.Value(), LineSetter<SummaryLine::kSender>, "SummaryListItem_SetItemSender"},
    {operation_ItemSenderAddress.Value(), LineGetter<SummaryLine::kSenderAddress>,
     "SummaryListItem_ItemSenderAddress"},
    {operation_SetItemSenderAddress.Value(), LineSetter<SummaryLine::kSenderAddress>,
     "SummaryListItem_SetItemSenderAddress"},
    {operation_ItemSubject.Value(), LineGetter<SummaryLine::kSubject>, "SummaryListItem_ItemSubject"},
    {operation_SetItemSubject.Value(), LineSetter<SummaryLine::kSubject>, "SummaryListItem_SetItemSubject"},
    {operation_UniquePOPID.Value(), LineGetter<SummaryLine::kUniquePOPID>, "SummaryListItem_UniquePOPID"},
    {operation_SetUniquePOPID.Value(), LineSetter<SummaryLine::kUniquePOPID>, "SummaryListItem_SetUniquePOPID"},
};
// Built from the same table and first number that InstallMethods gets below, so a method added to
// kMethods reaches both.
constexpr auto kEntries = MethodEntries(kMethods, kSummaryListItemFirst);

}  // namespace

std::span<const SystemMethod> SummaryListItemOperations() { return kEntries; }
void InstallSummaryListItemRoutines() { InstallMethods(kMethods, kSummaryListItemFirst); }
