#include "Tools/CommonTools/Linker/MethodFunctions.h"

#include <cctype>
#include <cstring>
#include <string>

#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkerRun.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

namespace {

List<char*>& names() { return LinkerRun::current().methodFunctionNames.list; }

bool isLetter(char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; }

bool sameName(const Item* item, const char* name) {
  return item && item->getName() && std::strcmp(item->getName(), name) == 0;
}

// The class's own method for the operation; the last one when several are.
MethodDescriptor* methodFor(DefinedClassDescriptor* definition, const char* operationName) {
  MethodDescriptor* found = nullptr;
  forEachItem(definition->methods, [&](MethodDescriptor* method) {
    if (sameName(method->operation, operationName)) found = method;
  });
  return found;
}

// Checks the name against the class of one package; false once the name
// is done with.
bool checkInPackage(PackageDescriptor* package, const std::string& className, const std::string& operationName) {
  ClassDescriptor* item = package->classDictionary.lookup(className.c_str());
  LinkedClass* linked = item ? item->asLinkedClass() : nullptr;
  if (!linked) return true;
  MethodDescriptor* method = methodFor(linked, operationName.c_str());
  if (!method) {
    reportWarning(
        "There was no declaration of %s in the cdef file containing class %s, but a function %s_%s was found in a "
        "compiled source file.",
        operationName.c_str(), className.c_str(), className.c_str(), operationName.c_str());
    return false;
  }
  if (method->accessorKind != kHandWrittenMethod)
    reportError("A function %s_%s was found which conflicts with an autogetter or autosetter for a field in class %s",
                className.c_str(), operationName.c_str(), className.c_str());
  return true;
}

}  // namespace

MethodFunctionNames::~MethodFunctionNames() { forEachItem(list, [](char* name) { delete[] name; }); }

bool isMethodFunctionName(const char* name) {
  size_t length = std::strlen(name);
  if (length == 0 || !isLetter(name[0])) return false;
  char last = name[length - 1];
  if (!isLetter(last) && !std::isdigit(static_cast<unsigned char>(last))) return false;
  const char* underscore = std::strchr(name, '_');
  return underscore && !std::strchr(underscore + 1, '_');
}

void collectMethodFunctionName(const char* name) {
  if (isMethodFunctionName(name)) names().append(copyString(name));
}

List<char*>& methodFunctionNames() { return names(); }

void freeMethodFunctionNames() {
  forEachItem(names(), [](char* name) { delete[] name; });
  names().removeAll();
}

void checkMethodFunctions(Segment& segment, const char* packageName) {
  forEachItem(names(), [&](char* name) {
    const char* underscore = std::strchr(name, '_');
    if (!underscore) return;
    std::string className(name, underscore - name);
    std::string operationName(underscore + 1);
    ListIterator<PackageDescriptor*> packages(segment.packages);
    while (PackageDescriptor* package = packages.next()) {
      if (packageName && std::strcmp(package->displayName(), packageName) != 0) continue;
      if (!checkInPackage(package, className, operationName)) break;
    }
  });
}
