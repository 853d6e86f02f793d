// Every routine of the lessons, by code word and by the name the linked
// system image calls it.
#pragma once

void EnterLessonsRoutines();
