// The debug names librarian on the booted image, over debug packages the
// tests install: the string table's bytes written by hand and as the
// linker's name list writes them, names by number for the three numbered
// kinds with their reports, the cache of debug packages, the literal
// buffer, reference texts, and the search by name; and the librarian
// reached through the indexical once it is bound.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../../Environments/Dumping/DumpingWorld.h"
#include "Environments/Dumping/DebugNames.h"
#include "Environments/Dumping/DumpScope.h"
#include "Environments/Dumping/FieldValueText.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLiterals.h"
#include "Tools/CommonTools/Linker/StringList.h"
#include "Underpinnings/Debugging/DebugNamesLibrarian/DebugNamesLibrarian.h"
#include "Underpinnings/Debugging/DebugNamesLibrarian/DebugPackageTables.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassLinking.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"

namespace dumping {
namespace {

using Bytes = std::vector<uint8_t>;
namespace F = debug_package_contents_fields;

// "RunTest" at 0, "TestName" at 8, "Main.contents" at 17, "expectPrompt"
// at 31, written out by hand.
const Bytes kHandWrittenTable = {
    'R', 'u', 'n', 'T', 'e', 's', 't', 0,                           //  0
    'T', 'e', 's', 't', 'N', 'a', 'm', 'e', 0,                      //  8
    'M', 'a', 'i', 'n', '.', 'c', 'o', 'n', 't', 'e', 'n', 't', 's', 0,  // 17
    'e', 'x', 'p', 'e', 'c', 't', 'P', 'r', 'o', 'm', 'p', 't', 0,  // 31
};

RAMReference NewBytes(const Bytes& bytes) {
  const RAMReference block = Object_NewTransient(kBufferClass, 0);
  Object_SetExtraSize(block, uint32_t(bytes.size()));
  const Address at = Object_PeekExtra(block);
  for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(at + uint32_t(i), bytes[i]);
  return block;
}

RAMReference NewIntegers(const std::vector<uint32_t>& values) {
  const RAMReference list = Object_NewTransient(kIntegerListClass, 0);
  for (uint32_t value : values) ObjectMethod(list.Value(), kAddIntegerLastOperation, Arguments(value));
  return list;
}

std::string Repeated(const std::string& part, size_t times) {
  std::string whole;
  for (size_t i = 0; i < times; ++i) whole += part;
  return whole;
}

void NameCluster(RAMReference cluster, const std::string& name) {
  Object_SetExtraSize(cluster, uint32_t(name.size() + 1));
  const Address at = Object_PeekExtra(cluster);
  for (size_t i = 0; i <= name.size(); ++i) Board::Store8(at + uint32_t(i), uint8_t(name.c_str()[i]));
}

// The same with "Main.door" at 44 and "lock" at 54.
Bytes WithDoorAndLock() {
  Bytes table = kHandWrittenTable;
  for (const char* name : {"Main.door", "lock"}) {
    table.insert(table.end(), name, name + std::strlen(name));
    table.push_back(0);
  }
  return table;
}
const Bytes kHandWrittenTableWithDoor = WithDoorAndLock();

class DebugNamesLibrarianTest : public DumpingWorld {
 protected:
  // A package cluster of the given contents class and internal name.
  static RAMReference InstallPackage(const std::string& name, ClassNumber contentsClass) {
    const RAMReference package = PackageCluster_BeginCreatePackage(kPackageClusterClass, iInternalMemory, contentsClass);
    EXPECT_FALSE(package.IsNil());
    ObjectMethod(package.Value(), kEndCreatePackageOperation);
    NameCluster(package, name);
    return package;
  }
  // A debug package for the described name with the string table and the
  // operation table given; the other tables empty.
  static RAMReference InstallDebugPackage(const std::string& described, const Bytes& table,
                                          const std::vector<uint32_t>& operations) {
    const RAMReference package = InstallPackage(kDebugPackagePrefix + described, kDebugPackageContentsClass);
    const RAMReference contents = ReadReferenceField(package, PackageClusterFields::packageContentsOffset);
    WriteReferenceField(contents, F::kStringTable, NewBytes(table));
    WriteReferenceField(contents, F::kOperationNameOffsets, NewIntegers(operations));
    WriteReferenceField(contents, F::kClassOperationNameOffsets, NewIntegers({8}));
    WriteReferenceField(contents, F::kIntrinsicNameOffsets, NewIntegers({31, 0}));
    return package;
  }
  static std::string Name(RAMReference text) { return text.IsNil() ? "<nil>" : Characters(text); }
  static std::string Literal(Address at) {
    std::string text;
    for (uint8_t byte; (byte = Board::Load8(at)) != 0; at = at + 1) text.push_back(char(byte));
    return text;
  }
};

TEST_F(DebugNamesLibrarianTest, TheStringTableReadsHandWrittenBytesAndClampsToItsEnd) {
  const RAMReference contents = ReadReferenceField(InstallDebugPackage("System", kHandWrittenTable, {}),
                                                   PackageClusterFields::packageContentsOffset);
  struct Row {
    uint32_t offset;
    const char* name;
  };
  for (const Row& row : {Row{0, "RunTest"}, Row{8, "TestName"}, Row{17, "Main.contents"}, Row{31, "expectPrompt"},
                         Row{3, "Test"}, Row{16, ""}}) {
    SCOPED_TRACE(row.offset);
    EXPECT_EQ(DebugPackageString(contents, row.offset).value_or("<none>"), row.name);
  }
  ClearDebugLog();
  EXPECT_FALSE(DebugPackageString(contents, uint32_t(kHandWrittenTable.size())).has_value());
  EXPECT_TRUE(DebugLogContains("debug name offset 44 outside the string table of 44 bytes"));

  // A last name that lost its NUL ends at the table's end rather than run on.
  Bytes cut = kHandWrittenTable;
  cut.pop_back();
  WriteReferenceField(contents, F::kStringTable, NewBytes(cut));
  EXPECT_EQ(DebugPackageString(contents, 31).value_or("<none>"), "expectPrompt");
}

TEST_F(DebugNamesLibrarianTest, NamesTheLinkerWritesReadBackAtTheOffsetsItGave) {
  StringList names;
  std::vector<std::pair<uint32_t, std::string>> given;
  for (const char* name : {"TestMachine", "RunTest", "Main.sendMailTestsSuite", "RunTest", "x", "iStatusAnnouncement"})
    given.emplace_back(names.addName(name), name);
  // The names buffer as the linker emits it: each name and its NUL.
  Bytes table;
  for (const std::string& name : names.getNames()) {
    table.insert(table.end(), name.begin(), name.end());
    table.push_back(0);
  }
  ASSERT_EQ(table.size(), names.byteTotal());
  const RAMReference contents =
      ReadReferenceField(InstallDebugPackage("System", table, {}), PackageClusterFields::packageContentsOffset);
  for (const auto& [offset, name] : given) EXPECT_EQ(DebugPackageString(contents, offset).value_or("<none>"), name);
}

TEST_F(DebugNamesLibrarianTest, NumbersGiveTheirNamesTheNilNamesAndReportsWhenNotFound) {
  // The system's bases are 1: entry i names number i; entry 3 is 0 and so
  // names the table's first name.
  InstallDebugPackage("System", kHandWrittenTable, {0, 8, 0, 31});
  struct Row {
    NumberedKind kind;
    uint32_t number;
    const char* name;
    const char* report;
  };
  const Row rows[] = {
      {NumberedKind::kOperation, 1, "RunTest", nullptr},
      {NumberedKind::kOperation, 2, "TestName", nullptr},
      {NumberedKind::kOperation, 3, "RunTest", nullptr},
      {NumberedKind::kOperation, 4, "expectPrompt", nullptr},
      {NumberedKind::kOperation, 0, "nilOperation", nullptr},
      {NumberedKind::kOperation, 5, "<nil>", "operation name offset table not big enough for operation 5"},
      {NumberedKind::kOperation, 0x7FFFFFF0, "<nil>", "could not find package for operation 2147483632"},
      {NumberedKind::kClassOperation, 1, "TestName", nullptr},
      {NumberedKind::kClassOperation, 0, "nilClassOperation", nullptr},
      {NumberedKind::kClassOperation, 2, "<nil>",
       "class operation name offset table not big enough for class operation 2"},
      {NumberedKind::kClassOperation, 0x7FFFFFF0, "<nil>", "could not find package for class operation 2147483632"},
      {NumberedKind::kIntrinsic, 1, "expectPrompt", nullptr},
      {NumberedKind::kIntrinsic, 2, "RunTest", nullptr},
      {NumberedKind::kIntrinsic, 0, "nilIntrinsic", nullptr},
      {NumberedKind::kIntrinsic, 0x7FFFFFF0, "<nil>", "could not find package for intrinsic 2147483632"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClearDebugLog();
    EXPECT_EQ(Name(DebugNamesLibrarian_NameOfNumber(row.kind, row.number)), row.name);
    if (row.report == nullptr)
      EXPECT_EQ(SizeLog(), 0u);
    else
      EXPECT_TRUE(DebugLogContains(row.report));
  }
}

TEST_F(DebugNamesLibrarianTest, WithoutADebugPackageNumbersHaveNoNames) {
  const size_t mark = FailedChecksReported().size();
  ClearDebugLog();
  EXPECT_TRUE(DebugNamesLibrarian_NameOfNumber(NumberedKind::kOperation, 1).IsNil());
  EXPECT_TRUE(DebugNamesLibrarian_ClassNameByNumber(1).IsNil());
  EXPECT_EQ(Name(DebugNamesLibrarian_ClassNameByNumber(0)), "nilClass");
  EXPECT_TRUE(ReportsSince(mark).empty()) << "a missing debug package is no fault";
  EXPECT_EQ(SizeLog(), 0u);
}

TEST_F(DebugNamesLibrarianTest, ADebugPackageWithOtherContentsIsReportedAndNamesNothing) {
  InstallPackage(std::string(kDebugPackagePrefix) + "System", ClassNumber(DataPackageContents_));
  const size_t mark = FailedChecksReported().size();
  EXPECT_TRUE(DebugNamesLibrarian_NameOfNumber(NumberedKind::kOperation, 1).IsNil());
  const std::vector<std::string> reports = ReportsSince(mark);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("Implements(debugPackageContents, DebugPackageContents_)"), std::string::npos);
}

TEST_F(DebugNamesLibrarianTest, APackagesDebugPackageIsFoundByNameAndAMissIsNotKept) {
  const RAMReference garden = InstallPackage("Garden", ClassNumber(DataPackageContents_));
  EXPECT_TRUE(DebugNamesLibrarian_FindDebugPackage(garden).IsNil());
  // Installed after the miss: the next request finds it.
  const RAMReference debug = InstallDebugPackage("Garden", kHandWrittenTable, {});
  EXPECT_EQ(DebugNamesLibrarian_FindDebugPackage(garden), debug);
  EXPECT_EQ(DebugNamesLibrarian_FindDebugPackage(garden), debug) << "served from the cache";
  EXPECT_TRUE(DebugNamesLibrarian_FindDebugPackage(nilObject).IsNil());

  // The system's is looked up once and kept.
  EXPECT_TRUE(DebugNamesLibrarian_FindDebugPackage(systemCluster).IsNil());
  InstallDebugPackage("System", kHandWrittenTable, {});
  EXPECT_TRUE(DebugNamesLibrarian_FindDebugPackage(systemCluster).IsNil());
}

TEST_F(DebugNamesLibrarianTest, DebugPackageTextsComeFromTheTableOfThePackageHoldingTheObject) {
  const RAMReference debug = InstallDebugPackage("System", kHandWrittenTable, {});
  const RAMReference contents = ReadReferenceField(debug, PackageClusterFields::packageContentsOffset);
  EXPECT_EQ(Name(DebugNamesLibrarian_GetDebugPackageText(contents, 17)), "Main.contents");
  EXPECT_TRUE(DebugNamesLibrarian_GetDebugPackageText(NewTextOfCharacters(u"x"), 0).IsNil())
      << "an object outside every debug package";
}

TEST_F(DebugNamesLibrarianTest, TextLiteralsEscapeAndLiveInTheBuffer) {
  const RAMReference early = NewTextOfCharacters(u"abc");
  EXPECT_EQ(Literal(DebugNamesLibrarian_DebugTextLiteral(early)), "<too early to display text>");
  DebugNamesLibrarian_ReinitializeClass();
  struct Row {
    std::u16string characters;
    std::string literal;
  };
  const Row rows[] = {
      {u"Hello", "Hello"},
      {u"\t\u3042", "\\t\\u3042"},
      {std::u16string(u"a\0b", 3), "a\\0b"},
      {u"\n\r\x01\x7F", "\\n\\r\\u0001\\u007F"},
      {u"it's \\", "it's \\"},
      {std::u16string(1023, u'x'), std::string(1023, 'x')},
      {std::u16string(1024, u'x'), "<text too long>"},
      {std::u16string(512, u'\t'), "<text too long>"},
      {std::u16string(511, u'\t') + u"x", Repeated("\\t", 511) + "x"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.literal.substr(0, 20));
    EXPECT_EQ(Literal(DebugNamesLibrarian_DebugTextLiteral(NewTextOfCharacters(row.characters))), row.literal);
  }
  EXPECT_EQ(Literal(DebugNamesLibrarian_DebugTextLiteral(ObjectList_NewNonOwningList())), "<bad text object>");
  EXPECT_EQ(Literal(DebugNamesLibrarian_DebugTextLiteral(nilObject)), "<bad text object>");

  // A short literal survives two later ones of 400 bytes.
  const Address kept = DebugNamesLibrarian_DebugTextLiteral(NewTextOfCharacters(u"0123456789"));
  DebugNamesLibrarian_DebugTextLiteral(NewTextOfCharacters(std::u16string(400, u'a')));
  DebugNamesLibrarian_DebugTextLiteral(NewTextOfCharacters(std::u16string(400, u'b')));
  EXPECT_EQ(Literal(kept), "0123456789");
}

TEST_F(DebugNamesLibrarianTest, ReferenceTextsOfObjectsWithoutNames) {
  DebugNamesLibrarian_ReinitializeClass();
  const RAMReference text = NewTextOfCharacters(u"x");
  const std::u16string address = u"[" + math::HexNumeral(text.Value(), 8) + u"]";
  struct Row {
    RAMReference object;
    ReferenceTextChoices choices;
    std::u16string expected;
  };
  const Row rows[] = {
      {nilObject, {}, u"nil"},
      {RAMReference(0x7FFFFFF4), {}, u"bad[7FFFFFF4]"},
      {text, {}, address},
      {text, {true, false, false}, address},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.expected.begin(), row.expected.end()));
    EXPECT_EQ(DebugReferenceText(row.object, nilObject, row.choices), row.expected);
  }
  // While a package dump runs the address is a "ref" name.
  SetPackageDumpRunning(true);
  EXPECT_EQ(DebugReferenceText(text, nilObject, {}), u"ref" + math::HexNumeral(text.Value(), 8));
  SetPackageDumpRunning(false);
}

