// The compiled definition file: bytes written by hand, the writer and the
// reader, absorbing into a segment, and damaged input.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/FunctionRecord.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/MulticodeFile.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/PatchDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/SegmentFiles.h"
#include "Tools/CommonTools/Shared/SourceFileItem.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"
#include "Tools/CommonTools/Shared/WebBytes.h"

namespace {


// Four parts make up the sixteen bytes: the version word, a section count and one tag in two bytes
// each, one offset word, and the four bytes of section 1. The offset 8 counts from the byte after
// the version, so that section begins at file position 4 + 8 = 12.
TEST(MulticodeWriter, AnEmptySegmentIsSixteenBytes) {
  Segment segment;
  EXPECT_EQ(Write(segment), (Bytes{0, 0, 0, 0x7A, 0, 1, 0, 1, 0, 0, 0, 8, 1, 0x74, 1, 0x74}));
}

// Written by hand so that the writer and the reader are each held to the layout itself and not
// merely to one another. Add 4 to a stored offset to get an index into this array: the class
// record's 52 is index 56. Two tests further down change one byte by index, so adding or removing
// a byte here moves their targets as well.
const Bytes kPackageAndClassReference = {
    0, 0, 0, 0x7A,                          // version 122
    0, 3, 0, 1, 0, 12, 0, 13,               // three sections: tags 1, 12, 13
    0, 0, 0, 20, 0, 0, 0, 24, 0, 0, 0, 44,  // their offsets from the byte after the version
    1, 0x74, 1, 0x74,                       // 372, 372
    0, 0, 0, 1, 0, 0, 0, 32,                // one package, its record at 32
    0, 0, 0, 1, 'P', 0, 0, 0, 0, 0,         // "P", flags 0, no entries
    0, 0,                                   // padding
    0, 0, 0, 1, 0, 0, 0, 52,                // one class, its record at 52
    0, 0, 0, 1, 0, 0, 0, 1, 'A',            // kind 1, "A"
    0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,  // number 0, package 1, no source file, class flags 0
};

// A plain ClassDescriptor, as opposed to a DefinedClassDescriptor, is written as kind 1. The size
// is checked before the contents because a wrong length is easier to read in a failure report than
// two differing byte lists.
TEST(MulticodeWriter, APackageAndAClassKnownByReference) {
  Segment segment;
  PackageDescriptor* package = AddPackage(segment, "P");
  AddClass(segment, new ClassDescriptor(package, "A"));
  Bytes bytes = Write(segment);
  EXPECT_EQ(bytes.size(), 78u);
  EXPECT_EQ(bytes, kPackageAndClassReference);
}

// The count and n tags take 2 + 2n bytes, a multiple of four only when n is odd. With two tags the
// header ends at 4 + 2 + 4 = 10, so two zero bytes bring the offset table to 12. The table then
// takes 8 bytes and the first section lies at 20, stored as 16.
TEST(MulticodeWriter, AnEvenNumberOfSectionsPadsTheTags) {
  Segment segment;
  AddPackage(segment, "P");
  EXPECT_EQ(Write(segment), (Bytes{0, 0, 0, 0x7A, 0, 2, 0, 1, 0, 12, 0, 0,  // two tags, two bytes of padding
                                   0, 0, 0, 16, 0, 0, 0, 20, 1, 0x74, 1, 0x74, 0, 0, 0, 1, 0, 0, 0, 28,
                                   0, 0, 0, 1, 'P', 0, 0, 0, 0, 0}));
}

// Starts from the bytes and not from a written segment, so a mistake shared by writer and reader
// cannot hide here.
TEST(MulticodeReader, ReadsTheHandWrittenFile) {
  Segment segment;
  segment.keepSourceFiles = true;  // no source-file item for the file read
  Absorb(segment, kPackageAndClassReference);
  ASSERT_EQ(segment.packages.count(), 1u);
  ASSERT_EQ(segment.classes.count(), 1u);
  ClassDescriptor* a = segment.classes.at(1);
  EXPECT_STREQ(a->getName(), "A");
  EXPECT_EQ(a->package, segment.packages.at(1));
  // Kind 1 in the record must give a class that is known but has no definition; the cast answers
  // null for it.
  EXPECT_EQ(a->asDefinedClassDescriptor(), nullptr);
  EXPECT_EQ(segment.packageNamed("P")->classDictionary.lookup("A"), a);
  // Written again it is the same file, and the segment is as it was.
  EXPECT_EQ(Write(segment), kPackageAndClassReference);
  // Checked after the writing: producing a file must not add or drop classes in the segment it is
  // produced from.
  EXPECT_EQ(segment.classes.count(), 1u);
}

// A segment with one item of every kind and references between them.
struct RichSegment {
  // The segment comes first, and the pointers after it name items that the constructor puts into
  // it. Tests use them to reach an item without looking it up by name.
  Segment segment;
  PackageDescriptor* package;
  DefinedClassDescriptor* object;
  DefinedClassDescriptor* a;
  ClassDescriptor* b;
  DefinedTypeDescriptor* boolean;
  ReferenceTypeDescriptor* bType;
  DefinedOperationDescriptor* draw;
  OperationDescriptor* size;
  DefinedIndexicalDescriptor* message;
  IndexicalDescriptor* scheduler;
  InterfaceDescriptor* interface;
  DefinedObjectDescriptor* o;
  ObjectDescriptor* o2;
  PatchDescriptor* patch;

