/*
 * Builds the windows of the local ads out of engine UI objects and keeps them current. The
 * full-screen ad is built once, then fed the seconds left through Update, which moves the bar,
 * rewrites the countdown and swaps the buttons; a tap on a button only calls the callback given to
 * Build, and the view stays until Destroy. The banner keeps one strip between ads: Show builds it
 * when there is none, then lays it out and fills it anew for each request. Both views hold
 * references to their root object and test them, so calls after Destroy do no harm.
 */
#include "platform/ads/local_ad_views.h"

#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "platform/texts/service_texts.h"

namespace platform::local_ads {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Above every canvas of the game; the full-screen ad also above the banner.
constexpr int kOverlayOrder = 30000;
constexpr int kBannerOrder = 29000;

// Splits 0xRRGGBB into channels of 0..1, with alpha passed apart: 0xF2B233 gives 242/255, 178/255
// and 51/255, about 0.95, 0.70 and 0.20.
Color Hex(uint32_t rgb, float a = 1) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

std::string Say(const std::string& name, const std::string& english, const std::string& value = "") {
  return ServiceTexts::Get(name, english, value);
}

// One anchor serves as both anchor corners and as the pivot, so the box hangs from the matching
// point of its parent and `pos` is the offset from there. With {1, 1} and {-40, -40} its top right
// corner sits 40 units in from the parent's top right corner.
GameObject* Box(const char* name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color color) {
  GameObject* o = GameObject::Create(name, parent);
  engine::PlaceRect(*o, anchor, anchor, anchor, pos, size);
  o->AddComponent<engine::Image>()->color = color;
  return o;
}

engine::Text* Label(const char* name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size, int fontSize,
                    Color color, const std::string& text, bool bold = false,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
  GameObject* o = GameObject::Create(name, parent);
  engine::PlaceRect(*o, anchor, anchor, anchor, pos, size);
  // Another language's words may be longer than the English the boxes were sized for.
  return engine::ShrinkToFit(engine::AddLabel(*o, text, fontSize, color, bold, align));
}

// The caller picks the unit of everything below the root: with `pixelUnits` one layout unit is one
// screen pixel, which the banner needs because its height arrives in pixels. The overlay is laid
// out in scaled units instead.
GameObject* RootCanvas(const char* name, int order, bool pixelUnits) {
  GameObject* root = GameObject::Create(name);
  root->AddComponent<engine::RectTransform>();
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortingOrder = order;
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  if (pixelUnits) {
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 1;
  } else {
    // As the scenes do: the phone layout stays whole on tablets and landscape windows, where a
    // width/height blend squeezes the top and bottom rows onto the artwork.
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  }
  GameObject::DontDestroyOnLoad(root);
  return root;
}

// Only the exact value "1" counts; a missing key or another value, such as "true", is labelled as
// personalised.
bool NonPersonalised(const AdRequest& request) {
  auto it = request.extras.find("npa");
  return it != request.extras.end() && it->second == "1";
}
}  // namespace