TEST_F(DebugNamesLibrarianTest, FlatNamesEscapeTheirSpecialCharacters) {
  struct Row {
    std::u16string characters;
    std::u16string escaped;
  };
  const Row rows[] = {
      {std::u16string(u"\0", 1), u"\\0"}, {u"\t", u"\\t"},   {u"\n", u"\\n"},
      {u"\r", u"\\r"},                     {u"'", u"\\'"},    {u"\\", u"\\\\"},
      {u"door 1", u"door 1"},              {u"\u3042", u"\u3042"},
  };
  for (const Row& row : rows) EXPECT_EQ(EscapeDebugCharacters(row.characters), row.escaped);
}

TEST_F(DebugNamesLibrarianTest, TheSearchByNameAnswersObjectsOrTheirQualifiedNames) {
  // With no debug package every search answers an empty list.
  const RAMReference none =
      DebugNamesLibrarian_FindObjectOrIndexicalByName(NewTextOfCharacters(u"<TestSite>.Main.x"), true, 30);
  ASSERT_FALSE(none.IsNil());
  EXPECT_EQ(DebugListCount(none), 0u);
}

TEST_F(DebugNamesLibrarianTest, TheBoundLibrarianAnswersThroughTheIndexical) {
  InstallDebugPackage("System", kHandWrittenTable, {0, 8});
  ASSERT_FALSE(BindDebugNamesLibrarian().IsNil());
  EXPECT_TRUE(HaveDebugNamesDatabase());
  EXPECT_EQ(BindDebugNamesLibrarian(), DebugNamesDatabaseObject()) << "bound once";
  EXPECT_EQ(Name(AskDebugNameOfNumber(operation_OperationNameByNumber.Value(), 2)), "TestName");
  EXPECT_EQ(Name(AskDebugNameOfNumber(operation_IntrinsicNameByNumber.Value(), 0)), "nilIntrinsic");
  EXPECT_EQ(DebugNameCharacters(AskDumpName(nilObject, nilObject)), u"nil");
  const RAMReference text = NewTextOfCharacters(u"tab\there");
  const Address literal(uint32_t(
      ObjectMethod(DebugNamesDatabaseObject().Value(), operation_DebugTextLiteral, Arguments(text.Value()))));
  EXPECT_EQ(Literal(literal), "tab\\there");
  EXPECT_STREQ(DebugTextLiteral(text.Value()), "tab\\there") << "the debug log's literals ask it too";
  EXPECT_STREQ(DebugNameLiteral(0), "nil");
  // The log's literals are host copies, each kept while later ones of
  // about a buffer's length follow, as the literal in the system's buffer.
  const char* first = DebugTextLiteral(text.Value());
  const std::string kept(first);
  const RAMReference long400 = NewTextOfCharacters(std::u16string(400, u'x'));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(std::strlen(DebugTextLiteral(long400.Value())), 400u);
  EXPECT_EQ(std::string(first), kept) << "a 10-byte literal outlives two of 400";
}


