#pragma once
// What the two consent screens share: marking the button of the choice in force, and wiring yes and no
// to the consent switch.
namespace engine {
class Button;
}

namespace prompts {
void MarkCurrentChoice(engine::Button* yes, engine::Button* no);
void WireConsentButtons(engine::Button* yes, engine::Button* no);
bool NonpersonalizedAds();  // false before boot, as the game state service would read it
}  // namespace prompts
