#pragma once
// Makes every component type that scene files and templates name known to the component registry.
// Runs once per process; later calls do nothing.
void RegisterGameComponents();