TEST_F(DebugNamesLibrarianTest, VerboseNamesQualifyOtherPackagesAndMarkSharing) {
  const RAMReference garden = InstallPackage("Garden", ClassNumber(DataPackageContents_));
  const RAMReference planted = Object_NewNear(kBufferClass, garden, 0);
  ASSERT_EQ(Object_Cluster(planted), garden);
  const RAMReference shared = NewTextOfCharacters(u"s");
  Object_SetSharedState(shared, objectIsShared);
  const RAMReference weak = ObjectList_NewNonOwningList();
  ObjectMethod(weak.Value(), kAddLastOperation, Arguments(shared.Value()));
  const auto address = [](RAMReference object) { return u"[" + math::HexNumeral(object.Value(), 8) + u"]"; };
  struct Row {
    RAMReference object;
    bool verbose;
    ReferenceTextChoices choices;
    std::u16string expected;
  };
  const Row rows[] = {
      {planted, false, {}, address(planted)},
      {planted, true, {}, u"<Garden> " + address(planted)},
      // Made at run time: the transient cluster counts as the system's.
      {shared, true, {}, u"<System> " + address(shared) + u", shared"},
      {shared, true, {false, true, false}, u"<System> " + address(shared)},
      {shared, false, {}, address(shared)},
      {weak, true, {}, u"<System> " + address(weak) + u", weak"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.expected.begin(), row.expected.end()));
    SetVerboseDebugNamesSwitch(row.verbose);
    EXPECT_EQ(DebugReferenceText(row.object, nilObject, row.choices), row.expected);
  }
  SetVerboseDebugNamesSwitch(false);
}

