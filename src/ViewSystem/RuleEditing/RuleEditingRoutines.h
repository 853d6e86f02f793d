// Every routine of the rule book, by code word and by the name the linked
// system image calls it.
#pragma once

void EnterRuleEditingRoutines();
