// The keyboards' and input panels' routines, entered by a program that
// boots the system before it binds the image.
#pragma once

void EnterKeyboardsRoutines();
