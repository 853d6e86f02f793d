// The one text selection as the system's intrinsics and the text field's
// operations on its outline: the owner, the stored selection, the
// formatters lent out and taken back, the caret's place and the boxes and
// paths of the selection.
#pragma once

// Enters the routines and the names the system image binds them by.
void InstallTextSelectionRoutines();
