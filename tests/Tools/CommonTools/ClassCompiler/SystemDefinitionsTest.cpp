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

// The build passes this folder in as a macro. It must already hold the compiled definition files
// and headers when the tests run, since nothing here makes them; if the folder is missing, the
// directory iterator in System() throws.
const fs::path kGenerated = TAVEL_SYSTEM_DEFINITIONS_DIR;

// The kinds are numbered apart from each other, so a number or a name means something only
// together with its kind. In the table below 0x40 is both the class operation CommitAllChangesSoon
// and the intrinsic DriveBusyCursorNow, and PackageContents is both class 444 and operation 0xdc4.
enum class Kind { kClass, kOperation, kClassOperation, kIntrinsic };

// One expected number. The rows are looked up one by one, so their order has no effect on the
// tests.
struct Numbered {
  Kind kind;
  const char* name;
  // Written in decimal for classes and in hexadecimal for the other kinds. It must not be zero,
  // because Note leaves out items numbered zero and the row would then not be found.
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
    {Kind::kIntrinsic, "IsInterfaceSuperclass", 0x2c8},
    {Kind::kIntrinsic, "ClosestCommonAncestor", 0x41d},
    {Kind::kIntrinsic, "ReinitializeAllActivePackages", 0x43a},
    {Kind::kIntrinsic, "ReportReactivationFailures", 0x43b},
    {Kind::kClass, "JournalStamp", 49},
    {Kind::kClass, "RecordedInput", 126},
    {Kind::kClass, "Input", 196},
    {Kind::kClass, "TouchInput", 197},
    {Kind::kClass, "Quality", 198},
    {Kind::kClass, "InputServer", 201},
    {Kind::kClass, "KeyInput", 202},
    {Kind::kClass, "ChooseableTool", 270},
    {Kind::kClass, "Scene", 277},
    {Kind::kClass, "InputQueue", 303},
    {Kind::kClass, "Announcement", 314},
    {Kind::kClass, "AcceptsTyping", 345},
    {Kind::kClass, "ConstrainedTouchTool", 575},
    {Kind::kClass, "TouchServer", 1203},
    {Kind::kClass, "TouchscreenServer", 1204},
    {Kind::kClass, "TouchscreenInput", 1208},
    {Kind::kClass, "WindowsMouseInput", 1283},
    {Kind::kOperation, "Done", 0x9},
    {Kind::kOperation, "TotalFreeKBytes", 0x81},
    {Kind::kOperation, "Busy", 0x86},
    {Kind::kOperation, "HopDelay", 0x98},
    {Kind::kOperation, "GoTo", 0x159},
    {Kind::kOperation, "Entity", 0x15b},
    {Kind::kOperation, "SetEntity", 0x15c},
    {Kind::kOperation, "UpsideDownScreen", 0x163},
    {Kind::kOperation, "SetUpsideDownScreen", 0x164},
    {Kind::kOperation, "CurrentUser", 0x196},
    {Kind::kOperation, "SetCurrentUser", 0x197},
    {Kind::kOperation, "AuthoringMode", 0x19b},
    {Kind::kOperation, "SetAuthoringMode", 0x19c},
    {Kind::kOperation, "SetMasterVolume", 0x1a5},
    {Kind::kOperation, "CurrentDialingLocation", 0x1a6},
    {Kind::kOperation, "SetCurrentDialingLocation", 0x1a7},
    {Kind::kOperation, "SearchForSuggestions", 0x1be},
    {Kind::kOperation, "SetupDialingLocation", 0x1c7},
    {Kind::kOperation, "LatestOptionKey", 0x255},
    {Kind::kOperation, "StartOptionKey", 0x256},
    {Kind::kOperation, "LatestPoint", 0x261},
    {Kind::kOperation, "InputTime", 0x262},
    {Kind::kOperation, "NowDone", 0x264},
    {Kind::kOperation, "StartPoint", 0x265},
    {Kind::kOperation, "SetDone", 0x266},
    {Kind::kOperation, "DispatchInput", 0x267},
    {Kind::kOperation, "IndexedDate", 0x2a9},
    {Kind::kOperation, "SetIndexedDate", 0x2af},
    {Kind::kOperation, "TotalFreeBytes", 0x331},
    {Kind::kOperation, "MakeActive", 0x334},
    {Kind::kOperation, "MakeReadyToCommunicate", 0x34b},
    {Kind::kOperation, "LatestPointDetailed", 0x35e},
    {Kind::kOperation, "StartPointDetailed", 0x35f},
    {Kind::kOperation, "SetSecurityMode", 0x3cf},
    {Kind::kOperation, "CheckSecurity", 0x3d0},
    {Kind::kOperation, "ShutdownScene", 0x3ec},
    {Kind::kOperation, "Announce", 0x3ed},
    {Kind::kOperation, "IndexedTime", 0x402},
    {Kind::kOperation, "SetIndexedTime", 0x403},
    {Kind::kOperation, "QueueInput", 0x40e},
    {Kind::kOperation, "DequeueInput", 0x40f},
    {Kind::kOperation, "SetJournalStampInfo", 0x410},
    {Kind::kOperation, "ReleaseInput", 0x411},
    {Kind::kOperation, "LastFrontWindow", 0x419},
    {Kind::kOperation, "SetLastFrontWindow", 0x41a},
    {Kind::kOperation, "AutoComplete", 0x499},
    {Kind::kOperation, "CountryName", 0x4c0},
    {Kind::kOperation, "EachPendingInput", 0x517},
    {Kind::kOperation, "Poll", 0x518},
    {Kind::kOperation, "AnyOptionKey", 0x519},
    {Kind::kOperation, "KeyCode", 0x51a},
    {Kind::kOperation, "AutoCaps", 0x582},
    {Kind::kOperation, "SoftwareVersion", 0x5a3},
    {Kind::kOperation, "StartTime", 0x705},
    {Kind::kOperation, "IsDialingLocationDefined", 0x752},
    {Kind::kOperation, "DateCreated", 0x78d},
    {Kind::kOperation, "SetDateCreated", 0x78e},
    {Kind::kOperation, "TimeCreated", 0x78f},
    {Kind::kOperation, "SetTimeCreated", 0x790},
    {Kind::kOperation, "DateModified", 0x791},
    {Kind::kOperation, "SetDateModified", 0x792},
    {Kind::kOperation, "TimeModified", 0x793},
    {Kind::kOperation, "SetTimeModified", 0x794},
    {Kind::kOperation, "ClockRolledOver", 0x797},
    {Kind::kOperation, "SetDeviceOwner", 0x803},
    {Kind::kOperation, "DeviceHasOwner", 0x806},
    {Kind::kOperation, "OutOfMemory", 0x80c},
    {Kind::kOperation, "SetOutOfMemory", 0x80d},
    {Kind::kOperation, "SoftwareVersionLongForm", 0x85c},
    {Kind::kOperation, "ViewLockOverride", 0x8c8},
    {Kind::kOperation, "SuggestionsForDiscarding", 0x8f4},
    {Kind::kOperation, "CleanUpMemory", 0x8fa},
    {Kind::kOperation, "BootingForOutOfMemoryWindow", 0x8ff},
    {Kind::kOperation, "SetBootingForOutOfMemoryWindow", 0x900},
    {Kind::kOperation, "DebugSignsEnabled", 0x9bf},
    {Kind::kOperation, "SetDebugSignsEnabled", 0x9c0},
    {Kind::kOperation, "AnnounceIfDeviceHasNoOwner", 0xa46},
    {Kind::kOperation, "HasElements", 0xa7d},
    {Kind::kOperation, "HardwareKeyboardPresent", 0xa96},
    {Kind::kOperation, "SetHardwareKeyboardPresent", 0xa97},
    {Kind::kOperation, "OptionDisabled", 0xa9a},
    {Kind::kOperation, "SetOptionDisabled", 0xa9b},
    {Kind::kOperation, "SuggestionSearchStatus", 0xbb5},
    {Kind::kOperation, "InstallInto", 0xbd8},
    {Kind::kOperation, "LanguageName", 0xc18},
    {Kind::kOperation, "ISO639LanguageCode", 0xc1a},
    {Kind::kOperation, "ISO3166CountryCode", 0xc1c},
    {Kind::kOperation, "BookSpinesBottomToTop", 0xcba},
    {Kind::kOperation, "UsesMetricSystem", 0xd0f},
    {Kind::kOperation, "DefaultPageWidth", 0xd11},
    {Kind::kOperation, "DefaultPageHeight", 0xd13},
    {Kind::kOperation, "DefaultLineDirection", 0xd15},
    {Kind::kOperation, "DefaultPageDirection", 0xd17},
    {Kind::kOperation, "LocaleCode", 0xdea},
    {Kind::kOperation, "BytesNeededToRecoverFromLowMemory", 0xeaa},
    {Kind::kOperation, "Activate", 0xfa3},
    {Kind::kOperation, "Deactivate", 0xfa4},
    {Kind::kOperation, "ModeAlteration", 0xfa5},
    {Kind::kOperation, "SetModeAlteration", 0xfa6},
    {Kind::kOperation, "Editable", 0xfa7},
    {Kind::kOperation, "TypeKeys", 0xfa9},
    {Kind::kOperation, "DefaultKeyboard", 0xfaa},
    {Kind::kOperation, "AcceptTyping", 0xfab},
    {Kind::kOperation, "DoneTyping", 0xfac},
    {Kind::kOperation, "Retype", 0xfad},
    {Kind::kOperation, "Action", 0x1009},
    {Kind::kOperation, "SetTarget", 0x1025},
    {Kind::kOperation, "MakeValid", 0x1037},
    {Kind::kOperation, "DisplayedTotalFreeBytes", 0x1088},
    {Kind::kOperation, "TotalSize", 0x108a},
    {Kind::kOperation, "PercentUsed", 0x108c},
    {Kind::kOperation, "Reinitialize", 0x10db},
    {Kind::kOperation, "Finalize", 0x10dc},
    {Kind::kOperation, "RawStartPoint", 0x12c4},
    {Kind::kOperation, "RawLatestPoint", 0x12c5},
    {Kind::kOperation, "ThresholdPressure", 0x12cd},
    {Kind::kOperation, "SetThresholdPressure", 0x12ce},
    {Kind::kOperation, "DefaultCalibration", 0x130a},
    {Kind::kOperation, "SetDefaultCalibration", 0x130b},
    {Kind::kOperation, "HorizontalMin", 0x130e},
    {Kind::kOperation, "SetHorizontalMin", 0x130f},
    {Kind::kOperation, "VerticalMin", 0x1310},
    {Kind::kOperation, "SetVerticalMin", 0x1311},
    {Kind::kOperation, "HorizontalMax", 0x1312},
    {Kind::kOperation, "SetHorizontalMax", 0x1313},
    {Kind::kOperation, "VerticalMax", 0x1314},
    {Kind::kOperation, "SetVerticalMax", 0x1315},
    {Kind::kOperation, "RawStartPressure", 0x132e},
    {Kind::kOperation, "RawLatestPressure", 0x133e},
    {Kind::kOperation, "NextTouchPoint", 0x1340},
    {Kind::kOperation, "ForgetInput", 0x1341},
    {Kind::kOperation, "StillTouchingThreshold", 0x1389},
    {Kind::kOperation, "SetStillTouchingThreshold", 0x138a},
    {Kind::kClassOperation, "UpdateTouchIndicator", 0x10},
    {Kind::kClassOperation, "HideTouchIndicatorIfPending", 0x11},
    {Kind::kClassOperation, "DisableTouchIndicator", 0x12},
    {Kind::kClassOperation, "EnableTouchIndicator", 0x13},
    {Kind::kClassOperation, "ReinitializeClass", 0x16},
    {Kind::kClassOperation, "ResetClass", 0x17},
    {Kind::kClassOperation, "CommitAllChanges", 0x2d},
    {Kind::kClassOperation, "CommitAllChangesNow", 0x2e},
    {Kind::kClassOperation, "CommitAllChangesOften", 0x2f},
    {Kind::kClassOperation, "CommitAllChangesSoon", 0x40},
    {Kind::kClassOperation, "ScheduledShutdown", 0x66},
    {Kind::kClassOperation, "ScheduledPowerUp", 0x67},
    {Kind::kIntrinsic, "QueueKey", 0x3},
    {Kind::kIntrinsic, "HardwareOptionKey", 0x1a},
    {Kind::kIntrinsic, "NextTouchInputIfInBox", 0x3e},
    {Kind::kIntrinsic, "ClearIfAnyTouchInputsInBox", 0x3f},
    {Kind::kIntrinsic, "DriveBusyCursorNow", 0x40},
    {Kind::kIntrinsic, "DispatchKeys", 0x4c},
    {Kind::kIntrinsic, "GetFrontWindow", 0x55},
    {Kind::kIntrinsic, "OptionKey", 0x5b},
    {Kind::kIntrinsic, "HideInfoWindows", 0x62},
    {Kind::kIntrinsic, "DriveBusyCursor", 0x67},
    {Kind::kIntrinsic, "GetTool", 0x70},
    {Kind::kIntrinsic, "SetTool", 0x77},
    {Kind::kIntrinsic, "CurrentTypingTarget", 0xd4},
    {Kind::kIntrinsic, "SetCurrentTypingTarget", 0xd5},
    {Kind::kIntrinsic, "QueryObject", 0x11e},
    {Kind::kIntrinsic, "HideFingerprint", 0x172},
    {Kind::kIntrinsic, "HideFingerprintNow", 0x173},
    {Kind::kIntrinsic, "ShowFingerprint", 0x174},
    {Kind::kIntrinsic, "ShowCenteredBusyCursor", 0x19b},
    {Kind::kIntrinsic, "MicronToRaw", 0x44f},
    {Kind::kIntrinsic, "StartStopwatch", 0x486},
    {Kind::kIntrinsic, "StopStopwatch", 0x487},
    {Kind::kIntrinsic, "ResetStopwatch", 0x488},
    {Kind::kIntrinsic, "ReadStopwatch", 0x489},
};

