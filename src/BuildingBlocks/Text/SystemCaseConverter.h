// SystemCaseConverter (729): a locale's case conversion of whole texts, by
// a table of ranges read in place (the extra data of its uppercaseTable
// object, 16-bit words most significant byte first):
//   format (0), rangeCount, then rangeCount entries {rangeStart, rangeEnd
//   (inclusive), rangeDelta (signed)}, sorted and not overlapping
// An entry of one character maps it to character + delta; a longer entry
// with delta -1 maps the characters at an even distance from its start to
// character - 1 and leaves the others; any other maps all by the delta.
// Fields: localeCode (text), uppercaseTable, initialSequences (text or nil:
// letter sequences, one per line, uppercased together at the start of a
// text in initial-only conversion).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kSystemCaseConverterClass{729};
inline constexpr uint32_t kSystemCaseConverterWords = 3;
inline constexpr OperationNumber kConvertToUppercaseOperation{0x1f20};  // provisional

// The locale's converter and table (bound with the locale; nil until then).
extern RAMReference iDefaultCaseConverter;
extern RAMReference iUppercaseTable;

// The table of the USA locale (105 ranges).
std::vector<uint8_t> USUppercaseTable();
// The character through a table (in simulated memory); a table of another
// format changes nothing.
char16_t UppercaseByTable(Address table, char16_t c);

// A new text with the source's characters uppercased (with initialOnly only
// the first, or a leading initial sequence, in title case), keeping its
// styles run by run; nil for a source without characters.
RAMReference SystemCaseConverter_ConvertToUppercase(RAMReference self, RAMReference source, bool initialOnly);
// MakeUppercase of the text operations: the bound converter's, or a copy.
RAMReference MakeUppercase(RAMReference text, bool initialOnly);

// Makes the USA locale's table object and converter in the current cluster
// (with the initial sequences, one per line; nil for none) and binds them.
void MakeUSCaseConverter(RAMReference initialSequences = nilObject);

std::span<const SystemMethod> SystemCaseConverterOperations();
std::span<const HasTextIntrinsic> CaseIntrinsics();
void InstallCaseRoutines();
