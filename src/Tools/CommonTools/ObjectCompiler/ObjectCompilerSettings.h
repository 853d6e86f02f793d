// The object compiler's settings: what its command line sets, read by the
// driver and by the construction of objects. The grammar's two "require"
// statements set phrasesRequired too.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/Options.h"

extern const char* objectInputFiles[FileListOption::kFileListCapacity];
extern int32_t objectInputFileCount;
extern const char* phraseFiles[FileListOption::kFileListCapacity];
extern int32_t phraseFileCount;
extern const char* objectOutputName;
extern bool objectOutputGiven;
extern const char* objectPackageName;
extern int32_t objectBuiltinPackage;
extern bool strictTypeChecking;
extern bool phrasesRequired;

// Every setting at its initial value, as a run starts.
void resetObjectCompilerSettings();