// Field offsets the core takes from the private headers.
struct FieldOffset {
  // The whole macro name with its outer underscores, just as the pattern in ReadHeader captures
  // it.
  const char* macro;
  // Kept as text because some macros stand for two numbers with a comma between them, such as
  // "104,1", which no single integer could hold.
  const char* value;
};
// These values follow from the layout of the fields in the class definitions. A change there that
// moves one of these fields makes the header test fail at its row, and the code that uses the
// offset has to be considered along with the row.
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

// Gives the words that conflict lines and failure messages use, so that a name shared by two kinds
// can still be told apart. Any kind not tested for by name comes out as "intrinsic", so a new kind
// needs a branch of its own.
std::string KindName(Kind kind) {
  return kind == Kind::kClass            ? "class"
         : kind == Kind::kOperation      ? "operation"
         : kind == Kind::kClassOperation ? "class operation"
                                         : "intrinsic";
}

// Holds what was read from the folder, with the numbers of the compiled files apart from those of
// the headers so that the tests can compare the two. A kind gets its inner map only when the first
// item of that kind is stored, so a lookup by kind can fail when nothing of that kind was read.
struct CompiledSystem {
  std::map<Kind, Numbers> compiled;     // every numbered item of the compiled files
  std::map<Kind, Numbers> headers;      // the numbers the generated headers define
  // Macro name to the text of its value. When several headers define the same macro, the value
  // read last remains.
  std::map<std::string, std::string> offsets;
  // Each entry is a finished line for the failure message: a class Text numbered 251 in one file
  // and 252 in another would give "class Text: 251 and 252".
  std::vector<std::string> conflicts;   // an item with two numbers
};

