#pragma once
// The level's sections of the automation dump: the level controller's answer forms and lists, prices,
// reward, kind, input gate and record; the answer fields and tiles of the board; levelCompleted; and
// the sounds played so far (from the silent mixer).
void RegisterPlayDump();
