#pragma once
// Registers the game data components with the component registry (field names = member names):
// DataManager with every editor setting and its "adsSettings" object, LocalizedText, LanguagePopup,
// SavePopup and GpSavesButton; and adds the service's dump sections (data_dump.h).
void RegisterDataComponents();
