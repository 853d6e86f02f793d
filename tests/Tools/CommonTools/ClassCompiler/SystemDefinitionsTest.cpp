// The system's own class definitions as the build compiles them: the
// numbers of the compiled System files and of the generated headers the
// core includes, and the overlapping numbering that stops the build.
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "CompiledOutput.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunResult;

const fs::path kGenerated = TAVEL_SYSTEM_DEFINITIONS_DIR;

enum class Kind { kClass, kOperation, kIntrinsic };

struct Numbered {
  Kind kind;
  const char* name;
  uint32_t number;
};

// The fixed numbers the core relies on.
const Numbered kFixedNumbers[] = {
    {Kind::kClass, "Object", 1},
    {Kind::kClass, "Scheduler", 5},
    {Kind::kClass, "ObjectList", 20},
    {Kind::kClass, "HasCount", 42},
    {Kind::kClass, "System", 82},
    {Kind::kClass, "HasReinitialize", 83},
    {Kind::kClass, "DataList", 133},
    {Kind::kClass, "OutOfMemoryException", 609},
    {Kind::kClass, "IntegerList", 693},
    {Kind::kClass, "MemoryDevice", 710},
    {Kind::kClass, "ShortIntegerList", 791},
    {Kind::kClass, "ScriptClass", 350},
    {Kind::kClass, "DenseObjectList", 429},
    {Kind::kClass, "FixedList", 486},
    {Kind::kClass, "HostPixels", 1264},
    {Kind::kClass, "ClassWithInstances", 1300},
    {Kind::kClass, "ClassWithMethods", 1301},
    {Kind::kClass, "ClassWithFields", 1302},
    {Kind::kClass, "UnlinkedClassWithInstances", 1303},
    {Kind::kClass, "UnlinkedScriptClass", 1304},
    {Kind::kClass, "UnlinkedClassWithMethods", 1305},
    {Kind::kClass, "PackageCluster", 1306},
    {Kind::kClass, "CodePackageCluster", 1307},
    {Kind::kClass, "PersistentCluster", 1309},
    {Kind::kClass, "CliqueNameTable", 1312},
    {Kind::kClass, "PrivateHandlesGenerationsItself", 1315},
    {Kind::kClass, "AbbreviatedClass", 1316},
    {Kind::kClass, "StorageVolumeCluster", 1328},
    {Kind::kClass, "ShadowTable", 1331},
    {Kind::kClass, "PristineTable", 1332},
    {Kind::kClass, "SystemPackageCluster", 1336},
    {Kind::kClass, "PackageExportHashEntries", 1347},
    {Kind::kClass, "ObjectCluster", 1348},
    {Kind::kClass, "PatchPackageCluster", 1349},
    {Kind::kClass, "TextHeap", 1350},
    {Kind::kClass, "BlockCluster", 1351},
    {Kind::kClass, "AutoPurgeable", 11},
    {Kind::kClass, "Buffer", 35},
    {Kind::kClass, "HasText", 249},
    {Kind::kClass, "Text", 251},
    {Kind::kClass, "SoftwarePackageContents", 267},
    {Kind::kClass, "HashTable", 376},
    {Kind::kClass, "PackageContents", 444},
    {Kind::kClass, "HasDate", 540},
    {Kind::kClass, "ObjectValueHashTable", 759},
    {Kind::kClass, "RenumberableHashTable", 760},
    {Kind::kClass, "PackageExportTable", 1311},
    {Kind::kClass, "CliqueTable", 1313},
    {Kind::kClass, "StaticObjectNameDictionary", 1317},
    {Kind::kClass, "ObjectNameDictionary", 1319},
    {Kind::kClass, "MethodPatch", 1337},
    {Kind::kClass, "ClassMethodPatch", 1338},
    {Kind::kClass, "IntrinsicMethodPatch", 1339},
    {Kind::kClass, "ObjectMethodPatch", 1340},
    {Kind::kClass, "ClusterList", 17},
    {Kind::kClass, "HasIterator", 65},
    {Kind::kClass, "HasIndexing", 81},
    {Kind::kClass, "SortedList", 143},
    {Kind::kClass, "SharedBuffer", 222},
    {Kind::kClass, "Set", 258},
    {Kind::kClass, "AlphabeticalList", 293},
    {Kind::kClass, "HasSortKeys", 302},
    {Kind::kClass, "Dictionary", 325},
    {Kind::kClass, "Collection", 326},
    {Kind::kClass, "SimpleObjectDictionary", 327},
    {Kind::kClass, "IndexedCollection", 355},
    {Kind::kClass, "ClassOperationNumberList", 391},
    {Kind::kClass, "ConcatenatedList", 447},
    {Kind::kClass, "IdentityDictionary", 471},
    {Kind::kClass, "InfiniteList", 538},
    {Kind::kClass, "NumericalList", 645},
    {Kind::kClass, "IntrinsicNumberList", 694},
    {Kind::kClass, "ClassNumberList", 696},
    {Kind::kClass, "OperationNumberList", 711},
    {Kind::kClass, "ByteList", 769},
    {Kind::kClass, "Cachable", 790},
    {Kind::kClass, "DenseClassNumberList", 804},
    {Kind::kClass, "WeakObjectList", 1127},
    {Kind::kClass, "ClosedObjectHashTable", 1341},
    {Kind::kClass, "ClosedShadowedHashTable", 1342},
    {Kind::kOperation, "ShuttingDown", 0x584},
    {Kind::kOperation, "SetShuttingDown", 0x585},
    {Kind::kOperation, "Booting", 0x586},
    {Kind::kOperation, "SetBooting", 0x587},
    {Kind::kOperation, "LowOnMemory", 0x8e7},
    {Kind::kOperation, "PackageContents", 0xdc4},
    {Kind::kOperation, "SetPackageContents", 0xdc5},
    {Kind::kOperation, "Clear", 0x103b},
    {Kind::kOperation, "FailingContainer", 0x1090},
    {Kind::kOperation, "SetFailingContainer", 0x1091},
    {Kind::kOperation, "Init", 0x10de},
    {Kind::kOperation, "HasClassMethod", 0x1198},
    {Kind::kOperation, "IsImplementationSuperclass", 0x11c5},
    {Kind::kOperation, "ShadowEntryAddNewObject", 0x11cc},
    {Kind::kOperation, "Shrink", 0x11cd},
    {Kind::kOperation, "NewGenerationHasEntry", 0x11d0},
    {Kind::kOperation, "MakeRoomForEntry", 0x11d1},
    {Kind::kOperation, "FindOldGeneration", 0x11db},
    {Kind::kOperation, "FindNewGeneration", 0x11dc},
    {Kind::kOperation, "RemoveFreeEntries", 0x11dd},
    {Kind::kOperation, "EachEntry", 0x11e4},
    {Kind::kOperation, "CleanAndShrink", 0x11e5},
    {Kind::kOperation, "ClearShadowTableEntry", 0x1246},
    {Kind::kOperation, "CommittedTable", 0x1264},
    {Kind::kOperation, "SetCommittedTable", 0x1265},
    {Kind::kOperation, "PristineTable", 0x1266},
    {Kind::kOperation, "SetPristineTable", 0x1267},
    {Kind::kOperation, "CommitCount", 0x1268},
    {Kind::kOperation, "SetCommitCount", 0x1269},
    {Kind::kOperation, "AddTextString", 0x12a3},
    {Kind::kOperation, "TextStringAtOffset", 0x12a4},
    {Kind::kOperation, "RemoveAtOffset", 0x12a5},
    {Kind::kOperation, "RemoveDeletedStrings", 0x12a6},
    {Kind::kOperation, "DeleteUnreferencedNames", 0x12a7},
    {Kind::kOperation, "DeletedNamesSize", 0x12a8},
    {Kind::kOperation, "SetDeletedNamesSize", 0x12a9},
    {Kind::kOperation, "VolumeRosterAddress", 0x12f0},
    {Kind::kOperation, "SetVolumeRosterAddress", 0x12f1},
    {Kind::kOperation, "SetContainsNewObjects", 0x12f2},
    {Kind::kOperation, "Count", 0xb},
    {Kind::kOperation, "SetCount", 0xc},
    {Kind::kOperation, "At", 0xe},
    {Kind::kOperation, "Stride", 0x23},
    {Kind::kOperation, "AddLast", 0x50},
    {Kind::kOperation, "RemoveAt", 0xde},
    {Kind::kOperation, "HasElements", 0xa7d},
    {Kind::kOperation, "InitialListWordFormat", 0xca6},
    {Kind::kOperation, "AddTo", 0xf83},
    {Kind::kOperation, "AddUnique", 0xf84},
    {Kind::kOperation, "Dense", 0xf89},
    {Kind::kOperation, "Each", 0x1016},
    {Kind::kOperation, "First", 0x1018},
    {Kind::kOperation, "FindEqual", 0x101f},
    {Kind::kOperation, "SearchByDirectID", 0x1021},
    {Kind::kOperation, "FindElementAfter", 0x10e6},
    {Kind::kOperation, "AddHashEntry", 0xce1},
    {Kind::kOperation, "EachHashEntry", 0xce5},
    {Kind::kOperation, "LookUpObject", 0x1281},
    {Kind::kIntrinsic, "IsInterfaceSuperclass", 0x2c8},
    {Kind::kIntrinsic, "ClosestCommonAncestor", 0x41d},
    {Kind::kIntrinsic, "ReinitializeAllActivePackages", 0x43a},
    {Kind::kIntrinsic, "ReportReactivationFailures", 0x43b},
    {Kind::kIntrinsic, "NewList", 0x141},
    {Kind::kIntrinsic, "NewNonOwningList", 0x142},
    {Kind::kIntrinsic, "NewEphemeralList", 0x177},
    {Kind::kIntrinsic, "NewEphemeralPool", 0x48a},
    {Kind::kIntrinsic, "RecycleActorEphemerals", 0x48e},
};

