// Package validation: Validate sent to a package and to every object it
// holds, or to all active packages, with the progress ("validating %s", then
// "validating done" or "validating aborted") and the findings written to the
// debug log, which stays open for the whole run.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

// Nil: every active package, the system package first.
void ValidateSystemOrPackages(RAMReference package);
// The per-package step (also the walk's callback); answers 0.
uint32_t ValidateOnePackage(RAMReference package, void* parameter);
