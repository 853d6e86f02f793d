// AttributeMappedText (755, an AttributeText): shows a template filled
// through a text mapping, with the attribute text's target as the mapping's
// parameter, instead of an attribute of the target. Edits are never written
// back to the target.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kAttributeMappedTextClass{755};
// The attribute text's five words, then templateText and templateMapping.
inline constexpr uint32_t kAttributeMappedTextFixedWords = 7;

// A closed mapped attribute text; the template is its own copy.
RAMReference NewAttributeMappedText(RAMReference target, RAMReference templateText, RAMReference mapping);

// AttributeMappedText's own operations; the rest come from AttributeText.
std::vector<SystemMethod> AttributeMappedTextOperations();
void InstallAttributeMappedTextRoutines();
