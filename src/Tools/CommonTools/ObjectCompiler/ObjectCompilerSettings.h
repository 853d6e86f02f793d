// The object compiler's settings: what its command line sets, read by the
// driver and by the construction of objects. The grammar's two "require"
// statements set phrasesRequired too. One set per run (ObjectCompilerRun).
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/Options.h"

struct ObjectCompilerSettings {
  const char* inputFiles[FileListOption::kFileListCapacity] = {};
  int32_t inputFileCount = 0;
  const char* phraseFiles[FileListOption::kFileListCapacity] = {};
  int32_t phraseFileCount = 0;
  const char* outputName = nullptr;
  bool outputGiven = false;
  const char* packageName = nullptr;
  int32_t builtinPackage = 0;
  bool strictTypeChecking = false;
  bool phrasesRequired = true;
};

// The running compile's settings.
ObjectCompilerSettings& objectCompilerSettings();