  // The order of construction follows the references: an item is made before another one points to
  // it. Names, numbers and flags set here are repeated as literals in ExpectSameContents, so a
  // change in one place needs the same change in the other.
  RichSegment() {
    package = AddPackage(segment, "P");
    object = AddClass(segment, new DefinedClassDescriptor(package, "Object"));
    object->setNumber(1);
    a = AddClass(segment, new DefinedClassDescriptor(package, "A"));
    a->setNumber(2);
    // B stays a plain reference, yet carries a number, a dispatcher hint and the weak-import mark.
    // These must survive in the shorter record of a class that has no definition.
    b = AddClass(segment, new ClassDescriptor(package, "B"));
    b->setNumber(9);
    b->dispatcherHintData = 2;
    b->importedWeakly = true;
    boolean = new DefinedTypeDescriptor(package, "Boolean", kBooleanType);
    bType = new ReferenceTypeDescriptor(package, b);
    // Both elements are cast to the base pointer because a braced list in a range-for needs one
    // common element type. Types are put in the list and registered by separate calls, while
    // addNewOperation below does both for an operation.
    for (TypeDescriptor* t : {static_cast<TypeDescriptor*>(boolean), static_cast<TypeDescriptor*>(bType)}) {
      segment.types.append(t);
      segment.addType(t);
    }
    draw = new DefinedOperationDescriptor(package, kOperation, "Draw");
    draw->setNumber(3);
    draw->resultType = boolean;
    draw->definitionFlags = kMayFail;
    draw->flags = kSharedName;
    draw->parameters.append(new ParameterDescriptor("x", boolean, true));
    // A class operation, numbered 2 beside Draw's 3. The two kinds keep separate maximum numbers,
    // and the differing values let the later check tell them apart.
    size = new OperationDescriptor(package, kClassOperation, "Size");
    size->setNumber(2);
    segment.addNewOperation(draw);
    segment.addNewOperation(size);
    a->inheritsFromList.append(object);
    a->operations.append(draw);
    a->fields.append(new FieldDescriptor(a, "on", boolean, false));
    a->fields.append(new FieldDescriptor(a, "other", bType, true));
    // Lists count from 1, so at(2) is the field "other". Its 32 bits are 4 bytes, half of the
    // fixed length of 8 and the same place as the 4 given to o's reference further down.
    a->fields.at(2)->bitOffset = 32;
    a->ownFixedLength = 8;
    // The flags are added with |= because the class already has bits of its own:
    // ExpectSameContents also expects kClassFlagA0 and kClassFlagA1, which are not set by hand
    // here.
    a->flagsA |= kAbstract | kUsesExtraList;
    a->flagsB |= kSharesMembers | kUsesExtra;
    a->extraListElementType = boolean;
    // The superclass is laid out before the class that inherits from it. Afterwards a's layout
    // base is expected to be object, although nothing here assigns it directly.
    object->computeLayout();
    a->computeLayout();
    // The text ends with a zero unit that does not count towards its length: "Hi" is expected back
    // with textLength() 2. The single 1 at index 3 of the data makes a changed byte order visible.
    const uint16_t text[] = {'H', 'i', 0};
    const uint8_t data[8] = {0, 0, 0, 1, 0, 0, 0, 0};
    o = new DefinedObjectDescriptor(package, a, "o", text, data, 8, false);
    // The numbers 9000 and 9001 are the lowest and highest object numbers of this segment, which
    // the check after reading compares with its minimum and maximum.
    o->setNumber(9000);
    o2 = new ObjectDescriptor(package, b, "o2");
    o2->setNumber(9001);
    // A weak reference from a defined object to one known only by reference, so the target has to
    // be resolved to an item that has no contents in the file.
    o->references.append(new ObjectReference(4, ItemReference{kObjectTarget, o2}, true));
    // The object's method list is held by pointer, unlike the class's, and must be given a list
    // before anything can be appended.
    o->methods = new List<MethodDescriptor*>;
    o->methods->append(new MethodDescriptor(draw));
    // One cast is enough here, since o2 already has the base type.
    for (ObjectDescriptor* each : {static_cast<ObjectDescriptor*>(o), o2}) {
      segment.objects.append(each);
      segment.addObject(each);
    }
    // The two methods of A cover both forms: Draw is implemented by an object, while Size has no
    // implementation object and names an accessor kind and the field it reads.
    auto* method = new MethodDescriptor(draw);
    method->implementation = o;
    a->methods.append(method);
    auto* getter = new MethodDescriptor(size);
    getter->accessorKind = kFieldGetter;
    getter->field = a->fields.at(2);
    a->methods.append(getter);
    // The last argument makes the indexical read-only, and its value is a class, so the target
    // kind has to travel with the item. For iScheduler the two flags are the other way round, not
    // read-only but weak, and the number 8 is given to the constructor.
    message = new DefinedIndexicalDescriptor(package, "iMessage", bType, true);
    message->setNumber(7);
    message->value = ItemReference{kClassTarget, a};
    scheduler = new IndexicalDescriptor(package, "iScheduler", boolean, false, true, 8);
    for (IndexicalDescriptor* each : {static_cast<IndexicalDescriptor*>(message), scheduler}) {
      segment.indexicals.append(each);
      segment.addIndexical(each);
    }
    interface = new InterfaceDescriptor("Drawing", "drawing things");
    interface->classes.append(a);
    // An empty place between two classes. It must be kept, because dropping it would move B from
    // position 3 to position 2.
    interface->classes.append(nullptr);
    interface->classes.append(b);
    interface->indexicals.append(message);
    interface->operations.append(draw);
    interface->classOperations.append(size);
    segment.appendInterface(interface);
    // Ties the interface to the package together with its message indexical; the package later
    // finds this entry under the interface's name.
    segment.addPackageEntry(new PackageEntry(package, kDefinesInterface, interface, message));
    patch = new PatchDescriptor(package, "A_Draw");
    patch->patchKind = kPatchReplaces;
    patch->patchedClass = a;
    patch->patchedOperation = draw;
    segment.addNewPatch(patch);
    auto* function = new FunctionRecord("A_Draw", 1, "A_Draw");
    segment.functions.append(function);
    segment.addFunction(function);
  }
};

// Items are looked up by name in the package's dictionaries, and links between them are then
// compared as pointers. That shows more than equal names: a link must lead to the very item the
// segment holds. The ASSERT checks leave just this function when they fail, so the calling test
// goes on; those on pointers stand before the pointer is used.
void ExpectSameContents(Segment& read) {
  PackageDescriptor* package = read.packageNamed("P");
  ASSERT_NE(package, nullptr);
  auto* a = package->classDictionary.lookup("A")->asDefinedClassDescriptor();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getNumber(), 2u);
  EXPECT_EQ(a->flagsA, kClassFlagA0 | kClassFlagA1 | kAbstract | kUsesExtraList);
  EXPECT_EQ(a->flagsB, kSharesMembers | kUsesExtra);
  EXPECT_EQ(a->ownFixedLength, 8u);
  ClassDescriptor* object = package->classDictionary.lookup("Object");
  EXPECT_EQ(a->layoutBase, object);
  EXPECT_EQ(a->inheritsFromList.at(1), object);
  TypeDescriptor* boolean = package->typeDictionary.lookup("Boolean");
  ASSERT_NE(boolean, nullptr);
  EXPECT_EQ(boolean->kind(), kBooleanType);
  EXPECT_EQ(a->extraListElementType, boolean);
  ASSERT_EQ(a->fields.count(), 2u);
  EXPECT_STREQ(a->fields.at(2)->getName(), "other");
  EXPECT_TRUE(a->fields.at(2)->weak);
  EXPECT_EQ(a->fields.at(2)->bitOffset, 32u);
  ClassDescriptor* b = package->classDictionary.lookup("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->asDefinedClassDescriptor(), nullptr);
  EXPECT_EQ(b->dispatcherHintData, 2u);
  EXPECT_TRUE(b->importedWeakly);
  // The reference type was made without a name, so it is reached through the field that uses it
  // and recognised by the class it refers to.
  EXPECT_EQ(static_cast<ReferenceTypeDescriptor*>(a->fields.at(2)->type)->referencedClass, b);
  auto* draw = package->operationDictionary.lookup("Draw")->asDefinedOperationDescriptor();
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw->getNumber(), 3u);
  EXPECT_EQ(draw->flags, kSharedName);
  EXPECT_EQ(draw->definitionFlags, kMayFail);
  EXPECT_EQ(draw->resultType, boolean);
  ASSERT_EQ(draw->parameters.count(), 1u);
  EXPECT_TRUE(draw->parameters.at(1)->var);
  EXPECT_EQ(a->operations.at(1), draw);
  OperationDescriptor* size = package->operationDictionary.lookup("Size");
  EXPECT_EQ(size->operationKind, kClassOperation);
  // Size and Draw are counted apart: the class operation gives 2 and the ordinary operation 3. One
  // shared counter would give 3 for both.
  EXPECT_EQ(read.maxClassOperationNumber, 2u);
  EXPECT_EQ(read.maxOperationNumber, 3u);
  ASSERT_EQ(a->methods.count(), 2u);
  auto* o = package->objectDictionary.lookup("o")->asDefinedObjectDescriptor();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(a->methods.at(1)->implementation, o);
  EXPECT_EQ(a->methods.at(2)->accessorKind, kFieldGetter);
  EXPECT_EQ(a->methods.at(2)->field, a->fields.at(2));
  EXPECT_EQ(o->objectClass, a);
  EXPECT_EQ(o->textLength(), 2u);
  EXPECT_EQ(o->text[1], 'i');
  EXPECT_EQ(o->dataLength, 8u);
  EXPECT_EQ(o->data[3], 1);
  // Neither flag was set by hand on the object in RichSegment; both are expected on it after the
  // reading.
  EXPECT_EQ(o->objectFlags, kObjectSharesMembers | kDataIsBigEndian);
  ASSERT_EQ(o->references.count(), 1u);
  ObjectDescriptor* o2 = package->objectDictionary.lookup("o2");
  EXPECT_EQ(o->references.at(1)->target.item, o2);
  EXPECT_TRUE(o->references.at(1)->weak);
  ASSERT_NE(o->methods, nullptr);
  EXPECT_EQ(o->methods->at(1)->operation, draw);
  // Both limits come from the objects read, o with 9000 and o2 with 9001, so the reference without
  // a definition counts too.
  EXPECT_EQ(read.minObjectNumber, 9000u);
  EXPECT_EQ(read.maxObjectNumber, 9001u);
  auto* message = package->indexicalDictionary.lookup("iMessage")->asDefinedIndexicalDescriptor();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->flags, kIndexicalReadOnly);
  EXPECT_EQ(message->value.kind, kClassTarget);
  EXPECT_EQ(message->value.item, a);
  IndexicalDescriptor* scheduler = package->indexicalDictionary.lookup("iScheduler");
  EXPECT_EQ(scheduler->flags, kIndexicalWeak);
  EXPECT_EQ(scheduler->getNumber(), 8u);
  InterfaceDescriptor* interface = read.interfaceDictionary.lookup("Drawing");
  ASSERT_NE(interface, nullptr);
  EXPECT_STREQ(interface->messageText, "drawing things");
  ASSERT_EQ(interface->classes.count(), 3u);
  EXPECT_EQ(interface->classes.at(1), a);
  // The gap is read back as a null in its own place, and B keeps position 3.
  EXPECT_EQ(interface->classes.at(2), nullptr);
  EXPECT_EQ(interface->classes.at(3), b);
  EXPECT_EQ(interface->classOperations.at(1), size);
  ASSERT_EQ(package->entries.count(), 1u);
  PackageEntry* entry = package->entries.at(1);
  EXPECT_EQ(entry->interface, interface);
  EXPECT_EQ(entry->messageIndexical, message);
  // The package's interface dictionary gives the entry, not the interface itself, which the
  // segment's own dictionary gives.
  EXPECT_EQ(package->interfaceDictionary.lookup("Drawing"), entry);
  PatchDescriptor* patch = package->patchDictionary.lookup("A_Draw");
  ASSERT_NE(patch, nullptr);
  EXPECT_EQ(patch->patchKind, kPatchReplaces);
  EXPECT_EQ(patch->patchedClass, a);
  EXPECT_EQ(patch->patchedOperation, draw);
  ASSERT_EQ(read.functions.count(), 1u);
  EXPECT_STREQ(read.functions.at(1)->getName(), "A_Draw");
  // The parts are a plain array counted from 0, unlike the lists above, whose first item is at(1).
  EXPECT_STREQ(read.functions.at(1)->parts[0].name, "A_Draw");
}

