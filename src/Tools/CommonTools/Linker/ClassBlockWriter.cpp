/*
 * Computes and writes the contents of the unlinked and pre-linked blocks of a class, and the
 * length of its abbreviated block. The emit functions first reserve the offset halfwords at fixed
 * places, then write the variable parts and patch each offset once its part's place is known. The
 * length functions repeat the same layout as arithmetic, so a change to either side must be made
 * in both. For the system image the pre-linked block must be written before the unlinked one: it
 * leaves its method list offsets open in the LinkedClass, and emitUnlinkedContents passes them on
 * with the lists it writes.
 */
#include "Tools/CommonTools/Linker/ClassBlockWriter.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "Tools/CommonTools/Linker/ClassWordFormats.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkedMethod.h"
#include "Tools/CommonTools/Linker/MethodListWriter.h"
#include "Tools/CommonTools/Linker/RequiredClasses.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FieldsIterator.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// List header words of the scripted method list, the element format in
// the top byte: strong objects in the unlinked block, weak objects in the
// pre-linked one.
constexpr uint32_t kStrongScriptListHeader = uint32_t{kStrongObject} << 24;
constexpr uint32_t kWeakScriptListHeader = uint32_t{kWeakObject} << 24;

// 5 becomes 8, while 8 stays 8.
uint32_t roundUpTo4(uint32_t length) { return (length + 3) & ~3U; }

bool isMetaclass(const DefinedClassDescriptor* metaclass, RequiredClass which) {
  return metaclass == requiredClass(which);
}

const DefinedClassDescriptor* checkedMetaclass(const LinkedClass& linkedClass) {
  if (!linkedClass.metaclass) fatalError("metaclass");
  return linkedClass.metaclass;
}

// Answers whether the block has the second group of four offset halfwords. The length function and
// the writer both ask here, so they agree on the shape; a metaclass outside the three known ones
// stops the linker.
bool unlinkedWithInstances(const LinkedClass& linkedClass) {
  const DefinedClassDescriptor* metaclass = checkedMetaclass(linkedClass);
  if (isMetaclass(metaclass, RequiredClass::unlinkedClassWithInstances) ||
      isMetaclass(metaclass, RequiredClass::unlinkedScriptClass))
    return true;
  if (isMetaclass(metaclass, RequiredClass::unlinkedClassWithMethods)) return false;
  fatalError(
      "metaclass == unlinkedMetaclassWithMethods || metaclass == unlinkedMetaclassWithInstances || metaclass == "
      "unlinkedScriptMetaclass");
}

// The pre-linked block's shape: with fields adds the class-operations
// offset, with instances also the second ancestors and the mixin table.
struct PreLinkedShape {
  bool withFields;
  bool withInstances;
};

// Shared by preLinkedClassLength and emitPreLinkedContents. Instances imply fields, so the three
// shapes nest: each larger one only appends offset slots to the smaller.
PreLinkedShape preLinkedShape(const LinkedClass& linkedClass) {
  const DefinedClassDescriptor* metaclass = checkedMetaclass(linkedClass);
  if (isMetaclass(metaclass, RequiredClass::classWithInstances) || isMetaclass(metaclass, RequiredClass::scriptClass))
    return {true, true};
  if (isMetaclass(metaclass, RequiredClass::classWithFields)) return {true, false};
  if (isMetaclass(metaclass, RequiredClass::classWithMethods)) return {false, false};
  fatalError(
      "metaclass == metaclassWithMethods || metaclass == metaclassWithFields || metaclass == metaclassWithInstances "
      "|| metaclass == scriptMetaclass");
}

// Collects class numbers depth first. The set of taken names and the number list live in the
// object, so a recursive walk shares them at all depths; a new collection needs a new object.
class AncestorWalk {
 public:
  AncestorWalk(bool inheritsFromOnly, bool recursive) : inheritsFromOnly(inheritsFromOnly), recursive(recursive) {}

  void walk(DefinedClassDescriptor& from) {
    if (inheritsFromOnly) {
      walkInheritance(from.inheritsFromList);
      return;
    }
    if (recursive) walkInheritance(from.inheritsFromList);
    walkList(from.mixesInWith);
  }

  ClassNumbers numbers;

