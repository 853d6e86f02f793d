/*
 * Reads, links, searches and writes class records, which hold either a bare reference to a class
 * or its full definition. Reading leaves references to other items as position numbers; resolve
 * turns them into pointers, and the searches, the layout and the output work on those pointers.
 * The code that reads a record and the code that writes it mirror each other in order and must be
 * changed together. The recursive searches here go up through the superclass lists, pass over
 * classes without a definition and share one count of levels, kept in the tool run.
 */
#include "Tools/CommonTools/Shared/ClassDescriptor.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ClassWalker.h"
#include "Tools/CommonTools/Shared/EmitContext.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/ItemIncluder.h"
#include "Tools/CommonTools/Shared/ItemResolver.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"
#include "Tools/CommonTools/Shared/ReferenceList.h"
#include "Tools/CommonTools/Shared/SourceFileItem.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {

// Stored bit ← in-memory bit of flags B.
constexpr int kFlagsBPlaces[8][2] = {{7, 2}, {6, 1}, {5, 3}, {4, 4}, {3, 5}, {2, 7}, {1, 6}, {0, 0}};

// The smallest record of a field (name length, type, offset, flags) and of
// a method (three words), for checking the counts of a damaged record.
constexpr uint32_t kFieldRecordBytes = 13;

// A missing item or name on either side never matches, not even another missing one.
bool sameName(const Item* item, const char* name) {
  return item && item->getName() && name && std::strcmp(item->getName(), name) == 0;
}

// What the searches by name compare: an operation's name, and for a method
// the name of its operation.
const char* operationNameOf(GenericList::Value element) {
  auto* operation = listvalues::fromValue<OperationDescriptor*>(element);
  return operation ? operation->getName() : nullptr;
}
// A method without an operation has no name here and so cannot be found by one.
const char* methodNameOf(GenericList::Value element) {
  auto* method = listvalues::fromValue<MethodDescriptor*>(element);
  return method ? operationNameOf(listvalues::toValue(method->operation)) : nullptr;
}

template <class Visit>
bool anyDefinition(List<ClassDescriptor*>& list, Visit visit) {
  // Classes without a definition are skipped, and the first true answer ends the walk. A visitor
  // that must see all definitions, as when lengths are added up, therefore answers false.
  ListIterator<ClassDescriptor*> each(list);
  while (!each.atEnd())
    if (DefinedClassDescriptor* definition = definitionOf(each.next()))
      if (visit(definition)) return true;
  return false;
}

// A table is the count, one offset word per element, then the elements. Offsets count from the
// count word, so with 2 elements the first offset is 4 + 8 = 12. They are patched in one by one
// because an element's place is known only once those before it are written.
void emitTable(ByteWeb& web, uint32_t count, const auto& emitElement) {
  uint32_t tableStart = web.bytesWritten();
  web.emitWord(count);
  ByteWebPosition table;
  web.reserveBytes(table, 4 * count);
  for (uint32_t i = 1; i <= count; ++i) {
    web.patchWord(table, web.bytesWritten() - tableStart, 4 * (i - 1));
    emitElement(i);
  }
}

// Searches through the superclass lists recurse once per level; a cycle of
// classes in a damaged file ends the tool as a too-deep hierarchy does
// instead of exhausting the stack.
class AncestorLevel {
 public:
  AncestorLevel() { enter(); }
  // Gives back as many levels as this object entered, since a search that climbs in a loop enters
  // several through one object.
  ~AncestorLevel() { depth() -= entered; }
  AncestorLevel(const AncestorLevel&) = delete;
  AncestorLevel& operator=(const AncestorLevel&) = delete;

  // One level further, for a search that goes on up in a loop.
  void enter() {
    ++entered;
    if (++depth() > ClassWalker::kMaximumLevels + 1) fatalError("too many superclass levels");
  }

 private:
  // One count for the whole run, so nested calls add to it even though each has its own
  // AncestorLevel.
  static int& depth() { return toolRun().ancestorLevels; }
  int entered = 0;
};

// The definition of the one class in the list, null when the list holds
// another number of classes or its class has no definition.
DefinedClassDescriptor* soleDefinition(List<ClassDescriptor*>& list) {
  if (list.count() != 1) return nullptr;
  ListIterator<ClassDescriptor*> each(list);
  return definitionOf(each.next());
}
}  // namespace

// Mirrors the bits, so that bit 0 is stored as bit 7: 0x06 becomes 0x60.
uint8_t storedFlagsA(uint8_t flagsA) {
  uint8_t stored = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (flagsA & (1 << bit)) stored |= static_cast<uint8_t>(1 << (7 - bit));
  return stored;
}

