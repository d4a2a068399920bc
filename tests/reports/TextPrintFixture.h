#pragma once

// The demo company opened on year 1 with invoices of fixed content written straight into the year
// file, a private temporary folder for the print files and a device file standing in for the
// printer.

#include "Format.h"
#include "Globals.h"
#include "InvoiceFixture.h"
#include "TextLayouts.h"
#include "TextPrint.h"
#include "TextPrintReader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

// The golden copy of a print file: tests/reports/golden/<name>. With BREVANT_UPDATE_GOLDEN set the
// file is written instead of compared.
void ExpectGolden(const QString& name, const QByteArray& bytes);

// The lines of a print file without their line ends.
QList<QByteArray> PrintLines(const QByteArray& bytes);

struct PrintLineRow {
    long prdId;
    double qty;
    double rate;
    QString description = {};   // SPDet.PrdExt5
    double artNo = 2;
    long packId = 1;
    double exRate = 16;
};

// A stored invoice of fixed content: party 31, dated 10 May 2024, its footer worked out from
// the lines (excise at each line's rate, cess 2 %, VAT 4 % with a surcharge of 10 %, net to the
// rupee) unless `centralTax`, which charges C.S.T. 2 % instead of VAT.
struct PrintInvoiceRow {
    int docId = 165;
    long docNo = 42;
    long partyId = 31;
    QString sTaxType = QStringLiteral("5");
    double discVal = 0;
    double packVal = 0;
    bool centralTax = false;
    QString freightType = QStringLiteral("2");
    std::vector<PrintLineRow> lines;
};

class TextPrintTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        ASSERT_TRUE(work_.isValid());
        QDir(work_.path()).mkdir(QStringLiteral("tmp"));
        savedTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", tempFolder().toLocal8Bit());
        gTextPrinter = devicePath();
        QFile device(devicePath());
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        db::InsertRow(*gcnMaster, "NatRmvMst", {{"NatRmvId", 1}, {"NatOfRmv", "Sale to dealer"}});
    }
    void TearDown() override
    {
        if (savedTmp_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp_);
        gTextPrinter.clear();
        InvoiceTest::TearDown();
    }

    QString workPath(const QString& name) const { return QDir(work_.path()).filePath(name); }
    // Where the print files of the prints go.
    QString tempFolder() const { return workPath(QStringLiteral("tmp")); }
    QString devicePath() const { return workPath(QStringLiteral("printer.dev")); }
    QByteArray printed() const
    {
        QFile f(devicePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Print files left behind in the temporary folder.
    QStringList leftPrintFiles() const { return QDir(tempFolder()).entryList(QDir::Files); }

    void setMargins(int docId, int top, int bottom)
    {
        gcnFmt->execute("UPDATE Frmt1 SET TopMargin = ?, BotMargin = ? WHERE DocId = ?", {top, bottom, docId});
    }

    // An executable script in the work folder.
    QString script(const QString& name, const QString& body)
    {
        const QString path = workPath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    using LineRow = PrintLineRow;
    using InvoiceRow = PrintInvoiceRow;

    static double money(double v) { return RoundHalfAway(v, 2); }

    long addInvoice(const InvoiceRow& row)
    {
        const long spId = static_cast<long>(count("SELECT coalesce(max(SPId), 0) + 1 FROM SP"));
        double gross = 0, excise = 0;
        for (const auto& l : row.lines) {
            const double value = money(l.qty * l.rate);
            gross += value;
            excise += money(value * l.exRate / 100);
        }
        gross = money(gross);
        excise = money(excise);
        const double cess = money(excise * 2 / 100);
        const double subTot2 = money(gross - row.discVal + row.packVal + excise + cess);
        const double vat = row.centralTax ? 0.0 : money(subTot2 * 4 / 100);
        const double cst = row.centralTax ? money(subTot2 * 2 / 100) : 0.0;
        const double sur = money(vat * 10 / 100);
        const double n = money(subTot2 + vat + cst + sur);
        const double rounded = n < std::floor(n) + 0.5 ? std::floor(n) : std::floor(n) + 1;
        db::InsertRow(*gcnYear, "SP",
                      {{"SPId", spId}, {"NewId", 1}, {"OldId", 1}, {"DocId", row.docId}, {"DocPref", "EX/"},
                       {"DocNo", row.docNo}, {"DocDate", "2024-05-10"}, {"SttsId", "1"}, {"Act1Id", row.partyId},
                       {"DueDays", "30"}, {"Destination", "Pune"}, {"PONo", "PO-77"}, {"PODate", "2024-05-02"},
                       {"DCNo", "DC-4"}, {"DCDate", "2024-05-08"}, {"LRNo", "LR-9"}, {"LRDate", "2024-05-10"},
                       {"VehNo", "MH-12-AB-1234"}, {"TPTName", "Speed Roadways"},
                       {"DispThrough", "Speed Roadways Pvt. Ltd."}, {"FreightType", row.freightType},
                       {"NatRmvId", 1}, {"IssDate", "2024-05-10"}, {"IssTime", "10:15"}, {"RemvDate", "2024-05-11"},
                       {"RemvTime", "11:30"}, {"STaxType", row.sTaxType}, {"DiscRate", 0.0}, {"DiscVal", row.discVal},
                       {"PackChrgVal", row.packVal}, {"ExcVal", excise}, {"ETRate", 2.0}, {"ETVal", cess},
                       {"STaxRate", row.centralTax ? 0.0 : 4.0}, {"STaxVal", vat},
                       {"AddOthRate", row.centralTax ? 2.0 : 0.0}, {"AddOthVal", cst},
                       {"SurRate", row.centralTax ? 0.0 : 10.0},
                       {"SurVal", sur}, {"TOTRate", 0.0}, {"TOTVal", 0.0}, {"RoundUp", money(rounded - n)}});
        long sr = 1;
        for (const auto& l : row.lines) {
            const long id = static_cast<long>(count("SELECT coalesce(max(SPDetId), 0) + 1 FROM SPDet"));
            db::InsertRow(*gcnYear, "SPDet",
                          {{"SPDetId", id}, {"SPId", spId}, {"SrNo", sr++}, {"PrdId", l.prdId}, {"Qty", l.qty},
                           {"Rate", l.rate}, {"UnitId", 1}, {"Disc1Val", 0.0}, {"ExRate", l.exRate},
                           {"ArtNo", l.artNo}, {"PackId", l.packId}, {"PrdExt5", l.description}});
        }
        return spId;
    }

    // The print file the invoice lays out to.
    TextPrintFile layout(long spId, int docId)
    {
        const auto inv = ReadPrintInvoice(*gcnYear, *gcnMaster, spId, docId);
        const auto margins = ReadPrintMargins(*gcnFmt, docId);
        EXPECT_TRUE(inv && margins);
        if (!inv || !margins)
            return {};
        return docId == 165 ? LayoutInvoiceText(*inv, *margins) : LayoutBillText(*inv, *margins);
    }

    TextPrintOutcome print(long spId, int docId)
    {
        return docId == 165 ? PrintInvoiceText(spId) : PrintBillText(*gcnFmt, spId);
    }

private:
    QTemporaryDir work_;
    QByteArray savedTmp_;
};
