// The segment: loading compiled files through the input stack, emitting a
// file and reading it back, imports, indexical merges and number lookups.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestSupport/OutputCapture.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/Data.h"
#include "Tools/CommonTools/Shared/EmitContext.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/ItemIncluder.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/MulticodeFile.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/OutputFiles.h"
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


// A full round trip through the disk: one segment writes a class, another loads it through the
// input stack and must find it by name, by number and as a definition.
TEST(Segment, LoadsACompiledFileFromTheInputStackAndWritesOne) {
  testsupport::TempDir dir;
  Segment writer;
  PackageDescriptor* package = AddPackage(writer, "P");
  AddClass(writer, new DefinedClassDescriptor(package, "A"))->setNumber(3);
  FilePath output((dir / "a.mc").c_str());
  std::FILE* stream = nullptr;
  ASSERT_TRUE(openOutputFile(output.getName(), "wb", &stream));
  writer.EmitMulticode(stream, output);
  ASSERT_TRUE(closeOutputFile(output.getName(), stream));
  // The output appears under its own name only with the commit, so the file could not be opened
  // for reading before this.
  ASSERT_TRUE(commitOutputFiles());

  initInputFiles(false);
  ASSERT_TRUE(openInputFile((dir / "a.mc").c_str(), true, false, false, true, false));
  Segment reader;
  reader.loadCompiledFile();
  ClassDescriptor* a = reader.packageNamed("P")->classDictionary.lookup("A");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a->asDefinedClassDescriptor(), nullptr);
  EXPECT_EQ(reader.classByNumber(3), a);
  // Lists count from 1, so at(1) is the first item. The loaded file is recorded as a source file
  // under the path it was written to.
  ASSERT_EQ(reader.sourceFiles.count(), 1u);
  EXPECT_STREQ(reader.sourceFiles.at(1)->path.getName(), output.getName());
  EXPECT_TRUE(reader.sourceFiles.at(1)->loaded);
  EXPECT_FALSE(toolRun().errorReported);
}

// The error flag belongs to the tool run, not to the segment, so an error from anywhere keeps
// EmitMulticode from writing a single byte.
TEST(Segment, NothingIsWrittenOnceAnErrorWasReported) {
  testsupport::OutputCapture capture;
  reportError("earlier");
  Segment segment;
  std::FILE* stream = std::tmpfile();
  segment.EmitMulticode(stream, OutputPath());
  EXPECT_EQ(std::ftell(stream), 0);
  std::fclose(stream);
}

TEST(Segment, AnImportedInterfaceBringsItsClassesAndOperationsWhole) {
  // Package Q defines B and Draw; package P imports Q's interface.
  PackageDescriptor q("Q");
  // Q and its members live on the stack and are not added to the segment. The writer can reach
  // them only through the interface that P's entry names.
  DefinedClassDescriptor b(&q, "B");
  DefinedOperationDescriptor draw(&q, kOperation, "Draw");
  // A plain reference, unlike B and Draw. It must still be found by name after reading.
  ClassDescriptor c(&q, "C");
  InterfaceDescriptor interface("QFace", nullptr);
  interface.classes.append(&b);
  interface.classes.append(&c);
  interface.operations.append(&draw);
  Segment segment;
  PackageDescriptor* p = AddPackage(segment, "P");
  segment.addPackageEntry(new PackageEntry(p, kImportsInterface, &interface, nullptr));
  Bytes bytes = Write(segment);
  // Writing must not change the segment: what the import brought into the file does not turn up in
  // the segment's own lists.
  EXPECT_EQ(segment.packages.count(), 1u);
  EXPECT_EQ(segment.classes.count(), 0u);
  EXPECT_EQ(segment.interfaces.count(), 0u);

  Segment read;
  Absorb(read, bytes);
  PackageDescriptor* readQ = read.packageNamed("Q");
  ASSERT_NE(readQ, nullptr);
  EXPECT_NE(readQ->classDictionary.lookup("B")->asDefinedClassDescriptor(), nullptr);
  EXPECT_NE(readQ->operationDictionary.lookup("Draw")->asDefinedOperationDescriptor(), nullptr);
  // The importing package finds the interface's members under their names.
  PackageDescriptor* readP = read.packageNamed("P");
  // The same object must be found from both packages, not a second copy made for the importer.
  EXPECT_EQ(readP->classDictionary.lookup("B"), readQ->classDictionary.lookup("B"));
  EXPECT_EQ(readP->operationDictionary.lookup("Draw"), readQ->operationDictionary.lookup("Draw"));
  EXPECT_EQ(readP->classDictionary.lookup("C"), readQ->classDictionary.lookup("C"));
  ASSERT_EQ(readP->entries.count(), 1u);
  EXPECT_EQ(readP->entries.at(1)->kind, kImportsInterface);
  // An entry that was read remembers which file it came from.
  EXPECT_EQ(readP->entries.at(1)->sourceFile, read.sourceFiles.at(1));
}

