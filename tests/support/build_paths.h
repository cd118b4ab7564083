#pragma once

#include <QString>

// The folders of the build that tests and benchmarks belong to, found at run time rather than
// compiled in: a test compiles the same in every checkout, so the compiler cache serves them all.
namespace lumivex::test {

// The build folder: the parent of the folder that holds the running program (build/bin).
QString BinaryDir();
// The checkout the build was configured from (recorded in the build folder at configure time).
QString SourceDir();

} // namespace lumivex::test
