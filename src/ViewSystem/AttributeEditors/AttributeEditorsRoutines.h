// Every routine of the attribute editors, by code word and by the name the
// linked system image calls it.
#pragma once

void EnterAttributeEditorsRoutines();
