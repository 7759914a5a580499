#pragma once
// The between-levels prompts: rate the game, or visit one of the maker's other games, shop or photo
// page. Each has later (close), never (close, never ask again) and an action that pays 250 coins once,
// opens the link and never asks again. The six differ only in their stored key and the DataManager link
// they open; the answer board creates them from templates of their own names.
#include <string>

#include "engine/core/component.h"

class DataManager;
namespace engine {
class Button;
}

class PromptPopup : public engine::Component {
 public:
  static constexpr int kReward = 250;

  engine::Button* later = nullptr;
  engine::Button* never = nullptr;
  engine::Button* action = nullptr;
  std::string appUrl;  // set by the answer board; opened only when no DataManager holds the link

  void Start() override;
  void Update() override;
  void RateApp();
  void Close();

  virtual const char* Key() const = 0;                          // stored setting, 1 = never ask again
  virtual const std::string* Link(const DataManager&) const = 0;  // the DataManager field it opens
  bool closed() const { return closed_; }

 private:
  // A tap that closes the popup ends its answers: the object only goes at the end of the frame, and a
  // second tap in that frame must neither pay again nor write the key after a "later".
  bool closed_ = false;
};

class RatePopup : public PromptPopup {
 public:
  const char* Key() const override { return "rate"; }
  const std::string* Link(const DataManager& d) const override;
  const char* TypeName() const override { return "RatePopup"; }
};

class WordsPopup : public PromptPopup {
 public:
  const char* Key() const override { return "promo_words"; }
  const std::string* Link(const DataManager& d) const override;
  const char* TypeName() const override { return "WordsPopup"; }
};

class StacksPopup : public PromptPopup {
 public:
  const char* Key() const override { return "promo_stacks"; }
  const std::string* Link(const DataManager& d) const override;
  const char* TypeName() const override { return "StacksPopup"; }
};

class GeneralQuizPopup : public PromptPopup {
 public:
  const char* Key() const override { return "promo_generalquiz"; }
  const std::string* Link(const DataManager& d) const override;
  const char* TypeName() const override { return "GeneralQuizPopup"; }
};

class MerchPopup : public PromptPopup {
 public:
  const char* Key() const override { return "promo_merch"; }
  const std::string* Link(const DataManager& d) const override;
  const char* TypeName() const override { return "MerchPopup"; }
};

class InstaPopup : public PromptPopup {
 public:
  const char* Key() const override { return "promo_instagram"; }
  const std::string* Link(const DataManager& d) const override;
  const char* TypeName() const override { return "InstaPopup"; }
};
