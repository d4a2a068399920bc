// The demo companies of a new installation: enough masters, settings and users to enter the whole
// sales cycle by hand.

#include "Installer.h"

#include "PasswordHash.h"
#include "db/Connection.h"
#include "lookups/DocumentKinds.h"
#include "db/InsertRow.h"

#include <QDir>
#include <QFile>

#include <span>
#include <utility>
#include <vector>

namespace {

using db::InsertRow;

// Builds folder/file, has CreateDatabaseFile make an empty database of the given kind under the
// password, then opens it with that same password. Each block of AddDemoCompany writes through the
// connection it returns. The file is created before it is opened because these company files do
// not exist yet.
db::ConnectionPtr create(const QString& folder, const QString& file, const char* kind, const QString& password)
{
    const QString path = QDir(folder).filePath(file);
    CreateDatabaseFile(path, QString::fromLatin1(kind), password);
    return db::Connection::open(path.toStdString(), password.toStdString());
}

// Each UserRights row below carries this string in both SecCd and MdlName. Rights are granted per
// menu under this one module name, so every menu row must use it unchanged.
const char* const kRightsModule = "Marovik KALTRA-ERP (Sales) 2.1";

// An account group. Its type goes to ActGrpType, and AddDemoCompany also copies it as the ActType
// of each ledger account placed in the group.
struct Group { int id; const char* name; const char* type; };
// Ids run from 1 to 31, and ActGrpCode is written as the id in text, so group 31 gets the code
// "31".
const Group kGroups[] = {
    {1, "Capital Account", "LIAB"}, {2, "Cash-in-hand", "CASH"}, {3, "Bank Accounts", "BANK"},
    {4, "Sundry Debtors", "PRTY"}, {5, "Sundry Creditors", "PRTY"}, {6, "Sales Accounts", "SALE"},
    {7, "Purchase Accounts", "PURC"}, {8, "Direct Expenses", "EXPN"}, {9, "Indirect Expenses", "EXPN"},
    {10, "Direct Incomes", "INCO"}, {11, "Indirect Incomes", "INCO"}, {12, "Fixed Assets", "ASST"},
    {13, "Investments", "ASST"}, {14, "Current Assets", "ASST"}, {15, "Loans and Advances (Asset)", "ASST"},
    {16, "Deposits (Asset)", "ASST"}, {17, "Stock-in-hand", "ASST"}, {18, "Current Liabilities", "LIAB"},
    {19, "Loans (Liability)", "LIAB"}, {20, "Secured Loans", "LIAB"}, {21, "Unsecured Loans", "LIAB"},
    {22, "Provisions", "LIAB"}, {23, "Reserves and Surplus", "LIAB"}, {24, "Duties and Taxes", "LIAB"},
    {25, "Employees", "EMPY"}, {26, "Bank OD Accounts", "BANK"}, {27, "Branch / Divisions", "ASST"},
    {28, "Suspense Account", "LIAB"}, {29, "Misc. Expenses (Asset)", "ASST"}, {30, "Profit and Loss Account", "LIAB"},
    // The company's own group: the consignees and customers that invoices name beside the party.
    {31, "Consignees", "CUST"},
};

// A fixed ledger account. Its group must be an id in kGroups, or the account falls back to the
// type "LIAB".
struct Account { int id; const char* name; int group; };
// Ids stop at 30 because the parties share ActMst and start at 31. Adding an account here needs an
// id that no party uses.
const Account kAccounts[] = {
    {1, "Cash", 2}, {2, "Sales", 6}, {3, "Purchase", 7}, {4, "Excise Duty Payable", 24},
    {5, "Education Cess Payable", 24}, {6, "Sales Tax Payable", 24}, {7, "Central Sales Tax Payable", 24},
    {8, "Surcharge Payable", 24}, {9, "Turnover Tax Payable", 24}, {10, "Freight Outward", 8},
    {11, "Packing Charges", 10}, {12, "Discount Allowed", 9}, {13, "Opening Stock", 17},
    {14, "Closing Stock", 17}, {15, "Round Off", 9}, {16, "Insurance", 9}, {17, "Other Charges", 10},
    {18, "Less Other Charges", 9}, {19, "Salary", 9}, {20, "Wages", 8}, {21, "Rent", 9},
    {22, "Electricity", 8}, {23, "Telephone", 9}, {24, "Interest Received", 11}, {25, "Interest Paid", 9},
    {26, "Bank Charges", 9}, {27, "Profit and Loss", 30}, {28, "Suspense", 28}, {29, "TDS", 24},
    {30, "Capital", 1},
};

// A party account. Its code goes to ActUsrCode1 and is the name the demo documents use for the
// party (P001, CN02).
struct Party { int id; const char* code; const char* name; const char* city; const char* state; int group; };
// Groups 4 and 5 hold the debtors and the creditor and get ActType "PRTY". Group 31 holds the two
// consignees and gets "CUST".
const Party kParties[] = {
    {31, "P001", "Shree Ganesh Traders", "Pune", "Maharashtra", 4},
    {32, "P002", "Bharat Auto Components", "Nashik", "Maharashtra", 4},
    {33, "P003", "Sunrise Engineering Co.", "Ahmedabad", "Gujarat", 4},
    {34, "P004", "Krishna Steel Suppliers", "Mumbai", "Maharashtra", 5},
    {35, "P005", "Deccan Pumps Pvt. Ltd.", "Hyderabad", "Andhra Pradesh", 4},
    {36, "CN01", "Godown Pune (Shree Ganesh)", "Pune", "Maharashtra", 31},
    {37, "CN02", "Plant 2 Nashik (Bharat Auto)", "Nashik", "Maharashtra", 31},
};

// unit is a UnitMst id created in AddDemoCompany (1 to 3). chapter fills both the chapter head and
// the tariff class. rate is the sale rate from which the other rates are derived.
struct Product { int id; const char* code; const char* name; int unit; const char* chapter; double rate; };
// Worked rates for BR-6204: a sale rate of 95.0 gives a purchase rate of 76 (80%) and an MRP of
// 114 (120%).
const Product kProducts[] = {
    {1, "BR-6204", "Ball Bearing 6204", 1, "8482.10", 95.0},
    {2, "BR-6305", "Ball Bearing 6305", 1, "8482.10", 160.0},
    {3, "SH-25", "Shaft EN8 25 mm", 3, "7228.50", 210.0},
    {4, "GB-20", "Gear Box Housing 20 kg", 1, "8483.40", 2450.0},
    {5, "MS-FLT", "MS Flat 50x6", 2, "7211.19", 58.5},
    {6, "PL-CI", "CI Pulley 150 mm", 1, "8483.50", 640.0},
};

// One AgQDef row. A target of family t2 and kind d2 may draw from a base of family t1 and kind d1.
// edit goes to BaseEdit. The kinds follow the DocIdDef table: 1 is the sales order, 164 the
// challan, 165 and 161 the two invoices.
struct Link { int id; const char* name; const char* t1; int d1; const char* t2; int d2; const char* edit; };
// The company of the settings-driven invoice also keeps the challan's definition to the other kind.
const Link kLinksTo165[] = {
    {1, "Sales Order to Delivery Challan", "2", 1, "1", 164, "4"},
    {2, "Sales Order to Sales Invoice", "2", 1, "1", 165, "1"},
    {3, "Delivery Challan to Sales Invoice", "1", 164, "1", 165, "4"},
    {4, "Delivery Challan to Sales Invoice (Excise)", "1", 164, "1", 161, "4"},
};
// Link set for the company whose invoice is 161. It has no link to 165 and only three rows, so its
// AgQDef ids stop at 3.
const Link kLinksTo161[] = {
    {1, "Sales Order to Delivery Challan", "2", 1, "1", 164, "4"},
    {2, "Sales Order to Sales Invoice (Excise)", "2", 1, "1", 161, "1"},
    {3, "Delivery Challan to Sales Invoice (Excise)", "1", 164, "1", 161, "4"},
};

} // namespace

