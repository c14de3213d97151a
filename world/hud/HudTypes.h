#pragma once

// Registers the match HUD's component types for layouts.
namespace HudTypes {
void Register();
}
