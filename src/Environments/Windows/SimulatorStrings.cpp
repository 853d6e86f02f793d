/*
 * Maps a resource number to its fixed text through one switch, with null for a number that has no
 * case.
 */
#include "Environments/Windows/SimulatorStrings.h"

// The texts are string literals, so a returned pointer stays valid for the whole run and must not
// be freed.
const char* SimulatorString(uint32_t id) {
  switch (id) {
    case kIllegalCommandLineString:
      return "Illegal command-line. Usage: OrvikTavel [-install <file>.package] [-no-visible-window]";
    case kNoCardMemoryString: return "Not enough memory for PC Card simulation";
    case kWindowTitleString: return "Orvik Tavel Windows Simulator";
    case kUnknownExceptionString: return "Unknown Exception";
    case kPackageFileMissingString: return "File specified on command-line to be installed does not exist.";
    case kNotAPackageString: return "The file specified on the command-line does not appear to be a package.";
    case kNoSimulatedRAMString: return "Not enough memory for the simulated device's RAM";
    // In Windows menu text, the ampersand marks the access key and the tab sets off the shortcut.
    case kPowerOffItemString: return "&Power Off\tCtrl-P";
    case kPowerOnItemString: return "&Power On\tCtrl-P";
    case kDisableModemItemString: return "Disable Modem";
    case kEnableModemItemString: return "Enable Modem";
    case kDisconnectPhoneLineItemString: return "Disconnect Simulated Phone Line";
    case kConnectPhoneLineItemString: return "Connect Simulated Phone Line";
    case kDisconnectKeyboardItemString: return "Disconnect Simulated Hardware Keyboard";
    case kConnectKeyboardItemString: return "Connect Simulated Hardware Keyboard";
    // The error boxes replace this null with a text of their own, but OpenWindow uses the title
    // unchecked, so its case has to stay.
    default: return nullptr;
  }
}