// Runs two generations: the rich segment is written and absorbed, then the result is written and
// absorbed once more. Byte equality is asked between the second and third writing only; the first
// is compared by contents.
TEST(MulticodeFile, WrittenReadBackAndAbsorbedGivesTheSameItems) {
  RichSegment rich;
  Bytes first = Write(rich.segment);
  Segment read;
  Absorb(read, first);
  ExpectSameContents(read);
  // The absorbed file is named as the source of its definitions.
  ASSERT_EQ(read.sourceFiles.count(), 1u);
  EXPECT_EQ(read.packageNamed("P")->classDictionary.lookup("A")->sourceFile, read.sourceFiles.at(1));
  // From then on writing and reading is a fixed point.
  Bytes second = Write(read);
  Segment again;
  Absorb(again, second);
  ExpectSameContents(again);
  EXPECT_EQ(Write(again), second);
}

// The same segment is written twice, with the setting off and on. Operations, objects and
// indexicals lose their definitions, while classes keep theirs, and the file becomes shorter.
TEST(MulticodeWriter, DefinitionsAndReferencesOnly) {
  RichSegment rich;
  Bytes normal = Write(rich.segment);
  // The setting belongs to the current run and not to the segment, so it is put back straight
  // after the one writing it is meant for. Left on, it would affect whatever is written next.
  toolRun().referencesOnly = true;
  Bytes references = Write(rich.segment);
  toolRun().referencesOnly = false;
  Segment read;
  Absorb(read, references);
  PackageDescriptor* package = read.packageNamed("P");
  EXPECT_EQ(package->operationDictionary.lookup("Draw")->asDefinedOperationDescriptor(), nullptr);
  EXPECT_EQ(package->objectDictionary.lookup("o")->asDefinedObjectDescriptor(), nullptr);
  EXPECT_EQ(package->indexicalDictionary.lookup("iMessage")->asDefinedIndexicalDescriptor(), nullptr);
  EXPECT_NE(package->classDictionary.lookup("A")->asDefinedClassDescriptor(), nullptr) << "classes stay definitions";
  EXPECT_LT(references.size(), normal.size());
}

