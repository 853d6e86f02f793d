/*
 * Gives access to the settings of the current run, takes in listed input names and fills in what
 * the command line left open.
 */
#include "Tools/CommonTools/Linker/LinkSettings.h"

#include "Tools/CommonTools/Linker/LinkerRun.h"

LinkSettings& linkSettings() { return LinkerRun::current().settings; }

void appendLinkInput(const char* name, uint32_t length) {
  LinkSettings& settings = linkSettings();
  if (settings.linkInputFileCount >= FileListOption::kFileListCapacity) return;
  // Each string has its own allocation, so the pointer stored in the input list stays valid when
  // the vector grows.
  settings.listedNames.push_back(std::make_unique<std::string>(name, length));
  settings.linkInputFiles[settings.linkInputFileCount++] = settings.listedNames.back()->c_str();
}

void deriveLinkSettings() {
  LinkSettings& settings = linkSettings();
  // An order already chosen wins over the format's. With no object format the order stays unset.
  if (settings.heapByteOrder == kHeapOrderUnset) {
    if (settings.objectFileFormat >= kElfFormat && settings.objectFileFormat <= kMetrowerksPowerPCCfmFormat)
      settings.heapByteOrder = kBigEndianHeap;
    else if (settings.objectFileFormat == kWindowsEcoffFormat)
      settings.heapByteOrder = kLittleEndianHeap;
  }
  if (!settings.buildingSystem) {
    settings.absoluteRAMAddress = 0;
    settings.pointersAsHandles = true;
  }
}