// Mirroring twice gives the first value back, so the same function serves for reading.
uint8_t flagsAFromStored(uint8_t stored) { return storedFlagsA(stored); }

// Moves each flag by the table: in-memory bit 2 (0x04) is stored as bit 7 (0x80). Each bit number
// stands once in either column, so no two flags fall together.
uint8_t storedFlagsB(uint8_t flagsB) {
  uint8_t stored = 0;
  for (const auto& place : kFlagsBPlaces)
    if (flagsB & (1 << place[1])) stored |= static_cast<uint8_t>(1 << place[0]);
  return stored;
}

// Reads the same table the other way round, 0x80 back to 0x04, which keeps reading and writing in
// step.
uint8_t flagsBFromStored(uint8_t stored) {
  uint8_t flagsB = 0;
  for (const auto& place : kFlagsBPlaces)
    if (stored & (1 << place[0])) flagsB |= static_cast<uint8_t>(1 << place[1]);
  return flagsB;
}

DefinedClassDescriptor* definitionOf(ClassDescriptor* item) { return item ? item->asDefinedClassDescriptor() : nullptr; }

// ClassDescriptor

ClassDescriptor::ClassDescriptor(PackageDescriptor* package, const char* name) : package(package) { setName(name); }

// Reads what emitReferencePart writes with a source file. Package and source file are only
// position numbers until resolve. The kind word that emit puts in front is not read here, so the
// cursor must already stand behind it.
ClassDescriptor::ClassDescriptor(uint32_t index, RecordCursor& record) : NumberedItem(index) {
  readNameAndNumber(record);
  packagePosition = record.readWord();
  sourceFilePosition = record.readWord();
  uint8_t classFlags = record.readByte();
  importedWeakly = (classFlags & 4) != 0;
  dispatcherHintData = classFlags & 3;
}

const char* ClassDescriptor::packageName() const { return package ? package->getName() : nullptr; }

// Bit 2 is the weak import and bits 0 and 1 are the dispatcher hint: a weakly imported class with
// hint 2 gives 6.
uint8_t ClassDescriptor::classFlagsByte() const {
  return static_cast<uint8_t>((importedWeakly ? 4 : 0) | (dispatcherHintData & 3));
}

void ClassDescriptor::emitReferencePart(const EmitContext& context, ByteWeb& web, bool withSourceFile) {
  NumberedItem::emit(context, web);
  emitReference(web, package);
  if (withSourceFile) emitReference(web, sourceFile);
  web.emitByte(classFlagsByte());
}

// The leading 1 marks a record that holds only the reference; a full definition starts with 2.
void ClassDescriptor::emit(const EmitContext& context, ByteWeb& web) {
  web.emitWord(1);
  emitReferencePart(context, web, true);
}

void ClassDescriptor::resolve(ItemResolver& resolver) {
  package = resolver.resolvePackage(package, packagePosition);
  sourceFile = resolver.resolveSourceFile(sourceFile, sourceFilePosition);
  // From here on the pointers carry the references, and the used-up positions are cleared.
  packagePosition = sourceFilePosition = 0;
}

void ClassDescriptor::include(ItemIncluder& includer) {
  includer.includePackage(package);
  // A class in the defined state that has its definition does not bring in its source file; any
  // other class does.
  if (!(getState() == kDefined && asDefinedClassDescriptor())) includer.includeSourceFile(sourceFile);
}

// DefinedClassDescriptor

DefinedClassDescriptor::DefinedClassDescriptor(PackageDescriptor* package, const char* name)
    : ClassDescriptor(package, name) {}

DefinedClassDescriptor::DefinedClassDescriptor(uint32_t index, RecordCursor& record) : ClassDescriptor(index) {
  read(record);
}

void DefinedClassDescriptor::read(RecordCursor& record) {
  readNameAndNumber(record);
  packagePosition = record.readWord();
  // Unlike in a bare reference, the source file word may be absent here. Reading it when it was
  // not written would shift everything after it.
  if (recordHasSourceFile()) sourceFilePosition = record.readWord();
  uint8_t classFlags = record.readByte();
  importedWeakly = (classFlags & 4) != 0;
  dispatcherHintData = classFlags & 3;
  // The table offsets count from this point, just behind the flags byte, which is where emit takes
  // its recordStart.
  readDefinition(record, record.position());
}