// Neither the package Q nor the class Outside belongs to the segment, yet A inherits from Outside.
// The file must hold both for the superclass to be resolved, so the writer takes them in for the
// duration of the writing and then removes them.
TEST(MulticodeWriter, MissingItemsAreWrittenAsReferencesAndTakenOutAgain) {
  Segment segment;
  PackageDescriptor* package = AddPackage(segment, "P");
  PackageDescriptor elsewhere("Q");
  ClassDescriptor outside(&elsewhere, "Outside");
  DefinedClassDescriptor* a = AddClass(segment, new DefinedClassDescriptor(package, "A"));
  a->inheritsFromList.append(&outside);
  Bytes bytes = Write(segment);
  EXPECT_EQ(segment.classes.count(), 1u);
  EXPECT_EQ(segment.packages.count(), 1u);
  EXPECT_EQ(segment.packageNamed("Q"), nullptr);
  // Index 0 and kNotIncluded are the state of an item that is in no segment. Had an index stayed
  // behind, a later writing could take it for a valid position.
  EXPECT_EQ(outside.getIndex(), 0u);
  EXPECT_EQ(outside.getState(), kNotIncluded);
  Segment read;
  Absorb(read, bytes);
  ClassDescriptor* readOutside = read.packageNamed("Q")->classDictionary.lookup("Outside");
  ASSERT_NE(readOutside, nullptr);
  EXPECT_EQ(readOutside->asDefinedClassDescriptor(), nullptr);
  EXPECT_EQ(read.packageNamed("P")->classDictionary.lookup("A")->asDefinedClassDescriptor()->inheritsFromList.at(1),
            readOutside);
}

