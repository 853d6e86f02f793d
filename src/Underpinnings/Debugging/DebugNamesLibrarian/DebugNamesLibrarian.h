// DebugNamesLibrarian: the simulator's debug names database (see
// DebugNamesLibrarian.cdef). It finds the debug package that describes a
// package, by the package's internal name, and answers the names that
// package's definitions gave its numbers and objects. What it cannot find
// it answers as nil; it raises nothing, since it runs inside debug output.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "DebugNamesLibrarian.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kDebugNamesLibrarianClass = DebugNamesLibrarian_;

// The prefix of every debug package's internal name.
inline constexpr char kDebugPackagePrefix[] = "DebugPackage.";

// The three kinds of number a code package hands out by range.
enum class NumberedKind : uint32_t { kOperation, kClassOperation, kIntrinsic };

// The debug package of the package (a package cluster), nil when none is
// installed. The system's is looked up once; the others through a one-entry
// cache that never serves a miss.
RAMReference DebugNamesLibrarian_FindDebugPackage(RAMReference package);

// Name texts, new and the caller's, or nil.
RAMReference DebugNamesLibrarian_NameOfNumber(NumberedKind kind, uint32_t number);
RAMReference DebugNamesLibrarian_ClassNameByNumber(uint32_t number);
// A class object's class record, a compiled object's name text, or nil.
RAMReference DebugNamesLibrarian_GetDebugInfo(RAMReference object);
// The name at the offset of the string table of the debug package that
// holds the object.
RAMReference DebugNamesLibrarian_GetDebugPackageText(RAMReference object, uint32_t offset);
RAMReference DebugNamesLibrarian_InstanceTag(RAMReference object);
RAMReference DebugNamesLibrarian_IndexicalTag(RAMReference indexical);
RAMReference DebugNamesLibrarian_IndexicalName(RAMReference indexical, RAMReference context);

// The reference text of an object, relative to a context object.
struct ReferenceTextChoices {
  bool showAddress = false;
  bool showDebugText = true;
  bool showSharing = true;
};
std::u16string DebugReferenceText(RAMReference object, RAMReference context, ReferenceTextChoices choices);
RAMReference DebugNamesLibrarian_DumpName(RAMReference object, RAMReference context);
RAMReference DebugNamesLibrarian_DumpNameFancy(RAMReference object, RAMReference context, ReferenceTextChoices choices);

// The object's name relative to the context: the namespace dropped when
// both share it, "Main." put in front of a plain name otherwise. Nil when
// the object has no name.
RAMReference DebugNamesLibrarian_ObjectNameRelativeTo(RAMReference object, RAMReference context);
// The characters with NUL, tab, line feed, return, apostrophe and
// backslash written as a backslash and a letter.
std::u16string EscapeDebugCharacters(const std::u16string& characters);

// NUL-ended strings for debug messages, in the literal buffer; valid until
// about 1024 bytes of later literals.
Address DebugNamesLibrarian_DebugTextLiteral(RAMReference text);
Address DebugNamesLibrarian_LiteralOfCharacters(const std::u16string& characters);
inline constexpr uint32_t kDebugLiteralBufferSize = 1024;
// The value literals: a micron value, a dot or a box (by address), a fixed
// number, a date, a time; and an object's reference text with its address.
enum class ValueLiteralKind : uint32_t { kMicron, kDot, kBox, kFixed, kDate, kTime };
Address DebugNamesLibrarian_ValueLiteral(ValueLiteralKind kind, uint32_t value);
Address DebugNamesLibrarian_DebugNameLiteral(RAMReference object);
// Makes the literal buffer; until then every literal is
// "<too early to display text>".
void DebugNamesLibrarian_ReinitializeClass();

// Objects whose debug names match the text ("<Package>." in front limits
// the search to that package): a list of the one object or of none, or,
// when more than one matched, a list of their qualified names.
RAMReference DebugNamesLibrarian_FindObjectOrIndexicalByName(RAMReference text, bool exact, uint32_t maximum);

// The package dump's switches: verbose names put the package qualifier in
// front of names from other packages; while a dump runs, addresses are
// written as "ref" names.
void SetVerboseDebugNamesSwitch(bool on);
bool VerboseDebugNamesSwitch();
void SetPackageDumpRunning(bool on);
bool PackageDumpRunning();

std::span<const SystemMethod> DebugNamesLibrarianOperations();
void InstallDebugNamesLibrarianRoutines();
