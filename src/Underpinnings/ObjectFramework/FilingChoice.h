// FilingChoice (class 329): what can be filed. By default an object cannot
// go into the file cabinet, is filed into a container by asking the
// container, and shows the generic object icon among the filing choices.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "FilingChoice.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kFilingChoiceClass = FilingChoice_;
inline constexpr OperationNumber kFilingChoiceImageOperation = operation_FilingChoiceImage;
inline constexpr OperationNumber kFileInContainerOperation{0x122};

// The container's FileInContainer (self, flag, value); its answer.
uint32_t FilingChoice_FileTo(RAMReference self, RAMReference container, RAMReference value, uint32_t flag);

void InstallFilingChoiceRoutines();
