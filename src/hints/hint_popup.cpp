/*
 * Runs the hint popup through its enable, start and disable callbacks. Awake does the one-time
 * relabelling and share button, Start wires the ad, purchase and close buttons, and OnEnable
 * brings the hint buttons in line with the level on each show. Closing only deactivates the
 * object, so listeners stay attached and OnDisable has to undo whatever a show left open. The
 * pause flag in LevelManager is held between OnEnable and OnDisable.
 */
#include "hints/hint_popup.h"

#include "data/data_manager.h"
#include "data/localized_text.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "play/common.h"
#include "play/level_manager.h"

namespace {
// Added to the main purchase button's red while the packs are unfolded and taken off again on
// folding.
constexpr float kFoldOutRed = 0.2f;

void SetShown(engine::Button* button, bool shown) {
  if (button) button->gameObject().SetActive(shown);
}

// A store price is shown as the store wrote it; a configured one gets the currency sign.
std::string ShownPrice(const AdsIapSettings* ads, const std::string& price) {
  // Null settings count as configured prices, just without a sign. A price of "2" with the sign
  // "USD" shows as "2 USD".
  bool console = ads && ads->takePricesFromConsole;
  return console ? price : price + " " + (ads ? ads->currencySign : "");
}
}  // namespace

void HintPopup::ResetStatics() {
  OnHintPopupClicked.Clear();
  needRestart = false;
  adPanelAvailable = false;
  buyConsumable = nullptr;
}

engine::Button* HintPopup::HintButton(int i) const {
  // A list shorter than expected yields null, which callers must check; i itself must not be
  // negative.
  return i < static_cast<int>(buttons.size()) ? buttons[i] : nullptr;
}

void HintPopup::ChangeButtonText(engine::Button* button, ElementType key) {
  if (!button) return;
  engine::GameObject* label = button->gameObject().Find("Text");
  auto* localized = label ? label->GetComponent<LocalizedText>() : nullptr;
  if (!localized) {
    engine::Log::Warning("Hint button " + button->gameObject().Path() + " has no localized label \"Text\"");
    return;
  }
  // The key is stored as well as the text, so the label component and what is on screen agree.
  localized->key = key;
  // The label may already show its old key's text: a popup opened before is not started again.
  if (auto* text = label->GetComponent<engine::Text>(); text && DataManager::Instance)
    text->text = DataManager::Instance->GetLocalizedValue(key);
}

void HintPopup::AllDisable() {
  for (int i = 0; i < 3; ++i)
    if (auto* b = HintButton(i)) Common::DisableButton(b);
}

void HintPopup::SetUpIAPButton(engine::Button* button, const std::string& price, int reward, int number) {
  if (!button) return;
  // The order of the text children matters: the first takes the price, the second the reward, such
  // as "+50". Missing ones are skipped.
  auto texts = button->gameObject().GetComponentsInChildren<engine::Text>(true);
  const AdsIapSettings* ads = DataManager::Instance ? DataManager::Instance->adsSettings.get() : nullptr;
  if (!texts.empty()) texts[0]->text = ShownPrice(ads, price);
  if (texts.size() > 1) texts[1]->text = "+" + std::to_string(reward);
  SetUpIAPButton(button, number);
}

void HintPopup::SetUpIAPButton(engine::Button* button, int number) {
  if (!button) return;
  // Clearing first means setting a button up twice still gives one purchase per tap.
  button->onClick.RemoveAllListeners();
  engine::GameObject* pack = &button->gameObject();
  // The handler is looked up at tap time, so replacing or clearing buyConsumable takes effect on
  // buttons already wired. The coins' origin is set before the purchase call.
  button->onClick.AddListener([number, pack] {
    Common::SetCoinsOrigin(pack);
    if (buyConsumable) buyConsumable(number);
  });
}

void HintPopup::SetFoldOutTint(float redDelta) {
  if (!IAPbutton) return;
  // Works by difference, so each positive call needs one matching negative call: red 0.5 goes to
  // 0.7 and back to 0.5. A second call of the same sign would shift the colour for good.
  if (auto* image = IAPbutton->GetComponent<engine::Image>()) image->color.r += redDelta;
}