// Writes the shared catalogue that is not tied to any company. Document kinds, print layouts and
// window forms go to MKDATSet1.mdb. Settings.mdb gets a row naming a support file, which is then
// written into the folder. Both files are opened, not created, so they must already exist in the
// folder.
void AddDemoDataSet(const QString& folder, const QString& password)
{
    {
        auto ds = db::Connection::open(QDir(folder).filePath(QStringLiteral("MKDATSet1.mdb")).toStdString(),
                                       password.toStdString());
        // Committed only after every DocIdDef, FrmtList and FormList row has been inserted.
        db::Transaction t(*ds);
        // id is the DocId that the layouts, links, print formats and validity rows elsewhere refer
        // to. family goes to ERPDocType, and module goes to MdlId.
        struct Kind { int id; const char* name; const char* cls; const char* family; int module; };
        const Kind kinds[] = {
            {1, "Sales Order", "SORD", "2", 19}, {2, "Purchase Order", "PORD", "2", 6},
            {5, "Buying Requisition", "BREQ", "2", 6}, {77, "Quotation", "QUOT", "1", 19},
            {85, "Opening Stock", "OPST", "1", 2}, {164, "Delivery Challan", "DLCH", "1", 19},
            {165, "Sales Invoice", "SALE", "1", 19}, {161, "Sales Invoice (Excise)", "SALE", "1", 19},
            {170, "Purchase Voucher", "PURC", "1", 6}, {179, "Issue To Production", "ISPR", "1", 2},
            {180, "Receive From Production", "RCPR", "1", 2}, {125, "GRN - Non-Returnable", "MRNS", "1", 2},
            {128, "GDN - Sales", "DLCH", "1", 2}, {168, "GRN - Sales Return", "SLRT", "1", 2},
            {62, "Cash Deposit", "VCHR", "3", 1}, {63, "Cash Withdrawal", "VCHR", "3", 1},
            {67, "Receipt", "VCHR", "3", 1}, {68, "Payment", "VCHR", "3", 1}, {69, "Journal", "VCHR", "3", 1},
            {70, "Debit Note", "VCHR", "3", 1}, {71, "Credit Note", "VCHR", "3", 1},
        };
        // Every kind is filed under the module name "Sales", whatever its module id.
        for (const auto& k : kinds)
            InsertRow(*ds, "DocIdDef", {{"DocId", k.id}, {"DocName", k.name}, {"DocType", k.cls},
                                        {"ERPDocType", k.family}, {"ERPMdlName", "Sales"}, {"MdlId", k.module}});
        struct Layout { int id; int docId; const char* win; const char* user; const char* file; const char* heading; };
        // Each invoice kind gets one "W" layout and one "T" layout. Ids 1 to 6 are the FrmtList
        // ids that the PrnFrmt rows in each company's docset file point back to.
        const Layout layouts[] = {
            {1, 1, "W", "Sales Order", "RptSalOrd.rpt", "SALES ORDER"},
            {2, 164, "W", "Delivery Challan", "RptDC164.rpt", "DELIVERY CHALLAN"},
            {3, 165, "W", "Excise Invoice", "RptSalEx2.rpt", "TAX INVOICE"},
            {4, 161, "W", "Excise Invoice (Fixed Layout)", "RptSalVorNel.rpt", "TAX INVOICE"},
            {5, 165, "T", "Excise Invoice (Text)", "Text165", "TAX INVOICE"},
            {6, 161, "T", "Excise Invoice (Text, Fixed Layout)", "Text161", "TAX INVOICE"},
        };
        for (const auto& l : layouts)
            InsertRow(*ds, "FrmtList", {{"FrmtListId", l.id}, {"DocId", l.docId}, {"WinText", l.win},
                                        {"FrmtUsrName", l.user}, {"FrmtName", l.file}, {"FrmtDesc", l.user},
                                        {"DocName", l.heading}});
        // FormList ids 1 to 4 cover the order, the challan and the two invoices. FormDef picks 3
        // or 4 from these according to the company's invoice kind.
        InsertRow(*ds, "FormList", {{"FormListId", 1}, {"DocId", 1}, {"FormUsrName", "Sales Order"}, {"ERPDocType", "2"}});
        InsertRow(*ds, "FormList", {{"FormListId", 2}, {"DocId", 164}, {"FormUsrName", "Delivery Challan"}, {"ERPDocType", "1"}});
        InsertRow(*ds, "FormList", {{"FormListId", 3}, {"DocId", 165}, {"FormUsrName", "Sales Invoice"}, {"ERPDocType", "1"}});
        InsertRow(*ds, "FormList", {{"FormListId", 4}, {"DocId", 161}, {"FormUsrName", "Sales Invoice (Excise)"}, {"ERPDocType", "1"}});
        t.commit();
    }

    {
        auto st = db::Connection::open(QDir(folder).filePath(QStringLiteral("Settings.mdb")).toStdString(),
                                       password.toStdString());
        // The row names a source file and a target file name. The source file is written on the
        // next lines, so the row never points at a file that is absent.
        InsertRow(*st, "Files", {{"MdlId", 16}, {"FileType", "1"}, {"Ext1", "0"},
                                 {"FrFile", "SalesHelp.dist.txt"}, {"ToFile", "SalesHelp.txt"}});
        QFile help(QDir(folder).filePath(QStringLiteral("SalesHelp.dist.txt")));
        // If the file cannot be opened for writing, it is skipped without any error and the
        // Settings row stays in place.
        if (help.open(QIODevice::WriteOnly))
            help.write("Brevant ERP (Sales): support file copied at start-up.\n");
    }
}

