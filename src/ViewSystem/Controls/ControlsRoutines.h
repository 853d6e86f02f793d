// Every native routine of the stamps and the buttons, under its code word
// and the name the linked system image binds it by: what a program that
// boots the system enters with the view routines.
#pragma once

void EnterControlsRoutines();
