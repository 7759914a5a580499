#pragma once
// Attaches the purchase controller at boot (DataManager::hooks), opens the hint popup's coin packs,
// stocks the local store's catalogue from the game's settings, and adds the "iap" dump section.
void RegisterPurchasesComponents();
