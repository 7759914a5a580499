#pragma once
// A texture's pixels: a std::vector of Color32 that reads, copies and compares as one, except that growing
// it by a count (resize(n), TexturePixels(n)) leaves the new pixels unset. That is for a buffer its filler
// overwrites whole: the texture scaler writes every pixel of the new image, and clearing the buffer first
// took a third of a nearest-pixel scale. A fill value, assign, copies and push_back set every pixel.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

template <class T>
struct UnsetOnGrow : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetOnGrow<U>;
  };
  UnsetOnGrow() = default;
  template <class U>
  UnsetOnGrow(const UnsetOnGrow<U>&) noexcept {}
  // Color32 is a plain aggregate of bytes: its storage holds pixels as soon as it is allocated, and the
  // only caller that grows by a count writes each before anything reads it.
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

class TexturePixels : public std::vector<Color32, UnsetOnGrow<Color32>> {
 public:
  using Base = std::vector<Color32, UnsetOnGrow<Color32>>;
  using Base::Base;
  TexturePixels() = default;
  TexturePixels(const std::vector<Color32>& pixels) : Base(pixels.begin(), pixels.end()) {}
  operator std::vector<Color32>() const { return {begin(), end()}; }
  friend bool operator==(const TexturePixels& a, const std::vector<Color32>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
};

}  // namespace engine