// Takes the parts in the order in which emit writes them. The classes and operations of the lists
// are kept as positions for resolve, while fields and methods become objects at once.
void DefinedClassDescriptor::readDefinition(RecordCursor& record, const uint8_t* recordStart) {
  layoutBasePosition = record.readWord();
  totalFixedLength = record.readWord();
  elementTypePosition = record.readWord();
  ownFixedLength = record.readWord();
  readReferenceList(record, mixesInWith, mixesInWithPositions);
  readReferenceList(record, inheritsFromList, inheritsFromPositions);
  readReferenceList(record, inheritsInterfaceFrom, inheritsInterfaceFromPositions);
  flagsA = flagsAFromStored(record.readByte());
  flagsB = flagsBFromStored(record.readByte());
  readReferenceList(record, operations, operationPositions);
  uint32_t fieldsOffset = record.readWord();
  uint32_t methodsOffset = record.readWord();
  // An offset of 0 means that the class has no such table; emit leaves the reserved word at 0 in
  // that case.
  if (fieldsOffset && !record.isDamaged()) {
    RecordCursor table = record.atOffset(recordStart, fieldsOffset);
    const uint8_t* tableStart = table.position();
    // Each element needs at least its 4-byte offset and its smallest record, 4 + 13 = 17 bytes for
    // a field, which bounds the count that a record of a given size can hold.
    uint32_t count = readCount(table, 4 + kFieldRecordBytes);
    for (uint32_t i = 1; i <= count && !table.isDamaged(); ++i) {
      // The table cursor moves along the offset words only; each field is read through a cursor of
      // its own, placed from the start of the table.
      RecordCursor field = table.atOffset(tableStart, table.readWord());
      fields.append(makeField(i, field));
    }
  }
  if (methodsOffset && !record.isDamaged()) {
    RecordCursor table = record.atOffset(recordStart, methodsOffset);
    const uint8_t* tableStart = table.position();
    uint32_t count = readCount(table, 4 + kMethodRecordBytes);
    for (uint32_t i = 1; i <= count && !table.isDamaged(); ++i) {
      RecordCursor method = table.atOffset(tableStart, table.readWord());
      methods.append(makeMethod(method));
    }
  }
}

// The class owns its field and method objects. The classes and operations in its other lists are
// merely referred to and are not destroyed here.
DefinedClassDescriptor::~DefinedClassDescriptor() {
  destroyElements(fields);
  destroyElements(methods);
}

FieldDescriptor* DefinedClassDescriptor::makeField(uint32_t index, RecordCursor& record) {
  return new FieldDescriptor(this, index, record);
}

MethodDescriptor* DefinedClassDescriptor::makeMethod(RecordCursor& record) { return new MethodDescriptor(record); }

void DefinedClassDescriptor::emit(const EmitContext& context, ByteWeb& web) {
  // A class whose record is not to be a full definition is written as a bare reference, like a
  // plain ClassDescriptor.
  if (recordKind() != 2) {
    ClassDescriptor::emit(context, web);
    return;
  }
  web.emitWord(2);
  emitReferencePart(context, web, context.keepSourceFiles);
  // Taken after the reference part, whose length varies, so that the reader can measure the
  // offsets from the same point.
  uint32_t recordStart = web.bytesWritten();
  emitReference(web, layoutBase);
  web.emitWord(totalFixedLength);
  emitReference(web, extraListElementType);
  web.emitWord(ownFixedLength);
  emitReferenceList(web, mixesInWith);
  emitReferenceList(web, inheritsFromList);
  emitReferenceList(web, inheritsInterfaceFrom);
  web.emitByte(storedFlagsA(flagsA));
  web.emitByte(storedFlagsB(flagsB));
  emitReferenceList(web, operations);
  ByteWebPosition fieldsOffset, methodsOffset;
  // Both words are reserved as zeros because the places of the tables are not known yet, and they
  // stay 0 for a class without fields or methods.
  web.reserveWord(fieldsOffset);
  web.reserveWord(methodsOffset);
  web.alignWord();
  if (fields.count()) {
    // The offset is taken after the alignment, so it names the count word of the table and not the
    // padding before it.
    web.patchWord(fieldsOffset, web.bytesWritten() - recordStart);
    emitTable(web, fields.count(), [&](uint32_t i) { fields.at(i)->emit(context, web); });
    web.alignWord();
  }
  if (methods.count()) {
    web.patchWord(methodsOffset, web.bytesWritten() - recordStart);
    emitTable(web, methods.count(), [&](uint32_t i) { methods.at(i)->emit(web); });
    web.alignWord();
  }
}

