#pragma once

// The period registers as plain code: for a run (which documents, which layout, which document id,
// which period, which party, product or prefix) the template, the selection formula, the title and
// the whole request handed to the report engine; the checks of the period; the party and product
// lists and look-ups of the party-wise and product-wise windows. The register windows only read
// their controls into a RegisterRun and show what these functions answer.

#include "ReportRequest.h"

#include "db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace reports {

// Where a register's documents are kept: the stock documents (challans, invoices, goods notes: SP
// with its lines SPDet) or the orders (SPOrd with SPOrdDet).
enum class RegisterSource { StockDocuments, Orders };

enum class RegisterLayout { DateWise, PartyWise, ProductWise, Summary };

struct RegisterRun {
    RegisterSource source = RegisterSource::StockDocuments;
    RegisterLayout layout = RegisterLayout::DateWise;
    int docId = 0;
    QDate from;
    QDate to;
    int newId = 0;                   // company
    int oldId = 0;                   // financial year
    long selectedId = 0;             // party-wise and product-wise: the one party or product; 0 all
    std::optional<QString> prefix;   // summary: the prefix filter as typed, when ticked
};

// The template's name ("rptDCReport164.rpt") for the layout and document id; empty when there is
// none (document id 0, an id of no register, a party-wise register of production documents).
QString RegisterTemplate(RegisterSource source, RegisterLayout layout, int docId);

// The document kind a stock-document register names in its title ("Delivery Challan"); empty for
// an id not listed, and in the party-wise layout for the production documents.
QString RegisterKindName(RegisterLayout layout, int docId);

// The caption an order register takes for its document id; empty for an id of no order kind (the
// window then keeps its own).
QString OrderRegisterCaption(RegisterLayout layout, int docId);

// The selection formula in the report tool's language. The prefix reaches it trimmed, in
// capitals and quoted, every apostrophe doubled, so that it cannot change the formula.
QString RegisterSelectionFormula(const RegisterRun& run);

// The value of the title formula "RptTitle"; none for an order kind without a title.
std::optional<QString> RegisterTitle(const RegisterRun& run);

// The whole request: template, selection, the company formulas and the title, the data files by
// slot (the invoice registers that show an invoice's net, two more: the year file for its voucher).
// `caption` titles the preview.
report::ReportRequest RegisterRequest(const RegisterRun& run, const QString& caption);

// The checks of a period on Ok, in their order; the first that fails is given.
enum class PeriodFault {
    None,
    FromOutsideYear,   // "Out of financial year.", focus to the From date
    ToAfterYear,       // the same, focus to the To date
    ToBeforeYear,      // the same, focus to the From date
    FromAfterTo,       // "From Date Should not be Greater than To Date"
};
PeriodFault CheckPeriod(const QDate& from, const QDate& to, const QDate& firstDay, const QDate& lastDay);

// The entries of the party list (the company's accounts of the party-like group types, by name)
// and of the product list (the company's products, by name): text and id.
using ListEntry = std::pair<QString, long>;
std::vector<ListEntry> RegisterParties(db::Connection& master, int newId);
std::vector<ListEntry> RegisterProducts(db::Connection& master, int newId);

// The id of the company's account or product of that name, both sides compared trimmed and in
// capitals (any account: no group-type test); 0 when none has it.
long FindRegisterParty(db::Connection& master, int newId, const QString& name);
long FindRegisterProduct(db::Connection& master, int newId, const QString& name);

} // namespace reports