TEST_F(DebugNamesLibrarianTest, FieldValuesOfNumbersAreNamedByTheBoundLibrarian) {
  InstallDebugPackage("System", kHandWrittenTable, {0, 8});
  ASSERT_FALSE(BindDebugNamesLibrarian().IsNil());
  struct Row {
    FieldTypeCode type;
    uint32_t number;
    const char* text;
  };
  const Row rows[] = {
      {FieldTypeCode::kClassNumber, 0, "nilClass_"},
      {FieldTypeCode::kClassNumber, 0x7FFF, "UnknownClass32767_"},
      {FieldTypeCode::kOperationNumber, 0, "nilOperation"},
      {FieldTypeCode::kOperationNumber, 2, "operation_TestName"},
      {FieldTypeCode::kClassOperationNumber, 0, "nilClassOperation"},
      {FieldTypeCode::kClassOperationNumber, 1, "operation_TestName"},
      {FieldTypeCode::kIntrinsicNumber, 0, "intrinsic_nilIntrinsic"},
      {FieldTypeCode::kIntrinsicNumber, 1, "intrinsic_expectPrompt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const Bytes word = {uint8_t(row.number >> 24), uint8_t(row.number >> 16), uint8_t(row.number >> 8),
                        uint8_t(row.number)};
    const RAMReference text = FieldValueText(nilObject, word.data(), 0, uint32_t(row.type), nullptr, nullptr);
    EXPECT_EQ(Name(text), row.text);
  }
}

