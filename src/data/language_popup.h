#pragma once
// The language chooser: one button per shipped language (the name its table gives itself, else the
// file name in upper case; its flag
// picture, and the template's "Current" mark on the language in use); a tap switches the language.
// The back key hides it.
#include <string>
#include <vector>

#include "engine/core/component.h"

class LanguagePopup : public engine::Component {
 public:
  engine::GameObject* field = nullptr;      // receives the language buttons
  std::string languageButton = "Language";  // the button template; checked when created

  void Awake() override;                    // checks that the button template is there
  void Start() override;                    // builds the buttons
  void Update() override;                   // back key hides the popup
  const char* TypeName() const override { return "LanguagePopup"; }

  // Stores and loads `lang`, resets revealed letters and reloads the scene; the same language only
  // hides the popup.
  void ChangeLanguage(const std::string& lang);

 private:
  bool has_template_ = false;
};
