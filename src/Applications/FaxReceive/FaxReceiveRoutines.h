// Installs the native routines of the fax receiving classes and binds
// their indexicals; called once at boot.
#pragma once

void EnterFaxReceiveRoutines();
