#pragma once

// Company settings of the product's entry windows: print settings, form settings, rounding of
// amounts, document kinds looked up by class, module or name, the company's switches, and the
// default settings a new company gets.

#include "db/Connection.h"

#include <QString>

// The company's paper size (PrintSet.Pprsize, document settings); 0 when none is set.
int GetPaperSize(int companyId);

// The company's printer (PrintSet.PrintName) when it is "LPT1" or the name of an installed
// printer, letter case and blanks ignored; otherwise the empty text.
QString GetPrinterName(int companyId);

// Reads the company's local folder (PrintSet.LocFldr) and keeps it as the library's local folder:
// the program folder when it is blank; a relative name lies in the program folder. A folder that
// does not exist yet is made. A failure is reported with "(Get local folder) ".
void GetLocalFolder(int companyId);
// The folder GetLocalFolder kept; the program folder before it ran.
QString LibraryLocalFolder();

// Of the company's FormSet row for the family and document id: AutoDocNo for "1", DiscType for
// "2" and "3"; the empty text for anything else or without a row.
QString GetFormSetting(int companyId, const QString& erpDocType, int docId, const QString& which);

// The value in whole steps: mode 1 up to the next step (a rest below a hundredth counts as none),
// mode 2 to the nearest step; a mode of 0 counts as 1; any other mode gives 0. A negative value is
// rounded as its magnitude; a step of 0 or below leaves the value unchanged.
double RoundToMultiple(double step, double value, int mode);

// The amount with its paise rounded by a step code ("0" none, "1" 0.05, "2" 0.1, "3" 0.2,
// "4" 0.25, "5" 0.5, "6" 1) and mode. Setting -1 reads the code and mode from characters 4 and 5
// of the company's NewMst.NewRes1 on `sys` (no row or no code: the amount unchanged); any other
// setting is the step code itself, with mode 1. An unknown code shows "Rounding value is not given
// properly" and leaves the amount unchanged.
double RoundAmount(db::Connection& sys, int companyId, double amount, int setting);

// The DocId of every DocIdDef row (data-set database) whose class code, trimmed and in capitals,
// is in the list ("'SALE', 'DLCH'"), separated by commas; empty when none.
QString GetDocIdsOfClasses(const QString& classCodes);

// DocIdDef.ERPMdlName of the kind of the family (compared trimmed).
QString GetDocModuleName(int docId, const QString& erpDocType);

// DocIdDef.DocId of the module whose document name, trimmed and in capitals, is the name; 0 when none.
int GetDocIdByName(const QString& docName, int moduleId);

// Whether the company's DocValid row of the kind makes its optional fields mandatory (first
// character "1", company master).
bool IsDocValidOn(int companyId, const QString& docType, int docId);

// Kept for the modules that still call them: True, and the text "1".
bool AlwaysTrue();
QString AlwaysOneText();

// Character 8 or 9 (position 8 or 9) of the company's NewMst.NewRes1 on `cn`; the empty text for
// any other position. A company without a row shows "The requested company information can not
// be retrieved. (LibFun01/20)" and gives "E"; a failed read is reported with "(01/20) ".
QString GetCompanySwitch(int companyId, int position, db::Connection& cn);

// Gives a company the default settings of the product's entry windows: its settings string
// (system database, a transaction of its own), then in one transaction on the document settings:
// three FormDef rows of the year, three EntFrmDef rows and fourteen graphics print formats, each
// found and reset or added. Shows "Default setting has been performed." when all was written;
// a failure is rolled back, reported, and gives False.
bool SetCompanyDefaults(int companyId, int yearId, db::Connection& sys, db::Connection& docSet);
