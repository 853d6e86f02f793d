/*
 * Turns flag names into bits of the indexical's flags; an unknown name is reported and changes
 * nothing.
 */
#include "Tools/CommonTools/ClassCompiler/IndexicalBuilder.h"

#include <cstring>

#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

void IndexicalBuilder::setFlag(const char* name) {
  uint8_t flag;
  if (std::strcmp(name, "readOnly") == 0) {
    flag = kIndexicalReadOnly;
  } else if (std::strcmp(name, "weak") == 0) {
    flag = kIndexicalWeak;
  } else {
    reportError("unknown indexical declaration flag \"%s\"", name);
    return;
  }
  // A repeat is only reported, as the OR leaves the bit set.
  if (indexical->flags & flag) reportError("specified \"%s\" twice", name);
  indexical->flags |= flag;
}
