// Class ListEntry: one row of an editable list, a text whose columns are
// separated by tabs. Only the row's columns are kept here: reading one,
// replacing one. (The flag bits' accessors live with the list pages that
// draw check boxes.)
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "ListEntry.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kListEntryClass = ListEntry_;

namespace list_entry {
inline constexpr char16_t kColumnSeparator = u'\t';
// Where column n (from 1) lies in the characters: its start and length.
// None for column 0 or a column the row does not have (fewer than n - 1
// tabs).
struct ColumnSpan {
  uint32_t start, length;
};
std::optional<ColumnSpan> FindColumn(const std::u16string& characters, uint32_t column);
}  // namespace list_entry

// A new transient entry of the class (ListEntry or a subclass) holding the
// characters.
RAMReference NewListEntry(ClassNumber entryClass, const std::u16string& characters);
// A copy of column n, nil for column 0 or a column the row does not have.
RAMReference ListEntry_ColumnText(RAMReference self, uint32_t column);
// Column n becomes the text; nothing when the row has fewer than n - 1
// tabs (or for column 0).
void ListEntry_ReplaceFieldAt(RAMReference self, uint32_t column, RAMReference text);

std::span<const SystemMethod> ListEntryOperations();
void InstallListEntryRoutines();