void DefinedClassDescriptor::reportUndefinedMembers() {
  for (List<ClassDescriptor*>* list : {&inheritsFromList, &mixesInWith, &inheritsInterfaceFrom}) {
    ListIterator<ClassDescriptor*> each(*list);
    while (!each.atEnd()) reportUndefinedItem(each.next());
  }
  ListIterator<MethodDescriptor*> each(methods);
  while (!each.atEnd()) {
    MethodDescriptor* method = each.next();
    // Only a hand-written method has its implementation checked; methods of other accessor kinds
    // are passed over.
    if (method->accessorKind == kHandWrittenMethod) reportUndefinedItem(method->implementation);
  }
}

void DefinedClassDescriptor::resolve(ItemResolver& resolver) {
  // The package and source file are linked first, then everything that only a definition has,
  // including the references held by each field and method.
  ClassDescriptor::resolve(resolver);
  layoutBase = resolver.resolveClass(layoutBase, layoutBasePosition);
  extraListElementType = resolver.resolveType(extraListElementType, elementTypePosition);
  layoutBasePosition = elementTypePosition = 0;
  auto resolveClass = [&](ClassDescriptor* item, uint32_t at) { return resolver.resolveClass(item, at); };
  resolveReferenceList(mixesInWith, mixesInWithPositions, resolveClass);
  resolveReferenceList(inheritsFromList, inheritsFromPositions, resolveClass);
  resolveReferenceList(inheritsInterfaceFrom, inheritsInterfaceFromPositions, resolveClass);
  resolveReferenceList(operations, operationPositions,
                       [&](OperationDescriptor* item, uint32_t at) { return resolver.resolveOperation(item, at); });
  ListIterator<FieldDescriptor*> eachField(fields);
  while (!eachField.atEnd()) eachField.next()->resolve(resolver);
  ListIterator<MethodDescriptor*> eachMethod(methods);
  while (!eachMethod.atEnd()) eachMethod.next()->resolve(resolver, this);
  // The methods now name other operations.
  methodNames.discard();
}

void DefinedClassDescriptor::afterResolve() { numberMembers(); }

// Fields and methods are numbered separately, each from 1 in list order. After a member is added
// or moved the numbers hold again only once this has run.
void DefinedClassDescriptor::numberMembers() {
  uint32_t index = 0;
  ListIterator<FieldDescriptor*> eachField(fields);
  while (!eachField.atEnd()) eachField.next()->setIndex(++index);
  index = 0;
  ListIterator<MethodDescriptor*> eachMethod(methods);
  while (!eachMethod.atEnd()) eachMethod.next()->setIndex(++index);
}

void DefinedClassDescriptor::include(ItemIncluder& includer) {
  ClassDescriptor::include(includer);
  // Without the defined state only the items of the reference part are brought in, and the lists
  // and members are left out.
  if (getState() != kDefined) return;
  includer.includeClass(layoutBase);
  includer.includeType(extraListElementType);
  for (List<ClassDescriptor*>* list : {&mixesInWith, &inheritsFromList, &inheritsInterfaceFrom}) {
    ListIterator<ClassDescriptor*> each(*list);
    while (!each.atEnd()) includer.includeClass(each.next());
  }
  ListIterator<OperationDescriptor*> eachOperation(operations);
  while (!eachOperation.atEnd()) includer.includeOperation(eachOperation.next());
  ListIterator<FieldDescriptor*> eachField(fields);
  while (!eachField.atEnd()) eachField.next()->include(includer);
  ListIterator<MethodDescriptor*> eachMethod(methods);
  while (!eachMethod.atEnd()) eachMethod.next()->include(includer);
}

// Whether the class or an ancestor is the one sought: inherits-from lists
// first, then (unless only those count) mixes-in-with and
// inherits-interface-from lists, the first true answer ending the search.
template <class IsSought>
bool inheritsFromAny(DefinedClassDescriptor* item, IsSought isSought, bool inheritsFromOnly) {
  AncestorLevel level;
  // The class itself is tested before its ancestors, so a class counts as inheriting from itself.
  if (isSought(item)) return true;
  auto inherits = [&](DefinedClassDescriptor* definition) {
    return inheritsFromAny(definition, isSought, inheritsFromOnly);
  };
  if (anyDefinition(item->inheritsFromList, inherits)) return true;
  // Asked for inherits-from alone, the search leaves out the other two lists at each level, as the
  // flag is handed on with every call.
  if (inheritsFromOnly) return false;
  return anyDefinition(item->mixesInWith, inherits) || anyDefinition(item->inheritsInterfaceFrom, inherits);
}

