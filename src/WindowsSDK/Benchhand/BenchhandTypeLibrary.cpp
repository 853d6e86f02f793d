/*
 * Holds the table of command methods and answers lookups in it both ways: from a name to its
 * dispatch id by search, and from an id to its help text by position. The two agree only while the
 * table's ids run from 1 without gaps.
 */
#include "WindowsSDK/Benchhand/BenchhandTypeLibrary.h"

namespace Benchhand {

// The entry with id n must stand at index n - 1, because CommandMethodHelp indexes by id without
// comparing the stored one. A new method goes at the end, with kCommandMethodCount raised to
// match.
const CommandMethodEntry kCommandMethods[kCommandMethodCount] = {
    {1, "BenchhandPackageViewerCommandMethod"},
    {2, "BenchhandLoggingCommandMethod"},
    {3, "BenchhandDumpObjectCommandMethod"},
    {4, "BenchhandHeapDumpCommandMethod"},
    {5, "BenchhandTestingCommandMethod"},
    {6, "BenchhandDisciplineCommandMethod"},
    {7, "BenchhandInspectorCommandMethod"},
    {8, "BenchhandStepIntoCommandMethod"},
    {9, "BenchhandTestingToggleFriedEggCommandMethod"},
    {10, "BenchhandValidateInspectorTargetCommandMethod"},
    {11, "BenchhandValidateSystemCommandMethod"},
    {12, "BenchhandValidatePackageCommandMethod"},
    {13, "BenchhandTestingGotoTestsiteSceneCommandMethod"},
    {14, "BenchhandTestingCommandTCommandMethod"},
    {15, "BenchhandTestingToggleJournalingCommandMethod"},
    {16, "BenchhandTestingPresentSampleAnnouncementsCommandMethod"},
    {17, "BenchhandTestingSimulateDeviceContrastCommandMethod"},
    {18, "BenchhandTestingSimulateMultipleServicesCommandMethod"},
    {19, "BenchhandTestingToggleMemoryFillCommandMethod"},
    {20, "BenchhandTestingCollectGarbageCommandMethod"},
    {21, "BenchhandTestingSendPackageCommandMethod"},
    {22, "BenchhandTestingToggleShowTestTimesCommandMethod"},
    {23, "BenchhandValidateToggleFastValidatesCommandMethod"},
    {24, "BenchhandDisciplineToggleLeakCheckingCommandMethod"},
    {25, "BenchhandDisciplineToggleRequireFormAlignmentCommandMethod"},
    {26, "BenchhandDisciplineToggleRequireInheritedCallsCommandMethod"},
    {27, "BenchhandDisciplineToggleRequireViewCacheCoherencyCommandMethod"},
    {28, "BenchhandValidateSystemAndPackagesCommandMethod"},
    {29, "BenchhandGetClassCommandMethod"},
    {30, "BenchhandGetOperationCommandMethod"},
};

// The match is exact, including case and the "CommandMethod" ending. Zero can mean "not found"
// because no entry uses it.
int32_t CommandMethodId(std::string_view name) {
  for (const CommandMethodEntry& entry : kCommandMethods)
    if (name == entry.name) return entry.dispid;
  return 0;
}

std::string CommandMethodHelp(int32_t dispid) {
  if (dispid < 1 || dispid > kCommandMethodCount) return {};
  std::string name = kCommandMethods[dispid - 1].name;
  constexpr std::string_view ending = "CommandMethod";
  // Id 8 gives "method BenchhandStepIntoCommandMethod" in full, while id 9 gives "method
  // BenchhandTestingToggleFriedEgg".
  if (dispid > 8 && name.ends_with(ending)) name.resize(name.size() - ending.size());
  return "method " + name;
}

}  // namespace Benchhand
