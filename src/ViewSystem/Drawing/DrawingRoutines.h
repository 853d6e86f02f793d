// Every native routine of the ink and drawing classes, under its code word
// and the name the linked system image binds it by: what a program that
// boots the system enters with the view routines.
#pragma once

void EnterDrawingRoutines();