// Adds one item of a compiled file to the numbers of its kind. The same item may turn up in
// several files, which is fine as long as its number agrees. A differing number does not replace
// the first one; it is written down as a conflict, and the first test then fails on the list.
void Note(CompiledSystem& system, Kind kind, const std::string& name, uint32_t number) {
  // Zero stands for an item without a number. Storing it would take the name's place in the map
  // and make the real number from another file look like a conflict. With 251, 0 and 251 in turn,
  // one entry of 251 remains and nothing is reported.
  if (number == 0) return;
  // emplace leaves an existing entry alone and returns its place, so the number seen first is at
  // hand for the comparison and the message.
  auto [place, added] = system.compiled[kind].emplace(name, number);
  if (!added && place->second != number)
    system.conflicts.push_back(KindName(kind) + " " + name + ": " + std::to_string(place->second) + " and " +
                               std::to_string(number));
}

// Takes the numbers of classes and operations from one compiled file. It returns void because
// ASSERT_TRUE leaves the function with a plain return. A file that cannot be loaded therefore ends
// only its own reading: System() goes on with the next file, and the failure is counted against
// the test that called System() first.
void ReadCompiledFile(CompiledSystem& system, const fs::path& path) {
  // The segment lives only as long as this call. Nothing of it is needed later, since Note stores
  // the number and its own copy of the name.
  Segment segment;
  ASSERT_TRUE(loadCompiledOutput(segment, path.string())) << path;
  // The iterator hands out the descriptors one after another, and a null pointer ends the loop.
  ListIterator<ClassDescriptor*> classes(segment.classes);
  while (ClassDescriptor* item = classes.next()) Note(system, Kind::kClass, item->displayName(), item->getNumber());
  // Operations, class operations and intrinsics share this one list, so the kind has to be worked
  // out for each item.
  ListIterator<OperationDescriptor*> operations(segment.operations);
  while (OperationDescriptor* item = operations.next()) {
    // Several operation kinds can draw on one number space, and it is the space that decides which
    // numbers may clash. Whatever is neither intrinsic nor class operation is filed as an
    // operation.
    OperationNumberSpace space = numberSpaceOf(item->operationKind);
    Kind kind = space == OperationNumberSpace::intrinsic        ? Kind::kIntrinsic
                : space == OperationNumberSpace::classOperation ? Kind::kClassOperation
                                                                : Kind::kOperation;
    Note(system, kind, item->displayName(), item->getNumber());
  }
}

