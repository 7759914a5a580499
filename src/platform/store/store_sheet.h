#pragma once
// The store's purchase sheet: a shade over the whole screen and a panel at the bottom with the product's
// title and price and the buttons "Buy" and "Cancel". It is the store's own window, drawn on a canvas
// above every game canvas and kept across scene loads; objects: "StoreSheet/Sheet/Title", ".../Price",
// ".../Buy", ".../Cancel".
#include <functional>
#include <string>

#include "engine/core/object.h"

namespace engine {
class GameObject;
class Text;
}

namespace platform {

class StoreSheet {
 public:
  static constexpr int kSortingOrder = 30000;

  StoreSheet() = default;
  ~StoreSheet();
  StoreSheet(const StoreSheet&) = delete;
  StoreSheet& operator=(const StoreSheet&) = delete;

  void Show(const std::string& title, const std::string& price, std::function<void()> onBuy,
            std::function<void()> onCancel);
  void Hide();
  bool IsOpen() const;
  std::string title() const;
  std::string price() const;

 private:
  void Build();
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::Text> title_;
  engine::Ref<engine::Text> price_;
  std::function<void()> onBuy_, onCancel_;
};

}  // namespace platform
