#pragma once

// The choice, per company and printable document kind, of the graphics report template and the text
// print format (PrnFrmt in the document-settings database), from the offers of the data-set database
// (FormList, FrmtList).

#include "AdminRefusal.h"
#include "db/Connection.h"

#include <QString>

#include <optional>
#include <vector>

namespace shell {

struct PrintableDocument {      // a FormList row
    long long id = 0;
    int docId = 0;
    QString name;
    QString erpDocType;
};

struct PrintFormat {            // a FrmtList row
    long long id = 0;
    int docId = 0;
    QString kind;               // "W" graphics, "T" text
    QString name;               // FrmtUsrName
    QString fileName;           // FrmtName
    QString description;
    QString heading;            // DocName
};

// PrnFrmt.OldId holds the kind of the row.
inline constexpr int kGraphicsFormatRow = 1;
inline constexpr int kTextFormatRow = 2;

std::vector<PrintableDocument> LoadPrintableDocuments(db::Connection& dataSet);
// The document whose name equals the text, both trimmed and in capitals.
std::optional<PrintableDocument> FindPrintableDocument(db::Connection& dataSet, const QString& name);

// The formats of one kind ("W" or "T") offered for a document id.
std::vector<PrintFormat> LoadPrintFormats(db::Connection& dataSet, int docId, const QString& kind);
// The first of the formats whose name equals the text, trimmed and without regard to case.
std::optional<PrintFormat> FindPrintFormat(const std::vector<PrintFormat>& formats, const QString& name);

// The format that the company's row of the kind names for the document; nothing without a row.
std::optional<PrintFormat> ChosenPrintFormat(db::Connection& docSet, db::Connection& dataSet, int companyId,
                                             int docId, int rowKind);

enum class PrintFormatField { None, Graphics, Text };

struct PrintFormatChoice {
    QString graphicsName;   // the graphics box as typed; empty leaves the graphics row as it is
    QString textName;       // the text box; empty removes the document's text row
};

// Resolves the typed names against the document's offers and writes both rows in one transaction.
// A name that matches none of the document's formats of its kind is refused.
StoreResult SavePrintFormats(db::Connection& docSet, db::Connection& dataSet, int companyId,
                             const QString& documentName, const PrintFormatChoice& choice);

} // namespace shell
