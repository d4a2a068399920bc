#pragma once

// Puts the sales order window behind its menu ("Sales &Order").
// Called once by the program at start-up.
void RegisterOrderWindows();
