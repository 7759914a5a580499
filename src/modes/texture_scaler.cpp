#include "modes/texture_scaler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/image/texture.h"

namespace {

// Created on the first run and kept for the life of the process.
std::mutex& FinishMutex() {
  static std::mutex mutex;
  return mutex;
}

engine::Color ToColor(engine::Color32 c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

engine::Color32 ToColor32(engine::Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

}  // namespace

void TextureScaler::Bilinear(engine::Texture& tex, int newWidth, int newHeight) {
  ThreadedScale(tex, newWidth, newHeight, true);
}

void TextureScaler::Point(engine::Texture& tex, int newWidth, int newHeight) {
  ThreadedScale(tex, newWidth, newHeight, false);
}

engine::Color TextureScaler::ColorLerpUnclamped(engine::Color c1, engine::Color c2, float value) {
  return {c1.r + (c2.r - c1.r) * value, c1.g + (c2.g - c1.g) * value, c1.b + (c2.b - c1.b) * value,
          c1.a + (c2.a - c1.a) * value};
}

int TextureScaler::processorCount() {
  if (processorCountOverride > 0) return processorCountOverride;
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::vector<TextureScaler::ThreadData> TextureScaler::Slices(int newHeight, int processors) {
  std::vector<ThreadData> slices;
  const int cores = std::min(std::max(processors, 1), newHeight);
  if (cores < 1) return slices;
  const int slice = newHeight / cores;
  for (int i = 0; i < cores - 1; ++i) slices.push_back({i * slice, (i + 1) * slice});
  slices.push_back({(cores - 1) * slice, newHeight});
  return slices;
}

void TextureScaler::ThreadedScale(engine::Texture& tex, int newWidth, int newHeight, bool useBilinear) {
  if (newWidth < 1 || newHeight < 1 || tex.width() < 1 || tex.height() < 1) {
    engine::Log::Warning("TextureScaler: cannot scale a " + std::to_string(tex.width()) + "x" +
                         std::to_string(tex.height()) + " texture to " + std::to_string(newWidth) + "x" +
                         std::to_string(newHeight) + "; left as it was");
    return;
  }
  texColors.clear();
  texColors.reserve(tex.GetPixels().size());
  for (engine::Color32 c : tex.GetPixels()) texColors.push_back(ToColor(c));
  newColors.assign(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight), engine::Color::Clear());

  if (useBilinear) {
    ratioX = 1.0f / (static_cast<float>(newWidth) / static_cast<float>(tex.width() - 1));
    ratioY = 1.0f / (static_cast<float>(newHeight) / static_cast<float>(tex.height() - 1));
  } else {
    ratioX = static_cast<float>(tex.width()) / static_cast<float>(newWidth);
    ratioY = static_cast<float>(tex.height()) / static_cast<float>(newHeight);
  }
  w = tex.width();
  h = tex.height();
  w2 = newWidth;

  const std::vector<ThreadData> slices = Slices(newHeight, processorCount());
  finishCount = 0;
  FinishMutex();
  void (*worker)(void*) = useBilinear ? &TextureScaler::BilinearScale : &TextureScaler::PointScale;

  std::vector<std::thread> threads;
  std::vector<ThreadData> slice_data = slices;  // the workers read theirs until they report
  for (size_t i = 0; i + 1 < slice_data.size(); ++i) {
    try {
      threads.emplace_back(worker, &slice_data[i]);
    } catch (const std::system_error&) {
      worker(&slice_data[i]);  // no thread to be had: this slice is done here instead
    }
  }
  lastThreadsStarted = static_cast<int>(threads.size());
  worker(&slice_data.back());
  while (finishCount.load() < static_cast<int>(slice_data.size()))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  for (std::thread& t : threads) t.join();  // each has already reported; this only releases it

  tex.Reinitialize(newWidth, newHeight);
  std::vector<engine::Color32> pixels;
  pixels.reserve(newColors.size());
  for (const engine::Color& c : newColors) pixels.push_back(ToColor32(c));
  tex.SetPixels(pixels);
  tex.Apply();

  texColors = {};
  newColors = {};
}

void TextureScaler::BilinearScale(void* obj) {
  const ThreadData& data = *static_cast<const ThreadData*>(obj);
  for (int y = data.start; y < data.end; ++y) {
    const int yFloor = static_cast<int>(std::floor(static_cast<float>(y) * ratioY));
    const int yNext = std::min(yFloor + 1, h - 1);
    const size_t row1 = static_cast<size_t>(yFloor) * static_cast<size_t>(w);
    const size_t row2 = static_cast<size_t>(yNext) * static_cast<size_t>(w);
    const float yLerp = static_cast<float>(y) * ratioY - static_cast<float>(yFloor);
    for (int x = 0; x < w2; ++x) {
      const int xFloor = static_cast<int>(std::floor(static_cast<float>(x) * ratioX));
      const int xNext = std::min(xFloor + 1, w - 1);
      const float xLerp = static_cast<float>(x) * ratioX - static_cast<float>(xFloor);
      const engine::Color top = ColorLerpUnclamped(texColors[row1 + xFloor], texColors[row1 + xNext], xLerp);
      const engine::Color bottom = ColorLerpUnclamped(texColors[row2 + xFloor], texColors[row2 + xNext], xLerp);
      newColors[static_cast<size_t>(y) * w2 + x] = ColorLerpUnclamped(top, bottom, yLerp);
    }
  }
  std::lock_guard<std::mutex> lock(FinishMutex());
  finishCount.fetch_add(1);
}

void TextureScaler::PointScale(void* obj) {
  const ThreadData& data = *static_cast<const ThreadData*>(obj);
  const size_t total = texColors.size();
  for (int y = data.start; y < data.end; ++y) {
    const float thisY = static_cast<float>(static_cast<int>(ratioY * static_cast<float>(y)) * w);
    for (int x = 0; x < w2; ++x) {
      size_t index = static_cast<size_t>(thisY + ratioX * static_cast<float>(x));
      newColors[static_cast<size_t>(y) * w2 + x] = texColors[std::min(index, total - 1)];
    }
  }
  std::lock_guard<std::mutex> lock(FinishMutex());
  finishCount.fetch_add(1);
}