// Here the item outside the segment has a counterpart inside with the same package and name, so no
// further class record is wanted: the link has to be turned into the position of the real Base.
TEST(MulticodeWriter, AStandInForAnItemOfTheSegmentTakesItsIndexAtEveryWriting) {
  // The class's superclass is a separate item named like a class of the
  // segment: written as a reference to that class, wherever it stands.
  Segment segment;
  PackageDescriptor* package = AddPackage(segment, "P");
  ClassDescriptor standIn(package, "Base");
  AddClass(segment, new DefinedClassDescriptor(package, "A"))->inheritsFromList.append(&standIn);
  AddClass(segment, new DefinedClassDescriptor(package, "Base"));
  // Writes the segment, reads it back and returns the superclass's name. The name is copied into a
  // string because the segment it was read from ends with the call.
  auto superclassName = [&] {
    Segment read;
    Absorb(read, Write(segment));
    auto* a = read.packageNamed("P")->classDictionary.lookup("A")->asDefinedClassDescriptor();
    return std::string(a->inheritsFromList.at(1)->displayName());
  };
  EXPECT_EQ(superclassName(), "Base");
  // Another class before Base moves it to a new position.
  Segment reordered;
  // In the first segment the order is A, Base, so Base is at 2; here it is Z, A, Base, so Base is
  // at 3 and A at 2. An index of 2 remembered from the first writing would make A its own
  // superclass.
  PackageDescriptor* p = AddPackage(reordered, "P");
  AddClass(reordered, new DefinedClassDescriptor(p, "Z"));
  AddClass(reordered, new DefinedClassDescriptor(p, "A"))->inheritsFromList.append(&standIn);
  AddClass(reordered, new DefinedClassDescriptor(p, "Base"));
  Write(segment);
  EXPECT_EQ(standIn.getState(), kNotIncluded);
  Segment read;
  Absorb(read, Write(reordered));
  auto* a = read.packageNamed("P")->classDictionary.lookup("A")->asDefinedClassDescriptor();
  EXPECT_STREQ(a->inheritsFromList.at(1)->getName(), "Base");
}

// The segment holds one definition, so the difference is exactly one four-byte word.
TEST(MulticodeWriter, KeepSourceFilesWritesTheSourceWordOfDefinitions) {
  Segment segment;
  PackageDescriptor* package = AddPackage(segment, "P");
  AddClass(segment, new DefinedClassDescriptor(package, "A"));
  Bytes without = Write(segment);
  segment.keepSourceFiles = true;
  Bytes with = Write(segment);
  EXPECT_EQ(with.size(), without.size() + 4);
}

// The order matters: the file that merely refers to A is absorbed first, so User already points to
// the reference when the definition arrives and takes over.
TEST(SegmentAbsorb, ADefinitionReplacesAnEarlierReference) {
  Segment first;
  PackageDescriptor* p1 = AddPackage(first, "P");
  ClassDescriptor* reference = AddClass(first, new ClassDescriptor(p1, "A"));
  reference->setNumber(4);
  DefinedClassDescriptor* user = AddClass(first, new DefinedClassDescriptor(p1, "User"));
  user->inheritsFromList.append(reference);
  Segment second;
  PackageDescriptor* p2 = AddPackage(second, "P");
  AddClass(second, new DefinedClassDescriptor(p2, "A"));
  // Both files are written before the target segment exists; what it holds afterwards comes from
  // the bytes alone.
  Bytes referring = Write(first), defining = Write(second);

  Segment segment;
  Absorb(segment, referring);
  Absorb(segment, defining);
  PackageDescriptor* package = segment.packageNamed("P");
  EXPECT_EQ(segment.packages.count(), 1u);
  ClassDescriptor* a = package->classDictionary.lookup("A");
  ASSERT_NE(a->asDefinedClassDescriptor(), nullptr);
  // The defining file gave A no number, so the 4 can come only from the reference that was
  // replaced.
  EXPECT_EQ(a->getNumber(), 4u) << "the reference's number passes to the definition";
  EXPECT_TRUE(a->isBorrowed());
  ASSERT_EQ(segment.classes.count(), 2u);
  // A stood first and User second in the referring file. The reference leaves its place and the
  // definition is appended at the end, so positions shift when a reference is replaced and an
  // index taken earlier no longer fits.
  EXPECT_STREQ(segment.classes.at(1)->getName(), "User");
  EXPECT_EQ(segment.classes.at(2), a);
  ClassDescriptor* readUser = package->classDictionary.lookup("User");
  // User's superclass must be the new definition: a link left on the replaced reference would
  // point to an item the segment no longer holds.
  EXPECT_EQ(readUser->asDefinedClassDescriptor()->inheritsFromList.at(1), a);
  EXPECT_EQ(a->package, package);
  EXPECT_EQ(readUser->package, package);
}