bool DefinedClassDescriptor::inheritsFrom(const char* className, bool inheritsFromOnly) {
  return inheritsFromAny(this, [&](DefinedClassDescriptor* each) { return sameName(each, className); },
                         inheritsFromOnly);
}

// Compares the objects and not their names, so two descriptors of the same name count as different
// classes.
bool DefinedClassDescriptor::inheritsFrom(ClassDescriptor* other, bool inheritsFromOnly) {
  return inheritsFromAny(this, [&](DefinedClassDescriptor* each) { return each == other; }, inheritsFromOnly);
}

void DefinedClassDescriptor::computeTracksMemoryManagerMoves() {
  // Looks through all three superclass lists; a class that itself has this name counts too.
  tracksMemoryManagerMoves = inheritsFrom("TracksMemoryManagerMoves", false);
}

OperationDescriptor* DefinedClassDescriptor::findMethod(const char* operationName, bool declared, bool searchMethods,
                                                        DefinedClassDescriptor** owner) {
  // Hashed once for every class the search visits.
  HashedName key(operationName ? operationName : "");
  // The key is made from an empty text for a null name, so that building it is harmless, and the
  // search then ends here.
  if (!operationName) return nullptr;
  if (declared)
    if (OperationDescriptor* found = findDeclared(key, owner)) return found;
  if (searchMethods)
    if (OperationDescriptor* found = findInMethods(key, owner)) return found;
  // The search through everything runs only when neither flag was given. With a flag set, a failed
  // search ends in null, and the owner is left as the caller had it.
  if (declared || searchMethods) return nullptr;
  return findAnywhere(key, owner);
}

OperationDescriptor* DefinedClassDescriptor::ownOperation(const HashedName& operationName) {
  return listvalues::fromValue<OperationDescriptor*>(
      operationNames.find(operations.generic(), operationNameOf, operationName));
}

// A class whose only ancestor is the one class it inherits from (the
// common case) hands the search on to it in the loop, not by a call; the
// order of the search and the levels counted are those of the calls.
OperationDescriptor* DefinedClassDescriptor::findDeclared(const HashedName& operationName,
                                                          DefinedClassDescriptor** owner) {
  // Counts one level for this call; the loop below adds one for each class it climbs to.
  AncestorLevel level;
  for (DefinedClassDescriptor* item = this;;) {
    if (OperationDescriptor* operation = item->ownOperation(operationName)) {
      // The first operation of that name decides the search. If it is only a reference without a
      // definition, the tool ends instead of looking further up.
      if (!operation->asDefinedOperationDescriptor())
        fatalError("Fully defined operation %s not found", operationName.name);
      if (owner) *owner = item;
      return operation;
    }
    if (item->mixesInWith.count() == 0 && item->inheritsInterfaceFrom.count() == 0 &&
        item->inheritsFromList.count() == 1) {
      item = soleDefinition(item->inheritsFromList);
      // A sole superclass without a definition ends the search, just as anyDefinition would skip
      // it and find nothing.
      if (!item) return nullptr;
      level.enter();
      continue;
    }
    OperationDescriptor* found = nullptr;
    auto search = [&](DefinedClassDescriptor* definition) {
      found = definition->findDeclared(operationName, owner);
      return found != nullptr;
    };
    // The order decides which operation wins when several ancestors declare the name:
    // mixes-in-with first, then inherits-from, then inherits-interface-from.
    if (anyDefinition(item->mixesInWith, search) || anyDefinition(item->inheritsFromList, search) ||
        anyDefinition(item->inheritsInterfaceFrom, search))
      return found;
    return nullptr;
  }
}

OperationDescriptor* DefinedClassDescriptor::ownMethod(const HashedName& operationName) {
  auto* method =
      listvalues::fromValue<MethodDescriptor*>(methodNames.find(methods.generic(), methodNameOf, operationName));
  // Methods are looked up by the name of their operation, and the answer is that operation, not
  // the method.
  return method ? method->operation : nullptr;
}

