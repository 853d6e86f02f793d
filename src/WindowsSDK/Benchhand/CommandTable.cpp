/*
 * Holds the fixed rows that describe the add-in's commands and builds from a row the strings the
 * IDE is given. DSAddIn::RegisterCommands walks the rows in order and passes each one's
 * CommandText to AddCommand, with its method name and glyph. CommandText is the bare name in front
 * of CommandString, so a change to the string's layout changes both.
 */
#include "WindowsSDK/Benchhand/CommandTable.h"

namespace Benchhand {

// The order here is the order of registration, and a refused row ends it, so the rows after that
// one are not offered. A glyph of 0 or more also earns a toolbar button, while -1 gives none. A
// row more than kCommandCount does not compile; a row fewer leaves null texts, which CommandString
// cannot join.
const CommandEntry kCommandTable[kCommandCount] = {
    {"BenchhandPackageViewerCommand", 0, 3, "Benchhand Package Viewer Command",
     "Displays the package classes and objects", "Package Viewer", "BenchhandPackageViewerCommandMethod"},
    {"BenchhandLoggingCommand", 1, 14, "Logging", "Simulator logging settings", "Loggng",
     "BenchhandLoggingCommandMethod"},
    {"BenchhandTestingCommand", 2, 11, "Testing", "Simulator testing commands", "Testing",
     "BenchhandTestingCommandMethod"},
    {"BenchhandInspectorCommand", 3, 13, "Inspector", "Activates simulator inspector", "Inspector",
     "BenchhandInspectorCommandMethod"},
    {"BenchhandDumpObjectCommand", 4, 4, "Dump Object", "Dumps a Orvik Tavel object", "Dump Object",
     "BenchhandDumpObjectCommandMethod"},
    {"BenchhandGetOperation", 5, 153, "Get Operation", "Displays the operation of an expression", "Get Operation",
     "BenchhandGetOperationCommandMethod"},
    {"BenchhandGetClass", 6, 152, "Get Class", "Displays the class of an expression", "Get Class",
     "BenchhandGetClassCommandMethod"},
    {"BenchhandHeapDumpCommand", 7, 9, "Heap Dump", "Dumps a Orvik Tavel heap", "Heap Dump",
     "BenchhandHeapDumpCommandMethod"},
    {"BenchhandStepIntoCommand", 8, 17, "Orvik Step", "Steps into a method skipping the dispatcher", "Orvik Step",
     "BenchhandStepIntoCommandMethod"},
    {"BenchhandTestingCommandT", -1, 145, "Execute Standard System Tests", "Executes the standard system test suite",
     "Execute Standard System Tests", "BenchhandTestingCommandTCommandMethod"},
    {"BenchhandTestingGotoTestsiteScene", -1, 146, "Go To Testsite Scene", "Changes to the Testsite scene",
     "Go To Testsite Scene", "BenchhandTestingGotoTestsiteSceneCommandMethod"},
    {"BenchhandTestingSendPackage", -1, 138, "Send Package", "Sends a package", "Send Package",
     "BenchhandTestingSendPackageCommandMethod"},
    {"BenchhandValidatePackage", -1, 150, "Validate Package", "Validates the current Orvik Tavel package",
     "Validate Package", "BenchhandValidatePackageCommandMethod"},
    {"BenchhandValidateSystem", -1, 149, "Validate System", "Validates the Orvik Tavel system", "Validate System",
     "BenchhandValidateSystemCommandMethod"},
    {"BenchhandValidateInspectorTarget", -1, 148, "Validate Inspector Target",
     "Validates the current Orvik Tavel inspector target", "Validate Inspector Target",
     "BenchhandValidateInspectorTargetCommandMethod"},
    {"BenchhandValidateSystemAndPackages", -1, 151, "Validate System and Packages",
     "Validates the Orvik Tavel system and all  packages", "Validate System and Packages",
     "BenchhandValidateSystemAndPackagesCommandMethod"},
};

std::string CommandString(const CommandEntry& entry) {
  // The first piece has to be a std::string, since two plain literals cannot be added. The row of
  // glyph 6 gives "\nGet Class\nDisplays the class of an expression\nGet Class".
  return std::string("\n") + entry.buttonText + "\n" + entry.statusText + "\n" + entry.toolTip;
}

// No separator is needed after the name because the string starts with a newline:
// "BenchhandGetClass\nGet Class\n" and so on.
std::string CommandText(const CommandEntry& entry) { return entry.name + CommandString(entry); }

}  // namespace Benchhand