// A class two levels above its layout base, written by a compilation that
// read its superclass but not the base: the file only refers to the base.
// Its layout base survives the reading (once as the reference, then as the
// definition that a later file brings).
TEST(SegmentAbsorb, ALayoutBaseTheFileOnlyRefersToIsKept) {
  // List is known only by reference and names no superclass, so the path from DataList up to
  // Object cannot be followed here. The layout base is therefore assigned directly instead of
  // being computed.
  Segment first;
  PackageDescriptor* p1 = AddPackage(first, "P");
  ClassDescriptor* object = AddClass(first, new ClassDescriptor(p1, "Object"));
  object->setNumber(1);
  ClassDescriptor* list = AddClass(first, new ClassDescriptor(p1, "List"));
  DefinedClassDescriptor* data = AddClass(first, new DefinedClassDescriptor(p1, "DataList"));
  data->inheritsFromList.append(list);
  data->layoutBase = object;
  Segment second;
  PackageDescriptor* p2 = AddPackage(second, "P");
  AddClass(second, new DefinedClassDescriptor(p2, "Object"));
  Bytes referring = Write(first), defining = Write(second);

  Segment segment;
  Absorb(segment, referring);
  PackageDescriptor* package = segment.packageNamed("P");
  auto* read = package->classDictionary.lookup("DataList")->asDefinedClassDescriptor();
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->layoutBase, nullptr);
  EXPECT_EQ(read->layoutBase, package->classDictionary.lookup("Object"));
  // The number 1 shows that the link leads to the reference with its own data and not to an empty
  // substitute.
  EXPECT_EQ(read->layoutBase->getNumber(), 1u);
  // Absorbing the definition replaces the reference to Object, so the layout base has to be
  // redirected in the same way as superclass links. DataList is not in this second file, which is
  // why the pointer to it can still be used.
  Absorb(segment, defining);
  ASSERT_NE(read->layoutBase, nullptr);
  EXPECT_EQ(read->layoutBase, package->classDictionary.lookup("Object"));
  EXPECT_NE(read->layoutBase->asDefinedClassDescriptor(), nullptr);
}

// Identity is the package together with the name: reading P's A twice leaves one class, while Q's
// A becomes a second one.
TEST(SegmentAbsorb, TwoReferencesBecomeOneAndPackagesKeepTheirClassesApart) {
  Segment pSide, qSide;
  AddClass(pSide, new ClassDescriptor(AddPackage(pSide, "P"), "A"))->setNumber(3);
  AddClass(qSide, new ClassDescriptor(AddPackage(qSide, "Q"), "A"))->setNumber(5);
  Bytes p = Write(pSide), q = Write(qSide);
  Segment segment;
  Absorb(segment, p);
  Absorb(segment, p);
  EXPECT_EQ(segment.classes.count(), 1u);
  Absorb(segment, q);
  EXPECT_EQ(segment.classes.count(), 2u);
  const char* packageName = nullptr;
  // Two classes are called A, with the numbers 3 and 5. The search answers with P's, which was
  // absorbed first, and reports the package it found it in.
  EXPECT_EQ(segment.classNumberOfName("A", &packageName), 3u);
  EXPECT_STREQ(packageName, "P");
  // A missing name gives 0, and 0 in turn gives no class, so 0 can stand for "none" in both
  // directions.
  EXPECT_EQ(segment.classNumberOfName(nullptr), 0u);
  EXPECT_EQ(segment.classByNumber(0), nullptr);
  EXPECT_EQ(segment.classByNumber(99), nullptr);
  EXPECT_EQ(segment.classByNumber(3), nullptr) << "only known by reference";
}

// Absorbs two files that agree on every name but disagree on the operation's number, the type's
// kind and the object's class. The expected text also fixes the order of the reports, function,
// object, operation, type, which is not the order in which the items are built.
TEST(SegmentAbsorb, MergeMessages) {
  testsupport::OutputCapture capture;
  // Builds a whole segment and returns just its bytes, so the two inputs share no items and can
  // meet only by name.
  auto one = [](uint32_t number, uint32_t typeKind, const char* objectClass) {
    Segment s;
    PackageDescriptor* package = AddPackage(s, "P");
    auto* operation = new OperationDescriptor(package, kOperation, "X");
    operation->setNumber(number);
    s.addNewOperation(operation);
    auto* type = new DefinedTypeDescriptor(package, "Length", typeKind);
    s.types.append(type);
    s.addType(type);
    ClassDescriptor* item = AddClass(s, new ClassDescriptor(package, objectClass));
    auto* object = new ObjectDescriptor(package, item, "tag");
    s.objects.append(object);
    s.addObject(object);
    auto* function = new FunctionRecord("F", 2, "F");
    s.functions.append(function);
    return Write(s);
  };
  Segment segment;
  Absorb(segment, one(5, kUnsignedType, "Text"));
  Absorb(segment, one(7, kSignedType, "Image"));
  EXPECT_EQ(capture.text(),
            "duplicate function name \"F\"\n"
            "Error: two objects with same tag \"tag\" have different class names \"Image\" and \"Text\"\n"
            "Error: differing opinions about the number for operation X: 5 vs. 7\n"
            "Error: Segment contains two types with the name Length which have different kinds\n");
  // After a conflict the earlier opinion stays: the object keeps the class name Text from the
  // first file.
  EXPECT_EQ(segment.packageNamed("P")->objectDictionary.lookup("tag")->className(), std::string("Text"));
}

