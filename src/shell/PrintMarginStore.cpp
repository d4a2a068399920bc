/*
 * Keeps the text-mode top and bottom margins for each document id in Frmt1. ValidatePrintMargin
 * checks the name, then the top, then the bottom, and returns the first refusal it finds.
 * SavePrintMargin validates first, then inside one transaction takes the lowest-FrmtId row of the
 * document (inserting one if none exists) and updates it. LoadPrintMargin reads that same
 * lowest-id row, so loading and saving agree even when a document has several rows.
 */
#include "PrintMarginStore.h"

#include "LibFun01.h"

namespace shell {

// Entries that share a document id, such as the two with 87, load and save the same Frmt1 row.
const std::array<MarginDocument, 30> kMarginDocuments = {{
    {"Velmor - Sales Invoice - Cash(Retail)", 135},
    {"Velmor - Sales Invoice - Credit(Retail)", 141},
    {"Velmor - Sales Return (Retail)", 142},
    {"Cash Deposit", 62},
    {"Cash Withdrawal", 63},
    {"Rceipt Voucher", 67},
    {"Payment Voucher", 68},
    {"JV", 69},
    {"Debit Note", 70},
    {"Credit Note", 71},
    {"Sales Invoice (Appliances)", 87},
    {"JV - Mfg Buy Down", 138},
    {"JV - Dealer Buy Down", 139},
    {"Sales Invoice (Manufacturing)", 146},
    {"Sales Invoice (Cash/Card/Credit)", 148},
    {"Sales Invoice - Standard", 7},
    {"Goods Received Note Standard (6x6 Text)", 9},
    {"Delivery Challan Standard ", 10},
    {"Sales Return (6x6 Text)", 11},
    {"Sales Invoice Excise(Halvern/KALTRA) ", 165},
    {"Sales Invoice Excise(Tolvek) 2", 161},
    {"Quotation 6X6 Text mode", 77},
    {"Delivery Challan Prd Disc ", 171},
    {"Sales Invoice excise(Dealers)", 2},
    {"Sales Invoice Pharma", 93},
    {"Delivery challan Pharma", 95},
    {"Sales Invoice (PrdNos)", 87},
    {"Restaurant Bill (KOT)", 104},
    {"GDN For process", 130},
    {"KOT Entry", 256},
}};

namespace {

const QString kMarginTitle = QStringLiteral("validation Message");

// An empty box is 0; anything but digits, or a number the column cannot hold, is refused.
std::optional<Refusal> checkMargin(const QString& text, const char* label, MarginField field)
{
    // Only ASCII 0–9 count as digits, so "+5", "-1" and digits of other scripts fail. An empty box
    // is read as 0 and accepted. Because the value is parsed as unsigned 64-bit, "40000" is parsed
    // and then refused as above 32767, while a string too long for 64 bits fails through `ok`.
    const QString t = text.trimmed();
    bool digits = true;
    for (QChar c : t)
        digits = digits && c.isDigit() && c.unicode() < 128;
    bool ok = true;
    const qulonglong value = t.isEmpty() ? 0 : t.toULongLong(&ok);
    if (digits && ok && value <= qulonglong(kMarginMax))
        return std::nullopt;
    return Refusal{QStringLiteral("%1 must be a whole number of lines from 0 to %2.").arg(QLatin1String(label)).arg(kMarginMax),
                   kMarginTitle, int(field), false};
}

int marginValue(const QString& text)
{
    // Called only on boxes that passed checkMargin, so toInt never sees a value above kMarginMax.
    return text.trimmed().isEmpty() ? 0 : text.trimmed().toInt();
}

} // namespace

std::optional<PrintMargin> LoadPrintMargin(db::Connection& fmt, int docId)
{
    // The lowest FrmtId row of the document is used, and the margins are returned as stored text.
    const auto rs = fmt.query("SELECT FrmtName, TopMargin, BotMargin FROM Frmt1 WHERE DocId = ? ORDER BY FrmtId",
                              {docId});
    if (rs.empty())
        return std::nullopt;
    return PrintMargin{rs.at(0, 0).toQString(), rs.at(0, 1).toQString(), rs.at(0, 2).toQString()};
}

std::optional<Refusal> ValidatePrintMargin(const PrintMargin& m)
{
    if (m.formatName.trimmed().isEmpty())
        return Refusal{QStringLiteral("Enter format name."), kMarginTitle, int(MarginField::Name), false};
    if (auto r = TooLong(m.formatName, kMarginFormatNameMax, QStringLiteral("Format Name"), int(MarginField::Name),
                         kMarginTitle))
        return r;
    if (auto r = checkMargin(m.top, "Top Margin", MarginField::Top))
        return r;
    if (auto r = checkMargin(m.bottom, "Bottom Margin", MarginField::Bottom))
        return r;
    return std::nullopt;
}

StoreResult SavePrintMargin(db::Connection& fmt, int docId, const PrintMargin& m)
{
    StoreResult result;
    if (auto r = ValidatePrintMargin(m)) {
        result.outcome = StoreResult::Outcome::Refused;
        result.refusal = r;
        return result;
    }
    try {
        db::Transaction t(fmt);
        // Takes the lowest-id row, the same one LoadPrintMargin reads.
        const auto rs = fmt.query("SELECT FrmtId FROM Frmt1 WHERE DocId = ? ORDER BY FrmtId", {docId});
        long long id;
        if (rs.empty()) {
            id = GetNextId(fmt, "SELECT max(FrmtId) FROM Frmt1");
            // A bare row is inserted so that one UPDATE fills in both new and existing rows.
            fmt.execute("INSERT INTO Frmt1 (FrmtId, DocId) VALUES (?, ?)", {id, docId});
        } else {
            id = rs.at(0, 0).toInt();
        }
        fmt.execute("UPDATE Frmt1 SET DocId = ?, FrmtName = ?, TopMargin = ?, BotMargin = ? WHERE FrmtId = ?",
                    {docId, m.formatName, marginValue(m.top), marginValue(m.bottom), id});
        t.commit();
        // The id is set only after the commit; on failure it keeps its default.
        result.id = id;
    } catch (const db::DbError& e) {
        result.outcome = StoreResult::Outcome::Failed;
        result.error = QString::fromStdString(e.what());
    }
    return result;
}

} // namespace shell
