#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/CliqueTableWorld.h"
#include "FrozenBytes.h"
#include "FrozenClusterObjects.h"
#include "FrozenClusterTables.h"
#include "FrozenPackageWorld.h"
#include "FrozenWorldTest.h"
#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/StreamRoutines.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageExportTable.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

using namespace frozen_package_world;


TEST_F(FrozenPackageReaderTest, AHandWrittenPackageBecomesAListedClusterOfItsClassHoldingItsObjects) {
  // Written out word by word: header, version; a range-structured package
  // addressing table (flags 3) naming the cluster 0x1000 and the run
  // 0x2000, 2; the heap with the cluster's record (class 1306, pristine
  // generation, 104 bytes of zeros but its last word 0xAB), a pair object
  // (class 1390: its reference to 0x2008 and to the cluster) and a plain
  // one; the heap's zero word and the stream's.
  std::string hex = "0053414C 54434F44 00000098 53000000 00001000 00000001 00002000 00000002 00000000 60000000 "
                    "B000051A 00000068";
  for (int i = 0; i < 25; ++i) hex += " 00000000";
  hex += " 000000AB 8000056E 0000000C 00002008 00000007 00001000 8000056F 00000008 00000001 00000002 00000000 00000000";
  Bytes bytes = HexBytes(hex.c_str());
  uint32_t commitsBefore = PackageCommitRequestsWithoutSystem();

  RAMReference package = Read(bytes);
  ASSERT_FALSE(package.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(package), kPackageClusterClass);
  EXPECT_TRUE(Object_Implements(package, kPersistentClusterClass));
  ASSERT_EQ(Listed(), 1u);
  EXPECT_EQ(ListedAt(1), package);
  EXPECT_EQ(PackageCommitRequestsWithoutSystem(), commitsBefore + 1);
  EXPECT_NE(BlockClusterFields(package).Flags() & BlockClusterFields::kIsPackageCluster, 0);
  EXPECT_EQ(ReadWordField(package, PackageClusterFields::size - 4), 0xABu) << "the record's last field came over";

  std::vector<RAMReference> objects = ObjectsOf(package);
  ASSERT_EQ(objects.size(), 2u) << "the temporary is gone";
  EXPECT_EQ(Object_ClassNumberOfObject(objects[0]), kFrozenPairClass);
  EXPECT_EQ(WordOf(objects[0], 0), objects[1].Value());
  EXPECT_EQ(WordOf(objects[0], 1), 7u);
  EXPECT_EQ(WordOf(objects[0], 2), package.Value());
  EXPECT_EQ(WordOf(objects[1], 1), 2u);
  for (RAMReference object : objects) EXPECT_EQ(Object_Cluster(object), package);
}

TEST_F(FrozenPackageReaderTest, CodeAttributesBecomeTheCodeFieldsAsPristineBuffersOfTheCluster) {
  // The code fields are filled when the package carries code.
  const CodeAttribute code = EveryCodeAttribute()[0];
  for (const CodeAttribute& a : EveryCodeAttribute()) {
    SCOPED_TRACE(a.tag);
    RAMReference package = Read(Package(a.tag == kCodeAttribute ? std::vector{a} : std::vector{code, a}));
    RAMReference buffer = ReadReferenceField(package, a.fieldOffset);
    ASSERT_FALSE(buffer.IsNil());
    EXPECT_EQ(Object_ClassNumberOfObject(buffer), kBufferClass);
    EXPECT_EQ(Object_Cluster(buffer), package);
    EXPECT_EQ(ExtraOf(buffer), a.payload);
    EXPECT_EQ(WriteProtected(buffer), a.writeProtected);
    EXPECT_EQ(Locator::Of(buffer).Generation(), Locator::kGenerationPristine);
  }
  // Together: the code's flags give the type and the debug mark.
  RAMReference package = Read(Package(EveryCodeAttribute()));
  CodePackageClusterRecord record(Locator::Of(package).BlockPointer());
  EXPECT_EQ(record.CodeType(), kIx86);
  EXPECT_TRUE(record.CodeIsForDebugSystem());
  for (const CodeAttribute& a : EveryCodeAttribute())
    EXPECT_EQ(ExtraOf(ReadReferenceField(package, a.fieldOffset)), a.payload);
  // External function names are not write-protected, and a later one of
  // the method information wins without leaving the earlier behind.
  std::vector<CodeAttribute> both = EveryCodeAttribute();
  both.push_back({kExternalFunctionNamesAttribute, 0, HexBytes("00000000"), C::methodInformationOffset, false});
  package = Read(Package(both));
  RAMReference names = ReadReferenceField(package, C::methodInformationOffset);
  EXPECT_EQ(ExtraOf(names), HexBytes("00000000"));
  EXPECT_FALSE(WriteProtected(names));
  EXPECT_EQ(ObjectsOf(package).size(), 2u + 3u);
}