// Collects the numbers and field offsets that one generated header defines, by matching patterns
// against its text; the header is not compiled or preprocessed, so a define inside an inactive #if
// would be collected too. A name met again, in this header or another, takes the later value, and
// no conflict is noted as it is for compiled files.
void ReadHeader(CompiledSystem& system, const fs::path& path) {
  // The text needs a variable of its own because the iterators and matches below point into it.
  std::string text = testsupport::ReadFile(path);
  // Matches a number define and captures the bare name in group 2. In "#define Text_
  // ((ClassNumber)251)" the name group takes as little as it can, so the last underscore falls to
  // group 3 and the name is Text. In "#define operation_Clear ((OperationNumber)4155)" the prefix
  // goes to group 1 and the name is Clear. The name then matches the one in the compiled file.
  // Both patterns are static, so they are built once and not again for each header.
  static const std::regex number(
      R"(#define (operation_|intrinsic_)?(\w+?)(_?) \(\((ClassOperation|Class|Operation|Intrinsic)Number\)(\d+)\))");
  // An iterator made without arguments marks the end of the matches.
  for (std::sregex_iterator each(text.begin(), text.end(), number), end; each != end; ++each) {
    const std::smatch& m = *each;
    // The kind comes from the type in the cast and not from the prefix, since the pattern knows no
    // prefix that would mark a class operation. The last branch can only be Intrinsic, because the
    // pattern lets no fifth word through.
    Kind kind = m[4] == "Class"            ? Kind::kClass
                : m[4] == "Operation"      ? Kind::kOperation
                : m[4] == "ClassOperation" ? Kind::kClassOperation
                                           : Kind::kIntrinsic;
    // The headers write decimal digits while the table has hexadecimal for operations; the
    // comparison is by value, so 4155 here agrees with 0x103b there.
    system.headers[kind][m[2]] = uint32_t(std::stoul(m[5]));
  }
  // The value must be made of digits and commas and reach to the end of its line, so "104,1" is
  // taken whole. A define with an expression or a remark after the number is passed over, and a
  // macro wanted by kFieldOffsets would then be reported as missing.
  static const std::regex offset(R"(#define (_\w+_fixedOffset_) ([0-9,]+)\n)");
  for (std::sregex_iterator each(text.begin(), text.end(), offset), end; each != end; ++each)
    system.offsets[(*each)[1]] = (*each)[2];
}

