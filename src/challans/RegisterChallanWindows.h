#pragma once

// Puts the challan window behind its menu and the document windows' services onto the real dialogs.
// Called once by the program at start-up.
void RegisterChallanWindows();
