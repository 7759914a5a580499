#pragma once
// The coin counter counting up to the balance after coins arrive from a purchase or a video, so the
// player sees them land instead of a number that simply changes. Added to the counter's label when
// coins arrive; while it counts, the counter is drawn above any open popup.
#include "engine/core/component.h"

class CoinCountUp : public engine::Component {
 public:
  float seconds = 0.9f;  // from the first coin to the balance

  void Add(int amount);                      // more coins arrive: the count goes on from what it shows
  void Hold(int amount);                     // coins on their way: the counter keeps showing the old sum
  void Release();                            // the first of them landed: everything held counts in
  bool counting() const { return remaining_ > 0; }
  int shown() const;                         // the number the counter shows now

  void Update() override;
  const char* TypeName() const override { return "CoinCountUp"; }

 private:
  void Finish();
  float remaining_ = 0;  // coins not yet counted in
  float rate_ = 0;       // coins per second
  bool held_ = false;    // coins are still flying; nothing counts in yet
  bool raised_ = false;  // the counter's canvas was lifted above the popups by this component
};
