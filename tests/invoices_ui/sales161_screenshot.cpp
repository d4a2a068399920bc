// Pictures of the 161 invoice window for a look at its layout: empty, with an invoice being
// entered and a stored invoice shown. Not a test; run it with the folder for the pictures as its
// argument (offscreen or under a display).

#include "Company.h"
#include "DocumentWindow.h"
#include "Globals.h"
#include "Installer.h"
#include "Prompt.h"
#include "SubMainSal.h"
#include "db/InsertRow.h"
#include "frmSales161.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QApplication>
#include <QComboBox>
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
    w->setFocus();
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
    db::InsertRow(*gcnMaster, "ActGrpMst", {{"ActGrpId", 31}, {"ActGrpName", "Customers"}, {"ActGrpType", "CUST"},
                                           {"NewId", 1}, {"OldId", 1}, {"ActGrpCode", "31"}});
    db::InsertRow(*gcnMaster, "ActMst", {{"ActId", 41}, {"ActName", "Western Depot"}, {"NewId", 1}, {"ActGrpId", 31},
                                        {"OldId", 1}, {"ActType", "CUST"}, {"ActUsrCode1", "C001"}});
    ui::SetDropListsOnFocus(false);

    bool ok = true;
    {
        frmSales161 w;
        w.show();
        w.activateWindow();
        settle();
        ok = save(w, out + QStringLiteral("/invoice161-empty.png")) && ok;

        key(w.TxtDocPrefix, QStringLiteral("EX"));
        prompts.answer(prompt::Answer::Yes);
        key(QApplication::focusWidget(), QString());
        key(w.TxtDueDays, QStringLiteral("30"));
        key(w.TxtParty, QStringLiteral("P001"));
        key(w.TxtCnge, QStringLiteral("C001"));
        key(w.TxtCustCode, QStringLiteral("C001"));
        key(w.TxtOrderNo, QStringLiteral("PO-77"));
        key(w.TxtJW, QStringLiteral("Machining"));
        key(w.TxtColor, QStringLiteral("Grey"));
        prompts.answer(prompt::Answer::Yes);
        key(w.cmbRmvNature, QStringLiteral("For Sale"));
        prompts.answer(prompt::Answer::Yes);
        key(w.cmbCngeeCat, QStringLiteral("Dealer"));
        key(w.TxtLRNo, QStringLiteral("LR-9"));
        key(w.TxtTnpt, QStringLiteral("Speed Roadways"));
        key(w.txtVehNo, QStringLiteral("MH-12-AB-1234"));
        key(w.TxtFrieghtValue, QStringLiteral("150"));
        cell(w.Fg, 1, frmSales161::ColCode, QStringLiteral("BR-6204"));
        cell(w.Fg, 1, frmSales161::ColDescription, QStringLiteral("Sealed both sides"));
        cell(w.Fg, 1, frmSales161::ColQty, QStringLiteral("10"));
        cell(w.Fg, 2, frmSales161::ColCode, QStringLiteral("SH-25"));
        cell(w.Fg, 2, frmSales161::ColQty, QStringLiteral("3"));
        w.txtRmk->setPlainText(QStringLiteral("Dispatched by road"));
        settle();
        ok = save(w, out + QStringLiteral("/invoice161-entry.png")) && ok;
        w.cmdSave->click();
        settle();
        ok = save(w, out + QStringLiteral("/invoice161-shown.png")) && ok;
        DocumentServices().checkEditDelPassword = [](QWidget*) { return true; };
        w.cmdEdit->click();
        settle();
        ok = save(w, out + QStringLiteral("/invoice161-edit.png")) && ok;
    }
    for (const auto& s : prompts.shown())
        std::printf("box: %s | %s\n", qPrintable(s.title), qPrintable(s.text));
    return ok ? 0 : 1;
}
