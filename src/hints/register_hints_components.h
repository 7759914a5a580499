#pragma once
// Registers the hint popup, the win popups and the description button and popup with the component
// registry (field names = member names), and the dump sections of the popups.
void RegisterHintsComponents();
