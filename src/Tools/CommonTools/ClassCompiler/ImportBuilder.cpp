/*
 * Collects the weak flag and the missing-import message of one import and turns them into a
 * package entry in the destructor. The setters therefore have to run before destruction, and the
 * package knows nothing of the import until then.
 */
#include "Tools/CommonTools/ClassCompiler/ImportBuilder.h"

#include <cstring>

#include "Tools/CommonTools/ClassCompiler/ClassCompiler.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

void ImportBuilder::setFlag(const char* name) {
  if (std::strcmp(name, "weakly") != 0) {
    reportError("unknown import flag \"%s\"", name);
    return;
  }
  if (weak) reportError("specified \"weakly\" twice");
  weak = true;
}

void ImportBuilder::setMessageIndexical(const char* name) {
  messageIndexical = context->findIndexical(name, true);
  // Set whatever the lookup answered, so that the destructor does not also report a missing
  // message.
  hasMessage = true;
}

ImportBuilder::~ImportBuilder() {
  if (abandoned || !interface) return;
  // The report does not stop the import: the entry is still made below.
  if (!weak && !hasMessage)
    reportError("interface %s must either specify missing-import message or be weak", interface->displayName());
  PackageDescriptor* package = context->ownPackage;
  auto* entry = new PackageEntry(package, weak ? kImportsInterfaceWeakly : kImportsInterface, interface,
                                 messageIndexical);
  package->addImport(entry);
  package->registerInterfaceMembers(entry);
  const char* name = interface->displayName();
  if (!weak || std::strcmp(name, "SystemPublic") == 0 || std::strcmp(name, "SystemInternal") == 0) return;
  ListIterator<ClassDescriptor*> classes(interface->classes);
  // Lists of classes can hold null for unused positions (InterfaceBuilder pads them so), hence the
  // test of each item.
  while (!classes.atEnd())
    if (ClassDescriptor* item = classes.next()) item->importedWeakly = true;
}