TEST_F(DebugNamesLibrarianTest, ValueLiteralsWriteMicronsDotsAndBoxes) {
  DebugNamesLibrarian_ReinitializeClass();
  const std::string one = Literal(DebugNamesLibrarian_LiteralOfCharacters(math::NumeralFromMicron(1000)));
  const std::string two = Literal(DebugNamesLibrarian_LiteralOfCharacters(math::NumeralFromMicron(2000)));
  const std::string three = Literal(DebugNamesLibrarian_LiteralOfCharacters(math::NumeralFromMicron(3000)));
  const std::string four = Literal(DebugNamesLibrarian_LiteralOfCharacters(math::NumeralFromMicron(4000)));
  EXPECT_EQ(Literal(DebugNamesLibrarian_ValueLiteral(ValueLiteralKind::kMicron, 1000)), "<" + one + ">");
  // A dot is h then v; a box is stored top, left, bottom, right and
  // written left, top, right, bottom.
  const Address record = NewLockedBuffer(16);
  for (uint32_t i = 0; i < 4; ++i) Board::Store32(record + 4 * i, 1000 * (i + 1));
  EXPECT_EQ(Literal(DebugNamesLibrarian_ValueLiteral(ValueLiteralKind::kDot, record.Value())),
            "<" + one + "," + two + ">");
  EXPECT_EQ(Literal(DebugNamesLibrarian_ValueLiteral(ValueLiteralKind::kBox, record.Value())),
            "<" + two + "," + one + "," + four + "," + three + ">");
  EXPECT_EQ(Literal(DebugNamesLibrarian_ValueLiteral(ValueLiteralKind::kFixed, 0x00018000)), "1.5");
}

