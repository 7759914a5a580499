/*
 * Connects the play code to the engine and to the data code at startup. Each component type is
 * registered under a name, with a reader that copies scene fields into its members where it has
 * any. The lambdas put into DataManager::hooks then let DataManager reach LevelManager's save
 * event, hint prices and record, and the coin display, through plain function objects. The dump
 * sections are added last.
 */
#include "play/register_play_components.h"

#include "data/data_manager.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "play/coin_flight.h"
#include "play/common.h"
#include "play/letter.h"
#include "play/letter_field.h"
#include "play/level_manager.h"
#include "play/play_dump.h"
#include "play/price_tag.h"
#include "play/ui_manager.h"

namespace {

// The strings are the keys the reader looks up, so they have to match the scene data even if a
// member is renamed.
void ReadUIManager(UIManager& m, engine::FieldReader& f) {
  f.ComponentRef("taskImage", m.taskImage);
  f.ComponentRef("taskLevel", m.taskLevel);
  f.TransformRef("border", m.border);
  f.TransformRef("main", m.main);
  f.TransformRef("lettersBoard", m.lettersBoard);
  f.TransformRef("lettersFields", m.lettersFields);
  f.ComponentRef("letterDeleteButton", m.letterDeleteButton);
  f.ComponentRef("letterClearButton", m.letterClearButton);
  f.ComponentRef("menuButton", m.menuButton);
  f.ComponentRef("hintsButton", m.hintsButton);
  f.TransformRef("hintsPopup", m.hintsPopup);
  f.TransformRef("menuPopup", m.menuPopup);
  f.TransformRef("winPopup", m.winPopup);
}

}  // namespace

void RegisterPlayComponents() {
  engine::ComponentRegistry::Register<LevelManager>("LevelManager");
  engine::ComponentRegistry::Register<UIManager>("UIManager", ReadUIManager);
  engine::ComponentRegistry::Register<Letter>("Letter", [](Letter& l, engine::FieldReader& f) {
    f.ComponentRef("textField", l.textField);
  });
  engine::ComponentRegistry::Register<PriceTag>("PriceTag", [](PriceTag& t, engine::FieldReader& f) {
    f.Read("hint", t.hint);
    f.Read("text", t.text);
    f.Read("pictureStep", t.pictureStep);
  });
  engine::ComponentRegistry::Register<CoinFlight>("CoinFlight", [](CoinFlight& c, engine::FieldReader& f) {
    f.Read("count", c.count);
    f.Read("duration", c.duration);
    f.Read("stagger", c.stagger);
    f.Read("curve", c.curve);
    f.Read("arc", c.arc);
    f.Read("spread", c.spread);
    f.Read("coin", c.coin);
    f.Read("pulse", c.pulse);
    f.Read("sound", c.sound);
  });
  engine::ComponentRegistry::Register<LetterField>("LetterField", [](LetterField& l, engine::FieldReader& f) {
    f.ComponentRef("text", l.text);
  });

  // Returns the undo for the subscription: the token is captured by value, so the caller can hold
  // the returned function and call it later to stop receiving saves.
  DataManager::hooks.subscribeSaveEvent = [](std::function<void(LevelInfoRef)> handler) -> std::function<void()> {
    engine::EventToken token = LevelManager::OnDataSave.Subscribe(std::move(handler));
    return [token] { LevelManager::OnDataSave.Unsubscribe(token); };
  };
  // Any hint number outside the price list costs 0, which also covers the time before the list is
  // filled.
  DataManager::hooks.hintCost = [](int hint) {
    return hint >= 0 && hint < static_cast<int>(LevelManager::hintsCost.size()) ? LevelManager::hintsCost[hint] : 0;
  };
  // The number passed in is ignored; SetCoinsText is called without it.
  DataManager::hooks.refreshCoinsDisplay = [](int) { Common::SetCoinsText(); };
  DataManager::hooks.setInfoTosave = [](LevelInfoRef record) { LevelManager::ResetDirectory(std::move(record)); };

  RegisterPlayDump();
}
