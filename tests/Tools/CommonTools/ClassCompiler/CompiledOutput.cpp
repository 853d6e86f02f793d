/*
 * Loads a compiled definition file into a segment and finds classes and operations there by
 * display name. Loading comes first, since the lookups walk the segment's lists and answer null
 * when nothing matches.
 */
#include "CompiledOutput.h"

#include <cstring>

#include "Tools/CommonTools/Shared/InputFiles.h"

bool loadCompiledOutput(Segment& segment, const std::string& path) {
  initInputFiles(false);
  if (!openInputFile(path.c_str(), true, false, false, true, false)) return false;
  segment.loadCompiledFile();
  return true;
}

DefinedClassDescriptor* compiledClass(Segment& segment, const char* name) {
  // Entries that are not defined classes are passed over, even under the same name.
  ListIterator<ClassDescriptor*> each(segment.classes);
  while (ClassDescriptor* item = each.next())
    if (item->asDefinedClassDescriptor() && std::strcmp(item->displayName(), name) == 0)
      return item->asDefinedClassDescriptor();
  return nullptr;
}

OperationDescriptor* compiledOperation(Segment& segment, const char* name) {
  ListIterator<OperationDescriptor*> each(segment.operations);
  while (OperationDescriptor* item = each.next())
    if (std::strcmp(item->displayName(), name) == 0) return item;
  return nullptr;
}
