#pragma once
// Fits the level screen to the phone: sizes the letter tray's cells from the screen's aspect ratio and
// the letter count, gives long screens (ratio 2 and more) a taller canvas and a shorter win picture,
// and, when the advertising controller reports a banner ready, makes room for it and shows it. Room
// for a banner: smaller cells packed to the top of the tray; a bottom banner taller than the margin
// under the bottom row of buttons lifts that row just clear of it; a top banner moves the top bar
// down by its height and the picture, answer row and tray 18 units less, and the bottom row as far as
// the screen's bottom edge allows. Heights are in this canvas's units. DefaultSize undoes the banner
// layout. The ratio, the long-screen flag and the banner shift are class-wide for the picture modes.
// The layout follows the screen: a window resized while the level is open gets its new shape's cells,
// long-screen change and banner room at the next frame.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class GridLayoutGroup;
}

class ResolutionSolver : public engine::Component {
 public:
  static inline float ratio = 0;
  static inline bool ratio2 = false;
  static inline engine::Vector3 shift;

  // Where the advertising controller and the multiple-choice mode meet the solver; filled by those
  // parts when they are in the build. Without them no banner is ever ready and nothing moves.
  struct Hooks {
    std::function<bool()> bannerReady;           // AdMob.bannerReady
    std::function<float()> bannerHeight;         // AdMob.bannerHeight, pixels
    std::function<void()> showBanner;            // AdMob.ShowBanner()
    std::function<void(bool)> setShiftForBanner; // ChoseAnAnswerManager.shiftForBanner, on every layout change
  };
  static inline Hooks hooks;

  int canvasWidth = 0;  // the canvas height in its own units: banner pixels to layout units
  int sizeX = 0;
  engine::GridLayoutGroup* layout = nullptr;

  void Start() override;
  void Update() override;  // refits when the screen's size changed since the last fit
  void DefaultSize();
  void ReduceSizeForBanner();
  static void ChangeLocalPosition(const std::vector<const char*>& tags, engine::Vector3 value);
  // For a box that takes the tray's place (the multiple-choice boxes): moves it, and shrinks it when
  // the room is short, so that it lies between the bottom row of buttons and the picture.
  static void KeepBetweenPictureAndButtons(engine::GameObject& box);
  const char* TypeName() const override { return "ResolutionSolver"; }

  static void ResetStatics();  // ratio, ratio2 and shift; the hooks belong to the parts that set them

 private:
  static constexpr float kBannerMargin = 12;  // canvas units kept free beside a banner and the bottom row

  bool ThirdRow() const;
  void FitScreen();                        // ratio, cells, long-screen change for the screen now
  void ChangeForLongScreen(float sign);    // +1 makes the long-screen change, -1 undoes it
  void KeepTrayAboveBottomRow();
  static float CanvasScale();                                  // pixels per canvas unit
  static std::optional<engine::Rect> CanvasRectOf(const char* tag);  // canvas units, y up; active only
  static float BottomRowBottom();                              // "clear" and "bottom_elem"
  static float BottomRowTop();
  engine::Vector3 bottomShift_;  // how far the banner moved the bottom row
  int fittedWidth_ = 0, fittedHeight_ = 0;  // the screen the layout was made for
  bool longScreen_ = false;                 // the long-screen change is in force
  bool bannerRoom_ = false;                 // between ReduceSizeForBanner and DefaultSize
  std::optional<int> sceneCellWidth_;       // without a letter count: the scene's cell width
  static void SetShiftForBanner(bool shifted);
};