TEST(Segment, EntriesOfAPackageMetAgainAreMergedByInterfaceName) {
  auto file = [](std::initializer_list<const char*> names) {
    Segment s;
    PackageDescriptor* p = AddPackage(s, "P");
    for (const char* name : names) {
      auto* interface = new InterfaceDescriptor(name, nullptr);
      s.appendInterface(interface);
      s.addPackageEntry(new PackageEntry(p, kDefinesInterface, interface, nullptr));
    }
    return Write(s);
  };
  Segment segment;
  Absorb(segment, file({"I"}));
  Absorb(segment, file({"J", "I"}));
  PackageDescriptor* p = segment.packageNamed("P");
  ASSERT_EQ(p->entries.count(), 2u);
  EXPECT_STREQ(p->entries.at(1)->interface->getName(), "I");
  EXPECT_STREQ(p->entries.at(2)->interface->getName(), "J");
  // The entry came from the second file, but must now point to the package already in the segment.
  EXPECT_EQ(p->entries.at(2)->package, p);
  // The package's interface dictionary leads to the entry, not to the interface itself.
  EXPECT_EQ(p->interfaceDictionary.lookup("J"), p->entries.at(2));
  EXPECT_EQ(segment.interfaces.count(), 2u);
  EXPECT_EQ(segment.packages.count(), 1u);
}

// The package has an entry, yet it was not marked as defined, so emit leaves the entry out. The
// expected bytes hold the name P and nothing of the interface I.
TEST(Segment, APackageThatIsNotDefinedHereIsWrittenWithoutEntries) {
  Segment segment;
  PackageDescriptor package("P");
  InterfaceDescriptor interface("I", nullptr);
  package.addImport(new PackageEntry(&package, kDefinesInterface, &interface, nullptr));
  ByteWeb web(1);
  package.emit(EmitContext{}, web);
  EXPECT_EQ(WebBytes(web), (Bytes{0, 0, 0, 1, 'P', 0, 0, 0, 0, 0}));
}

TEST(Segment, IndexicalMerges) {
  // Makes a compiled file with the one indexical iX in package P. The arguments choose whether it
  // has a type, whether it is a definition or a reference, and its number.
  auto file = [](bool typed, bool defined, uint32_t number) {
    Segment s;
    PackageDescriptor* package = AddPackage(s, "P");
    TypeDescriptor* type = nullptr;
    if (typed) {
      type = new DefinedTypeDescriptor(package, "Unsigned", kUnsignedType);
      // The type must be in the segment's list and registered as well, like the indexical below.
      s.types.append(type);
      s.addType(type);
    }
    IndexicalDescriptor* item = defined ? new DefinedIndexicalDescriptor(package, "iX", type, false)
                                        : new IndexicalDescriptor(package, "iX", type, false, false, 0);
    item->setNumber(number);
    s.indexicals.append(item);
    s.addIndexical(item);
    return Write(s);
  };
  {
    // First comes a bare name, then a declaration with a type. The second takes the place of the
    // first, so the list still holds one item.
    Segment segment;
    Absorb(segment, file(false, false, 0));
    Absorb(segment, file(true, false, 4));
    IndexicalDescriptor* found = segment.packageNamed("P")->indexicalDictionary.lookup("iX");
    EXPECT_NE(found->type, nullptr) << "a typed declaration replaces a name only";
    EXPECT_EQ(segment.indexicals.count(), 1u);
  }
  {
    // The reference carries number 6, the definition that follows carries 0. The definition wins
    // but takes over the 6, and isBorrowed tells that the number was not its own.
    Segment segment;
    Absorb(segment, file(true, false, 6));
    Absorb(segment, file(true, true, 0));
    IndexicalDescriptor* found = segment.packageNamed("P")->indexicalDictionary.lookup("iX");
    ASSERT_NE(found->asDefinedIndexicalDescriptor(), nullptr);
    EXPECT_EQ(found->getNumber(), 6u);
    EXPECT_TRUE(found->isBorrowed());
    Absorb(segment, file(true, false, 0));
    EXPECT_EQ(segment.packageNamed("P")->indexicalDictionary.lookup("iX"), found) << "a reference does not replace it";
  }
}

