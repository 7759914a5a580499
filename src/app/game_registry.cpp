/*
 * Registers the component types of the engine modules and then of the game modules, and connects a
 * purchase to the banner's removal. A static flag lets the body run only on the first call, so
 * BootGame can call it on each boot.
 */
#include "app/game_registry.h"

#include "ads/ad_mob.h"
#include "ads/register_ads_components.h"
#include "data/register_data_components.h"
#include "engine/anim/register_anim_components.h"
#include "engine/audio/register_audio_components.h"
#include "engine/particles/register_particle_components.h"
#include "engine/ui/register_ui_components.h"
#include "engine/world/physics_2d.h"
#include "hints/register_hints_components.h"
#include "menus/music_manager.h"
#include "menus/register_menus_components.h"
#include "modes/register_modes_components.h"
#include "notify/register_notify_components.h"
#include "play/register_play_components.h"
#include "promo/register_promo_components.h"
#include "prompts/register_prompts_components.h"
#include "purchases/iap.h"
#include "purchases/register_purchases_components.h"
#include "tutorial/education.h"

// Each module adds its own one line here.
void RegisterGameComponents() {
  // Scenario tests boot many times in one process, and ResetGameState does not touch this flag, so
  // the registrations and the bannerKill hook are made by the first boot alone.
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterUiComponents();
  engine::RegisterAnimComponents();
  engine::RegisterParticleComponents();
  engine::RegisterAudioComponents();
  engine::RegisterWorldComponents();
  RegisterDataComponents();
  RegisterMenusSoundComponents();
  RegisterMenusComponents();
  RegisterPlayComponents();
  RegisterHintsComponents();
  RegisterModesComponents();
  RegisterTutorialComponents();
  RegisterNotifyComponents();
  RegisterPurchasesComponents();
  RegisterPromoComponents();
  RegisterPromptsComponents();
  RegisterAdsComponents();
  // A purchase that removes ads takes the banner down at once.
  IAP::bannerKill = [] { AdMob::BannerKill(); };
}
