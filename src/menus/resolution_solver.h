#pragma once
// Fits the level screen to the phone: sizes the letter tray's cells from the screen's aspect ratio and
// the letter count, gives long screens (ratio 2 and more) a taller canvas and a shorter win picture,
// and, when the advertising controller reports a banner ready, makes room for it (smaller cells; the
// bottom row of buttons rises above a bottom banner; with
// the banner on top, the screen's parts move down by its height) and shows it. DefaultSize undoes
// the banner layout. The ratio, the long-screen flag and the banner shift are class-wide for the
// picture modes.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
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
    std::function<void(bool)> setShiftForBanner; // ChoseAnAnswerManager.shiftForBanner
  };
  static inline Hooks hooks;

  int canvasWidth = 0;
  int sizeX = 0;
  engine::GridLayoutGroup* layout = nullptr;

  void Start() override;
  void DefaultSize();
  void ReduceSizeForBanner();
  static void ChangeLocalPosition(const std::vector<const char*>& tags, engine::Vector3 value);
  const char* TypeName() const override { return "ResolutionSolver"; }

  static void ResetStatics();  // ratio, ratio2 and shift; the hooks belong to the parts that set them

 private:
  bool ThirdRow() const;
  engine::Vector3 bottomShift_;  // how far a bottom banner raised the bottom row
  static void SetShiftForBanner(bool shifted);
};
