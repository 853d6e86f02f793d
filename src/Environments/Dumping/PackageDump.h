// The package object dump: every object of a package written to the debug
// log (or to a named file) in the object-definition syntax, the objects of
// the namespace Main first, then each further namespace after a
// " namespace" line, in the order the namespaces first appear.
#pragma once

#include <string>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"

// The part of the object's debug name before the first "."; "Main" when it
// has no name or no ".".
std::u16string NamespaceOfObject(RAMReference object);
// The namespace of the first remaining object not yet used; empty when no
// object remains (and, reported, when every remaining one is used).
std::u16string NextNamespace(const std::vector<RAMReference>& remaining, const std::vector<std::u16string>& used);

// Writes every object of the list (which must not own its elements) by
// namespace. Without a debug names database all are written in one pass.
void DumpObjectsByNamespace(RAMReference list);

// The objects a dump of the package writes, in a new non-owning list: its
// indexicals, its contents object, what the indexicals stand for, then each
// object near the first entry that those reach, once, in the order found.
RAMReference CollectPackageObjects(RAMReference package, RAMReference contents);

// Writes the list under the dump scope, into the named file when one is
// given (the begin and end notes stay in the log). A failure while writing
// is raised again once the file, the log and the scope are put back.
void WritePackageDump(const char* fileName, RAMReference package, const std::string& packageName,
                      RAMReference list);

// The whole dump of the package (nil: the current scene's), with the scene
// closed while it runs. False when the objects could not be collected.
bool DumpPackage(const char* fileName, RAMReference package, bool verbose);
