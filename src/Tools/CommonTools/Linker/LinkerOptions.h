// Knotter's command line: its options, in the order of the usage text, and
// the checks made on them once they are parsed.
#pragma once

constexpr const char* kLinkerBanner =
    "Knotter 1.0 (Apr 28 2000, 19:39:20)\n"
    "Links compiled definition files into packages, libraries and system images.\n"
    "Native object files are read for the symbols their code refers to.";
constexpr const char* kLinkerUsageTitle = "Multicode Linker";

// Reports the first setting that does not fit the others; switches
// transition vectors on for the formats that need them and debug packages
// on for "-odp".
void checkLinkOptions();

// True for a package name of a letter followed by letters and digits.
bool isLinkPackageName(const char* name);
