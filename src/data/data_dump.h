#pragma once
// The game state service's sections of the automation dump: "coins", "currentDir", "language",
// "isLocalizedTextReady", "unlockedDirs" (GetUnlockedDirs, in its order) and "saveData" (the
// in-memory save record in the file's JSON form). Each is null, and so left out, before boot.
#include <nlohmann/json.hpp>

nlohmann::ordered_json DataDumpSections();  // every section above under its key
void RegisterDataDump();                     // adds them to StateDump once per process