// The system's compiled objects named through "DebugPackage.System": the
// class slots first, then the names list, as the linker lays them out.
class NamedSystemObjectsTest : public DebugNamesLibrarianTest {
 protected:
  static uint32_t CompiledIndex(RAMReference object) {
    const RAMReference first(ReadWordField(systemCluster, PackageClusterFields::firstCompiledLocatorOffset));
    return (LocatorAddressOf(object) - LocatorAddressOf(first)) / Locator::size + 1;
  }
  // Names "Main.contents", "Main.door" and "lock" for three image objects
  // and "TestName" for the class of texts.
  void SetUp() override {
    DebugNamesLibrarianTest::SetUp();
    if (IsSkipped()) return;
    contents = Object_DirectID(iInternalMemory);
    door = Object_DirectID(iInternalROMMemory);
    lock = Object_DirectID(iScreen);
    textClass = Object_UnlinkedClassFromNumber(Text_);
    for (RAMReference object : {contents, door, lock, textClass})
      ASSERT_EQ(Object_ShallowCluster(object), systemCluster) << "a compiled object of the image";
    const RAMReference debug = InstallDebugPackage("System", kHandWrittenTableWithDoor, {});
    const RAMReference debugContents = ReadReferenceField(debug, PackageClusterFields::packageContentsOffset);
    const uint32_t classSlots = CompiledIndex(textClass);
    const RAMReference classes = ObjectList_NewNonOwningList();
    const RAMReference record = Object_NewNear(kDebugPackageClassClass, debugContents, 0);
    WriteWordField(record, debug_package_class_fields::kName, 8);
    for (uint32_t i = 1; i <= classSlots; ++i)
      ObjectMethod(classes.Value(), kAddLastOperation, Arguments(i == classSlots ? record.Value() : 0u));
    std::vector<uint32_t> names;
    const std::pair<RAMReference, uint32_t> named[] = {{contents, 17}, {door, 44}, {lock, 54}};
    for (const auto& [object, offset] : named) {
      const uint32_t index = CompiledIndex(object);
      ASSERT_GT(index, classSlots);
      if (names.size() < index - classSlots) names.resize(index - classSlots, 0);
      names[index - classSlots - 1] = offset;
    }
    WriteReferenceField(debugContents, F::kClasses, classes);
    WriteReferenceField(debugContents, F::kNames, NewIntegers(names));
  }

