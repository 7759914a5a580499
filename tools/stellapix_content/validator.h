#pragma once
// `stellapix-content validate`: everything in a content folder that would make the game show missing,
// wrong or unplayable content, found with the game's and the engine's own readers (language tables,
// resource store, image codecs, font) before a player meets it.
#include <string>

#include "findings.h"

namespace content {

Report Validate(const std::string& dir);

}  // namespace content
