#pragma once
// Registers the menu components for scene files and templates, and the browser's dump section.
void RegisterMenusComponents();
