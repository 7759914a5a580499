/*
 * Connects the game's data components to the engine's component registry, so that each can be
 * filled from its JSON fields. RegisterDataComponents is the way in: it pairs a type name with a
 * reader, and the reader copies values through engine::FieldReader into the component's members.
 * Unusable language names, pen pictures and text keys are reported as warnings and do not stop the
 * reading. The DataManager reader depends on order, because its last step works on the values read
 * before it.
 */
#include "data/register_data_components.h"

#include <string>

#include "data/data_dump.h"
#include "data/data_manager.h"
#include "data/file_names.h"
#include "data/gp_saves_button.h"
#include "data/language_popup.h"
#include "data/localized_text.h"
#include "data/save_popup.h"
#include "engine/io/resource_store.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace {

// Language names become table file names; one that could leave its folder is not a language.
void ReadLanguages(DataManager& d, engine::FieldReader& f) {
  std::vector<std::string> names;
  // Without the field, the list already in the component stays. With it, the old list is replaced
  // as a whole, so the result is empty when no name passes the check.
  if (!f.Has("Languages")) return;
  f.Read("Languages", names);
  d.Languages.clear();
  for (auto& name : names) {
    // One bad name costs only itself: the others are kept in their listed order.
    if (!IsPlainFileName(name)) {
      f.Warn("DataManager.Languages: \"" + name + "\" cannot name a language table; it is left out");
      continue;
    }
    d.Languages.push_back(std::move(name));
  }
}

// Each key is spelled exactly like its member, odd spellings such as "afterEeachLevel" included.
// Renaming a member is harmless to the data only while the key string stays as it is.
void ReadDataManager(DataManager& d, engine::FieldReader& f) {
  f.Read("colors", d.colors);
  f.Read("defaultWinReward", d.defaultWinReward);
  f.Read("solveTaskCost", d.solveTaskCost);
  f.Read("startCoins", d.startCoins);
  ReadLanguages(d, f);
  f.Read("fullLettersCount", d.fullLettersCount);
  f.Read("isThirdRowRequired", d.isThirdRowRequired);
  f.Read("addSecondLineAfterXLetters", d.addSecondLineAfterXLetters);
  f.Read("removeCleaningButtons", d.removeCleaningButtons);
  f.Read("disableCharacters", d.disableCharacters);
  f.Read("disableFireworks", d.disableFireworks);
  f.Read("disablePictureMoveInWithHand", d.disablePictureMoveInWithHand);
  f.Read("simplifiedWinPopup", d.simplifiedWinPopup);
  f.Read("withoutWinPopup", d.withoutWinPopup);
  f.Read("enableSubcategories", d.enableSubcategories);
  f.Read("imageDescriptionButton", d.imageDescriptionButton);
  f.Read("debugButton", d.debugButton);
  f.Read("rightToLeftWords", d.rightToLeftWords);
  f.Read("multipleCoinsAdReward", d.multipleCoinsAdReward);
  f.Read("coinsMultiplayer", d.coinsMultiplayer);
  f.Read("enableEducation", d.enableEducation);
  f.Read("pixelateFirst", d.pixelateFirst);
  f.Read("pixelateSecond", d.pixelateSecond);
  f.Read("pixelateThird", d.pixelateThird);
  f.Read("finalImage", d.finalImage);
  f.Read("animationSpeed", d.animationSpeed);
  f.Read("pixelateCost", d.pixelateCost);
  f.Read("penSpeed", d.penSpeed);
  // The data holds the pen as a picture name while the component holds a loaded texture, so the
  // name goes through a local string. An empty name skips the load and leaves d.pen as it was.
  std::string pen;
  f.Read("pen", pen);
  if (!pen.empty()) {
    d.pen = engine::Resources::LoadTexture(pen);
    // After a failed load d.pen is null, and reading goes on with the remaining fields.
    if (!d.pen) f.Warn("DataManager.pen: no picture " + pen);
  }
  f.Read("erasureCost", d.erasureCost);
  f.Read("gridSize", d.gridSize);
  f.Read("aimSpeed", d.aimSpeed);
  f.Read("isMovingAimType", d.isMovingAimType);
  f.Read("plankCost", d.plankCost);
  f.Read("firstBet", d.firstBet);
  f.Read("secondBet", d.secondBet);
  f.Read("thirdBet", d.thirdBet);
  f.Read("fourthBet", d.fourthBet);
  f.Read("withoutImage", d.withoutImage);
  f.Read("withoutBets", d.withoutBets);
  f.Read("deductCoinsWhenWrong", d.deductCoinsWhenWrong);
  f.Sprite("backgroundIfWithoutImage", d.backgroundIfWithoutImage);
  f.Read("onlyText", d.onlyText);
  f.Sprite("backgroundIfOnlyText", d.backgroundIfOnlyText);
  f.Read("enableLevelLocking", d.enableLevelLocking);
  f.Read("unlockedAtStart", d.unlockedAtStart);
  f.Read("unlockStep", d.unlockStep);
  f.Read("isRatePopupNeeded", d.isRatePopupNeeded);
  f.Read("afterEeachLevel", d.afterEeachLevel);
  f.Read("appUrl", d.appUrl);
  f.Read("isWordsPopupNeeded", d.isWordsPopupNeeded);
  f.Read("wordsafterEeachLevel", d.wordsafterEeachLevel);
  f.Read("appUrl2", d.appUrl2);
  f.Read("isStacksPopupNeeded", d.isStacksPopupNeeded);
  f.Read("stacksafterEeachLevel", d.stacksafterEeachLevel);
  f.Read("appUrl3", d.appUrl3);
  f.Read("isGeneralQuizPopupNeeded", d.isGeneralQuizPopupNeeded);
  f.Read("generalquizafterEeachLevel", d.generalquizafterEeachLevel);
  f.Read("appUrl6", d.appUrl6);
  f.Read("isMerchPopupNeeded", d.isMerchPopupNeeded);
  f.Read("merchafterEeachLevel", d.merchafterEeachLevel);
  f.Read("appUrl4", d.appUrl4);
  f.Read("isInstaPopupNeeded", d.isInstaPopupNeeded);
  f.Read("instaafterEeachLevel", d.instaafterEeachLevel);
  f.Read("appUrl5", d.appUrl5);
  // The nested object has a reader of its own, called only when the key is present. d.adsSettings
  // must already point to an object here, as it is used directly.
  if (f.Has("adsSettings")) d.adsSettings->Read(f.json()["adsSettings"], f.owner().Path());
  // Has to stay last: a setting read after this call would not pass through the range step.
  d.ApplySettingRanges();
}

