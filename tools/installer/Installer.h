#pragma once

#include <QDate>
#include <QString>

// Creates program folders: every database file from the schema, keyed with the installation's
// database password, and the installation settings file.

struct InstallOptions {
    QString folder;
    QString dbPassword;
    QString superUser;
    QString superUserPassword;
    QString textPrinter;
    bool demo = false;
    // With the demo: documents of the whole sales cycle in each company's later year, and the
    // second company, whose sales invoice is the fixed-layout one. Without it the demo company's
    // years are empty, which is what most tests start from.
    bool withDocuments = false;
};

// The schema script of one kind of database file: system, dataset, settings, work, master,
// formats, docset, secure, year.
QString SchemaScript(const QString& kind);

// Creates a new database file of one kind; refuses to touch an existing file. Throws db::DbError.
void CreateDatabaseFile(const QString& path, const QString& kind, const QString& password);

// Writes the report templates that come with the program into the folder (made when missing),
// replacing files of the same names.
bool CopyReportTemplates(const QString& reportsFolder, QString* error);

// Refuses an existing installation (an Installation.ini or a system database in the folder).
bool CreateInstallation(const InstallOptions& options, QString* error);

// The rows of the installation's own settings files that every demo company relies on: the
// product's document kinds, print layouts and entry forms, and the support file copied at start-up.
void AddDemoDataSet(const QString& folder, const QString& password);

// A demo company: two consecutive financial years, masters, settings, users. Writes through its own
// connections.
struct DemoCompany {
    // NewMst: the company's name and address; its sales-tax numbers are `tin` followed by "C"
    // (central) and "V" (state); the excise registration is also its ECC number.
    QString name;
    QString shortName;
    QString address1;
    QString address2;
    QString city;
    QString pin;
    QString email;
    QString web;
    QString tin;
    QString exciseNo;
    int companyId = 1;
    int firstYearId = 1;
    int secondYearId = 2;
    QDate firstYearStart;
    QString userName;
    QString userPassword;
    // The invoice its "&Sales Invoice" opens (165 or 161), with the link definitions that lead to it.
    int salesInvoiceDocId = 165;
};
void AddDemoCompany(const QString& folder, const QString& password, const DemoCompany& demo);

// The demo's documents in the company's later year, written as its clerk (user 1) through the
// program's own stores, as the windows hand them over: orders, an amendment, a schedule, challans
// drawn from them and invoices of the company's kind drawn from challans and orders (the 165 of one
// of them settling the party's opening advance bill by bill); in the second company also an order,
// a challan and an invoice typed directly and numbered apart from the first company's, which a
// merge of that year into the first company's carries. The globals are as they were after it.
// Throws db::DbError when a document cannot be written.
void AddDemoDocuments(const QString& folder, const DemoCompany& demo);

// The two companies of the demo: "Demo Engineering Works" with the settings-driven invoice (165), and
// "Demo Castings and Forgings" with the fixed-layout one (161). The first day of the first company's
// first year makes today fall into its second year.
DemoCompany DemoEngineeringWorks(const QDate& today);
DemoCompany DemoCastingsAndForgings(const QDate& today);
