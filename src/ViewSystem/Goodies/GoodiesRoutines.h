// Every routine of the animations, annotations and sound buttons, by code
// word and by the name the linked system image calls it.
#pragma once

void EnterGoodiesRoutines();
