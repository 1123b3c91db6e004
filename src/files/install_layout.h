// Where an installed copy and a checkout keep what came with the program;
// the build hands the places in.
#pragma once

#include <string_view>

// The install's private directory (the PGP 2.x shim), relative to the
// directory of the programs.
#ifndef TOLMA_PRIVATE_DIR_FROM_BIN
#define TOLMA_PRIVATE_DIR_FROM_BIN "../libexec/tolma"
#endif
// The build tree the program was built in and the sources it was built from;
// empty in a build that does not say.
#ifndef TOLMA_BUILD_TREE
#define TOLMA_BUILD_TREE ""
#endif
#ifndef TOLMA_SOURCE_TREE
#define TOLMA_SOURCE_TREE ""
#endif

namespace tolma {

inline constexpr std::string_view kPrivateDirFromBin = TOLMA_PRIVATE_DIR_FROM_BIN;
inline constexpr std::string_view kBuildTree = TOLMA_BUILD_TREE;
inline constexpr std::string_view kSourceTree = TOLMA_SOURCE_TREE;

}  // namespace tolma
