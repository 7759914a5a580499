#pragma once
// Registers the level screen's components with the component registry (field names = member names),
// connects DataManager's hooks to the level controller, and adds the level's dump sections.
void RegisterPlayComponents();
