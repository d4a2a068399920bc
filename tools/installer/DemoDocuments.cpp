// The demo's documents: a few weeks of a sales clerk's work in each company's later year, so that a
// newcomer finds every window, every link report and every register with something in it, and a
// merge of the second company's year into the first's has documents to carry. Some balances are
// left open on purpose: an order line not yet delivered, a schedule's later lot, a challan not yet
// billed, an order line billed in part.

#include "Installer.h"

#include "DemoClerk.h"
#include "lookups/DocumentKinds.h"

namespace {

// Demo Engineering Works, whose invoice is the settings-driven one (165).
void EngineeringWorksDocuments(DemoClerk& clerk)
{
    // Shree Ganesh Traders paid an advance before the year began; the first invoice settles it.
    clerk.openingBalance("P001", -5000);

    const long bearings = clerk.order(clerk.day(0), "SO", "P001", "P001", {{"BR-6204", 200}, {"BR-6305", 100}});
    const long shafts = clerk.order(clerk.day(1), "SO", "P002", "P002", {{"SH-25"}, {"MS-FLT"}}, true);
    // The open order's lots: shafts in two, flats in one, in the month after the schedule.
    const QDate lots = QDate(clerk.day(2).year(), clerk.day(2).month(), 1).addMonths(1);
    clerk.schedule(shafts, clerk.day(2), lots.addMonths(1).addDays(-1),
                   {{"SH-25", lots, lots.addDays(13), 120}, {"SH-25", lots.addDays(14), lots.addDays(27), 80},
                    {"MS-FLT", lots, lots.addDays(27), 500}});
    clerk.amend(bearings, clerk.day(3), {{"BR-6204", 250}});
    clerk.order(clerk.day(4), "SO", "P002", "P002", {{"GB-20", 4}, {"PL-CI", 10}});

    // Orders 1 and 2 are delivered in part, the first invoiced from its challan; order 3 is invoiced
    // straight from the order, in part.
    clerk.challan(clerk.day(6), "DC", "P001", {DocTypeOrder, "SO1"}, {{"BR-6204", 150}, {"BR-6305"}});
    clerk.invoice(clerk.day(8), "SI", "P001", "CN01", {DocTypeSP, "DC1"}, {{"BR-6204"}, {"BR-6305"}});
    clerk.invoice(clerk.day(10), "SI", "P002", "CN02", {DocTypeOrder, "SO3"}, {{"GB-20"}, {"PL-CI", 6}});
    clerk.challan(clerk.day(12), "DC", "P002", {DocTypeSchedule, "1"}, {{"SH-25", 120}, {"MS-FLT"}});
}

// Demo Castings and Forgings, whose invoice is the fixed-layout one (161).
void CastingsAndForgingsDocuments(DemoClerk& clerk)
{
    clerk.order(clerk.day(0), "SO", "P001", "P001", {{"GB-20", 10}, {"PL-CI", 20}});
    clerk.order(clerk.day(1), "SO", "P002", "P002", {{"BR-6305", 300}});
    clerk.challan(clerk.day(5), "DC", "P001", {DocTypeOrder, "SO1"}, {{"GB-20", 6}, {"PL-CI"}});
    clerk.invoice(clerk.day(7), "EX", "P001", "CN01", {DocTypeSP, "DC1"}, {{"GB-20"}, {"PL-CI"}});
    clerk.invoice(clerk.day(9), "EX", "P002", "CN02", {DocTypeOrder, "SO2"}, {{"BR-6305", 200}});

    // The forge keeps its orders and challans in series of their own (FSO, FDC), apart from the
    // foundry's SO and DC and from every number of the other demo company, so that merging this
    // year into that company's carries them. Each is typed, drawn from nothing: an order not yet
    // delivered, a challan sent on a telephone order and not yet billed, and a counter sale billed
    // straight on the one excise invoice series.
    clerk.order(clerk.day(11), "FSO", "P001", "P001", {{"SH-25", 150}, {"MS-FLT", 400}});
    clerk.typedChallan(clerk.day(13), "FDC", "P002", {{"SH-25", 60}});
    clerk.typedInvoice(clerk.day(15), "EX", "P002", "CN02", {{"MS-FLT", 250}});
}

} // namespace

void AddDemoDocuments(const QString& folder, const DemoCompany& demo)
{
    DemoClerk clerk(folder, demo);
    if (demo.salesInvoiceDocId == DocIdSales161)
        CastingsAndForgingsDocuments(clerk);
    else
        EngineeringWorksDocuments(clerk);
}
