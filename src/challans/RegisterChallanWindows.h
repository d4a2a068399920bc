#pragma once

// Puts the challan window behind its menu ("&Delivery Challan").
// Called once by the program at start-up.
void RegisterChallanWindows();