// Reads the whole folder on the first call and gives the same result to every later one, so the
// tests share the cost and can run in any order or alone. The result is const, which keeps one
// test from changing what another sees. Should the reading throw, the static variable stays unset
// and the next call tries again.
const CompiledSystem& System() {
  static const std::unique_ptr<CompiledSystem> system = [] {
    auto read = std::make_unique<CompiledSystem>();
    // The files come in no fixed order. For compiled files this can change only which of two
    // differing numbers is kept and which is named second in the conflict.
    for (const fs::directory_entry& entry : fs::directory_iterator(kGenerated)) {
      std::string name = entry.path().filename().string();
      // The ending alone decides how a file is read, and files with other endings are ignored. The
      // two header endings need separate tests, since a name ending in .xph does not end in .xh.
      if (name.ends_with(".cdef.x")) ReadCompiledFile(*read, entry.path());
      if (name.ends_with(".xh") || name.ends_with(".xph")) ReadHeader(*read, entry.path());
    }
    return read;
  }();
  return *system;
}

// Checks the compiled files by themselves: no item may have two different numbers, and each row of
// the table must be found with its number. Items that are not in the table are free to have any
// number.
TEST(SystemDefinitionsTest, TheCompiledFilesGiveTheFixedNumbers) {
  const CompiledSystem& system = System();
  // Comparing with an empty list, rather than asking whether the list is empty, makes a failure
  // print the conflicts themselves.
  EXPECT_EQ(system.conflicts, std::vector<std::string>{});
  for (const Numbered& each : kFixedNumbers) {
    // A const map has no operator[], and at() throws when no item of the kind was read. GoogleTest
    // reports the exception as a failure of this test, so an empty folder does not pass.
    const Numbers& numbers = system.compiled.at(each.kind);
    auto found = numbers.find(each.name);
    // A missing name ends the test here, because the next line would read through the end
    // iterator. A wrong number does not end it, so one run can list several of them.
    ASSERT_NE(found, numbers.end()) << KindName(each.kind) << " " << each.name;
    EXPECT_EQ(found->second, each.number) << KindName(each.kind) << " " << each.name;
  }
}

