#pragma once
// Registers the prompt popups and the consent screens with the scene files, fills the answer board's
// popup-link hook and adds the "prompts" section to the state dump.
void RegisterPromptsComponents();
