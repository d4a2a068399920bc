#pragma once

// Numbering and browsing of a document series, over whichever header table holds the kind: a
// series is the documents of one document id and prefix, the prefix compared trimmed and in capitals
// so that " dc" and "DC " are one series. Challans, invoices and orders number per company and year;
// amendments and schedules number over their whole table, yet each company sees only its own.

#include "DocNotice.h"
#include "db/Connection.h"

#include <QString>

#include <optional>
#include <vector>

// The largest number a series takes: 18 digits, so that every number, and the next one proposed
// after the largest, is an exact 64-bit integer.
inline constexpr long kMaxDocNo = 999'999'999'999'999'999L;

// The number a document-number box holds: its leading digits, read one by one (never through a
// double, so that every digit counts); 0 when it has none; nothing when the number is beyond
// kMaxDocNo and so does not fit.
std::optional<long> DocNoOf(const QString& text);

// What a number box refuses a number beyond kMaxDocNo with.
Notice DocNoTooLarge();

struct SeriesSpec {
    const char* table;        // header table
    const char* idColumn;     // its key
    const char* prefColumn;   // the prefix
    const char* noColumn;     // the number
    const char* dateColumn;   // the date that says which prefix was used last
    // Condition over the header row, with two bound values (company, year), that makes it a document
    // of the open company and year.
    const char* ownedBy;
    // Whether the numbers run per company and year; otherwise one series spans the whole table.
    bool numberedPerCompanyYear;
};

// Documents of the SP family: challans and invoices.
inline constexpr SeriesSpec SPSeriesSpec{"SP", "SPId", "DocPref", "DocNo", "DocDate", "NewId = ? AND OldId = ?", true};
// Sales orders.
inline constexpr SeriesSpec OrderSeriesSpec{"SPOrd", "SPOrdId", "DocPref", "DocNo", "DocDate",
                                            "NewId = ? AND OldId = ?", true};
// Order amendments: numbered over the table; a company's are those of its orders.
inline constexpr SeriesSpec AmendmentSeriesSpec{
    "SPOA", "SPOAId", "AmdPref", "AmdNo", "AmdDate",
    "EXISTS (SELECT 1 FROM SPOrd o WHERE o.SPOrdId = SPOA.SPOrdId AND o.NewId = ? AND o.OldId = ?)", false};
// Order schedules: numbered over the table with an empty prefix; a company's are those of its orders.
inline constexpr SeriesSpec ScheduleSeriesSpec{
    "SPOrdSch", "SpOrdSchId", "SchPref", "SchNo", "SchDate",
    "EXISTS (SELECT 1 FROM SPOrd o WHERE o.SPOrdId = SPOrdSch.SPOrdId AND o.NewId = ? AND o.OldId = ?)", false};

struct SeriesEntry {
    long id = 0;
    long docNo = 0;
};

// One kind's series in the year file of a company and year. Outside a transaction a failed read is
// shown by the library and reads as nothing; inside one it is thrown, so a save rolls back.
class DocSeries {
public:
    DocSeries(db::Connection& year, const SeriesSpec& spec, int newId, int oldId, int docId);

    // The next number: the series' largest number plus one, 1 for an empty series.
    long proposeDocNo(const QString& prefix);
    // Whether the series already holds the number.
    bool docNoTaken(const QString& prefix, long docNo);
    // The number a new document is stored under: the typed one, or, when somebody took it meanwhile,
    // the next number of the series. Meant for inside the save's transaction, where the answer stays
    // true until the commit.
    long freeDocNo(const QString& prefix, long typedNo);
    // The prefix of the series last used: the prefix of the company's newest document of the kind by
    // date (then by id); empty when there is none.
    QString latestDocPref();
    // The company's document with the prefix and number; 0 when none. Database failures are thrown.
    long findByNo(const QString& prefix, long docNo);
    // The company's documents of the series in browse order (by id); an empty prefix gives every
    // document of the kind. Database failures are thrown.
    std::vector<SeriesEntry> entries(const QString& prefix);

private:
    std::string where(bool owned, bool withPrefix) const;
    db::Params params(bool owned, const QString* prefix) const;

    db::Connection& cn_;
    SeriesSpec spec_;
    int newId_;
    int oldId_;
    int docId_;
};

// The SP family's series, as the challan and the invoices use it.
long ProposeDocNo(db::Connection& year, int newId, int oldId, int docId, const QString& prefix);
long FreeDocNo(db::Connection& year, int newId, int oldId, int docId, const QString& prefix, long typedNo);
QString LatestDocPref(db::Connection& year, int newId, int oldId, int docId);
std::vector<SeriesEntry> SPSeries(db::Connection& year, int newId, int oldId, int docId, const QString& prefix);
