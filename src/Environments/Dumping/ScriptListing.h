// The listing of a scripted method for the object dump: a header naming the
// script, its prototype, one line per byte-code instruction in words with
// labels before the instructions that branches reach, and "end script;".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Environments/Dumping/ObjectDumpText.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint32_t kScriptPrintBufferSize = 200;

// The script's dump name with "ScriptedMethod" written as "script".
std::string ScriptHeaderText(RAMReference script);
// " [(" receiver and argument types ") -> " result "]"; the argument count
// (the receiver not counted) goes to the place when one is given.
std::string PrototypeText(RAMReference prototype, uint32_t* argumentCount);
// "self", "argument n" or "variable n" (counted from 1 after the arguments).
std::string VariableText(uint32_t argumentCount, uint32_t variable);
// The text of one entry of the constant pool; empty for index 0 and for an
// index beyond the pool (which is reported).
std::string ConstantText(RAMReference pool, uint32_t index);

// The lines of the listing as they are printed (label lines included, each
// without its line end), then the empty line that ends it.
std::vector<std::string> ScriptListingLines(RAMReference script);
// Prints the listing.
void DumpScript(DumpPrintFunction print, RAMReference script);
