/*
 * Hands out the settings that the current object compiler run holds.
 */
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerSettings.h"

#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerRun.h"

ObjectCompilerSettings& objectCompilerSettings() { return ObjectCompilerRun::current().settings; }
