#pragma once
// Registers the notification component with the scene files and its "notifications" dump section.
void RegisterNotifyComponents();
