// BookOfRulesStack (class 780): the book of rules' pages. Each time it is
// about to show, every scene of the system's scene list that has rules and
// no page yet gets one, appended to the contents.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kBookOfRulesStackClass{780};

// The system's scenes, the prototype of a rules page and its name.
extern RAMReference iSceneIndexicalList;
extern RAMReference iPrototypeBookOfRulesPage;
extern RAMReference iRulesPageText;

// Whether the stack's contents hold a page for the scene.
bool BookOfRulesStack_RulePageForSceneExists(RAMReference stack, RAMReference scene);
void BookOfRulesStack_AddRulePages(RAMReference stack);

std::span<const SystemMethod> BookOfRulesStackOperations();
void EnterBookOfRulesStackRoutines();
