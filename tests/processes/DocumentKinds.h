#pragma once

// The document kinds the process tests run, a row each, on its own subsystem's fixture. A row gives:
//   kKillLines, kKill  lines of a document the killed process saves, and how it is killed;
//   prepare(lines, perProcess)
//                      run before any fork, on the open company: writes what the saves need (bases
//                      to draw from, orders to amend or schedule) for two processes saving
//                      `perProcess` documents each (0: for one process saving until it is killed),
//                      and returns how one document is saved through the program's store;
//   expectWhole(cn, lines)
//                      every document of the kind in the year file is whole, with everything its
//                      save posts; returns how many there are;
//   expectApart(cn, perProcess, lines)
//                      after two processes saved at once: every document has its own id and number,
//                      and what the saves counted (users, draws, register serials) adds up.

#include "ProcessHarness.h"

#include "AmendmentFixture.h"
#include "ChallanFixture.h"
#include "PostingsFixture.h"

// The kinds drawn line by line from a base offer (the challan and both invoices) also give:
//   prepareDraws(lines, balance)
//                      like prepare, with a base that offers `balance` of each of six products;
//                      every line draws one of a product, the products in turn;
//   balanceLeft(prdId) what the base still offers of the product, over every year file;
//   savedOnceMoreRefused()
//                      saves the prepared document once more in this process: true when the store
//                      refused it as entry would.

class ChallanRow : public ChallanTest {
public:
    static constexpr int kKillLines = 20;
    static constexpr processes::KillRounds kKill{12, 60, 20240601};

protected:
    processes::SaveOne prepare(int lines, int) { return prepareDraws(lines, 1e6); }
    processes::SaveOne prepareDraws(int lines, double balance);
    double balanceLeft(long prdId);
    bool savedOnceMoreRefused();
    long long expectWhole(db::Connection& cn, int lines);
    void expectApart(db::Connection& cn, int perProcess, int lines);

private:
    DeliveryChallan challan_;
};

// An excise invoice (165 or 161) drawn line by line from a base offer: the 165 from a sales order,
// the 161 from a delivery challan. It may also bill a challan by its number instead:
//   prepareBillingChallan()
//                      an invoice of the kind that bills challan DC/9 by its number, no line drawn;
//   billChallanUnderTheOtherKind()
//                      saves one of the other excise kind billing it: true when it was saved.
//   prepareDeletingTheBilledChallan()
//                      like prepareBillingChallan, but process 1 deletes the challan through its
//                      store at its first save (true when deleted) and does nothing after;
//   billedChallanStands()
//                      whether challan DC/9 is still there.
//   saveChallanToBill()
//                      a challan saved through its store (DC/5: 4 of product 1 to party 31); its id;
//   billingChallan(challanId)
//                      how an invoice of the kind that bills that challan by its number is saved.
class DrawnInvoiceRow : public InvoiceTest {
public:
    static constexpr int kKillLines = 20;

protected:
    explicit DrawnInvoiceRow(InvoiceKind kind) : kind_(kind) {}

    processes::SaveOne prepare(int lines, int) { return prepareDraws(lines, 1e6); }
    processes::SaveOne prepareDraws(int lines, double balance);
    double balanceLeft(long prdId);
    bool savedOnceMoreRefused();
    long long expectWhole(db::Connection& cn, int lines);
    void expectApart(db::Connection& cn, int perProcess, int lines);

    processes::SaveOne prepareBillingChallan();
    bool billChallanUnderTheOtherKind();
    long long invoicesBillingTheChallan();
    processes::SaveOne prepareDeletingTheBilledChallan();
    bool billedChallanStands();
    long saveChallanToBill();
    std::function<bool()> billingChallan(long challanId);

    const InvoiceKind kind_;

private:
    Invoice invoice_;
};

class Sales165Row : public DrawnInvoiceRow {
public:
    static constexpr processes::KillRounds kKill{12, 60, 20240611};

protected:
    Sales165Row() : DrawnInvoiceRow(InvoiceKind::Sales165) {}
};

class Sales161Row : public DrawnInvoiceRow {
public:
    static constexpr processes::KillRounds kKill{12, 60, 20240613};

protected:
    Sales161Row() : DrawnInvoiceRow(InvoiceKind::Sales161) {}
};

// The 165 invoice of a company that writes the automatic production documents, to a party whose
// open items it settles: gear boxes, each line issuing two inputs and received once, against a
// receipt on account.
class Sales165PostingsRow : public PostingsTest {
public:
    static constexpr int kKillLines = 12;
    static constexpr processes::KillRounds kKill{12, 80, 20240612};

protected:
    processes::SaveOne prepare(int lines, int perProcess);
    long long expectWhole(db::Connection& cn, int lines);
    void expectApart(db::Connection& cn, int perProcess, int lines);
};

class OrderRow : public OrderTest {
public:
    static constexpr int kKillLines = 20;
    static constexpr processes::KillRounds kKill{12, 60, 20240614};

protected:
    processes::SaveOne prepare(int lines, int perProcess);
    long long expectWhole(db::Connection& cn, int lines);
    void expectApart(db::Connection& cn, int perProcess, int lines);
};

// Amendments of orders of the company, one product a line (the demo company has six). Two
// processes amend orders of their own; the process that is killed amends a few orders in turn,
// each amendment dated a day after the order's previous one, at quantities of its own.
class AmendmentRow : public AmendmentTest {
public:
    static constexpr int kKillLines = 6;
    static constexpr processes::KillRounds kKill{12, 60, 20240615};

protected:
    processes::SaveOne prepare(int lines, int perProcess);
    long long expectWhole(db::Connection& cn, int lines);
    void expectApart(db::Connection& cn, int perProcess, int lines);
};

// Delivery schedules of one order of open quantities, two periods a line.
class ScheduleRow : public OrderTest {
public:
    static constexpr int kKillLines = 20;
    static constexpr processes::KillRounds kKill{12, 60, 20240616};

protected:
    processes::SaveOne prepare(int lines, int perProcess);
    long long expectWhole(db::Connection& cn, int lines);
    void expectApart(db::Connection& cn, int perProcess, int lines);
};
