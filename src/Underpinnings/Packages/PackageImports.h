// The imports of a package that nothing running supplies, found before it
// opens: which cliques are missing, which of them keep the package closed
// (each with the message the user is shown), and which only cost the
// information that depends on them (named by the package that supplied
// them when the volume was written).
//
// Clique names are length-prefixed strings of 8-bit characters; as texts
// each byte is one character.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"

// The texts these checks use (nil until bound; the system image binds
// them, PackageImportCharacters gives their characters).
extern RAMReference iUnknownPackageText;
extern RAMReference iMissingUnknownHardImportText;

enum class PackageImportText : uint8_t { kUnknownPackage, kMissingUnknownHardImport };
std::u16string_view PackageImportCharacters(PackageImportText text);
// The text an indexical is bound to, or a new text of the characters the
// system image would bind it to while it is not.
RAMReference BoundTextOr(RAMReference indexical, std::u16string_view characters);

// The clique name of a text: its characters, each outside 1 ... 127 as
// '?', cut to 255.
std::vector<uint8_t> CliqueNameOfText(RAMReference text);
// A new text of a clique name's bytes.
RAMReference TextOfCliqueName(const uint8_t* name);

// Appends a line for each import the package's objects use and no export
// meets, each clique once: to `hard` when a class number or a component of
// an object whose class counts its components as hard needs it, to `soft`
// when another reference does. A code package first adds the missing
// imports of its native code to `code`.
void PackageCluster_UnsatisfiedImportCliqueNames(RAMReference package, RAMReference code, RAMReference hard,
                                                 RAMReference soft);

// A new non-owning list of the messages of the missing imports that keep
// the package closed, or nil. With `missingPackageNames` given, it is set
// to a new text naming, a line each, the packages whose absence only costs
// information, or to nil when there are none.
RAMReference PackageCluster_CheckForUnsatisfiedImports(RAMReference package, RAMReference* missingPackageNames);

// The name of the package that supplied the clique when a RAM volume was
// written, or a copy of iUnknownPackageText.
RAMReference FindPackageName(RAMReference cliqueName);
// The same search on a length-prefixed clique name: the supplier's name as
// the import table stores it (length-prefixed, at most 255 bytes) into
// `packageName` (256 bytes); false, and nothing written, when no RAM
// volume's import table names a supplier for the clique.
bool FindStoredPackageNameOfClique(const uint8_t* cliqueName, uint8_t* packageName);
