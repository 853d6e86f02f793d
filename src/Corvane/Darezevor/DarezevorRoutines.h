// The native routines of the message model's classes and the objects they
// reach by indexicals. The boot calls EnterDarezevorRoutines once the
// native code table exists, and again after every restart.
#pragma once

void EnterDarezevorRoutines();
