// The announcements' native routines, entered by the announcements
// themselves: they lie above the object runtime, which reaches them only by
// their operation numbers.
//
// The boot calls EnterAnnouncementRoutines once the native code table exists,
// and again after every restart.
#pragma once

// Enters the routines of Announcement's Announce (0x3ed) and Retract
// (0x3ee), of its intrinsic RetractList (0x15f) and of a targeted
// announcement's SetTarget (0x1025) under their system code words.
void EnterAnnouncementRoutines();
