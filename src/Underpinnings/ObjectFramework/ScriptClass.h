// Script classes (class ScriptClass): the class objects made for objects
// that carry their own scripts. Each has one implementation superclass that
// counts, the first of its list: the class whose native behaviour the
// scripts extend.
#pragma once

#include "Underpinnings/ObjectFramework/ClassObject.h"  // kScriptClassClass
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// Operation SingleSuperclassNumber (ClassTests.h names it): the first
// element of the class object's implementation superclass list; 0 for a
// class object without one (the simulator build reports it).
ClassNumber ScriptClass_SingleSuperclassNumber(RAMReference classObject);
