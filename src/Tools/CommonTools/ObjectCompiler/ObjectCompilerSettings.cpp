#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerSettings.h"

#include "Tools/CommonTools/Shared/ToolRun.h"

ObjectCompilerSettings& objectCompilerSettings() { return toolRun().state<ObjectCompilerSettings>(); }
