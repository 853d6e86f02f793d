// HasText's sections and lines. A text is read as sections split by a
// separator character, numbered from 1: section n runs from after the
// (n-1)-th separator (or the start) to before the n-th (or the end). A text
// ending with the separator has no empty section after it, and an empty
// text has one section. Lines are the sections split by line feeds.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Text/HasText.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr uint16_t kLineSeparator = 0x0A;

// Operations of the sections; those marked provisional stand until the
// system's own numbers are known.
inline constexpr OperationNumber kTextSectionsOperation{0x1f60};            // provisional
inline constexpr OperationNumber kTextSectionToTextRangeOperation{0x1f61};  // provisional
inline constexpr OperationNumber kCopyTextSectionOperation{0x1f62};         // provisional
inline constexpr OperationNumber kReplaceTextSectionOperation{0x1f63};      // provisional
inline constexpr OperationNumber kAppendTextSectionOperation{0x1f64};       // provisional
inline constexpr OperationNumber kInsertTextSectionOperation{0x1f65};       // provisional
inline constexpr OperationNumber kDeleteTextSectionOperation{0x1f66};       // provisional
inline constexpr OperationNumber kFindIdenticalTextSectionOperation{0x1f67};  // provisional
inline constexpr OperationNumber kFindSimilarTextSectionOperation{0x1f68};    // provisional
inline constexpr OperationNumber kAppendLineOperation{0x1f6a};                // provisional
inline constexpr OperationNumber kLinesOperation{0xfb0};
inline constexpr OperationNumber kLineToTextRangeOperation{0xfb7};
inline constexpr OperationNumber kFindSimilarLineOperation{0xfd3};
inline constexpr OperationNumber kInsertLineOperation{0xfd5};
inline constexpr OperationNumber kFindIdenticalLineOperation{0xfd6};
inline constexpr OperationNumber kReplaceLineOperationOfText{0xfe1};
inline constexpr OperationNumber kDeleteLineOperation{0xfe9};

uint32_t TextSections(RAMReference text, uint16_t separator);
// The section's range; a missing section is {length, 0}, or, with create,
// the separators it lacks are appended and it is the empty range at the
// new end. Section 0 is {0, 0}.
TextRange TextSectionToTextRange(RAMReference text, uint32_t section, bool create, uint16_t separator);
RAMReference CopyTextSection(RAMReference text, uint32_t section, uint16_t separator);
void ReplaceTextSection(RAMReference text, uint32_t section, uint16_t separator, RAMReference other);
void AppendTextSection(RAMReference text, uint16_t separator, RAMReference other);
void InsertTextSection(RAMReference text, uint32_t section, uint16_t separator, RAMReference other);
void DeleteTextSection(RAMReference text, uint32_t section, uint16_t separator);
// The first section (from 1) of other's length that is identical (similar)
// to other, or 0.
uint32_t FindIdenticalTextSection(RAMReference text, RAMReference other, uint16_t separator);
uint32_t FindSimilarTextSection(RAMReference text, RAMReference other, uint16_t separator);

inline uint32_t Lines(RAMReference text) { return TextSections(text, kLineSeparator); }
inline TextRange LineToTextRange(RAMReference text, uint32_t line, bool create) {
  return TextSectionToTextRange(text, line, create, kLineSeparator);
}
inline void ReplaceLine(RAMReference text, uint32_t line, RAMReference other) {
  ReplaceTextSection(text, line, kLineSeparator, other);
}
inline void AppendLine(RAMReference text, RAMReference other) { AppendTextSection(text, kLineSeparator, other); }
inline void InsertLine(RAMReference text, uint32_t line, RAMReference other) {
  InsertTextSection(text, line, kLineSeparator, other);
}
inline void DeleteLine(RAMReference text, uint32_t line) { DeleteTextSection(text, line, kLineSeparator); }
inline uint32_t FindIdenticalLine(RAMReference text, RAMReference other) {
  return FindIdenticalTextSection(text, other, kLineSeparator);
}
inline uint32_t FindSimilarLine(RAMReference text, RAMReference other) {
  return FindSimilarTextSection(text, other, kLineSeparator);
}

std::span<const SystemMethod> HasTextSectionOperations();
void InstallHasTextSectionRoutines();
