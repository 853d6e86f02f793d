// The announcements a boot made, in order, from the announcements' record
// (which every restart empties). Apart from the announcements' header, whose
// Retract number clashes with the system services' one that the finishing
// boot's tests include.
#pragma once

#include <vector>

#include "Underpinnings/ObjectFramework/References.h"

std::vector<RAMReference> AnnouncementsOfThisBoot();
