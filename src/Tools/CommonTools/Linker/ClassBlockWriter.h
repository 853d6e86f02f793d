// The contents of a linked class's blocks: the unlinked class (every
// class), the pre-linked class (system image) and the abbreviated class
// (system package), with their lengths, ancestor lists and mixin tables.
//
// Offsets inside a block are halfwords counted from the first byte of its
// contents, 0 for none. An ancestor list is a halfword count and one
// halfword class number per class, padded to 4; an empty list is not
// written. A mixin table is a halfword count, a halfword of padding, then
// per mixin its class number and the byte offset of its fields in an
// instance. The unlinked class's field format covers the words the class
// adds itself (the system appends them to its superclasses' when it makes
// the abbreviated class); the abbreviated class's covers the whole
// instance. The lengths are computed apart from the writers; the block
// writers check that the two agree.
#pragma once

#include <cstdint>
#include <vector>

class ByteWeb;
class DefinedClassDescriptor;
class LinkedClass;

using ClassNumbers = std::vector<uint16_t>;

// The metaclasses the blocks are written with.
DefinedClassDescriptor* unlinkedMetaclassFor(const LinkedClass& linkedClass);
DefinedClassDescriptor* preLinkedMetaclassFor(const LinkedClass& linkedClass);

// The numbers of the classes an ancestor walk takes, each class once:
// the "inherits from" list only, or (unless inheritsFromOnly) the "mixes
// in with" list after it, which without recursion is walked alone; with
// recursion each class's own walk follows it.
ClassNumbers collectAncestors(DefinedClassDescriptor& start, bool inheritsFromOnly, bool recursive);

struct MixinEntry {
  uint16_t classNumber;
  uint16_t offset;  // bytes into an instance
  bool operator==(const MixinEntry&) const = default;
};
// Where the fields of each mixin of the class's layout start.
std::vector<MixinEntry> mixinTable(DefinedClassDescriptor& start);

// The two ancestor lists of a block; the second is not written when it
// holds, sorted, exactly the classes of the first, and then shares its
// offset.
struct AncestorLists {
  ClassNumbers first;
  ClassNumbers second;  // ascending
  bool secondIsFirst = false;
};
AncestorLists unlinkedAncestors(LinkedClass& linkedClass);
AncestorLists preLinkedAncestors(LinkedClass& linkedClass);

uint32_t ancestorListLength(const ClassNumbers& numbers);

// With the class's current metaclass.
uint32_t unlinkedClassLength(LinkedClass& linkedClass);
uint32_t preLinkedClassLength(LinkedClass& linkedClass);
uint32_t abbreviatedClassBlockLength(LinkedClass& linkedClass);

// The contents, at the write point (word-aligned).
void emitUnlinkedContents(LinkedClass& linkedClass, ByteWeb& web);
void emitPreLinkedContents(LinkedClass& linkedClass, ByteWeb& web);