// Builds the first demo company in memory only; nothing is written to disk here.
DemoCompany DemoEngineeringWorks(const QDate& today)
{
    DemoCompany c;
    c.name = QStringLiteral("Demo Engineering Works");
    c.shortName = QStringLiteral("DEW");
    c.address1 = QStringLiteral("Plot 14, MIDC Industrial Area");
    c.address2 = QStringLiteral("Bhosari");
    c.city = QStringLiteral("Pune");
    c.pin = QStringLiteral("411026");
    c.email = QStringLiteral("accounts@demo-engg.example");
    c.web = QStringLiteral("demo-engg.example");
    c.tin = QStringLiteral("27550123456");
    c.exciseNo = QStringLiteral("AAACD1234EXM001");
    // The companyId of 1 gives the file names M1.sdb, X1.sdb and so on, and year files T11.sdb and
    // T12.sdb.
    c.companyId = 1;
    c.firstYearId = 1;
    c.secondYearId = 2;
    // Years begin on 1 April, and the later of the two years is the one holding today. For
    // example, if today is in February of year Y, the month is below 4, so the first year starts
    // on 1 April of Y−2 and the second year runs to 31 March of Y. If today is in June of Y, the
    // first year starts in Y−1 and the second runs from April of Y.
    c.firstYearStart = QDate(today.year() - (today.month() < 4 ? 2 : 1), 4, 1);
    c.userName = QStringLiteral("clerk");
    c.userPassword = QStringLiteral("clerk");
    // The value 165 selects kLinksTo165, the frmSales165 window and EngineeringWorksDocuments.
    c.salesInvoiceDocId = 165;
    return c;
}