// Field offsets the core takes from the private headers.
struct FieldOffset {
  const char* macro;
  const char* value;
};
const FieldOffset kFieldOffsets[] = {
    {"_ClassWithFields_classMethodOffset_fixedOffset_", "4"},
    {"_ClassWithInstances_mixinFieldStartsOffset_fixedOffset_", "10"},
    {"_BlockCluster_firstUncrowdedPageIndex_fixedOffset_", "16"},
    {"_ObjectCluster_nameDictionary_fixedOffset_", "20"},
    {"_PersistentCluster_shadowRoster_fixedOffset_", "44"},
    {"_PersistentCluster_committedTable_fixedOffset_", "48"},
    {"_PersistentCluster_pristineTable_fixedOffset_", "52"},
    {"_PersistentCluster_commitCount_fixedOffset_", "72"},
    {"_PackageCluster_packageContents_fixedOffset_", "84"},
    {"_CodePackageCluster_codeIsForDebugSystem_fixedOffset_", "104,1"},
    {"_CodePackageCluster_codeType_fixedOffset_", "106"},
    {"_CodePackageCluster_codeHandler_fixedOffset_", "108"},
    {"_CodePackageCluster_constructorList_fixedOffset_", "132"},
    {"_CodePackageCluster_classBase1_fixedOffset_", "140"},
    {"_CodePackageCluster_intrinsicCount_fixedOffset_", "184"},
    {"_SystemPackageCluster_mainROMClassCount_fixedOffset_", "188"},
    {"_SystemPackageCluster_mainROMIntrinsicCount_fixedOffset_", "200"},
    {"_PatchPackageCluster_augmentationPatchList_fixedOffset_", "192"},
    {"_StorageVolumeCluster_abbreviatedClassHashTable_fixedOffset_", "76"},
    {"_StorageVolumeCluster_outOfMemory_fixedOffset_", "84,2"},
    {"_TextHeap_deletedNamesSize_fixedOffset_", "0"},
    {"_DataList_stride_fixedOffset_", "0"},
    {"_CliqueNameTable_cliqueTable_fixedOffset_", "4"},
    {"_UnlinkedClassWithMethods_operations_fixedOffset_", "2"},
    {"_UnlinkedClassWithInstances_fieldsFormat_fixedOffset_", "4"},
    {"_UnlinkedClassWithInstances_extraInterfaces_fixedOffset_", "10"},
    {"_ShadowTable_numEntries_fixedOffset_", "4"},
    {"_Scheduler_switchingDisabled_fixedOffset_", "4,0"},
    {"_OutOfMemoryException_failingContainer_fixedOffset_", "0"},
    {"_MemoryDevice_volumeRosterAddress_fixedOffset_", "0"},
    {"_HashTable_lgCount_fixedOffset_", "8"},
    {"_HashTable_maxPercentFull_fixedOffset_", "22"},
    {"_RenumberableHashTable_renumberables_fixedOffset_", "24"},
    {"_CliqueTable_cliqueNameTable_fixedOffset_", "24"},
    {"_HasDate_timeModified_fixedOffset_", "12"},
    {"_PackageContents_autoActivate_fixedOffset_", "16"},
    {"_PackageContents_installationList_fixedOffset_", "20"},
    {"_SoftwarePackageContents_logo_fixedOffset_", "60"},
    {"_PackageData_acclimatized_fixedOffset_", "12"},
    {"_ObjectNameDictionary_textHeap_fixedOffset_", "4"},
    {"_StaticObjectNameDictionary_numLookupTableEntries_fixedOffset_", "12"},
    {"_MethodPatch_codeAddressOfPatch_fixedOffset_", "4"},
    {"_ObjectMethodPatch_operationToPatch_fixedOffset_", "8"},
    {"_ClassMethodPatch_classOperationToPatch_fixedOffset_", "8"},
    {"_IntrinsicMethodPatch_intrinsicToPatch_fixedOffset_", "8"},
};

