#pragma once
// One downloaded promotion picture decoded off the main thread and scaled down to fit its button, so
// the panel holds a few hundred KB per game instead of the full picture. At most two decodes run at a
// time, which bounds the memory a burst of large pictures can take at once; the main thread only polls.
//
//   auto job = PictureJob::Start(request->body(), 240);
//   while (!job->done()) co_await engine::NextFrame{};
//   if (job->texture) ...
#include <future>
#include <memory>
#include <string>

namespace engine {
class Texture;
}

class PictureJob {
 public:
  // `maxSide`: the longest side of the result; smaller pictures keep their size.
  static std::shared_ptr<PictureJob> Start(std::string bytes, int maxSide);
  ~PictureJob();

  bool done() const;
  std::shared_ptr<engine::Texture> texture;  // once done(): the picture, or null when it is none

  // Tests: while held, decodes wait before they begin, so a test can watch the main thread go on
  // without them.
  static void HoldForTests(bool hold);

 private:
  std::future<void> work_;
};

// `source` shrunk by averaging so that neither side exceeds `maxSide`, keeping its shape.
engine::Texture ShrinkToFit(const engine::Texture& source, int maxSide);
