/*
 * Wires the button on its own object to open the stored address in the system browser; an empty
 * address is ignored.
 */
#include "promo/dev_button_manager.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "platform/browser/browser.h"
#include "promo/dev_server_manager.h"
#include "promo/game_list.h"

void Dev_ButtonManager::Awake() {
  if (auto* button = GetComponent<engine::Button>()) {
    // The listener tests this reference first, so a tap that comes after the component is gone
    // does nothing.
    engine::Ref<Dev_ButtonManager> self(this);
    button->onClick.AddListener([self] {
      if (self) self->OpenGameLink();
    });
  }
}

void Dev_ButtonManager::OnEnable() { sManager = engine::GameObject::FindObjectOfType<Dev_ServerManager>(true); }

void Dev_ButtonManager::OpenGameLink() {
  const std::string link = TrimBlanks(myUrl);
  if (link.empty()) return;  // a button no game was put on
  engine::Log::Info("Static URL - " + engine::EscapeControls(link));
  platform::Browser::Current().OpenLink(link);
}