using Numbers = std::map<std::string, uint32_t>;

std::string KindName(Kind kind) {
  return kind == Kind::kClass ? "class" : kind == Kind::kOperation ? "operation" : "intrinsic";
}

struct CompiledSystem {
  std::map<Kind, Numbers> compiled;     // every numbered item of the compiled files
  std::map<Kind, Numbers> headers;      // the numbers the generated headers define
  std::map<std::string, std::string> offsets;
  std::vector<std::string> conflicts;   // an item with two numbers
};

void Note(CompiledSystem& system, Kind kind, const std::string& name, uint32_t number) {
  if (number == 0) return;
  auto [place, added] = system.compiled[kind].emplace(name, number);
  if (!added && place->second != number)
    system.conflicts.push_back(KindName(kind) + " " + name + ": " + std::to_string(place->second) + " and " +
                               std::to_string(number));
}

void ReadCompiledFile(CompiledSystem& system, const fs::path& path) {
  Segment segment;
  ASSERT_TRUE(loadCompiledOutput(segment, path.string())) << path;
  ListIterator<ClassDescriptor*> classes(segment.classes);
  while (ClassDescriptor* item = classes.next()) Note(system, Kind::kClass, item->displayName(), item->getNumber());
  ListIterator<OperationDescriptor*> operations(segment.operations);
  while (OperationDescriptor* item = operations.next()) {
    if (numberSpaceOf(item->operationKind) == OperationNumberSpace::classOperation) continue;
    Kind kind = numberSpaceOf(item->operationKind) == OperationNumberSpace::intrinsic ? Kind::kIntrinsic
                                                                                     : Kind::kOperation;
    Note(system, kind, item->displayName(), item->getNumber());
  }
}

