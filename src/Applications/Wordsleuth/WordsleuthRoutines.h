// The spelling application's routines and the indexicals its code keeps.
// The boot calls EnterWordsleuthRoutines once the image's indexicals can be
// bound.
#pragma once

void EnterWordsleuthRoutines();