// Both files merely refer to class A of package P. The one without a source file is absorbed
// first, so the knowledge has to come from the later one, and no second A may be left.
TEST(Segment, OfTwoReferencesTheOneThatKnowsItsSourceFileWins) {
  Segment plain, located;
  AddClass(plain, new ClassDescriptor(AddPackage(plain, "P"), "A"));
  ClassDescriptor* a = AddClass(located, new ClassDescriptor(AddPackage(located, "P"), "A"));
  auto* source = new SourceFileItem(0, FilePath("C:\\lib\\a.mc", FilePath("\\")));
  // The source file is put in the list and registered before the class points to it, so that the
  // written file can name it.
  located.sourceFiles.append(source);
  located.addSourceFile(source);
  a->sourceFile = source;
  Segment segment;
  Absorb(segment, Write(plain));
  Absorb(segment, Write(located));
  ClassDescriptor* found = segment.packageNamed("P")->classDictionary.lookup("A");
  ASSERT_NE(found->sourceFile, nullptr);
  EXPECT_STREQ(found->sourceFile->path.getName(), "C:\\lib\\a.mc");
  EXPECT_EQ(segment.classes.count(), 1u);
}

// A representation of a kind that the tools do not know.
class Opaque : public DataRepresentation {
 public:
  Opaque() : DataRepresentation(0) { length = 0; }
  int32_t kind() const override { return 4; }
  // Writes the same number that kind() answers. The four bytes of contents below give the reader
  // something to step over.
  void emitKind(ByteWeb& web) override { web.emitByte(4); }
  void emitContents(const EmitContext&, ByteWeb& web, const ByteWebPosition&) override { web.emitBytes("body", 4); }
};

TEST(Segment, DataRecordsAreSteppedOverAndTheSectionsAfterThemRead) {
  Segment source;
  AddPackage(source, "P");
  // Two records, so that a wrong step over the first would show in the reading of the second.
  for (int i = 0; i < 2; ++i) source.dataItems.append(new Data(1, new DataRepresentation*[1]{new Opaque}));
  Bytes bytes = Write(source);
  // The parsed file is looked at directly first, because the records are no longer visible once a
  // segment has absorbed it.
  MulticodeFile file(source, bytes.data(), static_cast<uint32_t>(bytes.size()), OutputPath());
  ASSERT_EQ(file.dataItems.count(), 2u);
  EXPECT_EQ(file.dataItems.at(2)->nRepresentations, 1u);
  EXPECT_FALSE(file.isDamaged());
  Segment segment;
  Absorb(segment, bytes);
  EXPECT_EQ(segment.dataItems.count(), 0u) << "representations read are not kept";
  EXPECT_NE(segment.packageNamed("P"), nullptr);
}

// The source segment is written and read back before anything is looked up, so the numbers and the
// external mark have to survive in the file.
TEST(Segment, NumberLookups) {
  Segment source;
  PackageDescriptor* external = AddPackage(source, "Ext");
  PackageDescriptor* own = AddPackage(source, "Own");
  // Own numbers start after the external items: the first own class is 5, although the external
  // class has 2.
  external->external = true;
  AddClass(source, new DefinedClassDescriptor(external, "E"))->setNumber(2);
  AddClass(source, new DefinedClassDescriptor(own, "O1"))->setNumber(5);
  AddClass(source, new DefinedClassDescriptor(own, "O2"))->setNumber(6);
  auto* a = new OperationDescriptor(external, kOperation, "Ea");
  a->setNumber(10);
  auto* b = new OperationDescriptor(own, kOperation, "Ob");
  b->setNumber(20);
  auto* c = new OperationDescriptor(own, kClassOperation, "Oc");
  c->setNumber(22);
  for (OperationDescriptor* each : {a, b, c}) source.addNewOperation(each);
  // The gap at 9002 checks that a number between two known objects finds nothing.
  for (uint32_t n : {9001u, 9003u}) {
    // GCC 12 at -O3 takes a literal + string here for an overlapping copy
    // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    auto* object = new ObjectDescriptor(own, nullptr, ("o" + std::to_string(n)).c_str());
#pragma GCC diagnostic pop
    object->setNumber(n);
    source.objects.append(object);
    source.addObject(object);
  }
  Segment segment;
  Absorb(segment, Write(source));
  // The highest number over all classes in the segment, external ones included.
  EXPECT_EQ(segment.maxClassNumber, 6u);
  EXPECT_EQ(segment.getFirstOwnClassNumber(), 5u);
  EXPECT_STREQ(segment.classByNumber(6)->getName(), "O2");
  // Relative class numbers count from 1 at the first own class, so 1 is class 5. Relative number 3
  // would be class 7, which does not exist.
  EXPECT_STREQ(segment.classByRelativeNumber(1)->getName(), "O1");
  EXPECT_EQ(segment.classByRelativeNumber(3), nullptr);
  EXPECT_EQ(segment.relativeClassNumberOfName("O2"), 3u);
  const char *package = nullptr, *kind = nullptr;
  // Operations count from 0 at the first own operation, which has number 20, so Oc with 22 gives
  // 2. The package and the kind come back through the pointers.
  EXPECT_EQ(segment.operationNumberOfName("Oc", &package, &kind), 2u);
  EXPECT_STREQ(package, "Own");
  EXPECT_STREQ(kind, "class operation");
  EXPECT_STREQ(segment.operationByNumber(0)->getName(), "Ob");
  EXPECT_EQ(segment.operationByNumber(5), nullptr);
  EXPECT_EQ(segment.minObjectNumber, 9000u) << "numbers above the first never lower it";
  EXPECT_STREQ(segment.objectByNumber(9003)->getName(), "o9003");
  EXPECT_EQ(segment.objectByNumber(9002), nullptr);
  EXPECT_STREQ(segment.objectByNumber(9001)->getName(), "o9001");
}

