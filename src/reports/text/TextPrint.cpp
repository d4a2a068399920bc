/*
 * Each public entry ends in printText, which gets the layout function to use. printText checks
 * that a company is open, reads the margins and then the stored invoice, lays the print out and
 * sends the bytes to gTextPrinter. Each failure returns printed false with a notice built by
 * refused, and success returns printed true with no notice. PrintInvoiceText opens and owns its
 * print-format connection, while PrintBillText borrows the caller's connection.
 */
#include "TextPrint.h"

#include "Globals.h"
#include "TextLayouts.h"
#include "TextPrintReader.h"
#include "TextPrinterPort.h"

namespace {

const QString kFailureTitle = QStringLiteral("Informative message");

TextPrintOutcome refused(const QString& text, const QString& title, prompt::Icon icon)
{
    return {false, Notice{text, title, icon}};
}

using LayoutFunction = TextPrintFile (*)(const TextPrintInvoice&, const TextPrintMargins&);

// The checks run in a fixed order, so only the first failure is reported. A missing print format
// is reported before the invoice is read, and a too-wide figure is reported before anything
// reaches the printer.
TextPrintOutcome printText(db::Connection& fmt, long spId, int docId, LayoutFunction layout)
{
    // Both connections are dereferenced when the invoice is read below, so this check must come
    // before that read.
    if (!gcnYear || !gcnMaster)
        return refused(QStringLiteral("No company is open: the invoice was not printed."), kFailureTitle,
                       prompt::Icon::Warning);
    std::optional<TextPrintMargins> margins;
    std::optional<TextPrintInvoice> invoice;
    // Only the reads sit inside the try. The layout works on the read values alone, and sending
    // reports its failure as a returned text rather than a db::DbError.
    try {
        margins = ReadPrintMargins(fmt, docId);
        if (!margins)
            return refused(QStringLiteral("Please define Print format for this document."),
                           QStringLiteral("Validation Mesasge"), prompt::Icon::Information);
        invoice = ReadPrintInvoice(*gcnYear, *gcnMaster, spId, docId);
        if (!invoice)
            return refused(QStringLiteral("Bill is deleted by somebody."), QStringLiteral("Message"),
                           prompt::Icon::Warning);
    } catch (const db::DbError& e) {
        return refused(QString::fromStdString(e.what()), kFailureTitle, prompt::Icon::Warning);
    }

    const TextPrintFile print = layout(*invoice, *margins);
    // A print with a figure that does not fit is never sent, so the stationery gets no partial or
    // misaligned page.
    if (print.overflow)
        return refused(FieldOverflowText(*print.overflow), QStringLiteral("Validation Message"),
                       prompt::Icon::Warning);
    if (const auto failure = SendToTextPrinter(print.bytes, gTextPrinter))
        return refused(*failure, kFailureTitle, prompt::Icon::Warning);
    return {true, std::nullopt};
}

} // namespace

db::ConnectionPtr OpenFmtDb()
{
    return db::Connection::open(gFmtDbPath.toStdString(), gDbPassword.toStdString(), db::Connection::Mode::ReadOnly);
}

TextPrintOutcome PrintInvoiceText(long spId, int docId)
{
    // The print's own connection to the print-format file, closed when the print ends.
    db::ConnectionPtr fmt;
    try {
        // Opened before any other check, so a file that cannot be opened is reported even when no
        // company is open.
        fmt = OpenFmtDb();
    } catch (const db::DbError& e) {
        return refused(QString::fromStdString(e.what()), kFailureTitle, prompt::Icon::Warning);
    }
    // fmt lives until printText returns, so the connection is closed only after the print has been
    // sent or refused.
    return printText(*fmt, spId, docId, LayoutInvoiceText);
}

TextPrintOutcome PrintBillText(db::Connection& fmt, long spId, int docId)
{
    return printText(fmt, spId, docId, LayoutBillText);
}
