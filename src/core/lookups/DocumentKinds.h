#pragma once

// Document kinds: the codes the program writes and tests, their names and voucher kinds, the base
// kinds that move stock themselves, the account group-type test and the print templates of a kind.

#include "db/Connection.h"

#include <QString>

#include <array>

// Link document types: the family of tables that holds a document. A DocId is unique only within one.
inline const QString DocTypeSP = QStringLiteral("1");         // SP/SPDet: challans, invoices, ...
inline const QString DocTypeOrder = QStringLiteral("2");      // SPOrd/SPOrdDet
inline const QString DocTypeSchedule = QStringLiteral("3");   // SPOrdSch as a link base
inline const QString DocTypeAmendment = QStringLiteral("4");  // SPOA; only as the print kind

// Document ids that this program writes or names.
inline constexpr int DocIdSalesOrder = 1;              // type "2"; also its schedules and amendments
inline constexpr int DocIdPurchaseOrder = 2;           // type "2"
inline constexpr int DocIdBuyingRequisition = 5;       // type "2"
inline constexpr int DocIdQuotation = 77;              // type "1"
inline constexpr int DocIdSales161 = 161;              // excise invoice, fixed layout
inline constexpr int DocIdDC164 = 164;                 // delivery challan
inline constexpr int DocIdSales165 = 165;              // excise invoice, settings-driven layout
inline constexpr int DocIdPurchaseVoucher = 170;
inline constexpr int DocIdIssueToProduction = 179;
inline constexpr int DocIdReceiveFromProduction = 180;

// Group types whose accounts keep no bill-wise open items.
inline const QString NonBillWiseGroupTypes = QStringLiteral("'CASH', 'BANK', 'INCO', 'EXPN', 'SALE', 'PURC'");

// The kind's DocIdDef.DocName (data-set database, gcnDataSet) for its family; the empty text when
// there is no row. A read failure is shown by GetFieldValue and gives the empty text.
QString GetDocName(int docId, const QString& erpDocType);

// The accounting voucher kind of a document id ("SALE", "GDN", ...); the empty text for any id
// outside the table. No database access.
QString GetVoucherType(int docId);

// True for the base kinds whose documents have moved stock themselves, so a document drawn from one
// moves none of its own. No database access.
bool BaseDocMovesStock(int docId);

// Whether the account exists and its group's ActGrpType is in `groupTypes`, a list of quoted codes
// separated by commas ("'CASH', 'BANK'"). The codes are bound as values, never spliced into the
// statement. A read failure is shown by GetFieldValue and gives False.
bool IsActInGroupType(db::Connection& cn, long actId, const QString& groupTypes);

// The settings name a template as the report tool did ("RptDC164.rpt"); the template itself is
// Reports/<base name>.html in the program folder, letter case ignored. The path of the template as
// it is spelt on disk, or the empty text when there is none or the name has a folder part or "..".
QString ReportFilePath(const QString& fileName);

// From PrnFrmt of the open company (document-settings database, gcnDocSet): element 0 the template's
// name as the settings keep it, element 1 the heading. For format kind 1 (graphics) the name comes
// back empty, without a message, when its template is not in Reports/.
std::array<QString, 2> GetPrnFrmt(int docId, int formatKind, int erpDocType);

// The graphics template's name for a document id (format kind 1, any family), as the settings keep
// it, or the empty text when none is set or its template is not in Reports/; no message.
QString GetRptFile(int docId);

// Like GetPrnFrmt without the family condition. For format kind 1 a template missing from Reports/
// shows "The file <name> does not exists" ("Informative message") and comes back as an empty name;
// the heading is still returned.
std::array<QString, 2> GetRptFileHdng(int docId, int formatKind);
