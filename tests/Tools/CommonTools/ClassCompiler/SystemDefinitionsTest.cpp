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

enum class Kind { kClass, kOperation, kClassOperation, kIntrinsic };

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
    {Kind::kClass, "ScriptedMethod", 294},
    {Kind::kClass, "ConstantPool", 740},
    {Kind::kClass, "CanAccessWhileMoving", 717},
    {Kind::kClass, "RenumberingSensitive", 772},
    {Kind::kClass, "ClassList", 1101},
    {Kind::kClass, "DirectDispatchList", 1108},
    {Kind::kClass, "TracksMemoryManagerMoves", 1310},
    {Kind::kClass, "HandlesGenerationsItself", 1335},
    {Kind::kClass, "GenerationsObjectList", 1327},
    {Kind::kClass, "TextHeapWithoutGenerations", 1325},
    {Kind::kClass, "DynamicObjectNameDictionary", 1333},
    {Kind::kClass, "DynamicShadowedDictionary", 1334},
    {Kind::kClass, "DynamicInterchangeTable", 1343},
    {Kind::kClass, "Flattener", 771},
    {Kind::kOperation, "SetExtraSize", 0xa},
    {Kind::kOperation, "SetObjectSize", 0x1d},
    {Kind::kOperation, "Resize", 0x22},
    {Kind::kOperation, "InstallingInto", 0x4c},
    {Kind::kOperation, "CanDelete", 0x5e},
    {Kind::kOperation, "SetCanDelete", 0x5f},
    {Kind::kOperation, "Compact", 0x78},
    {Kind::kOperation, "ExtraSizeActuallyUsed", 0x7a},
    {Kind::kOperation, "Stabilize", 0x7c},
    {Kind::kOperation, "Validate", 0x7d},
    {Kind::kOperation, "ObjectContainer", 0x8f},
    {Kind::kOperation, "ValidateHaveSameElements", 0xb0},
    {Kind::kOperation, "MatchesInstance", 0x104},
    {Kind::kOperation, "IsValid", 0x120},
    {Kind::kOperation, "Arrived", 0x133},
    {Kind::kOperation, "Named", 0x139},
    {Kind::kOperation, "AppendLong", 0x13b},
    {Kind::kOperation, "AppendExtra", 0x13c},
    {Kind::kOperation, "Notice", 0x140},
    {Kind::kOperation, "Observe", 0x141},
    {Kind::kOperation, "ValidateBad", 0x145},
    {Kind::kOperation, "ValidateBadObject", 0x146},
    {Kind::kOperation, "ValidateImplements", 0x147},
    {Kind::kOperation, "AppendBytes", 0x224},
    {Kind::kOperation, "DeepSize", 0x257},
    {Kind::kOperation, "ZeroExtra", 0x275},
    {Kind::kOperation, "InstalledReceiver", 0x333},
    {Kind::kOperation, "MakeActive", 0x334},
    {Kind::kOperation, "MailOnTelecard", 0x34c},
    {Kind::kOperation, "IsEqual", 0x498},
    {Kind::kOperation, "CopyName", 0x593},
    {Kind::kOperation, "TinyImage", 0x753},
    {Kind::kOperation, "Finalized", 0x7d6},
    {Kind::kOperation, "ValidateReservedFlags", 0x8d1},
    {Kind::kOperation, "OutOfMemoryDestroy", 0x8f8},
    {Kind::kOperation, "DestroySize", 0x90e},
    {Kind::kOperation, "ShouldAddToNameCardLog", 0x913},
    {Kind::kOperation, "SetUpReinstallEntries", 0x916},
    {Kind::kOperation, "Eliminate", 0x920},
    {Kind::kOperation, "ContentDescription", 0x966},
    {Kind::kOperation, "SortName", 0xa08},
    {Kind::kOperation, "FastenObject", 0xa0a},
    {Kind::kOperation, "ObjectIsFastened", 0xa0b},
    {Kind::kOperation, "DateAsText", 0xa0f},
    {Kind::kOperation, "ExtraSizeUsedBySuperclasses", 0xa7b},
    {Kind::kOperation, "DisplayNameForSortedList", 0xab1},
    {Kind::kOperation, "LockReadExtra", 0xb2f},
    {Kind::kOperation, "UnlockReadExtra", 0xb30},
    {Kind::kOperation, "LockModifyExtra", 0xb31},
    {Kind::kOperation, "UnlockModifyExtra", 0xb32},
    {Kind::kOperation, "SharedSetOwner", 0xb72},
    {Kind::kOperation, "CorrespondingOwnedObject", 0xb74},
    {Kind::kOperation, "InstallInto", 0xbd8},
    {Kind::kOperation, "CanDeleteAtWill", 0xe94},
    {Kind::kOperation, "CurrentUserChanged", 0xe98},
    {Kind::kOperation, "SearchName", 0xfe3},
    {Kind::kOperation, "DisplayName", 0xfe5},
    {Kind::kOperation, "Target", 0x1024},
    {Kind::kOperation, "MakeValid", 0x1037},
    {Kind::kOperation, "Name", 0x105b},
    {Kind::kOperation, "SetName", 0x105c},
    {Kind::kOperation, "Acclimatize", 0x107b},
    {Kind::kOperation, "Finalize", 0x10dc},
    {Kind::kOperation, "Copying", 0x10dd},
    {Kind::kOperation, "CallTestMachine", 0x119c},
    {Kind::kOperation, "Purge", 0x87},
    {Kind::kOperation, "SingleSuperclassNumber", 0x10a4},
    {Kind::kOperation, "LoadConstant", 0x11ce},
    {Kind::kOperation, "Reinitialize", 0x10db},
    {Kind::kOperation, "MoveMemoryBlock", 0x1272},
    {Kind::kOperation, "ResetEachClass", 0x11c4},
    {Kind::kOperation, "ResetEachSystemClass", 0x11d3},
    {Kind::kOperation, "ReinitializeEachSystemClass", 0x11d4},
    {Kind::kOperation, "BeginReadTrackedBytes", 0xb90},
    {Kind::kOperation, "EndReadTrackedBytes", 0xb91},
    {Kind::kOperation, "BeginModifyTrackedBytes", 0xbd0},
    {Kind::kOperation, "EndModifyTrackedBytes", 0xbd1},
    {Kind::kOperation, "AbortChangesToObject", 0x1279},
    {Kind::kOperation, "CommitChangesToObject", 0x127a},
    {Kind::kOperation, "DateCreated", 0x78d},
    {Kind::kOperation, "SetDateCreated", 0x78e},
    {Kind::kOperation, "TimeCreated", 0x78f},
    {Kind::kOperation, "SetTimeCreated", 0x790},
    {Kind::kOperation, "DateModified", 0x791},
    {Kind::kOperation, "SetDateModified", 0x792},
    {Kind::kOperation, "TimeModified", 0x793},
    {Kind::kOperation, "SetTimeModified", 0x794},
    {Kind::kOperation, "Timestamp", 0x881},
    {Kind::kOperation, "FinishRenumbering", 0x1061},
    {Kind::kOperation, "AdjustTableAndHeapSizes", 0x1197},
    {Kind::kOperation, "LookUpObjectName", 0x11df},
    {Kind::kOperation, "RemoveNameIfFound", 0x11e0},
    {Kind::kOperation, "RemoveNameAt", 0x11e1},
    {Kind::kOperation, "MakeRoomIfNeeded", 0x11e2},
    {Kind::kOperation, "EnterObjectName", 0x11e3},
    {Kind::kOperation, "RemoveUnreferencedNames", 0x11e9},
    {Kind::kOperation, "LookUpCommittedObjectName", 0x11d9},
    {Kind::kOperation, "CompactNames", 0x884},
    {Kind::kOperation, "AddName", 0x1275},
    {Kind::kOperation, "RemoveName", 0x1276},
    {Kind::kOperation, "HashEntryIndexChanged", 0x9b2},
    {Kind::kOperation, "ComputeHashFromKey", 0xce7},
    {Kind::kOperation, "ComputeHashFromHashEntry", 0xce8},
    {Kind::kOperation, "KeyMatchesHashEntry", 0xd58},
    {Kind::kOperation, "FastHashEntryAccess", 0x1060},
    {Kind::kOperation, "EachCliqueEntry", 0x1208},
    {Kind::kOperation, "AddNameToTable", 0x120e},
    {Kind::kOperation, "AddCliqueEntry", 0x1277},
    {Kind::kOperation, "EachMatchingCliqueEntry", 0x1278},
    {Kind::kOperation, "FindMatchingSharedObject", 0xe39},
    {Kind::kOperation, "SharedReferenceCount", 0xe3c},
    {Kind::kOperation, "SetSharedReferenceCount", 0xe3d},
    {Kind::kOperation, "SharedObjectCRC", 0xe92},
    {Kind::kOperation, "EachClass", 0x109b},
    {Kind::kOperation, "EachNonScriptClass", 0x10a0},
    {Kind::kOperation, "ObjectName", 0x10e8},
    {Kind::kOperation, "SetObjectName", 0x10e9},
    {Kind::kOperation, "CommittedObjectName", 0x129d},
    {Kind::kOperation, "ForgetSharedObject", 0x129e},
    {Kind::kOperation, "RememberSharedObject", 0x129f},
    {Kind::kOperation, "AddUnlinkedClass", 0x12a0},
    {Kind::kOperation, "RemoveUnlinkedClass", 0x12a1},
    {Kind::kOperation, "UnlinkedClassInClusterByNumber", 0x12a2},
    {Kind::kOperation, "Active", 0x259},
    {Kind::kOperation, "EachIncludingIndexicals", 0x263},
    {Kind::kOperation, "TargetHeap", 0xd72},
    {Kind::kOperation, "Each", 0x1016},
    {Kind::kOperation, "IsPersistentCluster", 0x10ea},
    {Kind::kOperation, "CleanReferencesToUnattachedObjects", 0x120f},
    {Kind::kOperation, "InitCluster", 0x12aa},
    {Kind::kOperation, "ExtractDataFromTemporaryCluster", 0x12ab},
    {Kind::kOperation, "AddObject", 0x12ac},
    {Kind::kOperation, "RemoveObject", 0x12ad},
    {Kind::kOperation, "RemoveObjectNoUnshadow", 0x12ae},
    {Kind::kOperation, "OutOfMemoryRemoveObject", 0x12af},
    {Kind::kOperation, "SetObjectLockedInCluster", 0x12b0},
    {Kind::kOperation, "SetObjectSizeInCluster", 0x12b1},
    {Kind::kOperation, "GetDefinedComponentNumbers", 0x12b2},
    {Kind::kOperation, "AddReferenceToCluster", 0x12b3},
    {Kind::kOperation, "RemoveReferenceFromCluster", 0x12b4},
    {Kind::kOperation, "EachCodeAddressInClass", 0x1229},
    {Kind::kOperation, "EachCodeAddressInMethodList", 0x122a},
    {Kind::kOperation, "ExtractIntrinsicAddress", 0x1241},
    {Kind::kOperation, "ClassMethods", 0x1248},
    {Kind::kOperation, "ExtraInterfaceSuperclasses", 0x124e},
    {Kind::kOperation, "FieldsFormat", 0x1250},
    {Kind::kOperation, "ImplementationSuperclasses", 0x1252},
    {Kind::kOperation, "MethodScripts", 0x1254},
    {Kind::kOperation, "ObjectMethods", 0x1256},
    {Kind::kOperation, "ReplaceExport", 0xa25},
    {Kind::kOperation, "FixInverseTable", 0x120b},
    {Kind::kOperation, "FindExport", 0x128a},
    {Kind::kOperation, "AddExport", 0x128b},
    {Kind::kOperation, "DeleteExport", 0x128c},
    {Kind::kOperation, "FindExportedComponentNumber", 0x128d},
    {Kind::kOperation, "FindImport", 0x128e},
    {Kind::kOperation, "AddImport", 0x128f},
    {Kind::kOperation, "FindImaginary", 0x1290},
    {Kind::kOperation, "FindClique", 0x1291},
    {Kind::kOperation, "DeleteImport", 0x12b5},
    {Kind::kOperation, "Count", 0xb},
    {Kind::kClassOperation, "New", 0x14},
    {Kind::kClassOperation, "InitialExtraSize", 0x15},
    {Kind::kClassOperation, "ReinitializeClass", 0x16},
    {Kind::kClassOperation, "ResetClass", 0x17},
    {Kind::kClassOperation, "TinyClassImage", 0x18},
    {Kind::kClassOperation, "ClassDescription", 0x19},
    {Kind::kClassOperation, "PluralClassDescription", 0x1a},
    {Kind::kClassOperation, "EachCluster", 0x31},
    {Kind::kClassOperation, "NewCluster", 0x30},
    {Kind::kClassOperation, "ReadFrozenPackage", 0x1e},
    {Kind::kClassOperation, "ReadFrozenObjectList", 0x20},
    {Kind::kIntrinsic, "NewNear", 0x2},
    {Kind::kIntrinsic, "NewTransient", 0x4},
    {Kind::kIntrinsic, "FlatNamed", 0x7},
    {Kind::kIntrinsic, "CopyTransient", 0xa},
    {Kind::kIntrinsic, "AbbreviatedClassFromNumber", 0xf},
    {Kind::kIntrinsic, "DirectID", 0x11},
    {Kind::kIntrinsic, "ClassNumberOfObject", 0x14},
    {Kind::kIntrinsic, "FlatName", 0x17},
    {Kind::kIntrinsic, "SetFlatName", 0x18},
    {Kind::kIntrinsic, "Implements", 0x20},
    {Kind::kIntrinsic, "HasReferences", 0x21},
    {Kind::kIntrinsic, "NoticeChange", 0x29},
    {Kind::kIntrinsic, "CopyNear", 0x2a},
    {Kind::kIntrinsic, "Cluster", 0x2c},
    {Kind::kIntrinsic, "CopyDeletableNear", 0x31},
    {Kind::kIntrinsic, "Class", 0x36},
    {Kind::kIntrinsic, "EachStrongReference", 0x37},
    {Kind::kIntrinsic, "OwnedObjects", 0x38},
    {Kind::kIntrinsic, "OwnedNonSharedObjects", 0x39},
    {Kind::kIntrinsic, "OwnedObjectsWithFilter", 0x3a},
    {Kind::kIntrinsic, "HasObject", 0x3b},
    {Kind::kIntrinsic, "InternalMakeROMReferenceUsable", 0x3d},
    {Kind::kIntrinsic, "FromMainROM", 0x43},
    {Kind::kIntrinsic, "BeginModifyMultiple", 0x45},
    {Kind::kIntrinsic, "EndModifyMultiple", 0x46},
    {Kind::kIntrinsic, "IsIndexical", 0x47},
    {Kind::kIntrinsic, "FixedSize", 0x4b},
    {Kind::kIntrinsic, "CopySharedNear", 0x4f},
    {Kind::kIntrinsic, "NearPersistent", 0x51},
    {Kind::kIntrinsic, "MapReferences", 0x59},
    {Kind::kIntrinsic, "NearPackage", 0x5a},
    {Kind::kIntrinsic, "SendAllNotices", 0x5c},
    {Kind::kIntrinsic, "Near", 0x5f},
    {Kind::kIntrinsic, "ClassImplements", 0x66},
    {Kind::kIntrinsic, "FlatDestroy", 0x7a},
    {Kind::kIntrinsic, "ObjectAttribute", 0x8b},
    {Kind::kIntrinsic, "SetObjectAttribute", 0x8c},
    {Kind::kIntrinsic, "CommonAncestor", 0x8d},
    {Kind::kIntrinsic, "FlatCopy", 0x8e},
    {Kind::kIntrinsic, "FlatSize", 0x8f},
    {Kind::kIntrinsic, "PostponeHousekeeping", 0xa4},
    {Kind::kIntrinsic, "OperationByNumber", 0xb5},
    {Kind::kIntrinsic, "NearSystem", 0xc4},
    {Kind::kIntrinsic, "CopySystemPersistent", 0xc5},
    {Kind::kIntrinsic, "NewSystemPersistent", 0xc6},
    {Kind::kIntrinsic, "MakeShared", 0xcb},
    {Kind::kIntrinsic, "MakeSharedNear", 0xcd},
    {Kind::kIntrinsic, "PeekExtraList", 0xd9},
    {Kind::kIntrinsic, "Destroy", 0xdd},
    {Kind::kIntrinsic, "PeekExtra", 0xe3},
    {Kind::kIntrinsic, "BeginReadExtra", 0xe4},
    {Kind::kIntrinsic, "BeginModifyExtra", 0xe5},
    {Kind::kIntrinsic, "EndReadExtra", 0xe6},
    {Kind::kIntrinsic, "EndModifyExtra", 0xe7},
    {Kind::kIntrinsic, "ComputeCRC", 0xe8},
    {Kind::kIntrinsic, "SetIndexical", 0xed},
    {Kind::kIntrinsic, "DestroyLockedBuffer", 0xee},
    {Kind::kIntrinsic, "SharedState", 0xfd},
    {Kind::kIntrinsic, "SetSharedState", 0xfe},
    {Kind::kIntrinsic, "NearTransient", 0xff},
    {Kind::kIntrinsic, "InternalMakeClassIDUsable", 0x100},
    {Kind::kIntrinsic, "InternalMakeOperationIDUsable", 0x101},
    {Kind::kIntrinsic, "InternalMakeClassOperationIDUsable", 0x102},
    {Kind::kIntrinsic, "InternalMakeIntrinsicIDUsable", 0x103},
    {Kind::kIntrinsic, "NewLockedBuffer", 0x105},
    {Kind::kIntrinsic, "ImplementsAndClassInstalled", 0x10c},
    {Kind::kIntrinsic, "IsEqualOrNil", 0x118},
    {Kind::kIntrinsic, "FromROM", 0x128},
    {Kind::kIntrinsic, "DestroyWillFreeMemory", 0x12b},
    {Kind::kIntrinsic, "DisableGarbageCollection", 0x132},
    {Kind::kIntrinsic, "EnableGarbageCollection", 0x133},
    {Kind::kIntrinsic, "ShallowDirectID", 0x134},
    {Kind::kIntrinsic, "UnfastenObject", 0x13b},
    {Kind::kIntrinsic, "IsEqualSubObject", 0x13d},
    {Kind::kIntrinsic, "ComputeFullCRC", 0x15e},
    {Kind::kIntrinsic, "InternalPeekFlavor", 0x161},
    {Kind::kIntrinsic, "PeekMixin", 0x162},
    {Kind::kIntrinsic, "InternalPeekUsableFlavor", 0x163},
    {Kind::kIntrinsic, "PeekUsableMixin", 0x164},
    {Kind::kIntrinsic, "BeginReadFlavor", 0x165},
    {Kind::kIntrinsic, "BeginReadMixin", 0x166},
    {Kind::kIntrinsic, "InternalBeginModifyFlavor", 0x167},
    {Kind::kIntrinsic, "BeginModifyMixin", 0x168},
    {Kind::kIntrinsic, "EndReadFields", 0x169},
    {Kind::kIntrinsic, "EndModifyFields", 0x16a},
    {Kind::kIntrinsic, "ClassFromNumber", 0x16f},
    {Kind::kIntrinsic, "FixedSizeByClassNumber", 0x170},
    {Kind::kIntrinsic, "IntegerAttribute", 0x178},
    {Kind::kIntrinsic, "SetIntegerAttribute", 0x179},
    {Kind::kIntrinsic, "ShallowCluster", 0x1c7},
    {Kind::kIntrinsic, "OperationByNumberPassBoolean", 0x1cb},
    {Kind::kIntrinsic, "OperationByNumberPassInteger", 0x1cc},
    {Kind::kIntrinsic, "OperationByNumberPassObject", 0x1cd},
    {Kind::kIntrinsic, "OperationByNumberReturnBoolean", 0x1ce},
    {Kind::kIntrinsic, "OperationByNumberReturnInteger", 0x1cf},
    {Kind::kIntrinsic, "OperationByNumberReturnObject", 0x1d0},
    {Kind::kIntrinsic, "BooleanAttribute", 0x1d1},
    {Kind::kIntrinsic, "SetBooleanAttribute", 0x1d2},
    {Kind::kIntrinsic, "ShortAttribute", 0x1d3},
    {Kind::kIntrinsic, "SetShortAttribute", 0x1d4},
    {Kind::kIntrinsic, "OperationByNumberPassShort", 0x1d5},
    {Kind::kIntrinsic, "OperationByNumberReturnShort", 0x1d6},
    {Kind::kIntrinsic, "InternalMakeROMReferenceUsableByAddress", 0x1d8},
    {Kind::kIntrinsic, "InternalMakeClassIDUsableByAddress", 0x1d9},
    {Kind::kIntrinsic, "InternalMakeOperationIDUsableByAddress", 0x1da},
    {Kind::kIntrinsic, "InternalMakeClassOperationIDUsableByAddress", 0x1db},
    {Kind::kIntrinsic, "InternalReadBitField", 0x1dc},
    {Kind::kIntrinsic, "InternalReadByteField", 0x1dd},
    {Kind::kIntrinsic, "InternalReadHalfwordField", 0x1de},
    {Kind::kIntrinsic, "InternalReadWordField", 0x1df},
    {Kind::kIntrinsic, "InternalReadReferenceField", 0x1e0},
    {Kind::kIntrinsic, "InternalReadClassSelectorField", 0x1e1},
    {Kind::kIntrinsic, "InternalReadOperationSelectorField", 0x1e2},
    {Kind::kIntrinsic, "InternalReadClassOperationSelectorField", 0x1e3},
    {Kind::kIntrinsic, "InternalReadIntrinsicSelectorField", 0x1e4},
    {Kind::kIntrinsic, "ReadMixinBitField", 0x1e5},
    {Kind::kIntrinsic, "ReadMixinByteField", 0x1e6},
    {Kind::kIntrinsic, "ReadMixinHalfwordField", 0x1e7},
    {Kind::kIntrinsic, "ReadMixinWordField", 0x1e8},
    {Kind::kIntrinsic, "ReadMixinReferenceField", 0x1e9},
    {Kind::kIntrinsic, "ReadMixinClassSelectorField", 0x1ea},
    {Kind::kIntrinsic, "ReadMixinOperationSelectorField", 0x1eb},
    {Kind::kIntrinsic, "ReadMixinClassOperationSelectorField", 0x1ec},
    {Kind::kIntrinsic, "ReadMixinIntrinsicSelectorField", 0x1ed},
    {Kind::kIntrinsic, "InternalWriteBitField", 0x1ee},
    {Kind::kIntrinsic, "InternalWriteByteField", 0x1ef},
    {Kind::kIntrinsic, "InternalWriteHalfwordField", 0x1f0},
    {Kind::kIntrinsic, "InternalWriteWordField", 0x1f1},
    {Kind::kIntrinsic, "InternalWriteReferenceField", 0x1f2},
    {Kind::kIntrinsic, "InternalWriteClassSelectorField", 0x1f3},
    {Kind::kIntrinsic, "InternalWriteOperationSelectorField", 0x1f4},
    {Kind::kIntrinsic, "InternalWriteClassOperationSelectorField", 0x1f5},
    {Kind::kIntrinsic, "InternalWriteIntrinsicSelectorField", 0x1f6},
    {Kind::kIntrinsic, "WriteMixinBitField", 0x1f7},
    {Kind::kIntrinsic, "WriteMixinByteField", 0x1f8},
    {Kind::kIntrinsic, "WriteMixinHalfwordField", 0x1f9},
    {Kind::kIntrinsic, "WriteMixinWordField", 0x1fa},
    {Kind::kIntrinsic, "WriteMixinReferenceField", 0x1fb},
    {Kind::kIntrinsic, "WriteMixinClassSelectorField", 0x1fc},
    {Kind::kIntrinsic, "WriteMixinOperationSelectorField", 0x1fd},
    {Kind::kIntrinsic, "WriteMixinClassOperationSelectorField", 0x1fe},
    {Kind::kIntrinsic, "WriteMixinIntrinsicSelectorField", 0x1ff},
    {Kind::kIntrinsic, "ObjectMap", 0x200},
    {Kind::kIntrinsic, "EachComponent", 0x202},
    {Kind::kIntrinsic, "EachObjectChunkByDemand", 0x203},
    {Kind::kIntrinsic, "EachPotentialObjectInGlobals", 0x20f},
    {Kind::kIntrinsic, "NewLockedBufferWithoutReferences", 0x211},
    {Kind::kIntrinsic, "EachComponentAndPointer", 0x214},
    {Kind::kIntrinsic, "EachPotentialObjectInMemoryRange", 0x215},
    {Kind::kIntrinsic, "SwapFromForeignByteOrdering", 0x216},
    {Kind::kIntrinsic, "DeallocateGarbage", 0x220},
    {Kind::kIntrinsic, "ListGarbage", 0x221},
    {Kind::kIntrinsic, "LogGarbage", 0x222},
    {Kind::kIntrinsic, "WhyNotGarbage", 0x223},
    {Kind::kIntrinsic, "FixedFormat", 0x225},
    {Kind::kIntrinsic, "ExtraFormat", 0x226},
    {Kind::kIntrinsic, "NewItemNear", 0x227},
    {Kind::kIntrinsic, "ClassNumberOfObjectIgnoreScript", 0x22b},
    {Kind::kIntrinsic, "UnlinkedClassFromNumber", 0x22c},
    {Kind::kIntrinsic, "ExtraSize", 0x234},
    {Kind::kIntrinsic, "FlatMoveNear", 0x235},
    {Kind::kIntrinsic, "InternalReadPointerField", 0x236},
    {Kind::kIntrinsic, "InternalWritePointerField", 0x237},
    {Kind::kIntrinsic, "ReadMixinPointerField", 0x238},
    {Kind::kIntrinsic, "WriteMixinPointerField", 0x239},
    {Kind::kIntrinsic, "InternalExtraIsList", 0x23b},
    {Kind::kIntrinsic, "InternalSetExtraIsList", 0x23c},
    {Kind::kIntrinsic, "ExtraListFormat", 0x244},
    {Kind::kIntrinsic, "SetExtraListFormat", 0x245},
    {Kind::kIntrinsic, "InternalSystemCluster", 0x246},
    {Kind::kIntrinsic, "InternalTransientCluster", 0x247},
    {Kind::kIntrinsic, "InternalMakeIntrinsicIDUsableByAddress", 0x248},
    {Kind::kIntrinsic, "ObjectFormat", 0x24f},
    {Kind::kIntrinsic, "ObjectSize", 0x251},
    {Kind::kIntrinsic, "Purgeable", 0x253},
    {Kind::kIntrinsic, "SetPurgeable", 0x254},
    {Kind::kIntrinsic, "InternalMalloc", 0x255},
    {Kind::kIntrinsic, "InternalFree", 0x256},
    {Kind::kIntrinsic, "InternalBlockSize", 0x257},
    {Kind::kIntrinsic, "NearBuiltIn", 0x258},
    {Kind::kIntrinsic, "SameCluster", 0x25a},
    {Kind::kIntrinsic, "ExtraFormatChecked", 0x25e},
    {Kind::kIntrinsic, "NotifyCleaning", 0x2c2},
    {Kind::kIntrinsic, "HiBoot", 0x2cc},
    {Kind::kIntrinsic, "DrawBootLogo", 0x2cd},
    {Kind::kIntrinsic, "FinishHardwareInitialization", 0x2f8},
    {Kind::kIntrinsic, "HousekeepingInterval", 0x30c},
    {Kind::kIntrinsic, "SetHousekeepingInterval", 0x30d},
    {Kind::kIntrinsic, "HousekeepingThreshold", 0x352},
    {Kind::kIntrinsic, "SetHousekeepingThreshold", 0x353},
    {Kind::kIntrinsic, "SetIsEphemeral", 0x38a},
    {Kind::kIntrinsic, "DoNoticeChange", 0x38e},
    {Kind::kIntrinsic, "FinishBooting", 0x38f},
    {Kind::kIntrinsic, "CopyObject", 0x391},
    {Kind::kIntrinsic, "RemoveObservingEntryAt", 0x392},
    {Kind::kIntrinsic, "SayGoodbye", 0x393},
    {Kind::kIntrinsic, "SendNotices", 0x394},
    {Kind::kIntrinsic, "SetClassNumber", 0x395},
    {Kind::kIntrinsic, "ShowCleaningUpMessage", 0x396},
    {Kind::kIntrinsic, "OwnedNonSharedObjectsIgnoreUnattached", 0x41a},
    {Kind::kIntrinsic, "OwnedObjectsWithFilterIncludeUnattached", 0x41b},
    {Kind::kIntrinsic, "OwnedObjectsIncludeUnattached", 0x42f},
    {Kind::kIntrinsic, "SetIndexicalRaw", 0x433},
    {Kind::kIntrinsic, "CreateAbbreviatedClassForMainList", 0x436},
    {Kind::kIntrinsic, "CreateLinkedClassForMainList", 0x437},
    {Kind::kIntrinsic, "IsEphemeral", 0x44d},
    {Kind::kIntrinsic, "InternalFillSpaceWithDebugPattern", 0x4b4},
    {Kind::kIntrinsic, "InternalDezombify", 0x4b9},
    {Kind::kIntrinsic, "InterpretScript", 0xc8},
    {Kind::kIntrinsic, "ReadTrackedBytes", 0x139},
    {Kind::kIntrinsic, "WriteTrackedBytes", 0x13a},
    {Kind::kIntrinsic, "CliqueNameMovingShell", 0x2c6},
    {Kind::kIntrinsic, "CliqueNameMovingIteratee", 0x2c7},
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
  return kind == Kind::kClass             ? "class"
         : kind == Kind::kOperation       ? "operation"
         : kind == Kind::kClassOperation  ? "class operation"
                                          : "intrinsic";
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
    OperationNumberSpace space = numberSpaceOf(item->operationKind);
    Kind kind = space == OperationNumberSpace::intrinsic        ? Kind::kIntrinsic
                : space == OperationNumberSpace::classOperation ? Kind::kClassOperation
                                                                : Kind::kOperation;
    Note(system, kind, item->displayName(), item->getNumber());
  }
}

void ReadHeader(CompiledSystem& system, const fs::path& path) {
  std::string text = testsupport::ReadFile(path);
  static const std::regex number(R"(#define (operation_|intrinsic_)?(\w+?)(_?) \(\((Class|Operation|ClassOperation|Intrinsic)Number\)(\d+)\))");
  for (std::sregex_iterator each(text.begin(), text.end(), number), end; each != end; ++each) {
    const std::smatch& m = *each;
    Kind kind = m[4] == "Class"            ? Kind::kClass
                : m[4] == "Operation"      ? Kind::kOperation
                : m[4] == "ClassOperation" ? Kind::kClassOperation
                                           : Kind::kIntrinsic;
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