 private:
  // A class lists the base it extends before the mixins it takes in, but
  // the mixins come first in its precedence: their methods override the
  // base's defaults, and the base's chain ends the list with Object. The
  // immediate list of the unlinked block is put in the same order, so a
  // class linked at run time has the same precedence and its base's fields
  // first. Field layout here keeps the declared order.
  void walkInheritance(List<ClassDescriptor*>& list) {
    // Two passes over one list keep the declared order within each group: base B followed by
    // mixins M1 and M2 gives M1, M2, B.
    forEachItem(list, [&](ClassDescriptor* entry) {
      if (isMixinEntry(entry)) take(entry);
    });
    forEachItem(list, [&](ClassDescriptor* entry) {
      if (!isMixinEntry(entry)) take(entry);
    });
  }

  static bool isMixinEntry(ClassDescriptor* entry) {
    // An entry without a definition counts as no mixin, so it is taken in the second pass.
    DefinedClassDescriptor* definition = definitionOf(entry);
    return definition && definition->isMixin();
  }

  void walkList(List<ClassDescriptor*>& list) {
    forEachItem(list, [&](ClassDescriptor* entry) { take(entry); });
  }

  void take(ClassDescriptor* entry) {
    // The name is recorded before the walk goes deeper, so a class reached again, even through
    // itself, adds nothing and ends that branch. The first place a class is met decides its
    // position.
    if (!taken.insert(entry->displayName()).second) return;
    numbers.push_back(static_cast<uint16_t>(entry->getNumber()));
    if (!recursive) return;
    // A class without a definition still adds its number, but its own ancestors can't be followed.
    if (DefinedClassDescriptor* definition = definitionOf(entry)) walk(*definition);
  }

  bool inheritsFromOnly;
  bool recursive;
  std::unordered_set<std::string> taken;  // by name
};

