/*
 * Turns the running level's state into JSON by registering one named callback per section with
 * StateDump. The callbacks hold no data of their own: they read the statics of LevelManager and
 * UIManager, or the active SilentMixer, when they are run, so a dump shows the values of that
 * moment. Sections that depend on a live object give null when it is absent, which keeps "no
 * board" apart from "a board with nothing on it".
 */
#include "play/play_dump.h"

#include <nlohmann/json.hpp>

#include "engine/audio/silent_mixer.h"
#include "engine/automation/state_dump.h"
#include "engine/text/unicode.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "play/letter.h"
#include "play/letter_field.h"
#include "play/level_manager.h"
#include "play/ui_manager.h"

namespace {

using Json = nlohmann::ordered_json;

// Each character is written as its own UTF-8 string; pushing the char32_t directly would put its
// code number into the JSON.
Json Chars(const std::vector<char32_t>& list) {
  Json out = Json::array();
  for (char32_t c : list) out.push_back(engine::EncodeUtf8(c));
  return out;
}

// A missing record becomes null, and so do openedPlanks and maskPath when they are unset, so a
// reader can tell an unset value from an empty one.
Json Record(const LevelInfoRef& info) {
  if (!info) return nullptr;
  Json out = {{"directoryName", info->directoryName},
              {"currentLevel", info->currentLevel},
              {"lettersOppened", info->lettersOppened},
              {"isLettersRemoved", info->isLettersRemoved},
              {"openedPictures", info->openedPictures},
              {"openedPlanks", info->openedPlanks ? Json(*info->openedPlanks) : Json(nullptr)},
              {"maskPath", info->maskPath ? Json(*info->maskPath) : Json(nullptr)},
              {"disclosedAnswers", info->disclosedAnswers},
              {"chanseUsed", info->chanseUsed},
              {"levelBet", info->levelBet}};
  return out;
}

}  // namespace

Json DumpBox(const engine::GameObject& object) {
  const engine::Rect r = engine::RectTransformUtility::ScreenBounds(object);
  return {r.x, r.y, r.width, r.height};
}

void RegisterPlayDump() {
  // The flag makes later calls return at once, so each section is registered a single time however
  // often the setup runs.
  static bool registered = false;
  if (registered) return;
  registered = true;
  using engine::StateDump;
  StateDump::Register("levelManager", [] {
    return Json{{"rightAnswer", LevelManager::rightAnswer},
                {"rightAnswerNoSpaces", LevelManager::rightAnswerNoSpaces},
                {"twoLineRightAnswer", LevelManager::twoLineRightAnswer},
                {"rightAnswerList", Chars(LevelManager::rightAnswerList)},
                {"fullList", Chars(LevelManager::fullList)},
                {"imageText", LevelManager::imageText},
                {"imageDescription", LevelManager::imageDescription},
                {"wrongAnswers", LevelManager::wrongAnswers}};
  });
  StateDump::Register("hintsCost", [] { return Json(LevelManager::hintsCost); });
  StateDump::Register("completeLvlCoins", [] { return Json(LevelManager::completeLvlCoins); });
  // The kind is dumped as the enum's number, so reordering GameType changes what readers of the
  // dump see.
  StateDump::Register("type", [] { return Json(static_cast<int>(LevelManager::type)); });
  StateDump::Register("isPaused", [] { return Json(LevelManager::isPaused); });
  StateDump::Register("infoTosave", [] { return Record(LevelManager::infoTosave); });
  StateDump::Register("levelCompleted", [] { return Json(UIManager::levelCompleted); });
  // The return type is spelled out because the null return and the array return have different
  // types, which a lambda cannot deduce together.
  StateDump::Register("fields", []() -> Json {
    if (!UIManager::current) return nullptr;
    Json out = Json::array();
    for (LetterField* f : UIManager::current->letterFieldsList)
      out.push_back({{"text", f->text ? f->text->text : ""}, {"locked", f->isLocked}, {"empty", f->isEmpty},
                     {"last", f->isLast}, {"box", DumpBox(f->gameObject())}});
    return out;
  });
  StateDump::Register("tiles", []() -> Json {
    if (!UIManager::current) return nullptr;
    Json out = Json::array();
    for (Letter* t : UIManager::current->letterList) {
      // A tile without a button is reported with live false, the same as one whose button is not
      // interactable.
      engine::Button* b = t->button();
      out.push_back({{"letter", t->textField ? t->textField->text : ""}, {"live", b && b->interactable},
                     {"path", t->gameObject().Path()}, {"box", DumpBox(t->gameObject())}});
    }
    return out;
  });
  StateDump::Register("sounds", []() -> Json {
    engine::SilentMixer* mixer = engine::SilentMixer::active();
    if (!mixer) return nullptr;
    Json out = Json::array();
    // Clips that were played while muted are left out; the rest keep the mixer's order, repeats
    // included.
    for (const auto& played : mixer->played())
      if (!played.muted) out.push_back(played.clip);
    return out;
  });
}
