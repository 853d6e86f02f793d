// The settings of one link: what the command line chose, and what the link
// derives from it before it starts. Program-wide, read by every part of the
// linker.
#pragma once

#include <cstdint>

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

constexpr uint32_t kDefaultAbsoluteRAM = 0x20000000;
// The link list file adds names only while fewer are held.
constexpr int32_t kLinkListCapacity = 2000;

extern const char* linkInputFiles[FileListOption::kFileListCapacity];
extern int32_t linkInputFileCount;
extern const char* linkListFile;
extern bool linkListFileGiven;
extern const char* objectOutputFile;
extern bool objectOutputGiven;
extern const char* packageOutputFile;
extern bool packageOutputGiven;
extern const char* debugPackageOutputFile;
extern bool debugPackageOutputGiven;
extern const char* debuggerFile;
extern bool debuggerFileGiven;
extern const char* exportsListFile;
extern bool exportsListGiven;
extern int32_t libraryFileCount;
extern char** libraryFiles;
extern int32_t heapByteOrder;
extern int32_t objectFileFormat;
extern int32_t absoluteRAMAddress;
extern bool absoluteRAMGiven;
extern int32_t debugInformation;
extern bool debugPackages;
extern bool pointersAsHandles;
extern bool transitionVectors;
extern bool buildingSystem;
extern const char* linkPackageName;
extern bool buildingLibrary;
extern bool deadCodeStripping;

// Neither the system nor a library: a named package.
inline bool buildingPackage() { return !buildingSystem && !buildingLibrary; }

// Every setting back at its default, the input list empty and the names
// the link list file added freed: a link starts from here.
void resetLinkSettings();

// Keeps a name read from the link list file for the whole run and appends
// it to the input list.
void appendLinkInput(const char* name, uint32_t length);

// What the link derives before it starts: the heap byte order of the
// format when none was given, and outside the system image the absolute
// RAM address 0 and handles for pointers between objects.
void deriveLinkSettings();