ClassNumbers sorted(ClassNumbers numbers) {
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// The first list keeps its walk order while the second is stored sorted, so both are compared in
// sorted form: first {7, 3} and second {3, 7} count as the same classes. The comparison sorts a
// copy of first and therefore has to come before first is moved away.
AncestorLists ancestorLists(ClassNumbers first, ClassNumbers second) {
  AncestorLists lists;
  lists.second = sorted(std::move(second));
  lists.secondIsFirst = sorted(first) == lists.second;
  lists.first = std::move(first);
  return lists;
}

// A mixin expanded at the running offset: one with an "inherits from"
// list lays out those classes first and then its own fields, which its
// own entry finds (a mixin's fields sit after those it inherits).
void expandMixin(ClassDescriptor* entry, uint32_t& offset, std::vector<MixinEntry>& entries) {
  DefinedClassDescriptor* mixin = definitionOf(entry);
  if (!mixin || !mixin->isMixin()) fatalError("clas->getIsMixin()");
  if (mixin->inheritsFromList.count() != 0) {
    // The offset is passed by reference, so each inherited mixin moves it on before this one is
    // placed. With A of 4 bytes, and B inheriting A and adding 8, a start at 12 puts A at 12 and B
    // at 16 and leaves the offset at 24.
    forEachItem(mixin->inheritsFromList, [&](ClassDescriptor* each) { expandMixin(each, offset, entries); });
    entries.push_back({static_cast<uint16_t>(mixin->getNumber()), static_cast<uint16_t>(offset)});
    // Only the own length is added, since the inherited fields have already moved the offset.
    offset += mixin->ownFixedLength;
    return;
  }
  // With nothing inherited, the entry stands at the offset as it came in.
  entries.push_back({static_cast<uint16_t>(mixin->getNumber()), static_cast<uint16_t>(offset)});
  offset += mixin->fixedFieldsLength();
}

// The leading classes that are not mixins lay out first, each with the
// mixins of its own layout; the mixins follow them.
void walkMixins(DefinedClassDescriptor& from, uint32_t base, std::vector<MixinEntry>& entries) {
  List<ClassDescriptor*>& list = from.inheritsFromList;
  uint32_t offset = base;
  uint32_t position = 1;
  // Positions are 1-based, and the variable outlives this loop: the second loop goes on at the
  // first mixin. From there on each entry has to be a defined mixin, or expandMixin stops the
  // linker.
  for (; position <= list.count(); ++position) {
    DefinedClassDescriptor* leading = definitionOf(list.at(position));
    if (leading && leading->isMixin()) break;
    // A class without a definition takes no room and gets no entry.
    if (!leading) continue;
    // The recursive call gets the offset by value and only adds entries. The whole fixed length of
    // the leading class, its mixins included, is added afterwards, so nothing is counted twice.
    walkMixins(*leading, offset, entries);
    offset += leading->fixedFieldsLength();
  }
  for (; position <= list.count(); ++position) expandMixin(list.at(position), offset, entries);
}

// The words of the instances, and those the class adds itself.
uint32_t wordCount(const LinkedClass& linkedClass) { return linkedClass.totalFixedLength / 4; }
uint32_t ownWordCount(const LinkedClass& linkedClass) { return linkedClass.ownFixedLength / 4; }

// One header word and one reference word per method: three methods take 16 bytes.
uint32_t scriptedListLength(const LinkedClass& linkedClass) { return 4 + 4 * linkedClass.methods.count(); }

// The write point's halfword offset from the block's contents start.
uint16_t offsetFrom(ByteWeb& web, const ByteWebPosition& base) {
  ByteWebPosition here;
  web.markPosition(here);
  return static_cast<uint16_t>(web.offsetOf(base, here));
}

// Writes the list (none when empty) and patches its offset; answers it.
uint16_t emitAncestorList(ByteWeb& web, const ByteWebPosition& base, const ByteWebPosition& slot,
                          const ClassNumbers& numbers) {
  // Offset 0 stands for no list, and ancestorListLength likewise counts no bytes for an empty one.
  if (numbers.empty()) {
    web.patchHalfword(slot, 0);
    return 0;
  }
  uint16_t offset = offsetFrom(web, base);
  web.patchHalfword(slot, offset);
  web.emitHalfword(static_cast<uint16_t>(numbers.size()));
  for (uint16_t number : numbers) web.emitHalfword(number);
  // Two numbers with their count fill 6 bytes and are padded to 8, the figure ancestorListLength
  // gives.
  web.alignWord();
  return offset;
}

void emitSecondAncestors(ByteWeb& web, const ByteWebPosition& base, const ByteWebPosition& slot,
                         const AncestorLists& lists, uint16_t firstOffset) {
  // A shared list is written once and both slots get its offset. When both lists are empty,
  // firstOffset is 0 and so is the second slot.
  if (lists.secondIsFirst)
    web.patchHalfword(slot, firstOffset);
  else
    emitAncestorList(web, base, slot, lists.second);
}

// The list header word, then one reserved reference per method item, in
// item order.
void emitScriptedMethodList(LinkedClass& linkedClass, ByteWeb& web, uint32_t header,
                            ByteWebPosition LinkedMethod::*slot) {
  // The count shares the word with the element format, so it has to stay below the top byte.
  web.emitWord(header | linkedClass.methods.count());
  forEachItem(linkedClass.methods, [&](MethodDescriptor* method) {
    if (!method->implementation) fatalError("getScriptedMethodObject()");
    // The member pointer selects where the reserved position is kept, so one loop serves both
    // blocks without one overwriting the other's positions. The cast relies on each item of the
    // list being a LinkedMethod.
    web.reserveWord(static_cast<LinkedMethod*>(method)->*slot);
  });
}

void emitMixinTable(ByteWeb& web, const ByteWebPosition& base, const ByteWebPosition& slot,
                    const std::vector<MixinEntry>& entries) {
  // Unlike an ancestor list, the table is written even without entries, as a zero count and its
  // padding; preLinkedClassLength counts those 4 bytes too.
  web.patchHalfword(slot, offsetFrom(web, base));
  web.emitHalfword(static_cast<uint16_t>(entries.size()));
  web.emitHalfword(0);
  for (const MixinEntry& entry : entries) {
    web.emitHalfword(entry.classNumber);
    web.emitHalfword(entry.offset);
  }
}

// Tells a reserved position from one left in its default state.
bool isSet(const ByteWebPosition& position) { return position.pointer != nullptr; }

}  // namespace

// Chooses between two of the three metaclasses unlinkedWithInstances accepts; both have the full
// set of slots.
DefinedClassDescriptor* unlinkedMetaclassFor(const LinkedClass& linkedClass) {
  return requiredClass(linkedClass.isScriptClass() ? RequiredClass::unlinkedScriptClass
                                                   : RequiredClass::unlinkedClassWithInstances);
}

DefinedClassDescriptor* preLinkedMetaclassFor(const LinkedClass& linkedClass) {
  // The script test comes first, so an abstract script class still gets the script metaclass and
  // with it the instance slots.
  if (linkedClass.isScriptClass()) return requiredClass(RequiredClass::scriptClass);
  if (linkedClass.isAbstract()) return requiredClass(RequiredClass::classWithFields);
  return requiredClass(RequiredClass::classWithInstances);
}

