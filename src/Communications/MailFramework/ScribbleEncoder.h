// ScribbleEncoder (392): sends a scribble as an ink part
// ("image/X-Orvik-Tavel-Scribble", see ScribbleImage.h), with the parameter
// "location = telecard" when the ink lies on a message card and
// "location = other" when not.
#pragma once

#include <span>

#include "Communications/MailFramework/PartEncoder.h"

#define TAVEL_GENERATED_HEADER "ScribbleEncoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kScribbleEncoderClass = ScribbleEncoder_;

bool ScribbleEncoder_CanEncodePart(RAMReference part);
RAMReference ScribbleEncoder_ContentTypeForPart(RAMReference scribble);
void ScribbleEncoder_EncodePart(RAMReference scribble, RAMReference stream);

std::span<const SystemMethod> ScribbleEncoderOperations();
void InstallScribbleEncoderRoutines();
