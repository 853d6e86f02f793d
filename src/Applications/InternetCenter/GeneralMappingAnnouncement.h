// GeneralMappingAnnouncement (1451): an announcement whose TextMapping is
// iGeneralTextMapping.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "GeneralMappingAnnouncement.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kGeneralMappingAnnouncementClass = GeneralMappingAnnouncement_;

// The entries and the installation are built from one table and the same first code word, so a
// method added to that table reaches both.
std::span<const SystemMethod> GeneralMappingAnnouncementOperations();
void InstallGeneralMappingAnnouncementRoutines();