ClassNumbers collectAncestors(DefinedClassDescriptor& start, bool inheritsFromOnly, bool recursive) {
  AncestorWalk walk(inheritsFromOnly, recursive);
  walk.walk(start);
  // The list is a member of a local object, so without the explicit move it would be copied.
  return std::move(walk.numbers);
}

std::vector<MixinEntry> mixinTable(DefinedClassDescriptor& start) {
  std::vector<MixinEntry> entries;
  // Offsets are counted from 0, the start of the fixed fields, with superclass fields included.
  walkMixins(start, 0, entries);
  return entries;
}

AncestorLists unlinkedAncestors(LinkedClass& linkedClass) {
  return ancestorLists(collectAncestors(linkedClass, true, false), collectAncestors(linkedClass, false, false));
}

AncestorLists preLinkedAncestors(LinkedClass& linkedClass) {
  return ancestorLists(collectAncestors(linkedClass, true, true), collectAncestors(linkedClass, false, true));
}

uint32_t ancestorListLength(const ClassNumbers& numbers) {
  if (numbers.empty()) return 0;
  // Adds 2 bytes for the count and 3 for rounding up: one number gives 7, cut to 4; two give 9,
  // cut to 8; three give 11, cut to 8.
  return (2 * static_cast<uint32_t>(numbers.size()) + 5) & ~3U;
}

// Follows emitUnlinkedContents piece by piece: 4 bytes for the first two slots, 8 for the four
// instance slots, then the lists. It depends on the metaclass already set in the class.
uint32_t unlinkedClassLength(LinkedClass& linkedClass) {
  bool withInstances = unlinkedWithInstances(linkedClass);
  uint32_t length = 4;
  if (withInstances) length = roundUpTo4(length) + 8;
  if (linkedClass.isScriptClass()) length = roundUpTo4(length) + scriptedListLength(linkedClass);
  AncestorLists lists = unlinkedAncestors(linkedClass);
  length += ancestorListLength(lists.first);
  // Only the system image's dispatcher reads a search hint.
  length += methodListLength(linkedClass, linkedClass.operationMethods, linkSettings().buildingSystem);
  if (!withInstances) return length;
  // Adds nothing for up to three own words, whose codes go into the slot itself.
  length += fieldFormatRecordLength(ownWordCount(linkedClass));
  length += methodListLength(linkedClass, linkedClass.classOperationMethods, false);
  length += methodListLength(linkedClass, linkedClass.intrinsicMethods, false);
  if (!lists.secondIsFirst) length += ancestorListLength(lists.second);
  return length;
}

uint32_t preLinkedClassLength(LinkedClass& linkedClass) {
  PreLinkedShape shape = preLinkedShape(linkedClass);
  uint32_t length = 4;
  // The fields slot is a lone halfword, so the next group is aligned first: with instances the
  // length runs 4, 6, 8, 12; with fields only it runs 4, 6, 8.
  if (shape.withFields) length = roundUpTo4(length) + 2;
  if (shape.withInstances) length = roundUpTo4(length) + 4;
  length = roundUpTo4(length);
  AncestorLists lists = preLinkedAncestors(linkedClass);
  length += ancestorListLength(lists.first);
  if (shape.withInstances) {
    if (!lists.secondIsFirst) length += ancestorListLength(lists.second);
    length += 4 + 4 * static_cast<uint32_t>(mixinTable(linkedClass).size());
  }
  if (linkedClass.isScriptClass()) length += scriptedListLength(linkedClass);
  return length;
}

uint32_t abbreviatedClassBlockLength(LinkedClass& linkedClass) {
  return abbreviatedClassLength(wordCount(linkedClass), !linkSettings().buildingSystem);
}