TEST_F(FrozenPackageReaderTest, ACodePackageTheKitWroteReadsWithItsCodeBuffersAndObjects) {
  // The kit's package builder wrote it (its own test checks that): empty
  // import, defined-component and abbreviated-class tables, the package
  // heap's table, function offsets, code, global data, then the heap, every
  // length filled in.
  std::ifstream in(std::filesystem::path(TAVEL_FIXTURES_DIR) / "FrozenPackages" / "codePackage.pkg", std::ios::binary);
  Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(bytes.empty());
  RAMReference package = Read(bytes);
  EXPECT_EQ(Object_ClassNumberOfObject(package), kCodePackageClusterClass);
  EXPECT_EQ(ListedAt(1), package);
  CodePackageClusterRecord record(Locator::Of(package).BlockPointer());
  EXPECT_EQ(record.CodeType(), kIx86);
  EXPECT_TRUE(record.CodeIsForDebugSystem());
  RAMReference code(record.CodeBuffer());
  EXPECT_EQ(ExtraOf(code), HexBytes("00000000 27BDFFF8 03E00008 00000000 00000000"));
  EXPECT_TRUE(WriteProtected(code));
  EXPECT_EQ(ExtraOf(RAMReference(record.MethodInformation())), HexBytes("00000001 00000004 00000000"));
  EXPECT_EQ(ExtraOf(RAMReference(record.DataInitializationScript())), HexBytes("00000010 00000001 00000000 00000000"));
  std::vector<RAMReference> objects = ObjectsOf(package);
  ASSERT_EQ(objects.size(), 2u + 3u);
  RAMReference pair = nilObject, plain = nilObject;
  for (RAMReference object : objects) {
    if (Object_ClassNumberOfObject(object) == kFrozenPairClass) pair = object;
    if (Object_ClassNumberOfObject(object) == kFrozenPlainClass) plain = object;
  }
  ASSERT_FALSE(pair.IsNil() || plain.IsNil());
  EXPECT_EQ(WordOf(pair, 0), plain.Value());
  EXPECT_EQ(WordOf(pair, 2), package.Value());
}

TEST_F(FrozenPackageReaderTest, AStreamWithoutTheTagWordsReadsThroughTheFormWithoutHeader) {
  Bytes whole = Package({});
  Bytes bare(whole.begin() + 8, whole.end());
  EXPECT_FALSE(Read(bare, false).IsNil());
  EXPECT_EQ(Listed(), 1u);
}

TEST_F(FrozenPackageReaderTest, ALaterTableDeliversTheLaterGenerationIntoTheSameLocators) {
  FrozenBytesWriter w;
  Bytes first = Package({});
  w.Raw(Bytes(first.begin(), first.end() - 4));  // all but the stream's zero word
  w.Attribute(kObjectAddressingTableAttribute, kLaterRange).Words({0x2000, 2, 0});
  w.Attribute(kHeapAttribute);
  w.Word(ObjectHeader(kFrozenPairClass, kFrozenLatestGeneration)).Words({12, 0x1000, 9, 0x2000});
  w.Word(ObjectHeader(kFrozenPlainClass, kFrozenLatestGeneration)).Words({8, 3, 4});
  w.Word(0).Word(0);
  HeapState before = Settled(w.Result());
  RAMReference package = Read(w.Result());
  std::vector<RAMReference> objects = ObjectsOf(package);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(WordOf(objects[0], 0), package.Value());
  EXPECT_EQ(WordOf(objects[0], 1), 9u);
  EXPECT_EQ(WordOf(objects[0], 2), objects[0].Value());
  EXPECT_EQ(WordOf(objects[1], 0), 3u);
  ObjectMethod(package.Value(), kFailCreatePackageOperation);
  EXPECT_EQ(State(), before);

  // A later object of another class may not override one.
  FrozenBytesWriter bad;
  bad.Raw(Bytes(first.begin(), first.end() - 4));
  bad.Attribute(kObjectAddressingTableAttribute, kLaterRange).Words({0x2008, 1, 0});
  bad.Attribute(kHeapAttribute).Word(ObjectHeader(kFrozenPairClass)).Words({12, 0, 0, 0}).Word(0).Word(0);
  EXPECT_EQ(Try([&] { Read(bad.Result()); }), iFlattenerDecodingError);
  if constexpr (kSimulatorBuild) {
    ExpectAbortLogged("Flattener decoding abort: an attempt to overridean object from a different class.");
  }
  EXPECT_EQ(State(), before);
}

struct FailureCase {
  const char* name;
  Bytes bytes;
  const char* logged;
};

TEST_F(FrozenPackageReaderTest, FormatFaultsFailWithTheirTextsAndLeaveNothing) {
  Bytes good = Package({});
  FrozenBytesWriter listTag, noPackageHeap, objectFirst, notACluster, twoClusters;
  listTag.ObjectListHeader().Word(0);
  noPackageHeap.PackageHeader().Word(0);
  objectFirst.PackageHeader().Attribute(kObjectAddressingTableAttribute, kLaterRange).Words({0x2000, 1, 0});
  notACluster.PackageHeader().Attribute(kObjectAddressingTableAttribute, kPackageRange).Words({0x1000, 1, 0});
  notACluster.Attribute(kHeapAttribute).Word(ObjectHeader(kFrozenPlainClass)).Words({8, 0, 0}).Word(0).Word(0);
  twoClusters.Raw(Bytes(good.begin(), good.end() - 4));
  twoClusters.Attribute(kObjectAddressingTableAttribute, kPackageRange).Words({0x3000, 1, 0});
  const std::vector<FailureCase> cases = {
      {"an object list's tag word", listTag.Result(), ""},
      {"no package heap", noPackageHeap.Result(), "Flattener decoding abort : didn't find the cluster"},
      {"objects before the cluster", objectFirst.Result(),
       "Flattener decoding abort: Cannot allocate new objects because there is no cluster for them yet"},
      {"a first object that is no package cluster", notACluster.Result(),
       "Flattener decoding abort : didn't find the cluster"},
      {"a second package heap", twoClusters.Result(), "Flattener decoding abort : didn't find the cluster"},
  };
  HeapState before = Settled(good);
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDebugLog();
    EXPECT_EQ(Try([&] { Read(c.bytes); }), iFlattenerDecodingError);
    if constexpr (kSimulatorBuild) {
      if (*c.logged) ExpectAbortLogged(c.logged);
    }
    EXPECT_EQ(State(), before);
    EXPECT_EQ(Listed(), 0u);
  }
}

