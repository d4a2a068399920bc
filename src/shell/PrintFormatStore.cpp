/*
 * Reads the printable documents and their offered formats from the data-set database, and stores a
 * company's choice of graphics and text format in PrnFrmt of the document-settings database. Each
 * PrnFrmt row is keyed by company (NewId), document id and row kind (OldId), and ensureRow creates
 * it on demand. SavePrintFormats resolves the document and both typed names before opening its
 * transaction, so a refusal writes nothing. It then updates or deletes rows inside one
 * transaction. A db::DbError raised anywhere in it becomes a Failed result instead of propagating.
 */
#include "PrintFormatStore.h"

#include "LibFun01.h"

namespace shell {

namespace {

// The indexes follow the column order of kFormatColumns; the id stays 64-bit while DocId is
// narrowed to int.
PrintFormat formatFrom(const std::vector<db::Value>& r)
{
    return {r[0].toInt(), int(r[1].toInt()), r[2].toQString(), r[3].toQString(),
            r[4].toQString(), r[5].toQString(), r[6].toQString()};
}

// Shared by both FrmtList queries so that formatFrom's indexes fit either result.
constexpr const char* kFormatColumns = "FrmtListId, DocId, WinText, FrmtUsrName, FrmtName, FrmtDesc, DocName";

// The field is stored as an int so the caller can tell which box the refusal concerns; the title
// defaults to empty.
StoreResult refused(const QString& text, const QString& title = {}, PrintFormatField field = PrintFormatField::None)
{
    StoreResult r;
    r.outcome = StoreResult::Outcome::Refused;
    r.refusal = Refusal{text, title, int(field), false};
    return r;
}

// The row of one kind for the document, added with a new id when there is none; returns its id.
long long ensureRow(db::Connection& docSet, int companyId, int docId, int rowKind)
{
    // When duplicates exist, the first row returned is used. Otherwise a new row with only its
    // keys is inserted, taking its id from GetNextId over the current maximum PrnFrmtId.
    const auto rs = docSet.query("SELECT PrnFrmtId FROM PrnFrmt WHERE NewId = ? AND DocId = ? AND OldId = ?",
                                 {companyId, docId, rowKind});
    if (!rs.empty())
        return rs.at(0, 0).toInt();
    const long long id = GetNextId(docSet, "SELECT max(PrnFrmtId) FROM PrnFrmt");
    docSet.execute("INSERT INTO PrnFrmt (PrnFrmtId, NewId, OldId, DocId) VALUES (?, ?, ?, ?)",
                   {id, companyId, rowKind, docId});
    return id;
}

} // namespace

std::vector<PrintableDocument> LoadPrintableDocuments(db::Connection& dataSet)
{
    std::vector<PrintableDocument> docs;
    // No ORDER BY is given, so FindPrintableDocument returns the first match in whatever order the
    // database yields.
    for (const auto& r : dataSet.query("SELECT FormListId, DocId, FormUsrName, ERPDocType FROM FormList"))
        docs.push_back({r[0].toInt(), int(r[1].toInt()), r[2].toQString(), r[3].toQString()});
    return docs;
}

std::optional<PrintableDocument> FindPrintableDocument(db::Connection& dataSet, const QString& name)
{
    // Both sides are trimmed and uppercased, so " sales invoice" matches "SALES INVOICE ". The
    // full list is reloaded on each call.
    const QString wanted = name.trimmed().toUpper();
    for (const auto& d : LoadPrintableDocuments(dataSet))
        if (d.name.trimmed().toUpper() == wanted)
            return d;
    return std::nullopt;
}

std::vector<PrintFormat> LoadPrintFormats(db::Connection& dataSet, int docId, const QString& kind)
{
    std::vector<PrintFormat> formats;
    for (const auto& r : dataSet.query(std::string("SELECT ") + kFormatColumns +
                                           " FROM FrmtList WHERE DocId = ? AND WinText = ? ORDER BY FrmtListId",
                                       {docId, kind}))
        formats.push_back(formatFrom(r));
    return formats;
}

std::optional<PrintFormat> FindPrintFormat(const std::vector<PrintFormat>& formats, const QString& name)
{
    const QString wanted = name.trimmed().toUpper();
    for (const auto& f : formats)
        if (f.name.trimmed().toUpper() == wanted)
            return f;
    return std::nullopt;
}

std::optional<PrintFormat> ChosenPrintFormat(db::Connection& docSet, db::Connection& dataSet, int companyId,
                                             int docId, int rowKind)
{
    const auto row = docSet.query("SELECT FrmtListId FROM PrnFrmt WHERE NewId = ? AND OldId = ? AND DocId = ?",
                                  {companyId, rowKind, docId});
    // A missing row, or a row whose FrmtListId is NULL, gives nothing. A FrmtListId that is no
    // longer in FrmtList also gives nothing.
    if (row.empty() || row.at(0, 0).isNull())
        return std::nullopt;
    const auto rs = dataSet.query(std::string("SELECT ") + kFormatColumns + " FROM FrmtList WHERE FrmtListId = ?",
                                  {row.at(0, 0)});
    if (rs.empty())
        return std::nullopt;
    return formatFrom(rs.row(0));
}

StoreResult SavePrintFormats(db::Connection& docSet, db::Connection& dataSet, int companyId,
                             const QString& documentName, const PrintFormatChoice& choice)
{
    StoreResult result;
    try {
        // A blank document name is refused without querying.
        const auto doc = documentName.trimmed().isEmpty() ? std::nullopt
                                                          : FindPrintableDocument(dataSet, documentName);
        if (!doc)
            return refused(QStringLiteral("Select one item form list "));

        // A typed name is matched among this document's own formats of its kind only, so that a
        // document can never be given a template meant for another one.
        std::optional<PrintFormat> graphics;
        // An empty graphics box skips both the look-up and the later update, so the stored
        // graphics row is left as it is.
        if (!choice.graphicsName.trimmed().isEmpty()) {
            graphics = FindPrintFormat(LoadPrintFormats(dataSet, doc->docId, QStringLiteral("W")), choice.graphicsName);
            if (!graphics)
                return refused(QStringLiteral("There is no graphics print format \"%1\" for this document. "
                                              "Please select one from the list.")
                                   .arg(choice.graphicsName.trimmed()),
                               QStringLiteral("Validation Message"), PrintFormatField::Graphics);
        }
        std::optional<PrintFormat> text;
        // An empty text box leaves `text` unset, and further down that deletes the text row.
        if (!choice.textName.trimmed().isEmpty()) {
            text = FindPrintFormat(LoadPrintFormats(dataSet, doc->docId, QStringLiteral("T")), choice.textName);
            if (!text)
                return refused(QStringLiteral("There is no text print format \"%1\" for this document. "
                                              "Please select one from the list.")
                                   .arg(choice.textName.trimmed()),
                               QStringLiteral("Validation Message"), PrintFormatField::Text);
        }

        // Both rows are written under one transaction that is committed only after every statement
        // has run.
        db::Transaction t(docSet);
        if (graphics) {
            const long long id = ensureRow(docSet, companyId, doc->docId, kGraphicsFormatRow);
            // The graphics update also rewrites DocId, ERPDocType and the heading; the text update
            // below writes only the file name and the two list ids.
            docSet.execute("UPDATE PrnFrmt SET DocId = ?, ERPDocType = ?, FrmtName = ?, FrmtListId = ?, "
                           "FormListId = ?, RptHdng = ? WHERE PrnFrmtId = ?",
                           {doc->docId, doc->erpDocType, graphics->fileName, graphics->id, doc->id,
                            graphics->heading, id});
        }
        if (text) {
            const long long id = ensureRow(docSet, companyId, doc->docId, kTextFormatRow);
            docSet.execute("UPDATE PrnFrmt SET FrmtName = ?, FrmtListId = ?, FormListId = ? WHERE PrnFrmtId = ?",
                           {text->fileName, text->id, doc->id, id});
        } else {
            // Clearing the text box removes the document's text choice; when no such row exists,
            // the DELETE changes nothing.
            docSet.execute("DELETE FROM PrnFrmt WHERE NewId = ? AND DocId = ? AND OldId = ?",
                           {companyId, doc->docId, kTextFormatRow});
        }
        t.commit();
    } catch (const db::DbError& e) {
        result.outcome = StoreResult::Outcome::Failed;
        result.error = QString::fromStdString(e.what());
    }
    return result;
}

} // namespace shell
