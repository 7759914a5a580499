#pragma once
// The price on a paid control, shown before it is bought: the hint's price now, filled into a named
// text where the label says more than the number ("40 per scratch"), and a price the player cannot pay
// yet looks it: the badge darkens and the number turns red. It follows the price and the coins every
// frame, so a placed bet, a purchase or a spent hint shows at once.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

class PriceTag : public engine::Component {
 public:
  // Scene fields.
  int hint = -1;           // the hint this prices; on multiple-choice levels the popup's 0..2 sell 6..8
  std::string text;        // named text with "{0}"; empty: the number is written where the price is set
  bool pictureStep = false;  // the picture mode's own paid step: hint and text follow the level's kind,
                             // and the tag hides itself on kinds that have none

  int price() const { return price_; }
  bool short_of_coins() const { return short_; }

  void Start() override { Update(); }  // hidden before its first frame on kinds without a step
  void Update() override;
  const char* TypeName() const override { return "PriceTag"; }

 private:
  void ShowShort(bool isShort);
  int price_ = -1;
  bool short_ = false;
  engine::Color badgeColor_;  // the badge's own colour while it shows a short price
};