// Records what an item asks to have included, by kind and name.
class RecordingIncluder : public ItemIncluder {
 public:
  void includePackage(PackageDescriptor* item) override { note("package", item); }
  void includeClass(ClassDescriptor* item) override { note("class", item); }
  void includeObject(ObjectDescriptor* item) override { note("object", item); }
  void includeType(TypeDescriptor* item) override { note("type", item); }
  void includePatch(PatchDescriptor* item) override { note("patch", item); }
  void includeIndexical(IndexicalDescriptor* item) override { note("indexical", item); }
  void includeOperation(OperationDescriptor* item) override { note("operation", item); }
  void includeSourceFile(SourceFileItem* item) override { seen.push_back(item ? "source file" : "source file -"); }
  void includeInterface(InterfaceDescriptor* item) override { note("interface", item); }
  // Kept in the order of the calls and with repeats, so the tests check the sequence as well as
  // the set.
  std::vector<std::string> seen;

 private:
  // Items also pass on references that are not set. A null is noted as "-" instead of being
  // dereferenced.
  void note(const char* kind, Item* item) {
    seen.push_back(std::string(kind) + " " + (item ? item->displayName() : "-"));
  }
};

TEST(Segment, ItemsNameWhatTheyReferToThroughTheIncluderAlone) {
  PackageDescriptor package("P");
  DefinedClassDescriptor base(&package, "Base");
  DefinedClassDescriptor shape(&package, "Shape");
  DefinedTypeDescriptor length(&package, "Length", kUnsignedType);
  DefinedOperationDescriptor draw(&package, kOperation, "Draw");
  // Base is both layout base and ancestor, and Draw is both a listed operation and that of a
  // method. Each is therefore named twice in the second list, as include does not drop repeats.
  shape.layoutBase = &base;
  shape.inheritsFromList.append(&base);
  shape.operations.append(&draw);
  shape.fields.append(new FieldDescriptor(&shape, "size", &length, false));
  shape.methods.append(new MethodDescriptor(&draw));
  RecordingIncluder includer;
  shape.include(includer);
  EXPECT_EQ(includer.seen, (std::vector<std::string>{"package P", "source file -"}))
      << "a class that is not being written whole names its package and source file only";
  includer.seen.clear();
  // The state alone decides how much is named: the same class with the same members gives two
  // items before this and eight after it.
  shape.setState(kDefined);
  shape.include(includer);
  // The layout base, the element type, the ancestors, the operations, the
  // fields' types, and each method's operation and implementation object.
  EXPECT_EQ(includer.seen, (std::vector<std::string>{"package P", "class Base", "type -", "class Base",
                                                     "operation Draw", "type Length", "operation Draw", "object -"}));
}

TEST(Segment, RemovalTakesTheItemOutOfItsListAndItsDictionary) {
  Segment segment;
  PackageDescriptor* package = AddPackage(segment, "P");
  auto* patch = new PatchDescriptor(package, "Viewable_Draw");
  // A second patch in the same package shows that removal takes out one item and leaves its
  // neighbour in both list and dictionary.
  auto* kept = new PatchDescriptor(package, "Viewable_Hide");
  segment.addNewPatch(patch);
  segment.addNewPatch(kept);
  auto* interface = new InterfaceDescriptor("I", nullptr);
  segment.appendInterface(interface);
  segment.removePatch(patch);
  segment.removeInterface(interface);
  EXPECT_EQ(segment.patches.count(), 1u);
  EXPECT_EQ(segment.patches.at(1), kept);
  EXPECT_EQ(package->patchDictionary.lookup("Viewable_Draw"), nullptr);
  EXPECT_EQ(package->patchDictionary.lookup("Viewable_Hide"), kept);
  EXPECT_EQ(segment.interfaces.count(), 0u);
  EXPECT_EQ(segment.lookupInterface(interface), nullptr);
  EXPECT_EQ(segment.lookupPatch(kept), kept);
  // Removal only unlinks an item, so the test has to delete both. It does so last, because
  // lookupInterface above is still given the removed interface.
  delete patch;
  delete interface;
}

}  // namespace
