#pragma once
// Field readers and board starters of every picture mode; each mode adds its own one line to the .cpp.
void RegisterModesComponents();