void ReadHeader(CompiledSystem& system, const fs::path& path) {
  std::string text = testsupport::ReadFile(path);
  static const std::regex number(R"(#define (operation_|intrinsic_)?(\w+?)(_?) \(\((Class|Operation|Intrinsic)Number\)(\d+)\))");
  for (std::sregex_iterator each(text.begin(), text.end(), number), end; each != end; ++each) {
    const std::smatch& m = *each;
    Kind kind = m[4] == "Class" ? Kind::kClass : m[4] == "Operation" ? Kind::kOperation : Kind::kIntrinsic;
    system.headers[kind][m[2]] = uint32_t(std::stoul(m[5]));
  }
  static const std::regex offset(R"(#define (_\w+_fixedOffset_) ([0-9,]+)\n)");
  for (std::sregex_iterator each(text.begin(), text.end(), offset), end; each != end; ++each)
    system.offsets[(*each)[1]] = (*each)[2];
}

const CompiledSystem& System() {
  static const std::unique_ptr<CompiledSystem> system = [] {
    auto read = std::make_unique<CompiledSystem>();
    for (const fs::directory_entry& entry : fs::directory_iterator(kGenerated)) {
      std::string name = entry.path().filename().string();
      if (name.ends_with(".cdef.x")) ReadCompiledFile(*read, entry.path());
      if (name.ends_with(".xh") || name.ends_with(".xph")) ReadHeader(*read, entry.path());
    }
    return read;
  }();
  return *system;
}

