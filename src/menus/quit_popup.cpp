/*
 * Asks whether to leave the game: one button quits, while the other and Escape share Close, which
 * plays a sound and destroys the popup.
 */
#include "menus/quit_popup.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "menus/music_manager.h"

void QuitPopup::Start() {
  opened_frame_ = engine::Time::frameCount();
  engine::OnClick(quit, this, [] {
    engine::Log::Info("Quit: the player left from the main menu");
    engine::Engine::Quit();
  });
  engine::OnClick(stay, this, [this] { Close(); });
}

void QuitPopup::Update() {
  // Skips the frame recorded in Start, where the opening Escape press would close the popup at
  // once.
  if (engine::Time::frameCount() != opened_frame_ && engine::Input::GetKeyDown(engine::KeyCode::Escape)) Close();
}

void QuitPopup::Close() {
  if (MusicManager::instance) MusicManager::instance->PlaySound("blup");
  engine::GameObject::Destroy(&gameObject());
}
