// What the view system makes heard and shown, recorded in order: a honk, a
// sound played and an announcement made, each as one line ("honk",
// "played <sound>", "announced <announcement>"). Sounds and announcements
// are objects of small classes of their own, named when they are made.
#pragma once

#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace fakes {

inline constexpr ClassNumber kFakeSoundClass{1785};
inline constexpr ClassNumber kFakeAnnouncementClass{1786};

// The lines recorded since the last ClearRecord.
std::vector<std::string>& Record();
void ClearRecord();
size_t RecordCount(const std::string& line);

// Defines the two classes in the world, enters the honk intrinsic's
// recording, and clears the record.
void EnterFakeRecorder(ClusterWorld& world);
RAMReference NewFakeSound(const std::string& name);
RAMReference NewFakeAnnouncement(const std::string& name);

}  // namespace fakes