void HintPopup::PlayPopupAnimation(const char* name) {
  if (auto* animator = GetComponent<engine::Animator>()) animator->Play(name);
}

void HintPopup::IapFoldOut() {
  // foldOut changes together with the tint on both paths; OnDisable relies on it to know whether
  // there is a tint to take back.
  if (!foldOut) {
    foldOut = true;
    SetFoldOutTint(kFoldOutRed);
    if (IAPbuttons) IAPbuttons->gameObject().SetActive(true);
    PlayPopupAnimation("IAP_foldout");
  } else {
    PlayPopupAnimation("IAP_remove");
    SetFoldOutTint(-kFoldOutRed);
    foldOut = false;
  }
}

// The popup's layout says where the share button sits: an empty child "ShareSpot" lends it its rect,
// so the button stays clear of the panel it is drawn behind.
void HintPopup::PlaceAtSpot(engine::GameObject& made) {
  engine::GameObject* spot = gameObject().Find("ShareSpot");
  auto* from = spot ? spot->GetComponent<engine::RectTransform>() : nullptr;
  auto* to = made.GetComponent<engine::RectTransform>();
  // Without a spot or a rect on either side the button keeps the placement from its template.
  if (!from || !to) return;
  to->anchorMin = from->anchorMin;
  to->anchorMax = from->anchorMax;
  to->pivot = from->pivot;
  to->anchoredPosition = from->anchoredPosition;
  to->sizeDelta = from->sizeDelta;
}

// Deactivating triggers OnDisable, which folds the packs in and lifts the pause, so the closing
// buttons need no cleanup of their own.
void HintPopup::Hide() { gameObject().SetActive(false); }

void HintPopup::Awake() {
  // The answer-choosing game reuses the same three buttons for other hints, so only their labels
  // change here.
  if (LevelManager::type == GameType::ChoseAnAnswer) {
    ChangeButtonText(HintButton(0), ElementType::disclose_answer_1);
    ChangeButtonText(HintButton(1), ElementType::disclose_answer_2);
    ChangeButtonText(HintButton(2), ElementType::chanse_to_mistake);
  }
  DataManager* dm = DataManager::Instance;
  if (dm && dm->adsSettings && dm->adsSettings->sharing) {
    engine::GameObject* made = Common::CreateFromPrefab("Share", &transform());
    share = made ? made->GetComponent<engine::Button>() : nullptr;
    if (made) {
      made->SetAsFirstSibling();  // drawn first, behind the popup's panel
      PlaceAtSpot(*made);
    }
    if (share)
      share->onClick.AddListener([this] {
        if (DataManager::Instance) DataManager::Instance->isSharing = true;
        Hide();
      });
    else
      engine::Log::Warning("The template \"Share\" has no button; the popup offers no sharing");
  }
}

void HintPopup::OnEnable() {
  // Cleared after raising, so listeners are told once per request, not on each show.
  if (needRestart) {
    OnHintPopupClicked.Raise(this);
    needRestart = false;
  }
  DataManager* dm = DataManager::Instance;
  if (dm && dm->disableCharacters) {
    if (engine::GameObject* man = gameObject().Find("HintMan")) man->SetActive(false);
    else engine::Log::Warning("Character not founded");
  }
  const LevelInfoRef& info = LevelManager::infoTosave;
  engine::Button* removeLetters = HintButton(1);
  // The interactable check avoids disabling a button that is already disabled.
  if (info && info->isLettersRemoved && removeLetters && removeLetters->interactable)
    Common::DisableButton(removeLetters);
  if (LevelManager::type == GameType::ChoseAnAnswer) FollowChoiceState();
  LevelManager::isPaused = true;
  Common::PlaySound("menus");
}

void HintPopup::FollowChoiceState() {
  const LevelInfoRef& info = LevelManager::infoTosave;
  bool bet = info && info->levelBet != 0;
  size_t disclosed = info ? info->disclosedAnswers.size() : 0;
  // Everything starts closed. With a bet placed and chanseUsed unset, no disclosed answers opens
  // all three, one leaves only the first, and two or more open none. A missing level record counts
  // as no bet.
  bool open[3] = {false, false, false};
  if (bet && !info->chanseUsed) {
    if (disclosed == 0) open[0] = open[1] = open[2] = true;
    else if (disclosed == 1) open[0] = true;
  }
  for (int i = 0; i < 3; ++i)
    if (auto* b = HintButton(i)) open[i] ? Common::EnableButton(b) : Common::DisableButton(b);
}