TEST_F(FrozenPackageReaderTest, LocatorsTheHeapCannotHoldFailThePackageAndItsClusterGoes) {
  // Eight runs of 10000 locators: more than the heap has room for pages.
  FrozenBytesWriter w;
  w.PackageHeader().Attribute(kObjectAddressingTableAttribute, kPackageRange).Words({0x1000, 1});
  for (uint32_t i = 0; i < 8; ++i) w.Words({0x100000 + i * 0x20000, 10000});
  w.Word(0);
  HeapState before = Settled(Package({}));
  EXPECT_EQ(Try([&] { Read(w.Result()); }), iFlattenerDecodingError);
  if constexpr (kSimulatorBuild) {
    ExpectAbortLogged(
        "Flattener decoding abort: can't continue decoding the package because locators couldn't be allocated.");
  }
  EXPECT_EQ(State().usedLocators, before.usedLocators);
  EXPECT_EQ(Listed(), 0u);
  // The pages given back stay in the page directory for later clusters
  // (the memory manager keeps them): the next package takes them.
  EXPECT_FALSE(Read(Package(EveryCodeAttribute())).IsNil());
}

TEST_F(FrozenPackageReaderTest, APackageCutAtAnyWordLeavesTheHeapAsItWas) {
  Bytes whole = Package(EveryCodeAttribute());
  HeapState before = Settled(whole);
  uint32_t commits = PackageCommitRequestsWithoutSystem();
  for (size_t cut = 0; cut < whole.size(); cut += 4) {
    SCOPED_TRACE(cut);
    Bytes part(whole.begin(), whole.begin() + long(cut));
    EXPECT_FALSE(Try([&] { Read(part); }).IsNil());
    EXPECT_EQ(State(), before);
    EXPECT_EQ(Listed(), 0u);
  }
  EXPECT_EQ(PackageCommitRequestsWithoutSystem(), commits);
  // And the whole of it still reads.
  EXPECT_FALSE(Read(whole).IsNil());
}

TEST_F(FrozenPackageReaderTest, ALyingCodeLengthFailsAsTheStreamDoesWithoutAskingForIt) {
  FrozenBytesWriter w;
  Bytes good = Package({});
  w.PackageHeader().Attribute(kObjectAddressingTableAttribute, kPackageRange).Words({0x1000, 1, 0});
  w.Attribute(kCodeAttribute, 3, 0xFFFFFF).Words({0, 1, 2, 3});
  HeapState before = Settled(good);
  HeapSamplingInput input(w.Result(), streamError, world.heap);
  EXPECT_EQ(Try([&] { Flattener_ReadFrozenPackage(input, world.heap, Options()); }), streamError);
  EXPECT_EQ(State(), before);
  EXPECT_GT(input.Lowest() + 4096, before.freeSpace) << "no block near the announced length was made";
}

