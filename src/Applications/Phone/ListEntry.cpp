#include "Applications/Phone/ListEntry.h"

#include "SystemNumbers.h"
#include "Applications/Phone/PhoneCodeWords.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace list_entry {

std::optional<ColumnSpan> FindColumn(const std::u16string& characters, uint32_t column) {
  if (column == 0) return std::nullopt;
  size_t start = 0;
  for (uint32_t passed = 1; passed < column; ++passed) {
    const size_t tab = characters.find(kColumnSeparator, start);
    if (tab == std::u16string::npos) return std::nullopt;
    start = tab + 1;
  }
  size_t end = characters.find(kColumnSeparator, start);
  if (end == std::u16string::npos) end = characters.size();
  return ColumnSpan{uint32_t(start), uint32_t(end - start)};
}

}  // namespace list_entry

using namespace list_entry;

RAMReference NewListEntry(ClassNumber entryClass, const std::u16string& characters) {
  const NewTextParameters parameters{uint32_t(characters.size()), characters.data()};
  return Object_NewTransient(entryClass, HostWord(&parameters));
}

RAMReference ListEntry_ColumnText(RAMReference self, uint32_t column) {
  if (self.IsNil() || !Object_HasObject(self.Value())) return nilObject;
  const std::optional<ColumnSpan> span = FindColumn(TextCharacters(self), column);
  if (!span) return nilObject;
  if (span->length == 0) return NewText();
  const TextRange range{span->start, span->length};
  return CopyTextRange(self, &range);
}

void ListEntry_ReplaceFieldAt(RAMReference self, uint32_t column, RAMReference text) {
  if (self.IsNil() || !Object_HasObject(self.Value())) return;
  const std::optional<ColumnSpan> span = FindColumn(TextCharacters(self), column);
  if (!span) return;
  const TextRange range{span->start, span->length};
  if (text.IsNil() || !Object_HasObject(text.Value()))
    DeleteTextRange(self, &range);
  else
    ReplaceTextRange(self, &range, text);
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

inline constexpr CodeWord kListEntryFirst = SystemCode(47050);  // to 47059

constexpr ContactMethod kMethods[] = {
    {operation_ReplaceFieldAt.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ListEntry_ReplaceFieldAt(Ref(s), uint32_t(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "ListEntry_ReplaceFieldAt"},
    {operation_ColumnText.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ListEntry_ColumnText(Ref(s), uint32_t(a.words[0])).Value(); },
     "ListEntry_ColumnText"},
    {operation_FirstColumnText.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ListEntry_ColumnText(Ref(s), 1).Value(); },
     "ListEntry_FirstColumnText"},
    {operation_SecondColumnText.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ListEntry_ColumnText(Ref(s), 2).Value(); },
     "ListEntry_SecondColumnText"},
};
constexpr auto kEntries = MethodEntries(kMethods, kListEntryFirst);

}  // namespace

std::span<const SystemMethod> ListEntryOperations() { return kEntries; }
void InstallListEntryRoutines() { InstallMethods(kMethods, kListEntryFirst); }
