#pragma once

// Process-wide state that every window shares: the open company and year, the user, the database
// paths and connections, the company texts and the values one window hands to the next.

#include "db/Connection.h"

#include <QDate>
#include <QString>

// Company, year and user
inline int gNewId = 0;         // open company (NewMst.NewId); 0 while none is open
inline int gOldId = 0;         // open financial year (OldMst.OldId)
inline QDate gFrDt;            // first day of the open financial year
inline QDate gToDt;            // last day of the open financial year
inline int gUserId = 0;        // -1 the built-in superuser, 0 nobody
inline bool gLoggedIn = false;

// Values written into saved rows
inline QString gSttsId;        // "1": status of a normal document
inline int gLocId = 0;         // location; always 0
inline QString gEngnDat;       // fixed text written into MdlsDefM.EngnDat

// Company texts for report headings and prints
inline QString gCompName, gCompAdd1, gCompAdd2, gCompCity, gCompPin, gCompState, gCompCountry;
inline QString gCompPhone, gCompPhone2, gCompFax, gCompEmail, gCompUrl;
inline QString gCompEccNo, gCompExRegNo, gCompExDiv, gCompExRange, gCompExComm, gCompCstNo, gCompSstNo;

// Installation
inline QString gAppPath;       // the program folder, without a closing separator
inline QString gSuperUser;     // login name of the built-in superuser
inline QString gTextPrinter;   // device file or command that receives text-mode prints
inline QString gDbPassword, gDbPassword2, gDbPassword3, gDbPassword4;  // always one value

// Paths
inline QString gSysDbPath, gWorkDbPath, gDataSetDbPath, gSettingsDbPath;
inline QString gMasterDbPath, gFmtDbPath, gDocSetDbPath, gSecureDbPath, gYearDbPath;
inline QString gIconPath;

// Connections, kept for the run
inline db::ConnectionPtr gcnSys, gcnSys2, gcnDataSet;
inline db::ConnectionPtr gcnMaster, gcnMaster2, gcnYear, gcnFmt, gcnDocSet, gcnSecure, gcnWork;

// Hand-over between windows
inline int gCallDocId = 0;
inline long gPrintTrnId = 0;
inline QString gAmtWords;
inline long gPickedId = 0;
inline int gSelCompId = 0;
inline int gSelYearId = 0;
inline int gAmendDocId = 1;
inline QDate gLastDocDate;     // never set: new documents default to today kept inside the year

// Values that SetDefaults keeps for the product's other modules
inline int gDefaultFlag = 0;
inline QString gPrnLabelSrNo, gPrnLabelOtherNo;
inline QString gCompYearFilter;

// Rights modules
inline bool gFormsOpen = false;
inline bool gHideMenu = false;
