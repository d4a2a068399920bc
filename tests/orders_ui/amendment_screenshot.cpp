// Pictures of the order amendment window for a look at its layout: empty, with an amendment being
// entered over a picked order, and a stored amendment shown. Not a test; run it under a display
// (xvfb-run) or offscreen with the folder for the pictures as its argument.

#include "Company.h"
#include "DocumentWindow.h"
#include "Globals.h"
#include "Installer.h"
#include "OrderStore.h"
#include "Prompt.h"
#include "SubMainSal.h"
#include "frmSOAmend.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

bool save(QWidget& w, const QString& path)
{
    const bool ok = w.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

void key(QWidget* w, const QString& text, bool enter = true)
{
    if (!text.isEmpty())
        QTest::keyClicks(w, text);
    if (enter)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Return);
    settle();
}

void cell(ui::LineGrid* g, int row, int col, const QString& text)
{
    g->setFocus();
    g->moveTo(row, col);
    QTest::keyClicks(g, text.left(1));
    if (text.size() > 1)
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    QTemporaryDir dir;
    InstallOptions o;
    o.folder = dir.filePath(QStringLiteral("demo"));
    o.dbPassword = QStringLiteral("picture-pass");
    o.superUser = QStringLiteral("qv");
    o.superUserPassword = QStringLiteral("qv");
    o.textPrinter = QStringLiteral("cat");
    o.demo = true;
    QString error;
    if (!CreateInstallation(o, &error) || !InitApplication(o.folder, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    prompt::ScriptedPrompt prompts;
    gcnSys = OpenDatabase(gSysDbPath);
    gcnSys2 = gcnSys;
    gcnDataSet = OpenDatabase(gDataSetDbPath);
    if (!OpenCompany(1, 2, *gcnSys))
        return 1;
    gUserId = -1;
    gcnMaster->execute("INSERT INTO SpFldMst (SPFldId, SpFldName, SpFldValid, SpFldNewId, SpFldDocId, SpFldDocType) "
                       "VALUES (1, 'Drawing No', '1', 1, 1, '2'), (2, 'Weight (kg)', '3', 1, 1, '2')");
    ui::SetDropListsOnFocus(false);

    SalesOrder so;
    so.docPref = QStringLiteral("SO");
    so.docNo = QStringLiteral("12");
    so.docDate = gFrDt.addDays(5);
    so.partyId = 31;
    so.customerId = 32;
    so.ordType = QStringLiteral("1");
    so.jobWork = QStringLiteral("Turning");
    so.color = QStringLiteral("Blue");
    so.cessRate = 2;
    for (const auto& [prd, qty, rate] : {std::tuple{1, 10.0, 95.0}, std::tuple{3, 4.0, 210.0}}) {
        OrderLine l;
        l.prdId = prd;
        l.qty = qty;
        l.rate = rate;
        l.exRate = 16;
        l.taxType = kTaxLst;
        l.taxRate = 4;
        l.unitId = 1;
        RecalcLine(l);
        so.lines.push_back(l);
    }
    so.terms = {{1, QString(), QStringLiteral("From invoice date")}};
    const long spOrdId = OrderStore().SaveDocument(so, false, false).saved.spOrdId;
    AmendmentServices().searchOrder = [spOrdId](QWidget*) { return spOrdId; };

    frmSOAmend w;
    w.show();
    w.activateWindow();
    settle();
    save(w, out + QStringLiteral("/amendment-empty.png"));

    w.TxtDocPrefix->setFocus();
    key(w.TxtDocPrefix, QStringLiteral("AM"));
    prompts.answer(prompt::Answer::Yes);
    key(QApplication::focusWidget(), QString());
    w.CmdSO->click();
    settle();
    cell(w.fg, 1, frmSOAmend::ColQty, QStringLiteral("12"));
    cell(w.fg, 3, frmSOAmend::ColCode, QStringLiteral("BR-6305"));
    cell(w.fgExtra, 1, frmSOAmend::ExtraColValue, QStringLiteral("DRG-1021"));
    cell(w.fgExtra, 2, frmSOAmend::ExtraColValue, QStringLiteral("12.5"));
    w.txtRemarks->setPlainText(QStringLiteral("Quantity raised by phone"));
    settle();
    const bool ok = save(w, out + QStringLiteral("/amendment-entry.png"));

    w.cmdSave->click();
    settle();
    w.TxtDocNo->setFocus();
    key(w.TxtDocNo, QStringLiteral("1"));
    settle();
    save(w, out + QStringLiteral("/amendment-shown.png"));
    for (const auto& s : prompts.shown())
        std::printf("box: %s | %s\n", qPrintable(s.title), qPrintable(s.text));
    return ok ? 0 : 1;
}