// The slots come first and in fixed order, because a reader finds each offset by its place. The
// pieces behind them are found through the patched offsets, except the scripted list, which has no
// slot and so must follow the slots directly.
void emitUnlinkedContents(LinkedClass& linkedClass, ByteWeb& web) {
  bool withInstances = unlinkedWithInstances(linkedClass);
  ByteWebPosition base, firstSlot, operationsSlot, formatSlot, intrinsicsSlot, classOperationsSlot, secondSlot;
  web.markPosition(base);
  web.reserveHalfword(firstSlot);
  web.reserveHalfword(operationsSlot);
  if (withInstances) {
    web.alignWord();
    web.reserveHalfword(formatSlot);
    web.reserveHalfword(intrinsicsSlot);
    web.reserveHalfword(classOperationsSlot);
    web.reserveHalfword(secondSlot);
  }
  web.alignWord();
  if (linkedClass.isScriptClass())
    emitScriptedMethodList(linkedClass, web, kStrongScriptListHeader, &LinkedMethod::unlinkedScriptPosition);

  AncestorLists lists = unlinkedAncestors(linkedClass);
  uint16_t firstOffset = emitAncestorList(web, base, firstSlot, lists.first);
  // The pre-linked block, written before, finds the lists here too.
  bool preLinked = linkSettings().buildingSystem && linkedClass.preLinkedWritten;
  // The saved positions are passed on only when the pre-linked block has been written; otherwise
  // both pointers are null.
  const ByteWebPosition* preLinkedBase = preLinked ? &linkedClass.preLinkedContentsStart : nullptr;
  emitMethodList(linkedClass, web, linkedClass.operationMethods, base, operationsSlot, preLinkedBase,
                 preLinked ? &linkedClass.preLinkedOperationsOffset : nullptr, linkSettings().buildingSystem);
  // The remaining slots were reserved only for the shape with instances, so there is nothing left
  // to patch.
  if (!withInstances) return;

  WordFormatCodes codes = ownWordFormats(linkedClass);
  // The same test decides the length: up to three codes are stored in the slot itself, more go
  // into a record whose offset the slot holds.
  if (fieldFormatRecordLength(static_cast<uint32_t>(codes.size())) == 0) {
    web.patchHalfword(formatSlot, fieldFormatHalfword(codes));
  } else {
    web.patchHalfword(formatSlot, offsetFrom(web, base));
    emitFieldFormatRecord(web, codes);
  }
  // A pre-linked block without fields has no class-operations slot, which leaves this position
  // unset even though the block was written.
  bool preLinkedClassOperations = preLinked && isSet(linkedClass.preLinkedClassOperationsOffset);
  emitMethodList(linkedClass, web, linkedClass.classOperationMethods, base, classOperationsSlot,
                 preLinkedClassOperations ? preLinkedBase : nullptr,
                 preLinkedClassOperations ? &linkedClass.preLinkedClassOperationsOffset : nullptr, false);
  emitMethodList(linkedClass, web, linkedClass.intrinsicMethods, base, intrinsicsSlot, nullptr, nullptr, false);
  emitSecondAncestors(web, base, secondSlot, lists, firstOffset);
}

void emitPreLinkedContents(LinkedClass& linkedClass, ByteWeb& web) {
  PreLinkedShape shape = preLinkedShape(linkedClass);
  const ByteWebPosition& base = linkedClass.preLinkedContentsStart;
  ByteWebPosition firstSlot, secondSlot, mixinSlot;
  // Fills the position that base refers to, so this has to run before any offset is taken from
  // base.
  web.markPosition(linkedClass.preLinkedContentsStart);
  web.reserveHalfword(firstSlot);
  // This slot and the class-operations slot are left open here; emitUnlinkedContents hands them to
  // emitMethodList.
  web.reserveHalfword(linkedClass.preLinkedOperationsOffset);
  // Cleared first, since the slot is reserved only with fields and emitUnlinkedContents tests
  // whether it was.
  linkedClass.preLinkedClassOperationsOffset = ByteWebPosition{};
  if (shape.withFields) {
    web.alignWord();
    web.reserveHalfword(linkedClass.preLinkedClassOperationsOffset);
  }
  if (shape.withInstances) {
    web.alignWord();
    web.reserveHalfword(secondSlot);
    web.reserveHalfword(mixinSlot);
  }
  web.alignWord();
  if (linkedClass.isScriptClass())
    emitScriptedMethodList(linkedClass, web, kWeakScriptListHeader, &LinkedMethod::preLinkedScriptPosition);

  AncestorLists lists = preLinkedAncestors(linkedClass);
  uint16_t firstOffset = emitAncestorList(web, base, firstSlot, lists.first);
  // Without instances neither the second list nor the mixin table has a slot.
  if (!shape.withInstances) return;
  emitSecondAncestors(web, base, secondSlot, lists, firstOffset);
  emitMixinTable(web, base, mixinSlot, mixinTable(linkedClass));
}
