#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerSettings.h"

const char* objectInputFiles[FileListOption::kFileListCapacity];
int32_t objectInputFileCount = 0;
const char* phraseFiles[FileListOption::kFileListCapacity];
int32_t phraseFileCount = 0;
const char* objectOutputName = nullptr;
bool objectOutputGiven = false;
const char* objectPackageName = nullptr;
int32_t objectBuiltinPackage = 0;
bool strictTypeChecking = false;
bool phrasesRequired = true;

void resetObjectCompilerSettings() {
  objectInputFileCount = 0;
  phraseFileCount = 0;
  objectOutputName = nullptr;
  objectOutputGiven = false;
  objectPackageName = nullptr;
  objectBuiltinPackage = 0;
  strictTypeChecking = false;
  phrasesRequired = true;
}
