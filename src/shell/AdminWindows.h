#pragma once

// Registers the administration windows with the main window's menus: the user master
// ("mnuUsrMst1"), the print-format definition ("mnuDocPrnFrmtDef1") and the print-margin setting
// ("mnuMrgSet1"); the account master, which no menu opens, under its window name "frmActMst".
void RegisterAdminWindows();
