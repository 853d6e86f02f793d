// The names of native functions that look like method functions,
// "Class_Operation", collected from the code symbols of native object
// files, and their check against the operations the classes declare.
// The list is the link's own (LinkerRun), in the order the names were met.
#pragma once

#include "Tools/CommonTools/Shared/List.h"

class Segment;

// The method function names a link collected, freed with its run
// (LinkerRun).
struct MethodFunctionNames {
  MethodFunctionNames() = default;
  ~MethodFunctionNames();
  MethodFunctionNames(const MethodFunctionNames&) = delete;
  MethodFunctionNames& operator=(const MethodFunctionNames&) = delete;
  List<char*> list;
};

// A letter first, a letter or digit last, exactly one underscore.
bool isMethodFunctionName(const char* name);
// Appends a copy of the name when it looks like a method function.
void collectMethodFunctionName(const char* name);
// The collected names (copies owned by the list's module).
List<char*>& methodFunctionNames();
void freeMethodFunctionNames();

// For each name, the class of that name in each package that is linked
// (every package of the system; the named package otherwise): a class
// without a method for the operation is warned about; a method that is an
// automatic field accessor is an error.
void checkMethodFunctions(Segment& segment, const char* packageName);