// A named `text` or a numbered `key`; the key is the ElementType's name ("continue_button") or its number.
void ReadLocalizedText(LocalizedText& t, engine::FieldReader& f) {
  f.Read("isToUpperNeeded", t.isToUpperNeeded);
  f.Read("text", t.text);
  // No "key" field leaves t.key unchanged, which is the normal case for a text that is found by
  // its name.
  if (!f.Has("key")) return;
  const auto& key = f.json()["key"];
  // Stays empty in three cases, which all end in the one warning below: a name or number that the
  // ElementType lookup refuses, and a key of another kind, such as true or 3.5. t.key then keeps
  // its earlier value.
  std::optional<ElementType> value;
  if (key.is_string()) value = ElementTypeFromName(key.get<std::string>());
  else if (key.is_number_integer()) value = ElementTypeFromInt(key.get<int64_t>());
  if (value) t.key = *value;
  else f.Warn("LocalizedText.key " + key.dump() + " is not a text key");
}

}  // namespace

// Registers five component types, each under its own class name, and then the dump sections. A new
// member of one of these types is filled from data only once its reader here has a line for it.
void RegisterDataComponents() {
  engine::ComponentRegistry::Register<DataManager>("DataManager", ReadDataManager);
  engine::ComponentRegistry::Register<LocalizedText>("LocalizedText", ReadLocalizedText);
  engine::ComponentRegistry::Register<LanguagePopup>("LanguagePopup", [](LanguagePopup& p, engine::FieldReader& f) {
    // The reader hands the object over through a callback that holds the address of p, so p must
    // still exist whenever the callback runs.
    f.Object("field", [&p](engine::GameObject* o) { p.field = o; });
    f.Read("languageButton", p.languageButton);
  });
  engine::ComponentRegistry::Register<SavePopup>("SavePopup", [](SavePopup& p, engine::FieldReader& f) {
    // SavePopup::Init tests each of these four links for null, so a popup that lacks one of them
    // still works with the rest.
    f.ComponentRef("coins", p.coins);
    f.ComponentRef("info", p.info);
    f.ComponentRef("yes", p.yes);
    f.ComponentRef("no", p.no);
  });
  // Registered by name alone: with no reader given, nothing here copies fields into it.
  engine::ComponentRegistry::Register<GpSavesButton>("GpSavesButton");
  RegisterDataDump();
}