// The same `onClose` is attached to the close and the skip button, so it isn't told which was
// tapped; the caller has to know whether the ad had ended. The countdown text starts empty and is
// first filled by Update.
FullScreenView FullScreenView::Build(const std::string& kind, const AdRequest& request, std::function<void()> onClose) {
  const bool rewarded = kind == "rewarded";
  FullScreenView v;
  v.kind_ = kind;
  GameObject* root = RootCanvas(kOverlayName, kOverlayOrder, false);
  v.root_ = root;

  // The panel takes every tap that is not for the ad's own buttons, so nothing reaches the game.
  GameObject* panel = GameObject::Create("Panel", root);
  // Anchors at opposite corners with zero extra size stretch the panel over the whole canvas,
  // whatever the window's shape.
  engine::PlaceRect(*panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  panel->AddComponent<engine::Image>()->color = rewarded ? Hex(0x123F36) : Hex(0x1E2A5A);

  const Vector2 top{0.5f, 1}, middle{0.5f, 0.5f}, bottom{0.5f, 0};
  Label("Title", panel, top, {0, -110}, {900, 120}, 84, Color::White(), Say("ad_title", "Advertisement"), true);
  Label("Kind", panel, top, {0, -230}, {1000, 130}, 44, Hex(0xC9D3FF),
        rewarded ? Say("ad_rewarded", "Rewarded video\nWatch to the end for your reward")
                 : Say("ad_interstitial", "Interstitial"));
  GameObject* art = Box("Art", panel, middle, {0, 40}, {760, 760}, Hex(0xF2B233));
  engine::ShrinkToFit(engine::AddCaption(*art, Say("ad_sample", "Stellar Word Hunt\n\nPlay free today!"), 64, Hex(0x2B1B00)));

  GameObject* bar = Box("Progress", panel, bottom, {0, 330}, {800, 24}, Hex(0xFFFFFF, 0.25f));
  GameObject* fill = GameObject::Create("Fill", bar);
  engine::PlaceRect(*fill, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* fillImage = fill->AddComponent<engine::Image>();
  fillImage->type = engine::Image::Type::Filled;
  fillImage->fillMethod = engine::Image::FillMethod::Horizontal;
  fillImage->fillAmount = 0;
  // The fill is display only and takes no taps itself.
  fillImage->raycastTarget = false;
  v.fill_ = fillImage;

  v.countdown_ = Label("Countdown", panel, bottom, {0, 390}, {960, 90}, 56, Color::White(), "", true);
  Label("Request", panel, bottom, {0, 60}, {1000, 50}, 34, Hex(0xFFFFFF, 0.6f),
        NonPersonalised(request) ? Say("ad_non_personalised", "Non-personalised ad")
                                 : Say("ad_personalised", "Personalised ad"));

  GameObject* close = Box("close", panel, {1, 1}, {-40, -40}, {140, 140}, Hex(0x000000, 0.55f));
  engine::AddCaption(*close, "X", 80, Color::White());
  close->AddComponent<engine::Button>()->onClick.AddListener(onClose);
  // Hidden until Update is told that the ad has ended.
  close->SetActive(false);
  v.close_ = close;

  // An interstitial leaves `skip_` null, which Update checks for, so it offers no way out before
  // its countdown ends.
  if (rewarded) {
    GameObject* skip = Box("skip", panel, bottom, {0, 170}, {560, 120}, Hex(0xFFFFFF, 0.18f));
    engine::ShrinkToFit(engine::AddCaption(*skip, Say("ad_skip", "Skip (no reward)"), 44, Color::White()));
    skip->AddComponent<engine::Button>()->onClick.AddListener(onClose);
    v.skip_ = skip;
  }
  return v;
}

void FullScreenView::Update(float secondsLeft, float totalSeconds, bool ended) {
  // The bar shows the share already played: 6 seconds left of 15 gives 1 - 0.4 = 0.6. A total of
  // zero shows a full bar instead of dividing by zero.
  if (fill_) fill_->fillAmount = totalSeconds > 0 ? 1.0f - secondsLeft / totalSeconds : 1.0f;
  if (countdown_) {
    // Rounded up, so 4.2 seconds left reads 5 and the last fraction of a second still reads 1, not
    // 0.
    const int whole = static_cast<int>(std::ceil(secondsLeft));
    const bool rewarded = kind_ == "rewarded";
    // `ended` decides the text, whatever `secondsLeft` says; an interstitial then shows none.
    if (ended) countdown_->text = rewarded ? Say("ad_reward_earned", "Reward earned") : "";
    else if (rewarded) countdown_->text = Say("ad_reward_in", "Reward in {0} s", std::to_string(whole));
    else countdown_->text = Say("ad_close_in", "Close in {0} s", std::to_string(whole));
  }
  // The two buttons trade places at the end, so a rewarded ad shows one of them at a time.
  if (close_) close_->SetActive(ended);
  if (skip_) skip_->SetActive(!ended);
}

void FullScreenView::Destroy() {
  if (root_) GameObject::Destroy(root_.get());
  // Clearing the reference makes alive() false at once, and a second call does nothing.
  root_ = nullptr;
}

void BannerView::Show(AdPosition position, float heightPixels, const AdRequest& request, std::function<void()> onTap) {
  const float h = std::max(1.0f, heightPixels);
  // Only the objects are made here, with placeholder sizes. Placement, words and the tap handler
  // are set below on every call, so a reused strip follows a new height, edge or language.
  if (!root_) {
    GameObject* root = RootCanvas(kBannerName, kBannerOrder, true);
    root_ = root;
    GameObject* strip = GameObject::Create("Strip", root);
    strip->AddComponent<engine::RectTransform>();
    strip->AddComponent<engine::Image>()->color = Hex(0xFAFAFA);
    auto* button = strip->AddComponent<engine::Button>();
    button->transition = engine::Button::Transition::None;
    GameObject::Create("Edge", strip)->AddComponent<engine::Image>()->color = Hex(0x000000, 0.25f);
    GameObject* badge = GameObject::Create("Badge", strip);
    badge->AddComponent<engine::Image>()->color = Hex(0xF2B233);
    engine::AddCaption(*badge, "", 10, Hex(0x2B1B00));
    label_ = Label("Label", strip, {0, 0.5f}, {0, 0}, {0, 0}, 10, Hex(0x222222), "", false,
                   engine::TextAnchor::MiddleLeft);
  }
  GameObject* strip = root_->Find("Strip");
  const bool onTop = position == AdPosition::Top;
  const float edgeY = onTop ? 0.0f : 1.0f;  // the side that faces the game
  // Stretched across the full width, with anchor and pivot on the same screen edge, so the height
  // `h` grows inwards from it.
  engine::PlaceRect(*strip, {0, onTop ? 1.0f : 0.0f}, {1, onTop ? 1.0f : 0.0f}, {0.5f, onTop ? 1.0f : 0.0f}, {0, 0},
                    {0, h});
  // The line is 3% of the height but at least 2 pixels: a strip of 100 gets 3, one of 50 gets 2
  // rather than 1.5.
  engine::PlaceRect(*strip->Find("Edge"), {0, edgeY}, {1, edgeY}, {0.5f, edgeY}, {0, 0},
                    {0, std::max(2.0f, h * 0.03f)});
  GameObject* badge = strip->Find("Badge");
  // Sizes are shares of the height. At 100 pixels the badge starts at 25 and is 90 wide, so it
  // ends at 115, and the label's left margin of 140 leaves a gap of 25.
  engine::PlaceRect(*badge, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {h * 0.25f, 0}, {h * 0.9f, h * 0.55f});
  if (auto* t = badge->Find("Text")->GetComponent<engine::Text>()) {
    // The language may have changed since the last ad; a longer word shrinks to the badge.
    t->text = Say("ad_badge", "Ad");
    t->fontSize = static_cast<int>(h * 0.34f);
    engine::ShrinkToFit(t);
  }
  const float left = h * 1.4f, right = h * 0.3f;
  // The label stretches over the strip less its margins. At a height of 100 they are 140 and 30,
  // so it is 170 narrower than the strip and its centre moves (140 - 30) / 2 = 55 to the right.
  engine::PlaceRect(label_->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {(left - right) / 2, 0},
                    {-(left + right), 0});
  label_->fontSize = std::max(8, static_cast<int>(h * 0.26f));
  engine::ShrinkToFit(label_.get());
  label_->text = Say("ad_banner", "Stellar Word Hunt: play free") +
                 (NonPersonalised(request) ? "  " + Say("ad_banner_non_personalised", "(non-personalised)") : "");
  auto* button = strip->GetComponent<engine::Button>();
  // The button outlives a single ad, so without this a tap would also run the handlers of earlier
  // ads.
  button->onClick.RemoveAllListeners();
  if (onTap) button->onClick.AddListener(onTap);
  // A strip hidden by SetVisible(false) has to be switched on again.
  root_->SetActive(true);
}

// Hiding keeps the objects for later; before the first Show this does nothing.
void BannerView::SetVisible(bool shown) {
  if (root_) root_->SetActive(shown);
}

bool BannerView::visible() const { return root_ && root_->activeSelf(); }

void BannerView::Destroy() {
  if (root_) GameObject::Destroy(root_.get());
  // With the reference cleared, the next Show builds a new strip.
  root_ = nullptr;
}

}  // namespace platform::local_ads