// Every number a generated header defines is the compiled one, and every
// fixed number of a class that has its definition is in a header. Only
// HostPixels is numbered without a definition so far.
TEST(SystemDefinitionsTest, TheGeneratedHeadersDefineTheSameNumbers) {
  // The comparison with the compiled files goes one way: a header may leave out compiled items,
  // but it may not define a name they lack or give another number. The fixed numbers are then
  // looked up in the headers too, so that a name missing there is noticed, and the field offsets
  // come last.
  const CompiledSystem& system = System();
  // A header name that no compiled file knows makes at() throw, which fails the test as well,
  // though without the name in the message.
  for (const auto& [kind, numbers] : system.headers)
    for (const auto& [name, number] : numbers) EXPECT_EQ(system.compiled.at(kind).at(name), number) << name;
  for (const Numbered& each : kFixedNumbers) {
    // The name is turned into a string so that the characters are compared and not two pointers.
    if (std::string(each.name) == "HostPixels") continue;
    // Looking the kind up with find lets the test stop with a plain failure when no header defined
    // a number of this kind.
    auto kind = system.headers.find(each.kind);
    ASSERT_NE(kind, system.headers.end());
    auto found = kind->second.find(each.name);
    ASSERT_NE(found, kind->second.end()) << KindName(each.kind) << " " << each.name;
    EXPECT_EQ(found->second, each.number) << each.name;
  }
  for (const FieldOffset& each : kFieldOffsets) {
    auto found = system.offsets.find(each.macro);
    ASSERT_NE(found, system.offsets.end()) << each.macro;
    // This compares text with text, so "4,0" and "4" count as different offsets.
    EXPECT_EQ(found->second, each.value) << each.macro;
  }
}

