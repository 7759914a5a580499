/*
 * Turns picture bytes into a button-sized texture on a worker thread of their own. The worker
 * passes the test hold, takes one of two decode slots, decodes, shrinks and stores the result in
 * the job. The caller may read `texture` only after done() returns true, because nothing else
 * orders the two threads.
 */
#include "promo/picture_job.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <semaphore>

#include "engine/image/image_codec.h"
#include "engine/image/texture.h"
#include "promo/dev_server_manager.h"

namespace {
std::counting_semaphore<2> decode_slots{2};
std::mutex hold_mutex;
std::condition_variable hold_changed;
bool held = false;
}  // namespace

void PictureJob::HoldForTests(bool hold) {
  {
    std::lock_guard lock(hold_mutex);
    held = hold;
  }
  hold_changed.notify_all();
}

std::shared_ptr<PictureJob> PictureJob::Start(std::string bytes, int maxSide) {
  auto job = std::make_shared<PictureJob>();
  // A plain pointer, since a shared one inside the task that work_ owns could keep the job alive
  // through itself. Members die in reverse order, so work_ waits for the worker before `texture`
  // goes.
  PictureJob* self = job.get();
  self->work_ = std::async(std::launch::async, [self, bytes = std::move(bytes), maxSide] {
    {
      // Waiting here, ahead of the slot, means a held job occupies no decode slot.
      std::unique_lock lock(hold_mutex);
      hold_changed.wait(lock, [] { return !held; });
    }
    decode_slots.acquire();
    const engine::DecodeLimits limits{Dev_ServerManager::kMaxPictureSide, Dev_ServerManager::kMaxPictureSide};
    auto picture = engine::DecodeImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), limits);
    if (picture) self->texture = std::make_shared<engine::Texture>(ShrinkToFit(*picture, maxSide));
    decode_slots.release();
  });
  return job;
}

// The future of std::async waits for the decode, so the worker never outlives the job it writes to.
PictureJob::~PictureJob() = default;

bool PictureJob::done() const { return work_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

engine::Texture ShrinkToFit(const engine::Texture& source, int maxSide) {
  const int w = source.width(), h = source.height();
  // A `maxSide` of zero or less means no limit and returns a full-size copy.
  if (maxSide <= 0 || (w <= maxSide && h <= maxSide)) return source;
  const double factor = static_cast<double>(std::max(w, h)) / maxSide;
  // 2048x4 at 256 gives factor 8 and 256 by 0.5, which the lower bound lifts to one row.
  const int nw = std::max(1, static_cast<int>(w / factor)), nh = std::max(1, static_cast<int>(h / factor));
  engine::Texture out(nw, nh);
  const engine::Color32* in = source.data();
  for (int y = 0; y < nh; ++y) {
    const int y0 = y * h / nh, y1 = std::max(y0 + 1, (y + 1) * h / nh);
    for (int x = 0; x < nw; ++x) {
      // Neighbouring blocks share a border, so every source pixel counts once: 5 columns into 2
      // give 0-1 and 2-4.
      const int x0 = x * w / nw, x1 = std::max(x0 + 1, (x + 1) * w / nw);
      uint64_t sum[4] = {};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const engine::Color32 c = in[static_cast<size_t>(sy) * w + sx];
          sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
        }
      const uint64_t n = static_cast<uint64_t>(y1 - y0) * (x1 - x0);
      out.data()[static_cast<size_t>(y) * nw + x] = {static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                                                     static_cast<uint8_t>(sum[2] / n), static_cast<uint8_t>(sum[3] / n)};
    }
  }
  out.Apply();
  return out;
}
