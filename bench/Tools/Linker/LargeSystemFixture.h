// The input of the linker's benchmarks: a system of 2,000 classes with
// three fields each and 20,000 objects: every object's words
// little-endian (so that all are converted), every fourth object a view
// with a subview, every tenth with two methods of its own whose scripts
// the next two objects hold (2,000 script classes). The classes are compiled by Kindsmith, the objects written
// through the tool foundation library.
#pragma once

#include <string>
#include <vector>

struct LargeSystemFixture {
  std::string directory;
  std::string compiledClasses;  // System.x
  std::string compiledObjects;  // objects.x
  std::string error;            // empty when the fixture was made
};

// Writes and compiles the fixture in a new temporary directory.
LargeSystemFixture makeLargeSystemFixture();
void removeLargeSystemFixture(const LargeSystemFixture& fixture);

// Runs the program; answers its exit status, and its peak resident size
// in kilobytes when asked.
int runProgram(const char* program, const std::vector<std::string>& arguments, long* peakKB = nullptr);
