#pragma once

// The base document behind an offer, as a document made from links reads it to copy references into
// its header. The offers listed for a selection are rows of the open year file, but an offer carried
// over from an earlier year names a TrnId of that year's file: the open year's row with the same id
// is another document. So the base row is read in the year file the offer belongs to.

#include "DocNotice.h"
#include "db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

// The offer (LnkNew1) of a base document, as the header copies need it.
struct BaseOffer {
    int newId = 0;
    int oldId = 0;
    QString docType;
    long trnId = 0;
    int docId = 0;
    QString number;   // prefix and number run together
    QDate date;
};

// The offer row; nothing when it is gone. Database failures are thrown.
std::optional<BaseOffer> ReadBaseOffer(db::Connection& year, long lnkNew1Id);

// The files a base row may be read in: the open year file and the system database that names the
// other years' files (OldMst).
struct BaseFiles {
    db::Connection& openYear;
    int openOldId = 0;
    db::Connection& sys;
};

// The file of the company's year `oldId`: the open year file for the open year (or a year of 0),
// else the file OldMst names for it, opened once for the run (the pointer stays valid until the
// kept year-file connections are closed). Nothing when the year names no file or the file cannot
// be read; `notice` then says so. A failure on the system database is thrown.
db::Connection* BaseYearConnection(const BaseFiles& files, int newId, int oldId, std::optional<Notice>& notice);

// The first row of `sql` (one bound value: the offer's TrnId) in the base's own year file; nothing
// when the row is gone. A failure on the open year file is thrown; a year that names no file, or a
// file that cannot be read, is told in `notice` and gives nothing.
std::optional<std::vector<db::Value>> ReadBaseRow(const BaseFiles& files, const BaseOffer& offer,
                                                  std::string_view sql, std::optional<Notice>& notice);