DemoCompany DemoCastingsAndForgings(const QDate& today)
{
    // Copies the first company, so the year start, the clerk's name and the password all stay the
    // same. Only the fields below differ.
    DemoCompany c = DemoEngineeringWorks(today);
    c.name = QStringLiteral("Demo Castings and Forgings");
    c.shortName = QStringLiteral("DCF");
    c.address1 = QStringLiteral("Gat 212, MIDC Industrial Area");
    c.address2 = QStringLiteral("Ambad");
    c.city = QStringLiteral("Nashik");
    c.pin = QStringLiteral("422010");
    c.email = QStringLiteral("accounts@demo-castings.example");
    c.web = QStringLiteral("demo-castings.example");
    c.tin = QStringLiteral("27550654321");
    c.exciseNo = QStringLiteral("AAACD5678EXM001");
    c.companyId = 2;
    // Year ids 3 and 4 keep this company's OldMst rows apart from the first company's ids 1 and 2,
    // since both sets go into the same DERIZUR.MDB.
    c.firstYearId = 3;
    c.secondYearId = 4;
    // This is the value that the branches in AddDemoCompany and AddDemoDocuments compare against
    // DocIdSales161.
    c.salesInvoiceDocId = 161;
    return c;
}

// Registers the company and both of its years in DERIZUR.MDB. It then creates and fills the
// company's master, formats, docset and secure files, and finally creates the two year files
// empty. The documents are entered into those year files later through DemoClerk.
void AddDemoCompany(const QString& folder, const QString& password, const DemoCompany& demo)
{
    const int n = demo.companyId;
    const QDate y1 = demo.firstYearStart;
    const QDate y2 = y1.addYears(1);
    // For example, company 2 with year 3 gives "T23.sdb". The same name is stored in OldMst and
    // used to create the file, so the two always agree.
    auto yearFile = [n](int yearId) { return QStringLiteral("T%1%2.sdb").arg(n).arg(yearId); };

    {
        auto sys = db::Connection::open(QDir(folder).filePath(QStringLiteral("DERIZUR.MDB")).toStdString(),
                                        password.toStdString());
        db::Transaction t(*sys);
        // The CST and sales-tax numbers are the TIN with a "C" or "V" appended. The state is
        // written as Maharashtra for every demo company.
        InsertRow(*sys, "NewMst", {{"NewId", n}, {"NewName", demo.name}, {"NewSName", demo.shortName},
                                   {"NewAdd1", demo.address1}, {"NewAdd2", demo.address2},
                                   {"NewCity", demo.city}, {"NewZip", demo.pin}, {"NewState", "Maharashtra"},
                                   {"NewPhone", "020-27120000"}, {"NewFax", "020-27120001"},
                                   {"NewEmail", demo.email}, {"NewURL", demo.web},
                                   {"NewROAdd1", demo.address1}, {"NewROAdd2", demo.address2},
                                   {"NewROCity", demo.city}, {"NewROZip", demo.pin},
                                   {"CSTNo", demo.tin + "C"}, {"SSTNo", demo.tin + "V"}, {"ExRegNo", demo.exciseNo},
                                   {"EccNo", demo.exciseNo}, {"ExRange", "Range II"}, {"ExDiv", demo.city + " III"},
                                   {"ExComm", demo.city + " I"},
                                   {"NewRes1", "001626122111012105101201111112200020000000010101"},
                                   {"NewRes2", "edit"}});
        // The first year ends the day before the second begins. The second year ends the day
        // before the same date one year later, so the two years are contiguous and never overlap.
        InsertRow(*sys, "OldMst", {{"OldId", demo.firstYearId}, {"NewId", n}, {"OldFrDt", y1},
                                   {"OldToDt", y2.addDays(-1)}, {"DbName", yearFile(demo.firstYearId)}});
        InsertRow(*sys, "OldMst", {{"OldId", demo.secondYearId}, {"NewId", n}, {"OldFrDt", y2},
                                   {"OldToDt", y2.addYears(1).addDays(-1)}, {"DbName", yearFile(demo.secondYearId)}});
        t.commit();
    }

    // Company master
    {
        auto m = create(folder, QStringLiteral("M%1.sdb").arg(n), "master", password);
        db::Transaction t(*m);
        for (const auto& g : kGroups)
            InsertRow(*m, "ActGrpMst", {{"ActGrpId", g.id}, {"ActGrpName", g.name}, {"ActGrpType", g.type},
                                        {"NewId", n}, {"OldId", demo.firstYearId}, {"ActGrpCode", QString::number(g.id)}});
        // The account's type is taken from its group by a linear search, and stays "LIAB" if no
        // group matches.
        for (const auto& a : kAccounts) {
            const char* type = "LIAB";
            for (const auto& g : kGroups)
                if (g.id == a.group)
                    type = g.type;
            // Ledger accounts get an empty user code and Mstts 2. The parties below get their code
            // and Mstts 1.
            InsertRow(*m, "ActMst", {{"ActId", a.id}, {"ActName", a.name}, {"NewId", n}, {"ActGrpId", a.group},
                                     {"OldId", demo.firstYearId}, {"ActType", type}, {"ActUsrCode1", ""},
                                     {"ActUsrCode2", 0}, {"Mstts", 2}});
        }
        for (const auto& p : kParties) {
            // This matches the "CUST" type of group 31, so consignees differ from debtors and
            // creditors in ActType as well as in group.
            const char* type = p.group == 31 ? "CUST" : "PRTY";
            InsertRow(*m, "ActMst", {{"ActId", p.id}, {"ActName", p.name}, {"NewId", n}, {"ActGrpId", p.group},
                                     {"OldId", demo.firstYearId}, {"ActType", type}, {"ActUsrCode1", p.code},
                                     {"ActUsrCode2", 0}, {"Mstts", 1}});
            // Each party gets a detail row. Its CST and LST numbers are built from its code, so
            // P001 gets "CST/P001" and "LST/P001".
            InsertRow(*m, "ActDet", {{"ActId", p.id}, {"MName", p.name}, {"MAdd1", "Industrial Estate"},
                                     {"MCity", p.city}, {"MState", p.state}, {"MCountry", "India"},
                                     {"MPin", "400001"}, {"MPhoneO", "022-24000000"}, {"CSTNo", "CST/" + std::string(p.code)},
                                     {"BSTNo", "LST/" + std::string(p.code)}, {"EccNo", ""}, {"MType", 1}});
        }
        // These ids are the ones that Product.unit refers to, so SH-25 is sold in metres and
        // MS-FLT in kilograms.
        const struct { int id; const char* name; const char* shortName; } units[] = {
            {1, "Numbers", "Nos"}, {2, "Kilogram", "Kg"}, {3, "Metre", "Mtr"}};
        for (const auto& u : units)
            InsertRow(*m, "UnitMst", {{"UnitId", u.id}, {"UnitName", u.name}, {"UnitsName", u.shortName},
                                      {"Unit2Id", 0}, {"UnitConv", 1.0}});
        const struct { int id; const char* name; } packings[] = {{1, "Box"}, {2, "Bag"}, {3, "Loose"}, {4, "Crate"}};
        for (const auto& pk : packings)
            InsertRow(*m, "PackMst", {{"TypeId", pk.id}, {"PackType", pk.name}});
        InsertRow(*m, "ExGood", {{"ExGoodId", 1}, {"ExGoodName", "Excisable Goods"}});
        InsertRow(*m, "ExGood", {{"ExGoodId", 2}, {"ExGoodName", "Non-Excisable Goods"}});
        const struct { int id; const char* name; } terms[] = {
            {1, "Payment within 30 days"}, {2, "Delivery ex-works"}, {3, "Prices firm till delivery"}};
        for (const auto& tm : terms)
            InsertRow(*m, "TermMst", {{"TermId", tm.id}, {"TermName", tm.name}});
        for (const auto& p : kProducts) {
            InsertRow(*m, "PrdMst", {{"PrdId", p.id}, {"NewId", n}, {"PrdName", p.name}, {"PrdCode", p.code},
                                     {"Prdtype", "F"}, {"PrdGrpId", 0}, {"PrdCatId", 0}, {"PrdUnit1Id", p.unit},
                                     {"PrdChaptHead", p.chapter}, {"PrdTerifCls", p.chapter}, {"PrdMinLevel", 0.0},
                                     {"PrdMaxLevel", 0.0}, {"PrdReord", 0.0}, {"UserId", -1}});
            // Each product gets the same four tax rows, effective from the first year's start.
            const struct { int tax; double rate; } taxes[] = {{1, 16.0}, {2, 4.0}, {3, 2.0}, {7, 2.0}};
            for (const auto& tx : taxes)
                InsertRow(*m, "PrdTax", {{"NewId", n}, {"PrdId", p.id}, {"TaxId", tx.tax}, {"PrdTaxDate", y1},
                                         {"PrdTaxRate", tx.rate}, {"PrdTaxVal", 0.0}});
            // This is the general rate row (RateType "1", ActId 0). Its id equals the product id,
            // which keeps ids 1 to 6 taken.
            InsertRow(*m, "PrtyWRate", {{"PrtyWRateId", p.id}, {"NewId", n}, {"PrdId", p.id}, {"RateType", "1"},
                                        {"RateDate", y1}, {"ActId", 0}, {"PurRate", p.rate * 0.8},
                                        {"SalRate", p.rate}, {"MRP", p.rate * 1.2}, {"DefType", "1"}});
        }
        // This is the only party-specific rate: product 1 for account 31 (P001) at 90 instead of
        // 95. Its id of 100 stays clear of the general rows' ids 1 to 6.
        InsertRow(*m, "PrtyWRate", {{"PrtyWRateId", 100}, {"NewId", n}, {"PrdId", 1}, {"RateType", "2"},
                                    {"RateDate", y1}, {"ActId", 31}, {"PurRate", 0.0}, {"SalRate", 90.0},
                                    {"MRP", 0.0}, {"DefType", "1"}});
        // The link set is chosen by the company's invoice kind, and the span lets one loop write
        // either array.
        const std::span<const Link> links = demo.salesInvoiceDocId == DocIdSales161 ? std::span<const Link>(kLinksTo161)
                                                                                    : std::span<const Link>(kLinksTo165);
        for (const Link& l : links)
            InsertRow(*m, "AgQDef", {{"AgQDefId", l.id}, {"NewId", n}, {"LinkName", l.name}, {"DocType1", l.t1},
                                     {"DocId1", l.d1}, {"DocType2", l.t2}, {"DocId2", l.d2}, {"LinkBase", "1"},
                                     {"BaseEdit", l.edit}, {"NextValid", "0"}});
        // Only the 161 company gets these removal-nature and consignee-category lists.
        if (demo.salesInvoiceDocId == DocIdSales161) {
            // The lists only the fixed-layout invoice asks for.
            for (const auto& [id, name] : {std::pair{1, "For Sale"}, std::pair{2, "Stock Transfer"}})
                InsertRow(*m, "NatRmvMst", {{"NatRmvId", id}, {"NatOfRmv", name}});
            for (const auto& [id, name] : {std::pair{1, "Dealer"}, std::pair{2, "Industrial User"}})
                InsertRow(*m, "CngeeCat", {{"CatId", id}, {"Category", name}});
        }
        // One validity row per document kind. Only the challan carries a note.
        const struct { const char* type; int id; const char* note; } validity[] = {
            {"1", 164, "Enter the order number and the lorry receipt for every dispatch."},
            {"1", 165, ""}, {"1", 161, ""}, {"2", 1, ""}};
        for (const auto& v : validity)
            InsertRow(*m, "DocValid", {{"NewId", n}, {"DocType", v.type}, {"DocId", v.id}, {"DocValid", "0"},
                                       {"DocNote", v.note}});
        t.commit();
    }

    // Print formats
    {
        // Two Plain formats, one for each invoice kind, are written to both companies regardless
        // of which invoice each company uses.
        auto f = create(folder, QStringLiteral("F%1.sdb").arg(n), "formats", password);
        InsertRow(*f, "Frmt1", {{"FrmtId", 1}, {"DocId", 165}, {"FrmtName", "Plain"}, {"TopMargin", 0}, {"BotMargin", 0}});
        InsertRow(*f, "Frmt1", {{"FrmtId", 2}, {"DocId", 161}, {"FrmtName", "Plain"}, {"TopMargin", 0}, {"BotMargin", 0}});
    }

    // Document settings
    {
        auto x = create(folder, QStringLiteral("X%1.sdb").arg(n), "docset", password);
        // Covers the FormDef, DocSet, SysSet, PrnFrmt and LinkStepSN rows, which are committed
        // together.
        db::Transaction t(*x);
        // Which invoice window "&Sales Invoice" opens, in both years.
        const bool invoice161 = demo.salesInvoiceDocId == DocIdSales161;
        int formDefId = 1;
        // One FormDef row per year, with ids 1 and 2. Both years point mnuSal1 at the same invoice
        // window, and mnuSal1 is also among the clerk's menu rights.
        for (int yearId : {demo.firstYearId, demo.secondYearId})
            InsertRow(*x, "FormDef", {{"FormDefId", formDefId++}, {"NewId", n}, {"OldId", yearId}, {"MenuListId", 2},
                                      {"MenuName", "mnuSal1"}, {"FormListId", invoice161 ? 4 : 3},
                                      {"FormName", invoice161 ? "frmSales161" : "frmSales165"}});
        // This DocSet row for kind 161 is written to every company, including the one whose
        // invoice is 165.
        InsertRow(*x, "DocSet", {{"NewId", n}, {"DocId", 161}, {"Set1", "0000000001000111110100000000000000000"}});
        InsertRow(*x, "SysSet", {{"NewId", n}, {"Set1", "30"}});
        // listId matches the FrmtList ids written by AddDemoDataSet. The order kind has two rows,
        // the order (family "2") and its amendment (family "4"), on the same list id.
        const struct { int id; int docId; const char* kind; const char* family; const char* file; const char* heading; int listId; } formats[] = {
            {1, 1, "1", "2", "RptSalOrd.rpt", "SALES ORDER", 1},
            {2, 1, "1", "4", "RptSalOrdAmd.rpt", "SALES ORDER AMENDMENT", 1},
            {3, 164, "1", "1", "RptDC164.rpt", "DELIVERY CHALLAN", 2},
            {4, 165, "1", "1", "RptSalEx2.rpt", "TAX INVOICE", 3},
            {5, 161, "1", "1", "RptSalVorNel.rpt", "TAX INVOICE", 4},
            {6, 165, "2", "1", "Text165", "TAX INVOICE", 5},
            {7, 161, "2", "1", "Text161", "TAX INVOICE", 6},
        };
        for (const auto& p : formats)
            InsertRow(*x, "PrnFrmt", {{"PrnFrmtId", p.id}, {"NewId", n}, {"OldId", p.kind}, {"DocId", p.docId},
                                      {"ERPDocType", p.family}, {"FrmtName", p.file}, {"RptHdng", p.heading},
                                      {"FrmtListId", p.listId}, {"FormListId", p.listId}});
        // A Steps count per kind: 0 for the order, 1 for the challan, 2 for each invoice.
        const struct { int docId; const char* type; int steps; } steps[] = {{164, "1", 1}, {165, "1", 2}, {161, "1", 2}, {1, "2", 0}};
        for (const auto& s : steps)
            InsertRow(*x, "LinkStepSN", {{"NewId", n}, {"DocId", s.docId}, {"DocType", s.type}, {"Steps", s.steps}});
        t.commit();
    }

    // Users
    {
        auto s = create(folder, QStringLiteral("S%1.sdb").arg(n), "secure", password);
        db::Transaction t(*s);
        // UserId 1 is the clerk that DemoClerk logs in as. The stored password is the result of
        // HashPassword, not the typed text.
        InsertRow(*s, "UserMst", {{"UserId", 1}, {"NewId", n}, {"UserCode", "U001"}, {"UserName", demo.userName},
                                  {"UserSName", "Sales Clerk"}, {"UserPass", HashPassword(demo.userPassword)}});
        // A sales clerk enters the documents and runs the link reports and the registers daily; the
        // users, the print settings, the merge and the import stay with the superuser.
        const char* menus[] = {"M", "mnuMain0", "mnuChPWD1", "mnuEnt0", "mnuSalOrd1", "mnuSOSch1", "mnuSOAmend1",
                               "mnuDelCh1", "mnuSal1", "mnuRpt0", "mnuPendRpt1", "mnuExRpts1", "mnuSORpts1",
                               "mnuSODT2", "mnuSOPrt2", "mnuSOPrd2", "mnuDcRpts1", "mnuDCRptDt2", "mnuDCRptPrt2",
                               "mnuDCRptPrd2", "nmuDCRptSum2", "mnuSalRpts1", "mnuSalRptSum2", "mnuSalRptDt2",
                               "mnuSalRptPrt2", "mnuSalRptPrd2"};
        // Rights ids run from 1 in array order. A menu missing from the list gets no row at all,
        // and so no right.
        int id = 1;
        for (const char* menu : menus)
            InsertRow(*s, "UserRights", {{"UserRightsId", id++}, {"NewId", n}, {"UserId", 1}, {"SecCd", kRightsModule},
                                         {"MdlName", kRightsModule}, {"MenuName", menu}, {"Rights", "1"}});
        t.commit();
    }

    // Year files
    for (int yearId : {demo.firstYearId, demo.secondYearId})
        create(folder, yearFile(yearId), "year", password);
}
