#pragma once
// The one test of what counts as a web address, shared by the browser (what it may open) and the
// HTTP client (what it may fetch), so a link one of them accepts the other never refuses.
#include <string_view>

namespace platform {

// A blank or a control character anywhere: such text never leaves the game as an address.
bool HasSpaceOrControl(std::string_view text);

// http:// or https:// (any letter case) followed by a host, with no blanks or control characters.
bool IsWebLink(std::string_view link);

}  // namespace platform
