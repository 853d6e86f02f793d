// BookOfRulesPage (class 1135): a page of the book of rules, showing the
// rules of its source (a scene, or the trash window) while it is shown.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kBookOfRulesPageClass{1135};

// The rule list the shown page of the book of rules stands for, and the
// rules of the trash.
extern RAMReference iRuleBookRuleList;
extern RAMReference iTrashRules;

RAMReference BookOfRulesPage_Source(RAMReference page);
void BookOfRulesPage_SetSource(RAMReference page, RAMReference source);
// A scene's rules (entry 2 of its Rules in authoring mode, else entry 1),
// the trash's for the trash window, else nil.
RAMReference RuleListFromSource(RAMReference source);

std::span<const SystemMethod> BookOfRulesPageOperations();
void EnterBookOfRulesPageRoutines();
