// Globals of the object runtime that the identity operations read. They are
// host globals: rebuilt at every boot (the garbage collector will take the
// references among them as roots).
#pragma once

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/References.h"

// The object whose components are being renumbered, nil otherwise; writes to
// it are never refused for its sharing state or write protection.
extern RAMReference objectBeingRenumbered;

// The class list: the address of its first word (an extra-list header whose
// low 24 bits count the classes); word n holds the class object of class
// number n. Nil until the bring-up creates the list.
extern Address classListPtr;

// The abbreviated class list: a list object whose fields are the table
// (word 0 the count in its low 24 bits, word n the abbreviated class of
// class number n).
extern RAMReference abbreviatedClassList;

// All three nil again, as a restart leaves them (a test world that made
// them forgets them with its heap).
void ForgetObjectGlobals();
