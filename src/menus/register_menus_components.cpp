/*
 * Connects the menu components to scene data and to the state dump. RegisterMenusComponents pairs
 * type names with readers that copy scene fields into a component, and hands three dump functions
 * to StateDump. The dumps look up their objects at the time of the call, keep no pointers between
 * calls and return JSON null when there is nothing to report. Their keys come out in the order of
 * assignment, because ordered_json keeps insertion order.
 */
#include "menus/register_menus_components.h"

#include <nlohmann/json.hpp>

#include "engine/automation/state_dump.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/button_anim.h"
#include "menus/debug_button.h"
#include "menus/directory_popup.h"
#include "menus/encrease_tap_area.h"
#include "menus/gallery.h"
#include "menus/main_menu_manager.h"
#include "menus/menu_popup.h"
#include "menus/quit_popup.h"
#include "menus/resolution_solver.h"

namespace {

using engine::FieldReader;

void ReadDirectoryPopup(DirectoryPopup& d, FieldReader& f) {
  f.Read("buttonTemplate", d.buttonTemplate);
  f.Read("galleryTemplate", d.galleryTemplate);
  f.ComponentRef("back", d.back);
  f.TransformRef("mainTransform", d.mainTransform);
  f.Sprite("defaultPicture", d.defaultPicture);
  // The same key is read twice, first as a sprite and here as its name; a picture that did not
  // load leaves defaultPictureName untouched.
  if (d.defaultPicture) f.Read("defaultPicture", d.defaultPictureName);
  f.Read("unplayedThumbnails", d.unplayedThumbnails);
  f.Read("unplayedTint", d.unplayedTint);
  f.Read("unplayedCells", d.unplayedCells);
}

void ReadGallery(Gallery& g, FieldReader& f) {
  f.ComponentRef("back", g.back);
  f.ComponentRef("arrowRight", g.arrowRight);
  f.ComponentRef("arrowLeft", g.arrowLeft);
  f.ComponentRef("image", g.image);
  f.ComponentRef("directory", g.directory);
  f.ComponentRef("task", g.task);
  f.ComponentRef("reward", g.reward);
  f.ComponentRef("number", g.number);
}

// The quoted keys are the contract with scene data: a member can be renamed without touching
// scenes, but a changed key no longer matches what they store.
void ReadMainMenuManager(MainMenuManager& m, FieldReader& f) {
  f.TransformRef("mainTransform", m.mainTransform);
  f.TransformRef("directories", m.directories);
  f.TransformRef("aboutTransform", m.aboutTransform);
  f.TransformRef("buttons", m.buttons);
  f.TransformRef("languagePopup", m.languagePopup);
  f.TransformRef("socialpanel", m.socialpanel);
  f.ComponentRef("play", m.play);
  f.ComponentRef("about", m.about);
  f.ComponentRef("exit", m.exit);
  f.ComponentRef("back", m.back);
  f.ComponentRef("music", m.music);
  f.ComponentRef("sounds", m.sounds);
  f.ComponentRef("language", m.language);
  f.ComponentRef("gdpr", m.gdpr);
  f.ComponentRef("aboutClose", m.aboutClose);
  f.Read("gamesUrl", m.gamesUrl);
  f.Read("quitPopup", m.quitPopup);
}

void ReadMenuPopup(MenuPopup& m, FieldReader& f) {
  f.ComponentRef("sound", m.sound);
  f.ComponentRef("music", m.music);
  f.ComponentRef("backToGame", m.backToGame);
  f.ComponentRef("backToMainMenu", m.backToMainMenu);
  f.ComponentRef("exit", m.exit);
  f.Read("gamesUrl", m.gamesUrl);
}

nlohmann::ordered_json BrowserDump() {
  auto* browser = engine::GameObject::FindObjectOfType<DirectoryPopup>(true);
  if (!browser) return nullptr;
  nlohmann::ordered_json out;
  out["currentState"] = DirectoryPopup::currentState;
  out["built"] = browser->built();
  // Starting from array() makes an empty list print as [], where a default-constructed value would
  // print as null.
  nlohmann::ordered_json categories = nlohmann::ordered_json::array();
  nlohmann::ordered_json groups = nlohmann::ordered_json::array();
  for (const DirectoryPopup::Shown& s : browser->shown()) {
    engine::GameObject* button = s.button.get();
    nlohmann::ordered_json e;
    e["name"] = s.name;
    e["title"] = s.title;
    e["progress"] = s.progress;
    // A group has no "locked" key at all, so a reader of the dump must not expect false there.
    if (!s.group) e["locked"] = s.locked;
    e["picture"] = s.picture;
    // False both for an inactive button and for one that no longer exists.
    e["shown"] = button && button->activeSelf();
    (s.group ? groups : categories).push_back(std::move(e));
  }
  out["categories"] = std::move(categories);
  // "groups" is left out when empty, while "categories" is written even as an empty list.
  if (!groups.empty()) out["groups"] = std::move(groups);
  return out;
}

nlohmann::ordered_json GalleryDump() {
  auto* gallery = engine::GameObject::FindObjectOfType<Gallery>();
  // A lookup can still return a gallery already marked destroyed, so the component and its object
  // are both checked and a closing gallery is reported as null.
  if (!gallery || gallery->destroyed() || gallery->gameObject().destroyed()) return nullptr;
  nlohmann::ordered_json out;
  out["dirName"] = gallery->dirName;
  out["counter"] = gallery->counter;
  out["levels"] = gallery->levelsData.size();
  out["picture"] = gallery->pictureName();
  // A text reference that is not set gives an empty string, so the three text keys are present in
  // any non-null result.
  out["task"] = gallery->task ? gallery->task->text : "";
  out["number"] = gallery->number ? gallery->number->text : "";
  out["reward"] = gallery->reward ? gallery->reward->text : "";
  return out;
}

nlohmann::ordered_json LayoutDump() {
  // ResolutionSolver::ratio is the longer screen side over the shorter, so a fitted screen gives
  // at least 1 (1920 by 1080 gives about 1.78); 0 means no fit has run since the start or
  // ResetStatics.
  if (ResolutionSolver::ratio <= 0) return nullptr;
  auto* solver = engine::GameObject::FindObjectOfType<ResolutionSolver>(true);
  nlohmann::ordered_json out;
  out["ratio"] = ResolutionSolver::ratio;
  out["ratio2"] = ResolutionSolver::ratio2;
  out["shift"] = {ResolutionSolver::shift.x, ResolutionSolver::shift.y, ResolutionSolver::shift.z};
  // The ratio and shift are static and outlive the solver, so they can be reported without one;
  // these two values are per object and are then omitted.
  if (solver) {
    out["canvasWidth"] = solver->canvasWidth;
    out["sizeX"] = solver->sizeX;
  }
  return out;
}

}  // namespace

void RegisterMenusComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<DirectoryPopup>("DirectoryPopup", ReadDirectoryPopup);
  ComponentRegistry::Register<Gallery>("Gallery", ReadGallery);
  ComponentRegistry::Register<MainMenuManager>("MainMenuManager", ReadMainMenuManager);
  ComponentRegistry::Register<MenuPopup>("MenuPopup", ReadMenuPopup);
  // Both buttons have to be filled in before QuitPopup::Start runs, since it passes them to
  // OnClick.
  ComponentRegistry::Register<QuitPopup>("QuitPopup", [](QuitPopup& q, FieldReader& f) {
    f.ComponentRef("quit", q.quit);
    f.ComponentRef("stay", q.stay);
  });
  ComponentRegistry::Register<DebugButton>("DebugButton");
  ComponentRegistry::Register<ButtonAnim>("ButtonAnim");
  ComponentRegistry::Register<ResolutionSolver>("ResolutionSolver");
  ComponentRegistry::Register<EncreaseTapArea>("EncreaseTapArea", [](EncreaseTapArea& e, FieldReader& f) {
    f.Read("width", e.width);
    f.Read("height", e.height);
  });

  // Component readers are registered again on a repeated call, but the flag limits the dump
  // sections to the first one.
  static bool dumped = false;
  if (!dumped) {
    dumped = true;
    engine::StateDump::Register("browser", BrowserDump);
    engine::StateDump::Register("gallery", GalleryDump);
    engine::StateDump::Register("layout", LayoutDump);
  }
}