// Goes through three steps: a reference, then a definition that replaces it silently, then a
// second definition that is reported. The object count stays at one after the replacement.
TEST(SegmentAbsorb, ObjectsDefinedTwiceAndPatchesReplaced) {
  testsupport::OutputCapture capture;
  auto one = [](bool define) {
    Segment s;
    PackageDescriptor* package = AddPackage(s, "P");
    ClassDescriptor* text = AddClass(s, new ClassDescriptor(package, "Text"));
    ObjectDescriptor* object = define ? new DefinedObjectDescriptor(package, text, "tag", nullptr, nullptr, 0, false)
                                      : new ObjectDescriptor(package, text, "tag");
    s.objects.append(object);
    s.addObject(object);
    auto* patch = new PatchDescriptor(package, "Viewable_Draw");
    // The patch kind differs between the two inputs, so it shows afterwards whose patch was kept.
    // The later one wins, without a message.
    patch->patchKind = define ? kPatchReplaces : kPatchAugments;
    s.addNewPatch(patch);
    return Write(s);
  };
  Segment segment;
  Absorb(segment, one(false));
  Absorb(segment, one(true));
  PackageDescriptor* package = segment.packageNamed("P");
  EXPECT_NE(package->objectDictionary.lookup("tag")->asDefinedObjectDescriptor(), nullptr);
  EXPECT_EQ(segment.objects.count(), 1u);
  EXPECT_EQ(segment.patches.count(), 1u);
  EXPECT_EQ(package->patchDictionary.lookup("Viewable_Draw")->patchKind, kPatchReplaces);
  EXPECT_EQ(capture.text(), "");
  // The same input is harmless the first time and an error the second, because now a definition
  // meets a definition and not a reference.
  Absorb(segment, one(true));
  EXPECT_EQ(capture.text(), "Error: object \"Text tag\" was defined twice\n");
}

// The operations name a package that is not the segment's own. Adding the first makes the segment
// create its own package P, and the second finds that one, so the count stays at one.
TEST(Segment, NewOperationsOfOneNameAndRemoval) {
  Segment segment;
  PackageDescriptor package("P");
  auto* first = new DefinedOperationDescriptor(&package, kOperation, "Draw");
  auto* second = new DefinedOperationDescriptor(&package, kOperation, "Draw");
  segment.addNewOperation(first);
  segment.addNewOperation(second);
  ASSERT_EQ(segment.packages.count(), 1u) << "the package is made on the way";
  EXPECT_EQ(segment.operations.count(), 2u);
  // Both operations are in the list, but the name leads to the first; a later one of the same name
  // does not displace it.
  EXPECT_EQ(segment.packageNamed("P")->operationDictionary.lookup("Draw"), first);
  segment.removeOperation(first);
  EXPECT_EQ(segment.operations.count(), 1u);
  // Removing the first also clears the name. The second is still in the list but does not move up
  // into the dictionary.
  EXPECT_EQ(segment.packageNamed("P")->operationDictionary.lookup("Draw"), nullptr);
  // Removal only detaches the operation, so the caller deletes it.
  delete first;
  // Without any object the minimum already stands at 9000, the number RichSegment gives its first
  // object.
  EXPECT_EQ(segment.minObjectNumber, 9000u);
}

// A file of the given sections: tags, then each section's bytes.
Bytes FileOf(uint32_t version, std::vector<std::pair<uint16_t, Bytes>> sections) {
  // The most significant byte comes first throughout the format: version 122 becomes 0, 0, 0,
  // 0x7A. A caller can pass a version the reader does not accept.
  Bytes file = {static_cast<uint8_t>(version >> 24), static_cast<uint8_t>(version >> 16),
                static_cast<uint8_t>(version >> 8), static_cast<uint8_t>(version)};
  // Appends a 16-bit value; word below is built from two of these, upper half first.
  auto half = [&](uint32_t v) {
    file.push_back(static_cast<uint8_t>(v >> 8));
    file.push_back(static_cast<uint8_t>(v));
  };
  auto word = [&](uint32_t v) {
    half(v >> 16);
    half(v & 0xFFFF);
  };
  half(static_cast<uint32_t>(sections.size()));
  for (auto& s : sections) half(s.first);
  while (file.size() % 4) file.push_back(0);
  // Where a section begins is known only once those before it are in place, so the table is first
  // filled with zeros and its position kept for patching.
  size_t table = file.size();
  for (size_t i = 0; i < sections.size(); ++i) word(0);
  for (size_t i = 0; i < sections.size(); ++i) {
    // Offsets leave out the four version bytes. With two sections the tags are padded to 12 and
    // the table ends at 20, so the first offset is 20 - 4 = 16, the same value as in the writer's
    // test with two sections.
    uint32_t offset = static_cast<uint32_t>(file.size() - 4);
    // Stores the offset over its reserved word, byte by byte: b = 0 takes the top eight bits with
    // a shift of 24, b = 3 the lowest with a shift of 0.
    for (int b = 0; b < 4; ++b) file[table + 4 * i + b] = static_cast<uint8_t>(offset >> (24 - 8 * b));
    file.insert(file.end(), sections[i].second.begin(), sections[i].second.end());
    while (file.size() % 4) file.push_back(0);
  }
  return file;
}

const Bytes kVersionPair = {1, 0x74, 1, 0x74};
const Bytes kOnePackage = {0, 0, 0, 1, 0, 0, 0, 12, 0, 0, 0, 1, 'P', 0, 0, 0, 0, 0};

