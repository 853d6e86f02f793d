/*
 * Reads one native object file whole into memory, picks a reader for its format code and scans its
 * symbols. readNativeObjectInput owns the buffer and the name and lends both to
 * scanNativeObjectContents, which owns the reader. The scan comes first; method function names are
 * collected only if the run shows no error after it.
 */
#include "Tools/CommonTools/Linker/NativeObjectInput.h"

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkTimeGlobalNames.h"
#include "Tools/CommonTools/ObjectFiles/EcoffMipsObjectFile.h"
#include "Tools/CommonTools/ObjectFiles/EcoffX86ObjectFile.h"
#include "Tools/CommonTools/ObjectFiles/Elf32MipsObjectFile.h"
#include "Tools/CommonTools/ObjectFiles/MetrowerksObjectFile.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

namespace {
constexpr uint32_t kLastFormat = kWindowsEcoffFormat;
}  // namespace

NativeObjectFile* makeInputObjectFile(uint32_t objectFileFormat, uint8_t* contents, uint32_t length,
                                      const char* name) {
  int32_t format = static_cast<int32_t>(objectFileFormat);
  if (format == kElfFormat) return new Elf32MipsObjectFile(contents, length, name);
  if (format == kEcoffFormat) return new EcoffMipsObjectFile(contents, length, name);
  if (isMetrowerksFormat(format)) return new MetrowerksObjectFile(contents, length, name, metrowerksProcessor(format));
  if (format == kWindowsEcoffFormat) return new EcoffX86ObjectFile(contents, length, name);
  return nullptr;
}

NativeInputOutcome scanNativeObjectContents(uint8_t* contents, uint32_t length, const char* name,
                                            uint32_t objectFileFormat, bool deadCodeStripping) {
  // Code 0 and codes above kLastFormat end the tool before a reader is made.
  if (objectFileFormat == 0 || objectFileFormat > kLastFormat) {
    reportError("internal error: bad object file format");
    return NativeInputOutcome::ExitTool;
  }
  // The reader belongs to this function, and both ways out below delete it; contents and name stay
  // the caller's.
  NativeObjectFile* file = makeInputObjectFile(objectFileFormat, contents, length, name);
  if (deadCodeStripping && !file->supportsDeadCodeStripping()) {
    reportError("object file format specified using -output-XXX does not support dead code stripping");
    delete file;
    return NativeInputOutcome::ExitTool;
  }
  scanObjectFileSymbols(*file, deadCodeStripping);
  NativeInputOutcome outcome = NativeInputOutcome::StopLink;
  // The scan's success is read from the run's error flag; when that is set, no names are collected
  // and the outcome stays StopLink.
  if (!toolRun().errorReported) {
    collectMethodFunctionNames(*file);
    outcome = NativeInputOutcome::Scanned;
  }
  delete file;
  return outcome;
}

NativeInputOutcome readNativeObjectInput(uint32_t objectFileFormat, bool deadCodeStripping) {
  const char* current = currentInputFileName();
  // The copy keeps the name usable during the scan, which runs after closeInputFile.
  char* name = copyString(current ? current : "");
  char* contents = nullptr;
  uint32_t length = 0;
  bool read = readInputFileContents(&contents, &length, false, 0, UINT32_MAX);
  closeInputFile();
  NativeInputOutcome outcome = NativeInputOutcome::Skipped;
  // A failed read or a file of length 0 leaves the outcome at Skipped.
  if (read && contents && length > 0)
    outcome = scanNativeObjectContents(reinterpret_cast<uint8_t*>(contents), length, name, objectFileFormat,
                                       deadCodeStripping);
  delete[] contents;
  delete[] name;
  return outcome;
}
