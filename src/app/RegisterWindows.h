#pragma once

// Fills the window registry with the factories of the windows that the main window's menus open
// (keys: menu names such as "mnuDelCh1", or the invoice form names "frmSales165"/"frmSales161").
void RegisterWindows();
