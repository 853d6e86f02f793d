// Every native routine of the card classes, under its code word and the
// name the linked system image binds it by: what a program that boots the
// system enters with the view routines.
#pragma once

void EnterCardsRoutines();
