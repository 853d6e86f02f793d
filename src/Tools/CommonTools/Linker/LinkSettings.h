// The settings of one link: what the command line chose, and what the link
// derives from it before it starts. One set per tool run, read by every part
// of the linker.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Tools/CommonTools/Shared/Options.h"

enum : int32_t { kHeapOrderUnset = 0, kLittleEndianHeap = 1, kBigEndianHeap = 2 };

// The object file formats of "-output-...".
enum : int32_t {
  kNoObjectFileFormat = 0,
  kElfFormat = 1,
  kEcoffFormat = 2,
  kMetrowerks68kFormat = 3,
  kMetrowerksPowerPCFormat = 4,
  kMetrowerks68kCfmFormat = 5,
  kMetrowerksPowerPCCfmFormat = 6,
  kWindowsEcoffFormat = 7,
};

constexpr bool isMetrowerksFormat(int32_t format) {
  return format >= kMetrowerks68kFormat && format <= kMetrowerksPowerPCCfmFormat;
}
// The processor code a Metrowerks object file is made for: 4 for 68K,
// 0x1001 for PowerPC (the code-fragment forms are the same files).
constexpr uint32_t metrowerksProcessor(int32_t format) {
  return format == kMetrowerks68kFormat || format == kMetrowerks68kCfmFormat ? 4 : 0x1001;
}

constexpr uint32_t kDefaultAbsoluteRAM = 0x20000000;
// The link list file adds names only while fewer are held.
constexpr int32_t kLinkListCapacity = 2000;

struct LinkSettings {
  const char* linkInputFiles[FileListOption::kFileListCapacity] = {};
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
  // The names the link list file added, kept whole whatever their length.
  std::vector<std::unique_ptr<std::string>> listedNames;
};

// The settings of the link going on, made at their defaults with the run
// and ended with it.
LinkSettings& linkSettings();

// Neither the system nor a library: a named package.
inline bool buildingPackage() { return !linkSettings().buildingSystem && !linkSettings().buildingLibrary; }

// Keeps a name read from the link list file for the whole run and appends
// it to the input list.
void appendLinkInput(const char* name, uint32_t length);

// What the link derives before it starts: the heap byte order of the
// format when none was given, and outside the system image the absolute
// RAM address 0 and handles for pointers between objects.
void deriveLinkSettings();
