#include "Tools/CommonTools/Linker/LinkSettings.h"

#include <memory>
#include <string>
#include <vector>

const char* linkInputFiles[FileListOption::kFileListCapacity];
int32_t linkInputFileCount = 0;
const char* linkListFile = nullptr;
bool linkListFileGiven = false;
const char* objectOutputFile = nullptr;
bool objectOutputGiven = false;
const char* packageOutputFile = nullptr;
bool packageOutputGiven = false;
const char* debugPackageOutputFile = nullptr;
bool debugPackageOutputGiven = false;
const char* debuggerFile = nullptr;
bool debuggerFileGiven = false;
const char* exportsListFile = nullptr;
bool exportsListGiven = false;
int32_t libraryFileCount = 0;
char** libraryFiles = nullptr;
int32_t heapByteOrder = kHeapOrderUnset;
int32_t objectFileFormat = kNoObjectFileFormat;
int32_t absoluteRAMAddress = static_cast<int32_t>(kDefaultAbsoluteRAM);
bool absoluteRAMGiven = false;
int32_t debugInformation = 0;
bool debugPackages = false;
bool pointersAsHandles = false;
bool transitionVectors = false;
bool buildingSystem = false;
const char* linkPackageName = nullptr;
bool buildingLibrary = false;
bool deadCodeStripping = false;

namespace {

// The names of the link list file, kept whole whatever their length.
std::vector<std::unique_ptr<std::string>>& listedNames() {
  static std::vector<std::unique_ptr<std::string>> names;
  return names;
}

}  // namespace

void resetLinkSettings() {
  for (const char*& name : linkInputFiles) name = nullptr;
  linkInputFileCount = 0;
  listedNames().clear();
  linkListFile = objectOutputFile = packageOutputFile = debugPackageOutputFile = debuggerFile = exportsListFile =
      nullptr;
  linkListFileGiven = objectOutputGiven = packageOutputGiven = debugPackageOutputGiven = debuggerFileGiven =
      exportsListGiven = false;
  libraryFileCount = 0;
  libraryFiles = nullptr;
  heapByteOrder = kHeapOrderUnset;
  objectFileFormat = kNoObjectFileFormat;
  absoluteRAMAddress = static_cast<int32_t>(kDefaultAbsoluteRAM);
  absoluteRAMGiven = false;
  debugInformation = 0;
  debugPackages = pointersAsHandles = transitionVectors = false;
  buildingSystem = buildingLibrary = deadCodeStripping = false;
  linkPackageName = nullptr;
}

void appendLinkInput(const char* name, uint32_t length) {
  if (linkInputFileCount >= FileListOption::kFileListCapacity) return;
  listedNames().push_back(std::make_unique<std::string>(name, length));
  linkInputFiles[linkInputFileCount++] = listedNames().back()->c_str();
}

void deriveLinkSettings() {
  if (heapByteOrder == kHeapOrderUnset) {
    if (objectFileFormat >= kElfFormat && objectFileFormat <= kMetrowerksPowerPCCfmFormat)
      heapByteOrder = kBigEndianHeap;
    else if (objectFileFormat == kWindowsEcoffFormat)
      heapByteOrder = kLittleEndianHeap;
  }
  if (!buildingSystem) {
    absoluteRAMAddress = 0;
    pointersAsHandles = true;
  }
}
