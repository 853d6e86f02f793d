// The announcements' native routines, entered by the announcements
// themselves: they lie above the object runtime, which reaches them only by
// their operation numbers.
//
// The boot calls EnterAnnouncementRoutines once the native code table exists,
// and again after every restart.
#pragma once

// Enters the routine of Announcement's Announce (0x3ed) under its system
// code word.
void EnterAnnouncementRoutines();
