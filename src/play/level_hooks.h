#pragma once
// Where the level screen meets the parts built on it later (tutorial pointers, picture modes, the
// multiple-choice mode, advertising, the debug button). Those parts fill these from their registration
// function; an empty hook means the part is not in this build and the step is skipped.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/element_type.h"
#include "data/game_type.h"
#include "data/level_info.h"
#include "play/hint_data.h"

class Education;
class UIManager;
namespace engine {
class GameObject;
class Transform;
class Button;
class Animator;
}

namespace play_hooks {
// Adds the tutorial component to the level controller's object (tutorials enabled).
inline std::function<Education*(engine::GameObject&)> attachEducation;
// Shows a tutorial pointer once; the tutorial checks its stored flag, its showing state and timer.
inline std::function<void(Education*, ElementType, engine::Transform*)> tryToEducate;
// Subscribes to the multiple-choice mode's mistake event; returns what unsubscribes.
inline std::function<std::function<void()>(std::function<void(int, const HintData&)>)> subscribeMistakes;
// Removes the erasure mode's mask writer from OnDataSave after a save.
inline std::function<void()> erasureSaved;
// Hands the picture to the mode of the level's kind (everything but Default). Each picture mode
// registers its own starter under its kind; a kind with no starter keeps the plain picture.
inline std::function<void(UIManager&, const LevelInfoRef&, GameType)> startMode;
inline std::map<GameType, std::function<void(UIManager&, const LevelInfoRef&)>> modeStarters;
// The win popup's view of a solved four-pictures level: creates "FourPicsWinpopup" under `picture`
// and fills it with that level's pictures; false when it could not.
inline std::function<bool(engine::GameObject& picture, const std::string& directoryName, int level)>
    showFourPicturesWin;
// The advertising controller's banner-hide permission around the level-complete routine.
inline std::function<void(bool allowed)> setBannerHideAllowed;
// Asks again for a rewarded video and a fresh interstitial after a consent change.
inline std::function<void(bool nonpersonalized)> consentChanged;
// The multiple-choice mode's wrong answer buttons still in play and its answer animators.
inline std::function<std::vector<engine::Button*>&()> wrongAnswerButtons;
inline std::function<std::vector<engine::Animator*>()> answerAnimators;
// Sets the link of a created prompt popup that carries its popup component.
inline std::function<void(engine::GameObject&, const std::string& name, const std::string& link)> setPopupLink;
}  // namespace play_hooks