TEST_F(FrozenPackageReaderTest, TheFormWithFailAnnouncementsAnnouncesAndAnswersNilOrRaisesAgain) {
  constexpr ClassNumber kAnnouncementTestClass{1392};
  world.classes.DefineClass(kAnnouncementTestClass,
                            {.precedence = {1}, .operations = {NativeEntry(kAnnounceOperation.Value(), MethodCode<31>())}});
  RAMReference decodingAnnouncement = world.AddObject(cluster, 8, kAnnouncementTestClass);
  RAMReference otherAnnouncement = world.AddObject(cluster, 8, kAnnouncementTestClass);
  Bytes version151 = HexBytes("00 53 41 4C 54 43 4F 44 00 00 00 97 00 00 00 00");
  Bytes cut = HexBytes("00 53 41 4C 54 43 4F 44 00 00 00 98");
  struct Case {
    const char* name;
    Bytes bytes;
    bool raiseAgain;
    RAMReference raised;
    int announced;  // 0 none, 1 decoding error
  };
  const std::vector<Case> cases = {
      {"a decoding error announced", version151, false, nilObject, 1},
      {"a decoding error announced and raised again", version151, true, iFlattenerDecodingError, 1},
      {"the stream's error passes", cut, false, streamError, 0},
      {"a good package", Package({}), false, nilObject, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClassWorldFixture::ClearCalls();
    BytesInput input(c.bytes, streamError);
    RAMReference answer = near;
    RAMReference raised = Try([&] {
      answer = Flattener_ReadFrozenPackageWithFailAnnouncements(
          input, world.heap, Options(),
          {.decodingError = decodingAnnouncement, .otherFailure = otherAnnouncement, .raiseAgain = c.raiseAgain});
    });
    EXPECT_EQ(raised, c.raised);
    if (c.raised.IsNil()) {
      EXPECT_EQ(answer.IsNil(), c.announced != 0);
    }
    ASSERT_EQ(ClassWorldFixture::Calls().size(), c.announced == 0 ? 0u : 1u);
    if (c.announced) {
      EXPECT_EQ(ClassWorldFixture::Calls()[0].receiver, decodingAnnouncement.Value());
    }
  }
}

// The system's forms: a memory stream over a buffer, and a memory device
// that names the world's volume roster.
Address gDeviceRoster = kNilAddress;
ArgumentWord DeviceRosterAddress(ArgumentWord, const ArgumentWords&, uint32_t) { return gDeviceRoster.Value(); }

TEST_F(FrozenPackageReaderTest, TheSystemsFormsReadFromAStreamIntoTheDevicesVolume) {
  UseSystemMemoryStreams();
  constexpr ClassNumber kDeviceTestClass{1393};
  constexpr CodeWord kRosterCode = SystemCode(4095);
  NativeCodeTable::RegisterSystemRoutine(kRosterCode, &DeviceRosterAddress);
  world.classes.DefineClass(kDeviceTestClass,
                            {.precedence = {1}, .operations = {NativeEntry(kVolumeRosterAddressOperation.Value(), kRosterCode)}});
  RAMReference device = world.AddObject(cluster, 8, kDeviceTestClass);
  // A device without a volume is refused before anything is made.
  gDeviceRoster = kNilAddress;
  RAMReference stream = MemoryStreamOf(Package({}));
  HeapState before = State();
  EXPECT_EQ(Try([&] { Flattener_ReadFrozenPackage(stream, device); }), iCannotUseParameters);
  EXPECT_EQ(State(), before);
  // The device's volume receives the cluster, which goes again when the
  // stream ends after the addressing table.
  gDeviceRoster = world.roster.GetAddress();
  Bytes whole = Package(EveryCodeAttribute());
  stream = MemoryStreamOf(Bytes(whole.begin() + 8, whole.begin() + 36));
  before = State();
  EXPECT_EQ(Try([&] { Flattener_ReadFrozenPackageWithoutHeader(stream, device); }), iStreamError);
  EXPECT_EQ(State().usedLocators, before.usedLocators);
  EXPECT_EQ(Listed(), 0u);
  // The whole stream: a listed code package, its cluster made by the
  // default Init with every table, its objects and its code in the heap
  // of the device's volume.
  struct Form {
    const char* name;
    bool withHeader;
  };
  for (const Form& form : {Form{"with header", true}, Form{"without header", false}}) {
    SCOPED_TRACE(form.name);
    stream = MemoryStreamOf(form.withHeader ? whole : Bytes(whole.begin() + 8, whole.end()));
    RAMReference package = form.withHeader ? Flattener_ReadFrozenPackage(stream, device)
                                           : Flattener_ReadFrozenPackageWithoutHeader(stream, device);
    ASSERT_FALSE(package.IsNil());
    EXPECT_EQ(ListedAt(Listed()), package);
    EXPECT_EQ(BlockCluster_TargetHeap(package).GetAddress(), world.heap.GetAddress());
    ObjectClusterFields fields(package);
    EXPECT_TRUE(Object_HasObject(fields.NameDictionary().Value()));
    EXPECT_TRUE(Object_HasObject(fields.SharedObjects().Value()));
    EXPECT_TRUE(Object_HasObject(fields.SharedObjectReferenceCounts().Value()));
    EXPECT_EQ(ExtraOf(ReadReferenceField(package, C::codeBufferOffset)), EveryCodeAttribute()[0].payload);
    RAMReference pair = nilObject;
    for (RAMReference object : ObjectsOf(package))
      if (Object_ClassNumberOfObject(object) == kFrozenPairClass) pair = object;
    ASSERT_FALSE(pair.IsNil());
    EXPECT_EQ(WordOf(pair, 2), package.Value());
    EXPECT_EQ(Object_ClassNumberOfObject(RAMReference(WordOf(pair, 0))), kFrozenPlainClass);
  }
  EXPECT_EQ(Listed(), 2u);
  gDeviceRoster = kNilAddress;
}

// A package's objects sent as shared become shared where they are, and a
// carried name is kept by the package's dictionary.
TEST_F(FrozenPackageReaderTest, APackagesSharedObjectsAreSharedInPlaceAndItsNamesKept) {
  auto header = [](ClassNumber k, uint32_t sharing, bool named) {
    return FrozenObjectHeader::Make({.sharing = sharing, .named = named, .classNumber = k.Value()}).Word();
  };
  auto package = [&](bool withTables) {
    FrozenBytesWriter w;
    w.PackageHeader();
    w.Attribute(kObjectAddressingTableAttribute, kPackageRange).Words({0x1000, 1, 0x2000, 3, 0});
    w.Attribute(kHeapAttribute);
    w.Word(ObjectHeader(kPackageClusterClass, kFrozenPackagePristineGeneration)).Word(PackageClusterFields::size);
    for (uint32_t i = 0; i < PackageClusterFields::size / 4; ++i) w.Word(0);
    // Two holders of the shared value: one strong and one weak reference,
    // then two strong ones; the first holder is named.
    w.Word(header(kFrozenPairClass, objectIsModifiable, true)).Word(12).CountedUnicode(u"Bo").Words({0x2010, 1, 0x2010});
    w.Word(header(kFrozenPairClass, objectIsModifiable, false)).Words({12, 0x2010, 2, 0});
    w.Word(header(kFrozenValueClass, objectIsShared, false)).Words({8, 5, 6});
    w.Word(0).Word(0);
    Bytes bytes = w.Result();
    BytesInput input(bytes, streamError);
    FrozenPackageRead read = Options();
    read.createNameDictionary = read.createSharingTables = withTables;
    return Flattener_ReadFrozenPackage(input, world.heap, read);
  };
  auto objectsOfClass = [](RAMReference cluster, ClassNumber k) {
    std::vector<RAMReference> found;
    for (RAMReference object : ObjectsOf(cluster))
      if (Object_ClassNumberOfObject(object) == k) found.push_back(object);
    return found;
  };
  RAMReference cluster = package(true);
  std::vector<RAMReference> holders = objectsOfClass(cluster, kFrozenPairClass);
  std::vector<RAMReference> values = objectsOfClass(cluster, kFrozenValueClass);
  ASSERT_EQ(holders.size(), 2u);
  ASSERT_EQ(values.size(), 1u);
  RAMReference value = values[0];
  EXPECT_EQ(WordOf(holders[0], 0), value.Value());
  EXPECT_EQ(WordOf(holders[1], 0), value.Value());
  EXPECT_EQ(Object_SharedState(value), objectIsShared);
  EXPECT_EQ(ObjectCluster_FindMatchingSharedObject(cluster, value), value);
  EXPECT_EQ(ObjectCluster_SharedReferenceCount(cluster, value), 2u);
  EXPECT_EQ(FrozenClusterTables::NameOf(holders[0]), "Bo");
  EXPECT_EQ(FrozenClusterTables::NameOf(holders[1]), "<nil>");

  // Without the tables, the value stays an ordinary object and the name
  // is dropped.
  cluster = package(false);
  value = objectsOfClass(cluster, kFrozenValueClass)[0];
  EXPECT_EQ(Object_SharedState(value), objectIsModifiable);
  EXPECT_FALSE(Object_FlatNamed(objectsOfClass(cluster, kFrozenPairClass)[0]));
}

// Writing a package back: the package read from the hand-written stream
// (pristine cluster and objects) goes out with the cluster first in a
// range-structured package heap, and reads again as the same package.
class FrozenPackageWriterTest : public FrozenPackageReaderTest {
 protected:
  FrozenPackageWriterTest() { UseWriter(); }
  RAMReference Original() {
    return Read(HexBytes(
        "0053414C 54434F44 00000098 53000000 00001000 00000001 00002000 00000002 00000000 60000000 B000051A 00000068 "
        "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
        "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
        "00000000 000000AB 8000056E 0000000C 00002008 00000007 00001000 8000056F 00000008 00000001 00000002 00000000 "
        "00000000"));
  }
  Bytes WritePackage(RAMReference package, bool includeChanges) {
    BytesOutput output(streamError);
    Flattener_WriteFrozenPackage(output, package, includeChanges);
    return output.Result();
  }
  // The words of the stream from the first word equal to `word`.
  static std::vector<uint32_t> WordsFrom(const Bytes& bytes, uint32_t word) {
    std::vector<uint32_t> words;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
      words.push_back(uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 | uint32_t(bytes[i + 2]) << 8 | bytes[i + 3]);
    auto at = std::find(words.begin(), words.end(), word);
    return std::vector<uint32_t>(at, words.end());
  }
};

TEST_F(FrozenPackageWriterTest, APackageGoesOutClusterFirstAndReadsBackAsTheSamePackage) {
  RAMReference package = Original();
  std::vector<RAMReference> objects = ObjectsOf(package);
  ASSERT_EQ(objects.size(), 2u);
  Bytes bytes = WritePackage(package, false);
  // Header, then the import table (nothing exported here) and the classes
  // in ascending order, the pair's and the plain class's formats last.
  EXPECT_EQ(HexWords(Bytes(bytes.begin(), bytes.begin() + 28)),
            "0053414C 54434F44 00000098 20000000 00000000 10000000 0000051A");
  std::vector<uint32_t> classes = WordsFrom(bytes, kFrozenPairClass.Value());
  EXPECT_EQ(std::vector<uint32_t>(classes.begin(), classes.begin() + 6),
            (std::vector<uint32_t>{0x56E, 0x03D4E000, 0x56F, 0x02000000, 0, 0x53000000}));
  // The package heap's table: the cluster first as a run of one; the
  // objects' run among the others.
  std::vector<uint32_t> table = WordsFrom(bytes, 0x53000000);
  ASSERT_GE(table.size(), 3u);
  EXPECT_EQ(table[1], package.Value());
  EXPECT_EQ(table[2], 1u);
  std::vector<uint32_t> run = WordsFrom(bytes, objects[0].Value());
  EXPECT_EQ(run.at(1), 2u);
  // The heap starts with the cluster's record; the cluster's own shadow
  // tables go out deleted, and the two objects close the stream with the
  // writer's own references.
  std::vector<uint32_t> heap = WordsFrom(bytes, 0x60000000);
  EXPECT_EQ(heap.at(1), 0x8000051Au);
  EXPECT_EQ(heap.at(2), PackageClusterFields::size);
  std::vector<uint32_t> end(heap.end() - 13, heap.end());
  EXPECT_EQ(end, (std::vector<uint32_t>{0x40000001, 0x40000001, 0x8000056E, 12, objects[1].Value(), 7, package.Value(),
                                        0x8000056F, 8, 1, 2, 0, 0}));

  RAMReference copy = Read(bytes);
  ASSERT_NE(copy, package);
  std::vector<RAMReference> copied = ObjectsOf(copy);
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(Object_ClassNumberOfObject(copied[0]), kFrozenPairClass);
  EXPECT_EQ(WordOf(copied[0], 0), copied[1].Value());
  EXPECT_EQ(WordOf(copied[0], 1), 7u);
  EXPECT_EQ(WordOf(copied[0], 2), copy.Value());
  EXPECT_EQ(WordOf(copied[1], 0), 1u);
  EXPECT_EQ(ReadWordField(copy, PackageClusterFields::size - 4), 0xABu);
}

// A package that exports a clique of its own objects and carries an
// internal name, written and read into another RAM volume of the world:
// the copy there holds the same objects and contents, its cluster names
// the copy of the export table, the table answers the same exports (its
// locator run naming the copy's objects), and the name comes along.
TEST_F(FrozenPackageWriterTest, APackageReadIntoASecondVolumeAnswersTheSameObjectsExportsAndName) {
  world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
  world.SetFixedWords(kPackageExportHashEntriesClass, kDataListFixedSize / 4);
  // The records that lead to the export entries hold their references as
  // their class definitions declare them, strong (the other words
  // unstructured), so that the writer sends them as references and the
  // reader maps them: the cluster's export table, the table's entries list
  // and name table, the name table's way back to its table.
  auto strongAt = [&](ClassNumber k, uint32_t size, std::initializer_list<uint32_t> offsets) {
    std::vector<uint8_t> formats(1 + (size / 4 + 1) / 2, 0);
    formats[0] = uint8_t(size / 4);
    for (uint32_t offset : offsets) formats[1 + offset / 8] |= uint8_t(strongObjectWord << (offset % 8 == 0 ? 4 : 0));
    SetFormats(k, formats);
  };
  strongAt(kPackageClusterClass, PackageClusterFields::size, {PackageClusterFields::exportTableOffset});
  strongAt(kPackageExportTableClass, CliqueTableFields::size,
           {HashTableFields::hashEntriesOffset, CliqueTableFields::cliqueNameTableOffset});
  strongAt(kCliqueNameTableClass, CliqueNameTableFields::size, {CliqueNameTableFields::cliqueTableOffset});
  // The hand-written package with eight bytes of extra data on its
  // cluster: the name "Shapes" and its ending zero.
  RAMReference package = Read(HexBytes(
      "0053414C 54434F44 00000098 53000000 00001000 00000001 00002000 00000002 00000000 60000000 B000051A 00000070 "
      "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
      "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
      "00000000 000000AB 53686170 65730000 8000056E 0000000C 00002008 00000007 00001000 8000056F 00000008 00000001 "
      "00000002 00000000 00000000"));
  ASSERT_FALSE(package.IsNil());
  ASSERT_EQ(InternalPackageNameBytes(package), "Shapes");
  std::vector<RAMReference> objects = ObjectsOf(package);
  ASSERT_EQ(objects.size(), 2u);
  // Its exports: the pair and the plain object as a run of locators, and
  // the pair's class.
  RAMReference table = Object_NewNear(kPackageExportTableClass, objects[0], 0);
  WriteReferenceField(package, PackageClusterFields::exportTableOffset, table);
  auto addExport = [&](uint8_t kind, const std::string& clique, uint32_t quantity, uint32_t first) {
    std::vector<uint8_t> name = CliqueTableWorld::Name(clique);
    uint8_t entry[kPackageExportEntrySize] = {};
    StoreEntryWord(entry + kPackageExportQuantityOffset, quantity);
    StoreEntryWord(entry + kPackageExportComponentOffset, first);
    ObjectMethod(table.Value(), kAddCliqueEntryOperation,
                 Arguments(uint32_t(kind), HostWord(name.data()), HostWord(entry)));
  };
  addExport(dkLocator, "Things", 2, objects[0].Value());
  addExport(dkClass, "Pairs", 1, kFrozenPairClass.Value());
  // Exports as "kind name quantity first": a locator run with its first
  // reference, a class export with its number.
  auto exportsOf = [](RAMReference cluster) {
    std::vector<std::string> exports;
    EachPackageExport(
        cluster,
        [](uint8_t kind, const uint8_t* name, uint32_t quantity, uint32_t first, void* p) -> uint32_t {
          static_cast<std::vector<std::string>*>(p)->push_back(
              std::to_string(kind) + " " + std::string(reinterpret_cast<const char*>(name + 1), name[0]) + " " +
              std::to_string(quantity) + " " + std::to_string(first));
          return 1;
        },
        &exports);
    std::sort(exports.begin(), exports.end());
    return exports;
  };
  auto exportsNaming = [](RAMReference firstThing) {
    std::vector<std::string> exports{std::to_string(dkLocator) + " Things 2 " + std::to_string(firstThing.Value()),
                                     std::to_string(dkClass) + " Pairs 1 1390"};
    std::sort(exports.begin(), exports.end());
    return exports;
  };
  const std::vector<std::string> exports = exportsOf(package);
  EXPECT_EQ(exports, exportsNaming(objects[0]));

  // The table and its lists are new: committed, they are in the ranges
  // the package write takes.
  ObjectMethod(package.Value(), kCommitChangesOperation, Arguments(0));
  const Bytes bytes = WritePackage(package, false);
  ClusterWorld::RAMVolume second = world.NewRAMVolume(0x40000);
  BytesInput input(bytes, streamError);
  RAMReference copy = Flattener_ReadFrozenPackage(input, second.heap, Options());
  ASSERT_FALSE(copy.IsNil());
  EXPECT_EQ(BlockCluster_TargetHeap(copy).GetAddress(), second.heap.GetAddress());
  EXPECT_NE(BlockCluster_TargetHeap(package).GetAddress(), second.heap.GetAddress());

  // The same objects in the same order, of the same classes and contents,
  // their references naming the copy's own objects.
  std::vector<RAMReference> original = ObjectsOf(package), copied = ObjectsOf(copy);
  ASSERT_EQ(copied.size(), original.size());
  auto mapped = [&](uint32_t word) -> uint32_t {
    if (word == package.Value()) return copy.Value();
    auto at = std::find(original.begin(), original.end(), RAMReference(word));
    return at == original.end() ? word : copied[size_t(at - original.begin())].Value();
  };
  for (size_t i = 0; i < original.size(); ++i) {
    SCOPED_TRACE("object " + std::to_string(i));
    EXPECT_EQ(Object_Cluster(copied[i]), copy);
    ASSERT_EQ(Object_ClassNumberOfObject(copied[i]), Object_ClassNumberOfObject(original[i]));
    ASSERT_EQ(Object_ObjectSize(copied[i]), Object_ObjectSize(original[i]));
    if (Object_ClassNumberOfObject(original[i]) == kFrozenPairClass) {
      for (uint32_t word : {0u, 1u, 2u}) EXPECT_EQ(WordOf(copied[i], word), mapped(WordOf(original[i], word))) << word;
    } else if (Object_ClassNumberOfObject(original[i]) == kFrozenPlainClass) {
      EXPECT_EQ(WordOf(copied[i], 0), WordOf(original[i], 0));
      EXPECT_EQ(WordOf(copied[i], 1), WordOf(original[i], 1));
    }
  }
  EXPECT_EQ(ReadWordField(copy, PackageClusterFields::size - 4), 0xABu);
  RAMReference copiedTable = ReadReferenceField(copy, PackageClusterFields::exportTableOffset);
  EXPECT_EQ(copiedTable.Value(), mapped(table.Value()));
  // The copy's table leads to the copies of the entries list and the name
  // table, not to the first volume's.
  for (auto field : {HashTableFields::hashEntriesOffset, CliqueTableFields::cliqueNameTableOffset}) {
    auto at = std::find(original.begin(), original.end(), ReadReferenceField(table, field));
    ASSERT_NE(at, original.end());
    EXPECT_EQ(ReadReferenceField(copiedTable, field), copied[size_t(at - original.begin())]);
  }
  // The copy's locator run names the copy's own objects.
  EXPECT_EQ(exportsOf(copy), exportsNaming(RAMReference(mapped(objects[0].Value()))));
  EXPECT_EQ(InternalPackageNameBytes(copy), "Shapes");
  // The first volume's package is untouched by the read.
  EXPECT_EQ(exportsOf(package), exports);
  EXPECT_EQ(ObjectsOf(package), original);
}

// The kit reads what the system writes: its dumper takes the written file
// (every attribute ending itself, with length 0) and prints each table and
// every heap object.
TEST_F(FrozenPackageWriterTest, TheKitsDumperPrintsAWrittenPackage) {
  RAMReference package = Original();
  auto count = [](const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  for (bool pristineWithChanges : {false, true}) {
    SCOPED_TRACE(pristineWithChanges ? "pristine, with changes" : "without changes");
    if (pristineWithChanges)
      for (RAMReference o : ObjectsOf(package)) Locator::Of(o).SetPristine();
    Bytes bytes = WritePackage(package, pristineWithChanges);
    testsupport::TempDir dir;
    std::ofstream(dir / "written.pkg", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    testsupport::RunResult r = testsupport::RunProgramInFolder("Icepeek", {dir / "written.pkg"}, dir.path().string());
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* text : {"$20000000  Import Table Attribute", "$10000000  Abbreviated Classes Attribute", "End."})
      EXPECT_EQ(count(r.out, text), 1u) << text << "\n" << r.out;
    size_t heaps = pristineWithChanges ? 2 : 1;
    EXPECT_EQ(count(r.out, "$60000000  Heap Attribute"), heaps) << r.out;
    EXPECT_EQ(count(r.out, "Object Addressing Table Attribute"), heaps) << r.out;
    // Every object of the heaps: the cluster, its two withheld tables (in
    // the later heap when there is one) and the two objects.
    EXPECT_EQ(count(r.out, "classID=$0000051A length=104"), 1u) << r.out;
    EXPECT_EQ(count(r.out, "classID=$0000056E length=12"), 1u) << r.out;
    EXPECT_EQ(count(r.out, "classID=$0000056F length=8"), 1u) << r.out;
    EXPECT_EQ(count(r.out, "Unattached Entity"), 2u) << r.out;
  }
}

TEST_F(FrozenPackageWriterTest, PristineObjectsGoOutAsSuchAndChangesAskedForAddALaterHeap) {
  RAMReference package = Original();
  std::vector<RAMReference> objects = ObjectsOf(package);
  for (RAMReference o : objects) Locator::Of(o).SetPristine();
  for (bool includeChanges : {false, true}) {
    SCOPED_TRACE(includeChanges ? "with changes" : "without changes");
    Bytes bytes = WritePackage(package, includeChanges);
    std::vector<uint32_t> pair = WordsFrom(bytes, 0xB000056E);
    ASSERT_GE(pair.size(), 9u);
    EXPECT_EQ(std::vector<uint32_t>(pair.begin(), pair.begin() + 9),
              (std::vector<uint32_t>{0xB000056E, 12, objects[1].Value(), 7, package.Value(), 0xB000056F, 8, 1, 2}));
    std::vector<uint32_t> later = WordsFrom(bytes, 0x51000000);
    if (!includeChanges) {
      EXPECT_TRUE(later.empty());
      continue;
    }
    // The later heap holds the committed objects: here only the cluster's
    // shadow tables, which stay behind.
    ASSERT_EQ(later.size(), 9u);
    EXPECT_EQ(later[2], 2u);
    EXPECT_EQ(std::vector<uint32_t>(later.begin() + 3, later.end()),
              (std::vector<uint32_t>{0, 0x60000000, 0x40000001, 0x40000001, 0, 0}));
  }
}

TEST_F(FrozenPackageWriterTest, ARomPackageACommitAndAChangedObjectFailTheWriteAndLeaveNothing) {
  iSendingROMPackageError = world.classes.World().NewObject(ClassNumber(600), 8);
  RAMReference package = Original();
  std::vector<RAMReference> objects = ObjectsOf(package);
  WritePackage(package, false);  // the heap settles its tables once
  HeapState before = State();
  Locator clusterLocator = Locator::Of(package);
  const uint32_t clusterFlags = clusterLocator.FlagsAndClass();
  Locator objectLocator = Locator::Of(objects[1]);
  const uint32_t objectFlags = objectLocator.FlagsAndClass();
  struct Case {
    const char* name;
    std::function<void(uint32_t write)> beforeWrite;
    RAMReference raised;
  };
  const Case cases[] = {
      {"a package in ROM",
       [&](uint32_t) {},
       iSendingROMPackageError},
      {"a commit during the write",
       [&](uint32_t write) {
         if (write == 3) WriteWordField(package, PersistentClusterFields::commitCountOffset, 99);
       },
       iModifiedWhileEncodingError},
      {"an object changed after the commit",
       [&](uint32_t write) {
         if (write == 3) objectLocator.SetUncommitted();
       },
       iModifiedWhileEncodingError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.raised == iSendingROMPackageError)
      clusterLocator.SetFlagsAndClass((clusterFlags & ~0x07000000u) | uint32_t(Locator::kFastDispatchedROM) << 24);
    BytesOutput output(streamError);
    output.beforeWrite = c.beforeWrite;
    EXPECT_EQ(Try([&] { Flattener_WriteFrozenPackage(output, package, false); }), c.raised);
    clusterLocator.SetFlagsAndClass(clusterFlags);
    objectLocator.SetFlagsAndClass(objectFlags);
    WriteWordField(package, PersistentClusterFields::commitCountOffset, 0);
    EXPECT_EQ(State(), before);
  }
  // Through the form with announcements: a ROM package announces the other
  // announcement and returns, or raises again when asked.
  constexpr ClassNumber kAnnouncementTestClass{1392};
  world.classes.DefineClass(kAnnouncementTestClass,
                            {.precedence = {1}, .operations = {NativeEntry(kAnnounceOperation.Value(), MethodCode<31>())}});
  RAMReference modified = world.AddObject(cluster, 8, kAnnouncementTestClass);
  RAMReference other = world.AddObject(cluster, 8, kAnnouncementTestClass);
  clusterLocator.SetFlagsAndClass((clusterFlags & ~0x07000000u) | uint32_t(Locator::kFastDispatchedROM) << 24);
  for (bool raiseAgain : {false, true}) {
    ClassWorldFixture::ClearCalls();
    BytesOutput output(streamError);
    EXPECT_EQ(Try([&] { Flattener_WriteFrozenPackageWithFailAnnouncements(output, package, false, modified, other, raiseAgain); }),
              raiseAgain ? iSendingROMPackageError : nilObject);
    ASSERT_EQ(ClassWorldFixture::Calls().size(), 1u);
    EXPECT_EQ(ClassWorldFixture::Calls()[0].receiver, other.Value());
  }
  clusterLocator.SetFlagsAndClass(clusterFlags);
  iSendingROMPackageError = nilObject;
}


// A stream that fails at any byte fails a package write with its own
// error, through the form with announcements too (which announces
// nothing), and leaves the heap (free bytes, locators in use and locator
// pages) and the package as they were; so does a whole write.
TEST_F(FrozenPackageWriterTest, AStreamFailingAtAnyByteFailsBothFormsAndLeavesNothing) {
  constexpr ClassNumber kAnnouncementTestClass{1392};
  world.classes.DefineClass(kAnnouncementTestClass,
                            {.precedence = {1}, .operations = {NativeEntry(kAnnounceOperation.Value(), MethodCode<31>())}});
  RAMReference modified = world.AddObject(cluster, 8, kAnnouncementTestClass);
  RAMReference other = world.AddObject(cluster, 8, kAnnouncementTestClass);
  RAMReference package = Original();
  const Bytes whole = WritePackage(package, false);  // the heap settles its tables once
  const std::vector<RAMReference> objects = ObjectsOf(package);
  auto words = [&] {
    std::vector<uint32_t> all{ReadWordField(package, PersistentClusterFields::commitCountOffset)};
    for (RAMReference o : objects)
      for (uint32_t i = 0; i < Object_ObjectSize(o) / 4; ++i) all.push_back(WordOf(o, i));
    return all;
  };
  const std::vector<uint32_t> before = words();
  const HeapState heap = State();
  ClassWorldFixture::ClearCalls();
  for (size_t limit = 0; limit < whole.size(); ++limit) {
    SCOPED_TRACE("stream fails after " + std::to_string(limit) + " bytes");
    for (bool announcing : {false, true}) {
      BytesOutput output(streamError, limit);
      EXPECT_EQ(Try([&] {
                  if (announcing)
                    Flattener_WriteFrozenPackageWithFailAnnouncements(output, package, false, modified, other, false);
                  else
                    Flattener_WriteFrozenPackage(output, package, false);
                }),
                streamError);
      // The flattener, its tables and its lists are gone again, locators
      // and all: the heap has its free bytes, locators and pages back.
      EXPECT_EQ(State(), heap);
    }
  }
  EXPECT_TRUE(ClassWorldFixture::Calls().empty());
  EXPECT_EQ(ObjectsOf(package), objects);
  EXPECT_EQ(words(), before);
  EXPECT_EQ(WritePackage(package, false), whole);
  EXPECT_EQ(State(), heap);
}

}  // namespace