void HintPopup::Start() {
  OnHintPopupClicked.Raise(this);

  engine::Button* ad = HintButton(3);
  // Read once, at start: setting adPanelAvailable later does not bring the button back on this
  // popup.
  if (ad && adPanelAvailable) {
    ad->onClick.AddListener([this] {
      if (engine::GameObject* panel = gameObject().Find("ADcanvas")) panel->SetActive(true);
      PlayPopupAnimation("adFlip");
    });
  } else {
    SetShown(ad, false);
  }

  const AdsIapSettings* ads = DataManager::Instance ? DataManager::Instance->adsSettings.get() : nullptr;
  // Also decided once. Without a handler or settings the main button, the fold-out panel and the
  // pack buttons are all hidden.
  if (!buyConsumable || !ads) {
    SetShown(IAPbutton, false);
    if (IAPbuttons) IAPbuttons->gameObject().SetActive(false);
    for (int i = 4; i < 7; ++i) SetShown(HintButton(i), false);
  } else {
    // An empty second product ID makes the main button buy pack 1 directly. Otherwise it toggles
    // the fold-out, and packs 1 and 2 move to buttons 4 and 5.
    if (ads->ProductIDConsumable2.empty()) {
      SetUpIAPButton(IAPbutton, 1);
      // The main button is the only pack, so its second line says what the pack costs.
      engine::GameObject* howmuch = IAPbutton ? IAPbutton->gameObject().Find("howmuch") : nullptr;
      if (auto* text = howmuch ? howmuch->GetComponent<engine::Text>() : nullptr)
        text->text = ShownPrice(ads, ads->price1) + "  +" + std::to_string(ads->coinsIAPReward);
    } else if (IAPbutton) {
      if (engine::GameObject* howmuch = IAPbutton->gameObject().Find("howmuch")) howmuch->SetActive(false);
      // A relative move, right only because Start runs once; repeating it would push the label
      // down another 30 each time.
      if (engine::GameObject* text = IAPbutton->gameObject().Find("Text"))
        text->transform().localPosition = text->transform().localPosition - engine::Vector3(0, 30, 0);
      IAPbutton->onClick.RemoveAllListeners();
      IAPbutton->onClick.AddListener([this] { IapFoldOut(); });
      SetUpIAPButton(HintButton(4), ads->price1, ads->coinsIAPReward, 1);
      SetUpIAPButton(HintButton(5), ads->price2, ads->coinsIAPReward2, 2);
    }
    bool third = !ads->ProductIDConsumable3.empty();
    // Pack 3 depends on its own product ID alone and is set up whichever way the main button went.
    SetShown(HintButton(6), third);
    if (third) SetUpIAPButton(HintButton(6), ads->price3, ads->coinsIAPReward3, 3);
  }

  if (auto* own = GetComponent<engine::Button>()) own->onClick.AddListener([this] { Hide(); });
  // Outside taps and the back key close the popup too, but a player looks for a visible close.
  if (engine::GameObject* close = gameObject().Find("Panel/close"))
    if (auto* button = close->GetComponent<engine::Button>()) button->onClick.AddListener([this] { Hide(); });
}

void HintPopup::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Hide();
}

void HintPopup::OnDisable() {
  // Folds in directly, without the closing animation, since the object is going inactive. The next
  // show then starts folded with the original tint.
  if (foldOut) {
    if (IAPbuttons) IAPbuttons->gameObject().SetActive(false);
    SetFoldOutTint(-kFoldOutRed);
    foldOut = false;
  }
  // The ad panel is closed too, so a popup left on it reopens on the hints.
  if (engine::GameObject* panel = gameObject().Find("ADcanvas")) panel->SetActive(false);
  LevelManager::isPaused = false;
}

void HintPopup::OnDestroy() { OnHintPopupClicked.Clear(); }
