// The object compiler's command line: its options, in the order of the
// usage text, over the settings of ObjectCompilerSettings.
#pragma once

constexpr const char* kObjectCompilerBanner =
    "Thingsmith 0.1 (Apr 28 2000, 19:41:12)\n"
    "Made by the Orvik Tavel developer kit team\n"
    "Compiles object definitions and phrases for Orvik Tavel packages";

// Whether the "-o" value names a directory: it ends with "\" or "/".
bool outputNamesDirectory();
