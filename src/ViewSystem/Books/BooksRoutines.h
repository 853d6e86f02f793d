// Every routine of the books, by code word and by the name the linked
// system image calls it.
#pragma once

void EnterBooksRoutines();
