#pragma once

// The demo's clerk at work: the documents of a company's year entered as its windows take them and
// written through the program's own stores, so that every posting is the program's. Each call
// stands for one window's round: New (the number the series proposes), the header typed, the lines
// typed or drawn through "Load from Link" and the pending-line selection, the figures worked out by
// the window's own arithmetic, the checks, Save. A refused or failed save throws db::DbError with
// the message the window would have shown.

#include "Installer.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct DeliveryChallan;
struct Invoice;
struct InvoiceSettings;

// A product typed on a line or ticked in the pending-line selection, and the quantity typed for it;
// 0 keeps the quantity the line comes with (for a drawn line, the whole balance).
struct DemoLine {
    const char* product;   // PrdCode
    double qty = 0;
};

// A delivery period of a scheduled product, days of one month.
struct DemoPeriod {
    const char* product;
    QDate from;
    QDate to;
    double qty = 0;
};

// The base a document is drawn from: its kind as the link offers name it and its number as the
// pending-line selection lists it (prefix and number, "SO1"; a schedule's number alone).
struct DemoBase {
    QString docType;   // "2" a sales order, "3" its schedule, "1" a challan
    QString number;
};

class DemoClerk {
public:
    // Opens the company's later year as the company selection does, with the clerk (user 1) logged
    // in. The program's shared state is put back as it was when the clerk goes.
    DemoClerk(const QString& folder, const DemoCompany& company);
    ~DemoClerk();
    DemoClerk(const DemoClerk&) = delete;
    DemoClerk& operator=(const DemoClerk&) = delete;

    // The days the documents carry: `offset` days after the first, which lies inside the year,
    // some weeks before today when the year is old enough for it.
    QDate day(int offset) const;

    // A sales order in the series of the prefix typed, of the party for the customer (account codes).
    // An order of open quantities takes its products without quantities. Returns the order's id.
    long order(const QDate& date, const char* prefix, const char* party, const char* customer,
               const std::vector<DemoLine>& lines, bool openQuantities = false);
    // An amendment of the order setting the products' quantities. Returns its id.
    long amend(long spOrdId, const QDate& date, const std::vector<DemoLine>& lines);
    // A delivery schedule of the order of open quantities in the periods given. Returns its id.
    long schedule(long spOrdId, const QDate& date, const QDate& to, const std::vector<DemoPeriod>& periods);
    // A delivery challan of the party drawn from the base with the lines ticked. Returns its id.
    long challan(const QDate& date, const char* prefix, const char* party, const DemoBase& base,
                 const std::vector<DemoLine>& lines);
    // A delivery challan typed line by line, drawn from nothing: each product at its sale rate for
    // the party, then the quantity typed. Returns its id.
    long typedChallan(const QDate& date, const char* prefix, const char* party, const std::vector<DemoLine>& lines);
    // An invoice of the company's kind drawn from the base, to the party with its consignee (who is
    // also the customer). Returns its id.
    long invoice(const QDate& date, const char* prefix, const char* party, const char* consignee,
                 const DemoBase& base, const std::vector<DemoLine>& lines);
    // An invoice of the company's kind typed line by line, drawn from nothing: each product at its
    // sale rate for the party with its taxes, then the quantity typed; it moves the stock itself.
    // Returns its id.
    long typedInvoice(const QDate& date, const char* prefix, const char* party, const char* consignee,
                      const std::vector<DemoLine>& lines);
    // The party's opening balance in the year (negative: a credit, an advance received), booked as
    // the merge books one: its row and, for a bill-wise party, its open item wholly on account.
    void openingBalance(const char* party, double amount);

private:
    struct Session;
    // The challan's header as typed, the lines (drawn or typed) put on it by `fillLines`, then the
    // packages and transport typed, and Save.
    long saveChallan(const QDate& date, const char* prefix, const char* party, const std::vector<DemoLine>& lines,
                     const std::function<void(DeliveryChallan&)>& fillLines);
    // The invoice's header as typed, the lines (drawn or typed) put on it by `fillLines`, then the
    // figures, the checks and Save.
    long saveInvoice(const QDate& date, const char* prefix, const char* party, const char* consignee,
                     const std::vector<DemoLine>& lines,
                     const std::function<void(Invoice&, const InvoiceSettings&)>& fillLines);
    std::unique_ptr<Session> session_;
    DemoCompany company_;
    QDate firstDay_;
};
