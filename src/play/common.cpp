/*
 * Holds the helpers the play screens share: moving letters between tray and answer row, hints,
 * coin feedback, button looks and sharing a screenshot. A tapped tile puts its letter into the
 * first empty field, which keeps a reference to the tile so that clearing can send the letter
 * back. Letter hints clear the player's own letters first; revealing then uses up rightLetters
 * from the front and locks each field it fills. Arriving coins start from an origin set
 * beforehand, and the counter holds its old sum until the flight lands.
 */
#include "play/common.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "data/data_manager.h"
#include "data/named_texts.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/date_time.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/io/paths.h"
#include "engine/io/resource_store.h"
#include "engine/io/stored_settings.h"
#include "engine/render/frame.h"
#include "engine/serialize/scene_file.h"
#include "engine/text/unicode.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "menus/music_manager.h"
#include "platform/share/share_service.h"
#include "play/coin_count_up.h"
#include "play/coin_flight.h"
#include "play/letter.h"
#include "play/letter_field.h"
#include "play/level_hooks.h"
#include "play/level_manager.h"
#include "play/ui_manager.h"

namespace {

void PlayClip(Letter* tile, const char* clip) {
  if (auto* animation = tile->GetComponent<engine::Animation>()) animation->Play(clip);
}

void SetInteractable(Letter* tile, bool on) {
  if (engine::Button* button = tile->button()) button->interactable = on;
}

// Placed, revealed and removed tiles have their button switched off, so this tells which tiles are
// still in the tray. A tile without a button counts as out of play.
bool IsLive(Letter* tile) {
  engine::Button* button = tile->button();
  return button && button->interactable;
}

// The tile's letter as the answer lists hold it: lower case, one code point ('\0' when emptied).
char32_t TileLetter(const Letter* tile) {
  if (!tile->textField) return 0;
  std::u32string text = engine::DecodeUtf8(tile->textField->text);
  // Text of two or more code points gives 0 as well, so such a tile matches no answer letter.
  return text.size() == 1 ? engine::ToLower(text[0]) : 0;
}

bool IsGap(char32_t c) { return c == U' ' || c == U'_'; }

// The control the coins now on their way were bought from; a weak reference, so a closed popup's
// button is simply forgotten.
engine::Ref<engine::GameObject>& CoinsOrigin() {
  static engine::Ref<engine::GameObject> origin;
  return origin;
}

constexpr float kDisabledLabelShade = 0.33f;  // white becomes #545454

// Disabling passes 0.33 and enabling its inverse, so a white label goes from 1.0 to 0.33 and back
// to 1.0. The cap at 1 holds for labels that were brighter than the shade; alpha is left alone.
void TintLabels(engine::Button& button, float factor) {
  for (engine::Text* label : button.gameObject().GetComponentsInChildren<engine::Text>(true)) {
    engine::Color& c = label->color;
    c = engine::Color(std::min(1.0f, c.r * factor), std::min(1.0f, c.g * factor), std::min(1.0f, c.b * factor), c.a);
  }
}

// The graphic the button names as its target comes first; the image on the button's own object
// serves when that is unset or of another type.
engine::Image* ImageOf(engine::Button* button) {
  if (!button) return nullptr;
  if (auto* target = dynamic_cast<engine::Image*>(button->targetGraphic.get())) return target;
  return button->GetComponent<engine::Image>();
}

std::string ButtonText(engine::Button* button) {
  auto* text = button ? button->GetComponentInChildren<engine::Text>(true) : nullptr;
  return text ? text->text : "";
}

// Only files this game names itself are ever deleted from the data folder: "screen<ticks>.png".
bool IsOwnScreenshotName(const std::string& name) {
  constexpr std::string_view prefix = "screen", suffix = ".png";
  // The name must be longer than prefix and suffix together, so at least one digit stands between
  // them: "screen7.png" passes and "screen.png" does not.
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  std::string_view ticks(name.data() + prefix.size(), name.size() - prefix.size() - suffix.size());
  return std::all_of(ticks.begin(), ticks.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void Common::PlaySound(const std::string& name, float volume) {
  if (MusicManager::instance) MusicManager::instance->PlaySound(name, volume);
}

void Common::LetterClick(Letter* tile, std::vector<LetterField*>& fields) {
  if (LevelManager::isPaused || !tile) return;
  auto target = std::find_if(fields.begin(), fields.end(), [](LetterField* f) { return f->isEmpty; });
  // With every field filled the tap does nothing and the tile stays in the tray.
  if (target == fields.end()) return;
  PlayClip(tile, "FadeOut");
  SetInteractable(tile, false);
  LetterField* field = *target;
  if (field->text && tile->textField) field->text->text = tile->textField->text;
  field->letterReference = tile;
  field->isEmpty = false;
  // One field at a time carries the mark, the one filled latest, because ClearField empties the
  // field it finds marked.
  for (LetterField* f : fields) f->isLast = false;
  field->isLast = true;
  if (DataManager::Instance && DataManager::Instance->removeCleaningButtons && UIManager::current)
    LevelManager::TryToEducate(ElementType::education_clear, UIManager::current->lettersFields);
  PlaySound("blup");
}

void Common::Clear(LetterField* field) {
  if (!field || field->isEmpty || !field->letterReference) return;
  PlayClip(field->letterReference, "FadeIn");
  if (field->text) field->text->text.clear();
  field->isEmpty = true;
  SetInteractable(field->letterReference, true);
  field->isLast = false;
  // Dropped last, since the fade and the button above still need the tile.
  field->letterReference = nullptr;
}

void Common::ClearAll(std::vector<LetterField*>& fields) {
  for (LetterField* field : fields)
    if (field->letterReference && !field->isLocked) Clear(field);
  PlaySound("delete");
}

void Common::ClearField(std::vector<LetterField*>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!fields[i]->isLast || !fields[i]->letterReference) continue;
    PlaySound("delete");
    Clear(fields[i]);
    // The mark moves to a field the loop has already passed, so one call takes back one letter:
    // with fields 0 to 2 filled, field 2 empties and field 1 is marked for the next call.
    if (i > 0) fields[i - 1]->isLast = true;
  }
}

void Common::RevealOneLetter(std::vector<LetterField*>& fields, std::vector<Letter*>& tiles,
                             std::vector<char32_t>& rightLetters) {
  // With the player's letters out of the way, the first empty field is the one right after the
  // letters revealed so far, where the front of rightLetters belongs.
  ClearAll(fields);
  RevealLetter(fields, tiles, rightLetters);
}

void Common::RevealLetter(std::vector<LetterField*>& fields, std::vector<Letter*>& tiles,
                          std::vector<char32_t>& rightLetters) {
  // Every leading gap is dropped at once: a two-line row can start with several padding blanks, and
  // dropping one per tile visited could use up the tray before the letter is found, so a bought
  // reveal would place nothing.
  while (!rightLetters.empty() && IsGap(rightLetters.front())) rightLetters.erase(rightLetters.begin());
  if (rightLetters.empty()) return;
  for (Letter* tile : tiles) {
    if (TileLetter(tile) != rightLetters.front()) continue;
    rightLetters.erase(rightLetters.begin());
    PlayClip(tile, "FadeOut");
    SetInteractable(tile, false);
    // The field gets the letter but no letterReference, and it is locked, so neither Clear nor
    // ClearAll takes a revealed letter back.
    auto target = std::find_if(fields.begin(), fields.end(), [](LetterField* f) { return f->isEmpty; });
    if (target != fields.end()) {
      if ((*target)->text && tile->textField) (*target)->text->text = tile->textField->text;
      (*target)->isEmpty = false;
      (*target)->isLocked = true;
    }
    // An emptied tile reads as 0 in TileLetter, so a later reveal of the same letter has to find
    // another tile. This must come after the text was copied to the field.
    if (tile->textField) tile->textField->text.clear();
    return;
  }
}

void Common::RemoveWrongLetters(std::vector<LetterField*>& fields, std::vector<Letter*>& tiles,
                                std::vector<char32_t>& rightLetters) {
  // The tiles of placed letters are switched off and would be skipped below, so wrong letters
  // among them would survive the hint unless they return to the tray first.
  ClearAll(fields);
  // A copy, because each match strikes one letter off: for "pop" two tiles with p are kept and a
  // third counts as wrong, while rightLetters itself stays whole.
  std::vector<char32_t> needed = rightLetters;
  const size_t n = rightLetters.size();
  // The most wrong tiles that may stay as decoys: three for up to 3 entries left in rightLetters,
  // two for 4 to 7, one from 8 on.
  const int quota = n <= 3 ? 3 : (n <= 7 ? 2 : 1);
  int kept = 0;
  for (Letter* tile : tiles) {
    if (!IsLive(tile)) continue;
    auto match = std::find(needed.begin(), needed.end(), TileLetter(tile));
    if (match != needed.end()) {
      needed.erase(match);
      continue;
    }
    // Once the quota is full every further wrong tile goes. Before that a random draw decides for
    // each tile, so fewer decoys than the quota, even none, may remain.
    if (kept >= quota) {
      DisableButton(tile->button());
    } else if (engine::Random::Range(0, 3) == 0) {
      ++kept;
    } else {
      DisableButton(tile->button());
    }
  }
}

void Common::SolveTask(std::vector<LetterField*>& fields, std::vector<Letter*>& tiles,
                       std::vector<char32_t>& rightLetters) {
  ClearAll(fields);
  while (!rightLetters.empty()) {
    // Each pass has to shorten rightLetters. A pass that only dropped gaps counts as progress; if
    // the letter behind them has no tile, the next pass changes nothing and the loop ends.
    const size_t before = rightLetters.size();
    RevealLetter(fields, tiles, rightLetters);
    if (rightLetters.size() == before) {
      // Only a tray that lacks an answer letter gets here (a broken table); stop instead of spinning.
      engine::Log::Error("Solve: the tray has no tile for the letter '" + engine::EncodeUtf8(rightLetters.front()) + "'");
      return;
    }
  }
}

// Every button in the list is taken for a wrong answer, so the caller has to keep the right one
// out of it.
std::string Common::RemoveOneWrongAnswer(std::vector<engine::Button*>& buttons) {
  if (buttons.empty()) return "";
  Shuffle(buttons);
  engine::Button* hidden = buttons.front();
  std::string text = ButtonText(hidden);
  if (auto* animator = hidden->GetComponent<engine::Animator>()) animator->SetBool("WrongHide", true);
  // Taken off the caller's list so that a second hint picks a different button.
  buttons.erase(buttons.begin());
  PlaySound("delete");
  return text;
}

// The two hidden buttons stay in the caller's list, at its front after the shuffle. A list of one
// gives one text and an empty list none.
std::vector<std::string> Common::RemoveTwoWrongAnswers(std::vector<engine::Button*>& buttons) {
  Shuffle(buttons);
  std::vector<std::string> texts;
  for (size_t i = 0; i < 2 && i < buttons.size(); ++i) {
    if (auto* animator = buttons[i]->GetComponent<engine::Animator>()) animator->SetBool("WrongHide", true);
    texts.push_back(ButtonText(buttons[i]));
  }
  PlaySound("delete");
  return texts;
}

void Common::ChanseToMistake(const std::vector<engine::Animator*>& animators, bool value) {
  for (engine::Animator* animator : animators)
    if (animator) animator->SetBool("isLoop", value);
}

bool Common::EnoughCoinsForHint(int hint, bool isSoundNeeded) {
  // An unknown hint or missing data counts as too few coins, without sound or notice. Nothing is
  // deducted in this method; it only compares.
  if (hint < 0 || hint >= static_cast<int>(LevelManager::hintsCost.size()) || !DataManager::Instance) return false;
  if (DataManager::Instance->coins >= LevelManager::hintsCost[hint]) return true;
  if (isSoundNeeded) PlaySound("wrong");
  SetCoinsText();
  // A hint that costs 50 with a balance of 30 reports 20 missing.
  ShowShortOfCoins(LevelManager::hintsCost[hint] - DataManager::Instance->coins);
  return false;
}

bool Common::CanPayHint(int hint, bool isSoundNeeded) {
  // Refused silently, before the balance is looked at, so no notice about missing coins appears
  // after a win or during a paid animation.
  if (UIManager::levelCompleted || UIManager::paidAnimationRunning) return false;
  return EnoughCoinsForHint(hint, isSoundNeeded);
}

void Common::SetCoinsText() {
  if (!DataManager::Instance) return;
  engine::GameObject* counter = engine::GameObject::FindWithTag("coinText");
  if (!counter) return;
  // After the answer the counter sits above the win popup: it shows the balance just paid, without
  // the drag animation that belongs to spending during play.
  if (auto* animator = counter->GetComponent<engine::Animator>(); animator && !UIManager::levelCompleted)
    animator->Play("coinDrag");
  // Coins still counting in are written by the count, which ends on the balance.
  if (auto* arriving = counter->GetComponent<CoinCountUp>(); arriving && arriving->counting()) return;
  if (auto* text = counter->GetComponent<engine::Text>()) text->text = std::to_string(DataManager::Instance->coins);
}

void Common::SetCoinsOrigin(engine::GameObject* origin) { CoinsOrigin() = origin; }

void Common::ShowCoinsArriving(int amount) {
  // The origin is taken and cleared before any early return, so a call with an amount of 0 uses it
  // up too.
  engine::Ref<engine::GameObject> origin = CoinsOrigin();
  CoinsOrigin() = nullptr;  // one origin per purchase: a later reward must not start from a stale button
  if (amount <= 0) return;
  engine::GameObject* counter = engine::GameObject::FindWithTag("coinText");
  // No counter, or a hidden one: nowhere to fly to and nothing to count (it already holds the balance).
  if (!counter || !counter->activeInHierarchy()) {
    PlaySound("coins");
    return;
  }
  // A second arrival during a count finds the same component, so its coins join those still
  // counting in.
  auto* arriving = counter->GetComponent<CoinCountUp>();
  if (!arriving) arriving = counter->AddComponent<CoinCountUp>();
  engine::GameObject* box = counter->parent();
  engine::GameObject* made = box ? CreateFromPrefab("CoinFlight", &box->transform()) : nullptr;
  auto* flight = made ? made->GetComponent<CoinFlight>() : nullptr;
  if (!flight) {
    if (made) engine::GameObject::Destroy(made);
    // Without a flight there is no landing to wait for, so the count starts right away.
    arriving->Add(amount);
    PlaySound("coins");
    return;
  }
  made->SetAsLastSibling();  // over the counter's own coin
  // Hold has to come before Launch: when no coin can be made, Launch releases the count at once,
  // and a Hold after that would leave the counter frozen on the old sum.
  arriving->Hold(amount);
  const engine::Vector2 from = origin ? engine::RectTransformUtility::ScreenCenter(*origin.get())
                                      : engine::Vector2(engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f);
  flight->Launch(engine::RectTransformUtility::ScreenToWorld(from), *counter, amount);
}

void Common::PulseCoinCounter(const std::string& clip) {
  engine::GameObject* counter = engine::GameObject::FindWithTag("coinText");
  engine::GameObject* box = counter ? counter->parent() : nullptr;
  if (!box) return;
  auto* pulse = box->GetComponent<engine::Animation>();
  if (!pulse) {
    pulse = box->AddComponent<engine::Animation>();
    // Lets the pulse play while a popup holds the game's clock. An Animation already on the box
    // keeps its own setting.
    pulse->unscaledTime = true;
  }
  pulse->Play(clip);
}

void Common::ShowShortOfCoins(int missing) {
  DataManager* dm = DataManager::Instance;
  engine::Transform* canvas = UIManager::current ? UIManager::current->main : nullptr;
  if (!dm || !canvas || missing <= 0) return;
  const std::string text = FillIn(dm->GetNamedText("need_more_coins", ""), std::to_string(missing));
  // ShowNotice returns false when the same words are already up, so repeated taps with the same
  // sum missing do not pulse the counter again.
  if (ShowNotice(text, canvas)) PulseCoinCounter("coinsShort");
}

bool Common::ShowNotice(const std::string& text, engine::Transform* parent) {
  if (!parent) return false;
  for (const auto& child : parent->gameObject().children()) {
    // A notice already destroyed may still be among the children; it must not pass for one the
    // player can read.
    if (child->name() != "Notice" || child->destroyed()) continue;
    engine::GameObject* label = child->Find("Text");
    auto* shown = label ? label->GetComponent<engine::Text>() : nullptr;
    if (shown && shown->text == text) return false;
    // A notice with other words gives way, so an old sum does not stay up beside the new one.
    engine::GameObject::Destroy(child.get());
  }
  engine::GameObject* made = CreateFromPrefab("Notice", parent);
  if (!made) return false;
  made->SetAsLastSibling();  // over the popup that may be open
  engine::GameObject* label = made->Find("Text");
  if (auto* shown = label ? label->GetComponent<engine::Text>() : nullptr) shown->text = text;
  return true;
}

void Common::SetUpCost(engine::Transform* button, int price) {
  if (!button) return;
  engine::GameObject* label = button->gameObject().Find("Image/cost");
  engine::Text* text = label ? label->GetComponent<engine::Text>() : nullptr;
  if (text) text->text = std::to_string(price);
}

void Common::DisableButton(engine::Button* button) {
  if (!button) return;
  if (auto* animation = button->GetComponent<engine::Animation>()) animation->Play("FadeOut");
  button->interactable = false;
  // The threshold keeps a second call from fading twice: 1.0 drops to 0.5, which is no longer
  // above 0.9, so image and labels are then left as they are.
  if (engine::Image* image = ImageOf(button); image && image->color.a > 0.9f) {
    image->color.a -= 0.5f;
    // White labels on the faded button would vanish into it: they turn grey, readable and plainly off.
    TintLabels(*button, kDisabledLabelShade);
  }
}

void Common::EnableButton(engine::Button* button) {
  if (!button) return;
  if (auto* animation = button->GetComponent<engine::Animation>()) animation->Play("FadeIn");
  button->interactable = true;
  // The counterpart of the check in DisableButton: an image at 0.5 goes back to 1.0 with its
  // labels, while a button that was never faded keeps its colours.
  if (engine::Image* image = ImageOf(button); image && image->color.a <= 0.5f) {
    image->color.a += 0.5f;
    TintLabels(*button, 1.0f / kDisabledLabelShade);
  }
}

void Common::ChangeColor(engine::Button* button) {
  engine::Image* image = ImageOf(button);
  if (!image) return;
  // Works as a toggle: white becomes (1, 0.5, 0.5), and a second call, finding a colour other than
  // white, adds the halves back.
  const float sign = image->color == engine::Color::White() ? -1.0f : 1.0f;
  image->color.g += sign * 0.5f;
  image->color.b += sign * 0.5f;
}

void Common::ShowSwitch(engine::Button* button, bool on) {
  if (!button) return;
  // The change is relative, so calls have to alternate between on and off: 1.0 goes to 0.5 and
  // back, but off twice in a row would bring the alpha to 0.
  if (engine::Image* image = ImageOf(button)) image->color.a += on ? 0.5f : -0.5f;
  // Half the alpha alone is hard to tell from on against a dark screen: the button's "Off" mark
  // (a strike) says it plainly, over a caption faded with the button.
  if (engine::GameObject* mark = button->gameObject().Find("Off")) mark->SetActive(!on);
  if (engine::GameObject* caption = button->gameObject().Find("Text"))
    if (auto* text = caption->GetComponent<engine::Text>()) text->color.a += on ? 0.55f : -0.55f;
}

void Common::MusicClick(engine::Button* button) {
  MusicManager* music = MusicManager::instance;
  if (!music) return;
  // The new state is the opposite of the manager's, so the button has to be showing the manager's
  // state when it is tapped.
  const bool on = !music->isMusic;
  ShowSwitch(button, on);
  music->SetMusic(on);
}

void Common::SoundsClick(engine::Button* button) {
  MusicManager* music = MusicManager::instance;
  if (!music) return;
  const bool on = !music->isSounds;
  ShowSwitch(button, on);
  music->SetSound(on);
}

void Common::HandleADconsent(bool state, engine::Button* yes, engine::Button* no) {
  if (!DataManager::Instance || !DataManager::Instance->adsSettings) return;
  AdsIapSettings& ads = *DataManager::Instance->adsSettings;
  // Choosing what already holds ends here; otherwise the two colour toggles below would move the
  // mark to the wrong button.
  if (state == !ads.nonpersonalizedAds) return;
  ChangeColor(yes);
  ChangeColor(no);
  // The stored number stands for the refusal: 1 for nonpersonalized ads, 0 for consent.
  engine::StoredSettings::SetInt("gdpr", state ? 0 : 1);
  ads.nonpersonalizedAds = !state;
  if (play_hooks::consentChanged) play_hooks::consentChanged(ads.nonpersonalizedAds);
}

engine::GameObject* Common::CreateFromPrefab(const std::string& name, engine::Transform* parent) {
  return engine::Templates::Instantiate(name, parent ? &parent->gameObject() : nullptr);
}

std::shared_ptr<engine::Sprite> Common::CreateSprite(const std::string& path) {
  return engine::Resources::LoadSprite(path);
}

// The strings are taken by value because the routine runs on after the call returns, when a
// caller's temporary would be gone.
engine::Routine Common::SpawnResourcesObject(std::string path, float delay, std::string sound,
                                             engine::Transform* parent) {
  // The parent may be destroyed during the wait, so afterwards the raw pointer is only compared
  // with null and this reference is used in its place.
  engine::Ref<engine::GameObject> holder(parent ? &parent->gameObject() : nullptr);
  if (!engine::Templates::Exists(path)) {
    engine::Log::Error("Template not found: " + path);
    co_return;
  }
  co_await engine::WaitForSeconds{delay};
  if (parent && !holder) co_return;  // the parent went away while waiting
  if (!sound.empty()) PlaySound(sound, 0.6f);
  engine::Templates::Instantiate(path, holder.get());
}

void Common::LoadScene(int index) { engine::SceneManager::LoadScene(index); }

float Common::CheckScreenRatio() {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  // Longer side over shorter, so the result is the same in both orientations: 1080 by 1920 and
  // 1920 by 1080 both give about 1.78.
  return std::max(w, h) / std::min(w, h);
}

engine::Routine Common::Share() {
  co_await engine::WaitForSecondsRealtime{0.1f};
  namespace fs = std::filesystem;
  const std::string folder = engine::Paths::PersistentDataPath();
  const std::string previous = engine::StoredSettings::GetString("scr", "defaultScreen.png");
  if (IsOwnScreenshotName(previous)) {
    // With an error code passed in, a file that is missing or cannot be deleted does not throw and
    // end the routine.
    std::error_code ignored;
    fs::remove(fs::path(folder) / previous, ignored);
  } else if (previous != "defaultScreen.png") {
    engine::Log::Warning("Stored screenshot name \"" + previous + "\" is not one of the game's own; left alone");
  }
  const std::string name = "screen" + std::to_string(engine::DateTime::Now().Ticks()) + ".png";
  // Remembered for the next share, which deletes this picture before it takes its own.
  engine::StoredSettings::SetString("scr", name);
  const std::string file = engine::Paths::Combine(folder, name);
  if (engine::UiSystem::installed()) engine::UiSystem::Render();
  const bool captured = engine::UiSystem::frame().SavePng(file);
  co_await engine::WaitForSecondsRealtime{0.6f};

  platform::ShareRequest request;
  if (DataManager* data = DataManager::Instance) {
    request.title = data->GetLocalizedValue(ElementType::sharing_title);
    request.text = data->GetLocalizedValue(ElementType::sharing_text) + " " + (data->adsSettings ? data->adsSettings->appUrl : "");
  }
  // After a failed capture the title and text are still shared, without a picture.
  if (captured) request.imagePath = file;
  platform::ShareService::Current().Share(request, [](platform::ShareResult result) {
    if (result == platform::ShareResult::Failed) engine::Log::Warning("Sharing the screenshot failed");
  });
  // LetterClick ignores taps while this flag is set. It is cleared whatever the share result,
  // since the callback only logs a failure.
  LevelManager::isPaused = false;
}
