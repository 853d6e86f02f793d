// The announcements' native routines, entered by the announcements
// themselves: they lie above the object runtime, which reaches them only by
// their operation numbers.
//
// The boot calls EnterAnnouncementRoutines once the native code table exists,
// and again after every restart.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/SystemMethod.h"

// Enters the routines of Announcement, Announcer, StatusAnnouncement,
// TargetedAnnouncement, AnnouncementStamp, Carousel, InfoWindow and
// PublicAddress, the deferral queue's run-soon
// work, and binds the announcements' indexicals by name.
void EnterAnnouncementRoutines();

// The method entries of each class, in slot order, for worlds that define
// the classes themselves.
std::span<const SystemMethod> AnnouncementOperations();
std::span<const SystemMethod> AnnouncerOperations();
std::span<const SystemMethod> StatusAnnouncementOperations();
std::span<const SystemMethod> AnnouncementStampOperations();
std::span<const SystemMethod> TargetedAnnouncementOperations();
std::span<const SystemMethod> CarouselOperations();
std::span<const SystemMethod> InfoWindowOperations();
std::span<const SystemMethod> PublicAddressOperations();
