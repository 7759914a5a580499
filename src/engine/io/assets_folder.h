#pragma once
// Finding the content folder a program was shipped with, so the game and its tools run from a build
// tree, an install prefix or the source tree alike.
#include <string>

namespace engine {

// The first folder holding "scenes/build_list.json" among: next to the executable and up to three
// folders above it (a build tree inside the repository), the same with "share/stellapix/assets" (an
// install prefix: /usr/bin/stellapix finds /usr/share/stellapix/assets), the working directory's
// "assets", and the source tree the program was built from.
std::string FindAssetsFolder(const std::string& executable);

}  // namespace engine
