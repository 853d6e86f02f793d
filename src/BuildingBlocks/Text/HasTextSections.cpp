/*
 * Treats a text as a list of sections divided by a separator character and numbered from 1.
 * Nothing about the sections is stored: each operation scans the characters afresh, and
 * TextSectionToTextRange turns a section number into a range for the general copy, replace, insert
 * and delete operations. Such a range holds only until the text is next changed. Counting and
 * searching do not take a closing separator as the start of another section, while the range
 * lookup answers an empty range behind it. The table at the end adapts the section operations, and
 * the line operations beside them, to dispatch.
 */
#include "BuildingBlocks/Text/HasTextSections.h"

#include <vector>

#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextCodeWords.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// Logs in the simulator build only and does not stop anything; the caller still has to return by
// itself.
void ReportSectionZero(const char* operation) {
  if constexpr (kSimulatorBuild) {
    NoteDebugMessageLocation(__FILE__, __LINE__);
    DebugWarning("%s called with bad parameter (whichSection == 0)", operation);
  }
}

// The scan of one section: the separators seen before it stopped and the
// section's bounds as far as they were found.
struct SectionScan {
  uint16_t separator;
  uint32_t whichSection;
  uint32_t separatorsSeen = 0;
  uint32_t sectionStart = 0;
  uint32_t sectionStop = 0;
  // Runs on across pieces, so it counts from the start of the text; after a walk that was not
  // stopped it equals the text's length.
  uint32_t position = 0;
};

uint32_t FindSeparatorsInOnePiece(const char16_t* characters, uint32_t count, RAMReference, void* parameter) {
  auto* p = static_cast<SectionScan*>(parameter);
  for (uint32_t i = 0; i < count; ++i, ++p->position) {
    if (characters[i] != p->separator) continue;
    // For section 2 of "a,bc,d" the comma at 1 sets sectionStart to 2, and the comma at 4 ends the
    // walk with sectionStop 4. For section 1 no start is ever set and the initial 0 stands.
    if (++p->separatorsSeen == p->whichSection) {
      p->sectionStop = p->position;
      return 1;
    }
    if (p->separatorsSeen == p->whichSection - 1) p->sectionStart = p->position + 1;
  }
  return 0;
}

struct SeparatorCount {
  uint16_t separator;
  uint32_t numberOfSeparators = 0;
  bool lastCharWasASeparator = false;
};

uint32_t CountSeparatorsInOnePiece(const char16_t* characters, uint32_t count, RAMReference, void* parameter) {
  auto* p = static_cast<SeparatorCount*>(parameter);
  for (uint32_t i = 0; i < count; ++i) {
    // Overwritten by each character, so after the walk it tells whether the text's last one was a
    // separator.
    p->lastCharWasASeparator = characters[i] == p->separator;
    p->numberOfSeparators += p->lastCharWasASeparator;
  }
  return 0;
}

// Every section's range, in one pass.
std::vector<TextRange> SectionRanges(RAMReference text, uint16_t separator) {
  struct Ranges {
    uint16_t separator;
    uint32_t position = 0, start = 0;
    std::vector<TextRange> ranges;
  } r{separator, 0, 0, {}};
  TextRange all{0, 0xFFFFFFFF};
  ObjectMethod(text.Value(), kEachTextRunInRangeOperation,
               Arguments(&all, uint32_t(0),
                         HostWord(TextRunFunction([](const char16_t* c, uint32_t n, RAMReference, void* parameter) -> uint32_t {
                           auto* p = static_cast<Ranges*>(parameter);
                           for (uint32_t i = 0; i < n; ++i, ++p->position)
                             if (c[i] == p->separator) {
                               p->ranges.push_back({p->start, p->position - p->start});
                               p->start = p->position + 1;
                             }
                           return 0;
                         })),
                         &r));
  // Adds the piece behind the last separator, if it has characters. "a,b" gives {0, 1} and {2, 1};
  // "a," gives {0, 1} alone; an empty text gives the single range {0, 0}. The number of ranges
  // thus agrees with TextSections.
  if (r.ranges.empty() || r.start < r.position) r.ranges.push_back({r.start, r.position - r.start});
  return r.ranges;
}

void AppendSeparators(RAMReference text, uint16_t separator, uint32_t count) {
  std::vector<char16_t> separators(count, char16_t(separator));
  AppendCharacters(text, separators.data(), count);
}

uint32_t FindIdenticalOrSimilarTextSection(RAMReference text, RAMReference other, uint16_t separator, bool similar) {
  const uint32_t length = HasText_TextLength(other);
  const std::vector<TextRange> ranges = SectionRanges(text, separator);
  for (uint32_t i = 0; i < ranges.size(); ++i) {
    // The length test covers the similar search too, so only sections exactly as long as other are
    // ever copied and compared.
    if (ranges[i].length != length) continue;
    // Copying an empty range would give nil, so an empty other matches the first empty section
    // without a comparison.
    if (length == 0) return i + 1;
    RAMReference section = CopyTextRange(text, &ranges[i]);
    bool match = similar ? HasText_IsTextSimilar(other, section) : IsTextIdentical(other, section);
    // The copy belongs to this loop and is destroyed before the match is acted on, so neither way
    // out leaves it behind.
    Intrinsic(kDestroyIntrinsic, section.Value());
    if (match) return i + 1;
  }
  return 0;
}

}  // namespace

