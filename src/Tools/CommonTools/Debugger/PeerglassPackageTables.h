// The dumps of the clique tables by which packages and volumes link their
// components: a clique name table's names, and a clique table's hash
// entries (of a dynamic interchange table, a package export table, a ROM
// or RAM volume import table, or a plain one), sorted and printed one line
// each through the target's print method.
//
// A clique table's "hashEntries" object holds a list word and the entries
// (16 bytes each for package export hash entries, else its "stride"); each
// entry begins with two big-endian words, a chain link (bit 31: a removed
// entry) and the component kind with the offset of the clique's name in
// the "cliqueNameTable" object's counted texts. Every read is bounded by
// the lengths read with it: a damaged table prints a message or "????",
// never a read past the objects.
#pragma once

class PeerglassInstance;

// Prints the tables of the object if it is one of the kinds above, with
// titles of width dashes (at most 100; none when negative).
void DumpPackageTables(PeerglassInstance& table, int width);
