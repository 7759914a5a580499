#pragma once
// The advertising controller, the rewarded-ad button and the multiply offer: component types, the
// seams of the game state service, the level screen, the hint popup and the layout solver, and the
// "ads" section of the state dump. Safe to call again (tests do, after resetting class-wide state).
void RegisterAdsComponents();

// Back to the advertising state of a fresh program: the controller's class-wide state, a fresh local
// ad network, and the hint popup's ad panel offered again (its own reset closes that seam).
void ResetAdsState();
