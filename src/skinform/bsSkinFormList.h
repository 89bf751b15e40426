#pragma once
// The application's forms as the skin broadcast sees them: every form of the
// screen gets the skin messages through its window, so a frame and every
// skinned control on any form hear a skin change.

// Registers the list with the skin layer once; later calls do nothing.
void InstallSkinFormList();