TEST(SystemDefinitionsTest, TheCompiledFilesGiveTheFixedNumbers) {
  const CompiledSystem& system = System();
  EXPECT_EQ(system.conflicts, std::vector<std::string>{});
  for (const Numbered& each : kFixedNumbers) {
    const Numbers& numbers = system.compiled.at(each.kind);
    auto found = numbers.find(each.name);
    ASSERT_NE(found, numbers.end()) << KindName(each.kind) << " " << each.name;
    EXPECT_EQ(found->second, each.number) << KindName(each.kind) << " " << each.name;
  }
}

// Every number a generated header defines is the compiled one, and every
// fixed number of a class that has its definition is in a header. Only
// HostPixels is numbered without a definition so far.
TEST(SystemDefinitionsTest, TheGeneratedHeadersDefineTheSameNumbers) {
  const CompiledSystem& system = System();
  for (const auto& [kind, numbers] : system.headers)
    for (const auto& [name, number] : numbers) EXPECT_EQ(system.compiled.at(kind).at(name), number) << name;
  for (const Numbered& each : kFixedNumbers) {
    if (std::string(each.name) == "HostPixels") continue;
    auto kind = system.headers.find(each.kind);
    ASSERT_NE(kind, system.headers.end());
    auto found = kind->second.find(each.name);
    ASSERT_NE(found, kind->second.end()) << KindName(each.kind) << " " << each.name;
    EXPECT_EQ(found->second, each.number) << each.name;
  }
  for (const FieldOffset& each : kFieldOffsets) {
    auto found = system.offsets.find(each.macro);
    ASSERT_NE(found, system.offsets.end()) << each.macro;
    EXPECT_EQ(found->second, each.value) << each.macro;
  }
}

// Overlapping hard-wired ranges of two interfaces, on a small System file
// compiled as the build compiles the system's.
class SystemNumberingFaultTest : public ::testing::Test {
 protected:
  RunResult Run(const char* program, std::vector<std::string> args) {
    testsupport::RunOptions options;
    options.directory = dir.path().string();
    options.env = {{"TAVEL_SETTINGS_FILE", dir / "no-settings"}};
    return testsupport::RunProgram(testsupport::ProgramPath(program), args, options);
  }
  testsupport::TempDir dir;
};

TEST_F(SystemNumberingFaultTest, OverlappingStartsStopTheClassCompiler) {
  struct Case {
    const char* kind;
    const char* start;
    const char* items;
    const char* message;
  };
  const Case cases[] = {
      {"classes", "class numbers start at", "  class A;\n  class B;\n",
       "attempting to define hardcoded number for classes in interface Second that has already been taken"},
      {"operations", "operation numbers start at", "  operation A;\n  operation B;\n",
       "attempting to define hardcoded number for operations in interface Second that has already been taken"},
      {"intrinsics", "intrinsic numbers start at", "  intrinsic A;\n  intrinsic B;\n",
       "attempting to define a hardcoded number for intrinsics in interface Second that has already been taken"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.kind);
    std::string second = each.items;
    for (char& ch : second)
      if (ch == 'A') ch = 'C'; else if (ch == 'B') ch = 'D';
    testsupport::WriteFile(dir / "overlap.cdef", std::string("predefined types;\n") +
                                                     "define interface First;\n  " + each.start + " 100;\n" +
                                                     each.items + "end interface;\n" + "define interface Second;\n  " +
                                                     each.start + " 101;\n" + second + "end interface;\n");
    RunResult r = Run("Kindsmith", {"-package", "System", "-builtin", "overlap.cdef"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, (dir / "overlap.cdef") + " (11) : Error: " + each.message + "\n");
    EXPECT_FALSE(fs::exists(dir / "overlap.cdef.x"));
  }
}

}  // namespace