uint32_t TextSections(RAMReference text, uint16_t separator) {
  SeparatorCount p{separator};
  TextRange all{0, 0xFFFFFFFF};
  ObjectMethod(text.Value(), kEachTextRunInRangeOperation,
               Arguments(&all, uint32_t(0), HostWord(TextRunFunction(CountSeparatorsInOnePiece)), &p));
  // An empty text counts as one section. "a,b" has one separator and gives 2, while "a," also has
  // one but ends with it and gives 1.
  if (p.numberOfSeparators == 0) return 1;
  return p.lastCharWasASeparator ? p.numberOfSeparators : p.numberOfSeparators + 1;
}

// With create, a section beyond the last is brought into being by appending separators, so the
// call can change the text. Without it, such a section answers an empty range at the end.
TextRange TextSectionToTextRange(RAMReference text, uint32_t section, bool create, uint16_t separator) {
  if (section == 0) {
    ReportSectionZero("SectionToTextRangeCommon");
    return {0, 0};
  }
  SectionScan scan{separator, section};
  TextRange all{0, 0xFFFFFFFF};
  uint32_t stopped = uint32_t(ObjectMethod(text.Value(), kEachTextRunInRangeOperation,
                                           Arguments(&all, uint32_t(0), HostWord(TextRunFunction(FindSeparatorsInOnePiece)), &scan)));
  // A stopped walk means a separator closes the section; the range leaves that separator out.
  if (stopped != 0) return {scan.sectionStart, scan.sectionStop - scan.sectionStart};
  const uint32_t length = scan.position;
  // The last section has no separator behind it and runs to the end: section 2 of "a,b" is {2, 1}.
  if (scan.separatorsSeen == section - 1) return {scan.sectionStart, length - scan.sectionStart};
  if (!create) return {length, 0};
  // At this point separatorsSeen is below section - 1, so at least one separator is added. For
  // section 3 of "a" it is 3 - 0 - 1 = 2, giving "a,," and the range {3, 0}.
  AppendSeparators(text, separator, section - scan.separatorsSeen - 1);
  // The length is asked for again because the separators have just moved the end.
  return {HasText_TextLength(text), 0};
}

RAMReference CopyTextSection(RAMReference text, uint32_t section, uint16_t separator) {
  if (section == 0) return nilObject;
  // A section that does not exist gives an empty range here, so the copy is nil for it just as for
  // an empty section.
  TextRange range = TextSectionToTextRange(text, section, false, separator);
  return CopyTextRange(text, &range);
}

void ReplaceTextSection(RAMReference text, uint32_t section, uint16_t separator, RAMReference other) {
  if (section == 0) {
    ReportSectionZero("ReplaceSectionCommon");
    return;
  }
  // Creates the section if need be: replacing section 3 of "a" with "x" gives "a,,x". The
  // separators around the section lie outside the range and stay.
  TextRange range = TextSectionToTextRange(text, section, true, separator);
  ReplaceTextRange(text, &range, other);
}

void AppendTextSection(RAMReference text, uint16_t separator, RAMReference other) {
  const uint32_t length = HasText_TextLength(text);
  // A closing separator is used as it stands: "a" and "a," both become "a,x", and an empty text
  // becomes just "x".
  if (length != 0 && CharacterAfter(text, length - 1) != separator) AppendSeparators(text, separator, 1);
  InsertTextRange(text, 0xFFFFFFFF, other, nullptr);
}

void InsertTextSection(RAMReference text, uint32_t section, uint16_t separator, RAMReference other) {
  const char16_t c = char16_t(separator);
  // Section 0 is taken as 1 here, without a report.
  if (section <= 1) {
    // The separator goes in first and the new text then in front of it: "b" becomes ",b" and then
    // "x,b". An empty text needs no separator.
    if (HasText_TextLength(text) != 0) InsertCharacters(text, 0, &c, 1);
    InsertTextRange(text, 0, other, nullptr);
    return;
  }
  // Looks up the section before the new one and creates it if missing, so that the insertion lands
  // at the number asked for.
  TextRange before = TextSectionToTextRange(text, section - 1, true, separator);
  const uint32_t at = before.start + before.length;
  // Both insertions use the same position, the text first and then the separator in front of it:
  // "a,c" becomes "ax,c" and then "a,x,c". The other order would need a second position behind the
  // separator.
  InsertTextRange(text, at, other, nullptr);
  InsertCharacters(text, at, &c, 1);
}