// Overlapping hard-wired ranges of two interfaces, on a small System file
// compiled as the build compiles the system's.
class SystemNumberingFaultTest : public ::testing::Test {
 protected:
  // Runs a program by name in the temporary directory, so overlap.cdef can be given as a relative
  // name and its output would appear beside it. The settings variable points to a file that is not
  // created there.
  RunResult Run(const char* program, std::vector<std::string> args) {
    testsupport::RunOptions options;
    options.directory = dir.path().string();
    options.env = {{"TAVEL_SETTINGS_FILE", dir / "no-settings"}};
    return testsupport::RunProgram(testsupport::ProgramPath(program), args, options);
  }
  testsupport::TempDir dir;
};

// The first interface starts at 100 and its two items take 100 and 101. The second starts at 101,
// so its first item wants a number that is already in use. The test goes through this for classes,
// operations and intrinsics, and each time the compile must stop with its one message and leave no
// compiled file.
TEST_F(SystemNumberingFaultTest, OverlappingStartsStopTheClassCompiler) {
  struct Case {
    const char* kind;
    // The words of the start statement without its number, so that the same phrase can serve both
    // interfaces with 100 and 101.
    const char* start;
    // Two whole lines declaring A and B. The number of lines matters, because the line in the
    // expected message is counted from it.
    const char* items;
    // The text after the file name and line, compared exactly. The wording is not the same
    // throughout: for intrinsics it says "a hardcoded number", for the others only "hardcoded
    // number".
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
    // Adds the kind to any failure in this round, since the checks below look alike for all three.
    SCOPED_TRACE(each.kind);
    std::string second = each.items;
    // Renames A to C and B to D for the second interface, so that the two interfaces clash in
    // their numbers and not in their names. Replacing single letters works because the keywords in
    // these lines are in lower case and the capitals occur only as names.
    for (char& ch : second)
      if (ch == 'A') ch = 'C'; else if (ch == 'B') ch = 'D';
    // The finished file has eleven lines: the predefined types, then five lines for each
    // interface, namely its opening, its start statement, two items and its end.
    testsupport::WriteFile(dir / "overlap.cdef", std::string("predefined types;\n") +
                                                     "define interface First;\n  " + each.start + " 100;\n" +
                                                     each.items + "end interface;\n" + "define interface Second;\n  " +
                                                     each.start + " 101;\n" + second + "end interface;\n");
    RunResult r = Run("Kindsmith", {"-package", "System", "-builtin", "overlap.cdef"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, (dir / "overlap.cdef") + " (11) : Error: " + each.message + "\n");
    // A compiled file left behind here could be taken by a build for a good result, so the failed
    // run must not leave one.
    EXPECT_FALSE(fs::exists(dir / "overlap.cdef.x"));
  }
}

}  // namespace
