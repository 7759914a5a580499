#include <cstdio>
#include <cstring>
#include <string>

#include "engine/backend/headless/headless_loop.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

int main(int argc, char** argv) {
  int frames = 600;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::stoi(argv[++i]);
  engine::Log::Info("Stellapix: no window or game content yet; running the headless loop for " +
                    std::to_string(frames) + " frames");
  engine::SceneManager::SetBuildList({{"Start", nullptr}});
  engine::SceneManager::LoadSceneNow(0);
  engine::HeadlessLoop loop;
  int ran = loop.RunUntilQuit(frames);
  engine::Log::Info("Headless loop finished after " + std::to_string(ran) + " frames");
  return 0;
}