void DeleteTextSection(RAMReference text, uint32_t section, uint16_t separator) {
  if (section == 0) {
    ReportSectionZero("DeleteSectionCommon");
    return;
  }
  TextRange range = TextSectionToTextRange(text, section, false, separator);
  TextRange doomed;
  if (range.start == 0) {
    // The first section takes the separator behind it along, so "a,b" becomes "b". For an only
    // section the extra character lies beyond the end, which counts as the end.
    doomed = {0, range.length + 1};
  } else if (range.length != 0) {
    // A later section takes the separator before it along: for section 2 of "a,b,c" the range {2,
    // 1} becomes {1, 2}, leaving "a,c".
    doomed = {range.start - 1, range.length + 1};
  } else if (CharacterAfter(text, range.start - 1) == separator) {
    // An empty section has just its separator to remove: section 2 of "a,,c" is {2, 0}, so {1, 1}
    // goes and "a,c" is left.
    doomed = {range.start - 1, 1};
  } else {
    // For section 3 of "a" the range is {1, 0} and the character before it is "a", so nothing is
    // deleted.
    return;
  }
  DeleteTextRange(text, &doomed);
}

uint32_t FindIdenticalTextSection(RAMReference text, RAMReference other, uint16_t separator) {
  return FindIdenticalOrSimilarTextSection(text, other, separator, false);
}

uint32_t FindSimilarTextSection(RAMReference text, RAMReference other, uint16_t separator) {
  return FindIdenticalOrSimilarTextSection(text, other, separator, true);
}

// ---- Routines --------------------------------------------------------------------------------

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;
using text_code_words::P;

// Keeps the low 16 bits, the width of one character.
uint16_t Separator(ArgumentWord word) { return uint16_t(W(word)); }

struct Operation {
  OperationNumber number;
  NativeRoutine routine;
};

// A null result pointer is ignored, but the range has been worked out by then, so separators added
// on request stay in the text.
void WriteRange(ArgumentWord out, TextRange range) {
  if (TextRange* r = P<TextRange>(out)) *r = range;
}

const Operation kOperations[] = {
    {kTextSectionsOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TextSections(Ref(s), Separator(a.words[0])); }},
    {kTextSectionToTextRangeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the create flag is tested. The result pointer is the fourth argument
       // here; the line form has no separator argument, so there it is the third.
       WriteRange(a.words[3], TextSectionToTextRange(Ref(s), W(a.words[0]), (W(a.words[1]) & 0xFF) != 0,
                                                      Separator(a.words[2])));
       return 0;
     }},
    {kCopyTextSectionOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CopyTextSection(Ref(s), W(a.words[0]), Separator(a.words[1])).Value();
     }},
    {kReplaceTextSectionOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ReplaceTextSection(Ref(s), W(a.words[0]), Separator(a.words[1]), Ref(a.words[2]));
       return 0;
     }},
    {kAppendTextSectionOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AppendTextSection(Ref(s), Separator(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {kInsertTextSectionOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InsertTextSection(Ref(s), W(a.words[0]), Separator(a.words[1]), Ref(a.words[2]));
       return 0;
     }},
    {kDeleteTextSectionOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DeleteTextSection(Ref(s), W(a.words[0]), Separator(a.words[1]));
       return 0;
     }},
    {kFindIdenticalTextSectionOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FindIdenticalTextSection(Ref(s), Ref(a.words[0]), Separator(a.words[1]));
     }},
    {kFindSimilarTextSectionOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FindSimilarTextSection(Ref(s), Ref(a.words[0]), Separator(a.words[1]));
     }},
    {kAppendLineOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AppendLine(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {kLinesOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Lines(Ref(s)); }},
    {kLineToTextRangeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteRange(a.words[2], LineToTextRange(Ref(s), W(a.words[0]), (W(a.words[1]) & 0xFF) != 0));
       return 0;
     }},
    {kFindSimilarLineOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FindSimilarLine(Ref(s), Ref(a.words[0])); }},
    {kInsertLineOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InsertLine(Ref(s), W(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {kFindIdenticalLineOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FindIdenticalLine(Ref(s), Ref(a.words[0])); }},
    {kReplaceLineOperationOfText,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ReplaceLine(Ref(s), W(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {kDeleteLineOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DeleteLine(Ref(s), W(a.words[0]));
       return 0;
     }},
};

}  // namespace

// The position in kOperations picks the code word, here and in the install routine, so entry and
// routine stay paired when operations are added or moved.
std::span<const SystemMethod> HasTextSectionOperations() {
  static const auto entries = [] {
    std::array<SystemMethod, std::size(kOperations)> made{};
    for (uint32_t i = 0; i < made.size(); ++i)
      made[i] = {kOperations[i].number.Value(), kNativeMethodKind, text_code_words::HasTextSectionCode(i)};
    return made;
  }();
  return entries;
}

void InstallHasTextSectionRoutines() {
  for (uint32_t i = 0; i < std::size(kOperations); ++i)
    NativeCodeTable::RegisterSystemRoutine(text_code_words::HasTextSectionCode(i), kOperations[i].routine);
}
