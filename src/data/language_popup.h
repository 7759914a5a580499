#pragma once
// The language chooser: one button per shipped language (its name in upper case and its flag
// picture); a tap switches the language. The back key hides it.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/io/json_record.h"

namespace engine {
class Transform;
}

class LanguagePopup : public engine::Component {
 public:
  engine::GameObject* field = nullptr;                 // receives the language buttons
  std::shared_ptr<const engine::Json> languageButton;  // the "Language" template, loaded in Awake

  void Awake() override;                               // loads the button template
  void Start() override;                               // builds the buttons
  void Update() override;                              // back key hides the popup
  const char* TypeName() const override { return "LanguagePopup"; }

  // Stores and loads `lang`, resets revealed letters and reloads the scene; the same language only
  // hides the popup.
  void ChangeLanguage(const std::string& lang);
};