  RAMReference contents, door, lock, textClass;
};

TEST_F(NamedSystemObjectsTest, CompiledObjectsAndClassesHaveTheirNames) {
  EXPECT_EQ(Name(DebugNamesLibrarian_InstanceTag(contents)), "Main.contents");
  EXPECT_EQ(Name(DebugNamesLibrarian_InstanceTag(door)), "Main.door");
  EXPECT_EQ(Name(DebugNamesLibrarian_InstanceTag(textClass)), "TestName");
  EXPECT_EQ(Name(DebugNamesLibrarian_ClassNameByNumber(ClassNumber(Text_).Value())), "TestName");
  const RAMReference text = NewTextOfCharacters(u"x");
  EXPECT_TRUE(DebugNamesLibrarian_InstanceTag(text).IsNil()) << "made at run time";
  ASSERT_EQ(Object_ClassNumberOfObject(text), ClassNumber(Text_));
  EXPECT_EQ(DebugReferenceText(text, nilObject, {false, false, false}),
            u"TestName [" + math::HexNumeral(text.Value(), 8) + u"]")
      << "the class's name before the address of a nameless object";
}

TEST_F(NamedSystemObjectsTest, NamesRelativeToAContextDropOrAddTheNamespace) {
  struct Row {
    RAMReference* object;
    RAMReference* context;
    const char* name;
  };
  RAMReference none = nilObject;
  const Row rows[] = {
      {&contents, &door, "contents"},       // one namespace
      {&contents, &none, "Main.contents"},  // no context
      {&lock, &door, "Main.lock"},          // a plain name beside a qualified one
      {&door, &lock, "Main.door"},
      {&lock, &lock, "lock"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Name(DebugNamesLibrarian_ObjectNameRelativeTo(*row.object, *row.context)), row.name);
  }
  const std::u16string text = DebugReferenceText(contents, door, {false, false, false});
  EXPECT_EQ(text, u"contents") << "a named object without its address";
  EXPECT_EQ(DebugReferenceText(contents, door, {true, false, false}),
            u"contents [" + math::HexNumeral(contents.Value(), 8) + u"]");
}

TEST_F(NamedSystemObjectsTest, TheSearchByNameFindsOneObjectOrListsTheQualifiedNames) {
  const RAMReference one =
      DebugNamesLibrarian_FindObjectOrIndexicalByName(NewTextOfCharacters(u"<System>.Main.contents"), true, 30);
  ASSERT_EQ(DebugListCount(one), 1u);
  EXPECT_EQ(DebugObjectAt(one, 1), contents);

  const RAMReference several = DebugNamesLibrarian_FindObjectOrIndexicalByName(NewTextOfCharacters(u"o"), false, 30);
  std::vector<std::string> names;
  for (uint32_t i = 1; i <= DebugListCount(several); ++i) names.push_back(Name(DebugObjectAt(several, i)));
  EXPECT_EQ(names, (std::vector<std::string>{"<System>.Main.contents", "<System>.Main.door", "<System>.lock"}));

  // The maximum stops the search; two matches are still names.
  const RAMReference cut = DebugNamesLibrarian_FindObjectOrIndexicalByName(NewTextOfCharacters(u"o"), false, 2);
  EXPECT_EQ(DebugListCount(cut), 2u);
  EXPECT_EQ(Name(DebugObjectAt(cut, 1)), "<System>.Main.contents");

  EXPECT_EQ(DebugListCount(DebugNamesLibrarian_FindObjectOrIndexicalByName(NewTextOfCharacters(u"Main.do"), true, 30)),
            0u)
      << "exact asks for the whole name";
}

}  // namespace
}  // namespace dumping
