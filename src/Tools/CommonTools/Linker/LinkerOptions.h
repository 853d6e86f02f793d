// Knotter's command line: its options, in the order of the usage text, and
// the checks made on them once they are parsed.
#pragma once

#include "Tools/CommonTools/Shared/Options.h"

constexpr const char* kLinkerBanner =
    "Knotter 1.0 (Apr 28 2000, 19:39:20)\n"
    "Links compiled definition files into packages, libraries and system images.\n"
    "Native object files are read for the symbols their code refers to.";
constexpr const char* kLinkerUsageTitle = "Multicode Linker";

// The run's options, in the order of the usage text, over the link's
// settings (LinkSettings.h). Made within the run (ToolRun).
struct LinkerOptions {
  LinkerOptions();
  FileListOption inputOption;
  FileOption linkListOption;
  FileOption objectOutputOption;
  FileOption packageOutputOption;
  FileOption debugPackageOutputOption;
  FileOption debuggerFileOption;
  FileOption exportsListOption;
  ArgumentListOption libraryListOption;
  IntValueOption warningsOffOption;
  IntValueOption warningsOnOption;
  IntValueOption progressOffOption;
  IntValueOption progressOnOption;
  IntValueOption bigEndianOption;
  IntValueOption littleEndianOption;
  IntValueOption elfOption;
  IntValueOption ecoffOption;
  IntValueOption metrowerks68kOption;
  IntValueOption metrowerksPowerPCOption;
  IntValueOption metrowerks68kCfmOption;
  IntValueOption metrowerksPowerPCCfmOption;
  IntValueOption windowsEcoffOption;
  IntRangeOption absoluteRAMOption;
  IntValueOption noDebugInformationOption;
  IntValueOption debugInformationOption;
  BoolValueOption debugPackagesOption;
  BoolValueOption handlesOption;
  BoolValueOption localReferencesOption;
  BoolValueOption transitionVectorsOption;
  BoolValueOption noTransitionVectorsOption;
  BoolValueOption systemOption;
  StringOption packageOption;
  BoolValueOption libraryOption;
  BoolValueOption deadCodeOption;
  VersionOption versionOption;
  HelpOption helpOption;
};

// Reports the first setting that does not fit the others; switches
// transition vectors on for the formats that need them and debug packages
// on for "-odp".
void checkLinkOptions();

// True for a package name of a letter followed by letters and digits.
bool isLinkPackageName(const char* name);