// One class inherited from is searched in the loop, as in findDeclared.
OperationDescriptor* DefinedClassDescriptor::findInMethods(const HashedName& operationName,
                                                           DefinedClassDescriptor** owner) {
  AncestorLevel level;
  for (DefinedClassDescriptor* item = this;;) {
    if (OperationDescriptor* operation = item->ownMethod(operationName)) {
      if (!operation->asDefinedOperationDescriptor())
        fatalError("Fully defined method %s not found", operationName.name);
      if (owner) *owner = item;
      return operation;
    }
    // Only the inherits-from list counts for this search, so unlike in findDeclared the loop may
    // go on even when the class has mixins or interfaces.
    if (item->inheritsFromList.count() == 1) {
      item = soleDefinition(item->inheritsFromList);
      if (!item) return nullptr;
      level.enter();
      continue;
    }
    OperationDescriptor* found = nullptr;
    // The answer of anyDefinition can be ignored, because found stays null unless one of the
    // classes had the method.
    anyDefinition(item->inheritsFromList, [&](DefinedClassDescriptor* definition) {
      found = definition->findInMethods(operationName, owner);
      return found != nullptr;
    });
    return found;
  }
}

OperationDescriptor* DefinedClassDescriptor::findAnywhere(const HashedName& operationName,
                                                          DefinedClassDescriptor** owner) {
  AncestorLevel level;
  // Unlike the two searches above, this one also accepts an operation that has no definition.
  if (OperationDescriptor* operation = ownMethod(operationName)) {
    if (owner) *owner = this;
    return operation;
  }
  OperationDescriptor* found = nullptr;
  auto search = [&](DefinedClassDescriptor* definition) {
    found = definition->findAnywhere(operationName, owner);
    return found != nullptr;
  };
  // Inherits-from goes before mixes-in-with here, the reverse of findDeclared, and interfaces are
  // not searched.
  if (anyDefinition(inheritsFromList, search) || anyDefinition(mixesInWith, search)) return found;
  return nullptr;
}

void DefinedClassDescriptor::findExtraClasses(DefinedClassDescriptor** usesExtraListClass,
                                              DefinedClassDescriptor** usesExtraClass) {
  *usesExtraListClass = nullptr;
  *usesExtraClass = nullptr;
  ClassWalker walker(true);
  for (walker.init(this); DefinedClassDescriptor* each = walker.currentClass(); walker.next()) {
    // Each match overwrites the one before, so the last matching class of the walk is the answer,
    // and null remains when there is none. One class may be the answer to both questions.
    if (each->flagsA & kUsesExtraList) *usesExtraListClass = each;
    if (each->flagsB & (kUsesExtra | kUsesSharedExtra)) *usesExtraClass = each;
  }
}

// Reads the flags, layout base and total length of the superclasses, so their layout must be
// computed before this one.
void DefinedClassDescriptor::computeLayout() {
  bool inheritedFlexible =
      anyDefinition(inheritsFromList, [](DefinedClassDescriptor* d) { return (d->flagsA & kFlexibleLayout) != 0; });
  bool inheritsFlexibly = (flagsB & kInheritsFlexibly) != 0;
  // A root starts a layout of its own: it has no superclass, inherits flexibly, or has a
  // superclass that is itself flexible. Nothing inherited then counts towards its fixed length.
  bool root = inheritsFlexibly || inheritsFromList.count() == 0 || inheritedFlexible;
  DefinedClassDescriptor* first = definitionOf(inheritsFromList.at(1));
  // Otherwise the class shares the layout base of its first superclass, which may itself have
  // taken it from further up.
  layoutBase = root || !first ? this : first->layoutBase;
  uint32_t inherited = 0;
  if (!root)
    anyDefinition(inheritsFromList, [&](DefinedClassDescriptor* d) {
      inherited += d->totalFixedLength;
      return false;
    });
  // With superclasses of 12 and 8 and 4 of its own the total is 24; as a root the same class has
  // 4.
  totalFixedLength = inherited + ownFixedLength;
  // The flag is set or cleared afresh each time, so an older value does not survive a new
  // computation. Only a mixin can become flexible.
  if (isMixin() && (inheritsFlexibly || inheritedFlexible))
    flagsA |= kFlexibleLayout;
  else
    flagsA &= static_cast<uint8_t>(~kFlexibleLayout);
}

// Adds the own lengths of all defined inherits-from ancestors and does not stop at a layout root,
// which totalFixedLength does. With 4 here and 8 in a superclass the answer is 12 even if this
// class is a root. An ancestor reached by two paths is counted twice.
uint32_t DefinedClassDescriptor::fixedFieldsLength() {
  AncestorLevel level;
  uint32_t length = ownFixedLength;
  anyDefinition(inheritsFromList, [&](DefinedClassDescriptor* d) {
    length += d->fixedFieldsLength();
    return false;
  });
  return length;
}
