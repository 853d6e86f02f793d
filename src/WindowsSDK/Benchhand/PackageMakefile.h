// The little of a workspace's package makefile that the workspace tracking
// needs: the package's name, the value of PACKAGE_NAME. The makefile
// database proper (its variables, its saving and the generated makefile)
// is a module of its own; this reader takes only the one assignment.
#pragma once

#include <optional>
#include <string>

namespace Benchhand {

// The value of the makefile's "PACKAGE_NAME = value" line (blanks around
// the sign and at the ends cut; "=" or ":=" taken alike); nullopt when the
// file cannot be read or assigns no name.
std::optional<std::string> MakefilePackageName(const std::string& path);

}  // namespace Benchhand