// The package section is empty and lacks even a count, yet the version message is the only one
// expected: the reader gives up at the version and does not look at the sections.
TEST(MulticodeReader, AnotherVersionContributesNothing) {
  testsupport::OutputCapture capture;
  Segment segment;
  Bytes old = FileOf(121, {{1, kVersionPair}, {12, {}}});
  Absorb(segment, old, FilePath("C:\\in\\old.mc", FilePath("\\")));
  EXPECT_EQ(segment.packages.count(), 0u);
  EXPECT_EQ(segment.sourceFiles.count(), 0u) << "not even the file itself";
  EXPECT_EQ(capture.text(),
            "Error: Multicode file " + displayPath("C:\\in\\old.mc") +
                "'s version number 121 does not match the expected version number 122\n");
  EXPECT_TRUE(toolRun().errorReported);
}

// The accepted file has to come first, because the bad one sets the run's error mark and the check
// that it is still unset would then fail.
TEST(MulticodeReader, ReservedTagsAreSkippedAndUnknownOnesReported) {
  testsupport::OutputCapture capture;
  Segment segment;
  // The package section's offset table is relative to the base: fix it.
  Bytes reserved = FileOf(122, {{1, kVersionPair}, {9, {1, 2, 3, 4}}});
  Absorb(segment, reserved);
  EXPECT_EQ(capture.text(), "") << "tag 9 is skipped silently";
  EXPECT_FALSE(toolRun().errorReported);
  Bytes bad = FileOf(122, {{1, kVersionPair}, {7, {}}});
  Absorb(segment, bad, FilePath("C:\\in\\bad.mc", FilePath("\\")));
  EXPECT_EQ(capture.text(), "Error: Bad Tag number - file " + displayPath("C:\\in\\bad.mc") + " may be corrupt\n");
  EXPECT_TRUE(toolRun().errorReported);
}

// An unknown kind costs one item and not the file: the class is left out, while the package read
// beside it stays.
TEST(MulticodeReader, BadKindsLeaveTheirPlacesEmpty) {
  testsupport::OutputCapture capture;
  Bytes file = kPackageAndClassReference;
  // The class record begins at 4 + 52 = 56 and its kind fills 56 to 59, so this changes the lowest
  // byte and turns kind 1 into 3.
  file[59] = 3;  // the class record's kind
  Segment segment;
  Absorb(segment, file);
  EXPECT_EQ(capture.text(), "Error: Bad kind of class\n");
  EXPECT_EQ(segment.classes.count(), 0u);
  EXPECT_EQ(segment.packages.count(), 1u);
}

// Unlike an unknown kind, an index past the end of its section rejects the whole file: not even
// the valid package or the source file item is kept.
TEST(MulticodeReader, AReferenceOutsideItsSectionIsDamage) {
  testsupport::OutputCapture capture;
  Bytes file = kPackageAndClassReference;
  // From 56 the kind takes 4 bytes, the name length 4, "A" 1 and the number 4, so the package word
  // fills 69 to 72 and this is its lowest byte. It now asks for package 2 of 1.
  file[72] = 2;  // the class's package: there is one package only
  Segment segment;
  Absorb(segment, file, FilePath("C:\\in\\d.mc", FilePath("\\")));
  EXPECT_EQ(capture.text(), "Error: Multicode file " + displayPath("C:\\in\\d.mc") + " is damaged\n");
  EXPECT_EQ(segment.classes.count(), 0u);
  EXPECT_EQ(segment.packages.count(), 0u);
  EXPECT_EQ(segment.sourceFiles.count(), 0u);
}

// Tries every length from 0 to one byte short of the whole, so the cut falls once at each
// position: inside the header, the tables, the names and the records.
TEST(MulticodeReader, EveryTruncationOfARealFileIsHandled) {
  RichSegment rich;
  Bytes whole = Write(rich.segment);
  // Set up after the writing, so the text it collects comes from the readings of the cut files.
  testsupport::OutputCapture capture;
  for (size_t length = 0; length < whole.size(); ++length) {
    Bytes cut(whole.begin(), whole.begin() + static_cast<long>(length));
    Segment segment;
    Absorb(segment, cut);
    // A file cut before its last record cannot be read whole.
    if (length + 4 <= whole.size()) {
      // No classes may remain from a partly read file. The three longest cuts are still read, but
      // their class count is not checked. The length is printed so that a failure names the cut.
      EXPECT_EQ(segment.classes.count(), 0u) << length;
    }
  }
  // Asks for at least one report of damage over the whole loop, not one for each length.
  EXPECT_NE(capture.text().find("is damaged"), std::string::npos);
}

// There is no expectation on the result: the test passes by reaching its end.
TEST(MulticodeReader, ChangedBytesNeverCrashTheReader) {
  RichSegment rich;
  Bytes whole = Write(rich.segment);
  testsupport::OutputCapture capture;
  // The fixed seed gives the same sequence of changes in each run, so a failing round can be
  // repeated.
  std::mt19937 random(8);
  for (int round = 0; round < 3000; ++round) {
    Bytes changed = whole;
    // Between one and four changes are made, and every third round writes 0xFF instead of random
    // values, which makes counts and offsets very large. Round 6 sets 1 + 2 = 3 bytes to 0xFF;
    // round 7 makes four random changes. The same position may be drawn twice.
    for (int n = 1 + round % 4; n > 0; --n)
      changed[random() % changed.size()] = static_cast<uint8_t>(round % 3 == 0 ? 0xFF : random());
    Segment segment;
    Absorb(segment, changed);
    // Whatever was absorbed is written out too, so the writer also has to cope with items that
    // came from changed bytes.
    segment.buildMulticode(OutputPath());
  }
}

}  // namespace
