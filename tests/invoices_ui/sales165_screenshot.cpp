// Pictures of the 165 invoice window for a look at its layout: empty, with an invoice being
// entered, a stored invoice shown, and the leanest layout (no settings row). Not a test; run it
// with the folder for the pictures as its argument (offscreen or under a display).

#include "db/InsertRow.h"
#include "DocumentWindow.h"
#include "FrmBilAdjDoc.h"
#include "frmSales165.h"
#include "Globals.h"
#include "Pictures.h"
#include "Prompt.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

using pictures::cell;
using pictures::key;
using pictures::save;
using pictures::settle;

namespace {

// The party keeps bill-wise accounts: the adjustment dialog comes up before the save. Its picture
// is taken and its proposal saved.
class BillWisePicture : public QObject {
public:
    explicit BillWisePicture(QString path) : path_(std::move(path)) {}
    bool ok = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* d = qobject_cast<FrmBilAdjDoc*>(watched))
                QTimer::singleShot(50, d, [this, d] {
                    ok = save(*d, path_) && ok;
                    d->CmdSaveClose->click();
                });
        return false;
    }

private:
    QString path_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = pictures::OutputFolder(argc, argv);
    prompt::ScriptedPrompt prompts;
    QTemporaryDir dir;
    if (!pictures::OpenDemoCompany(dir))
        return 1;
    // The demo company's group of consignees and customers takes one more account.
    db::InsertRow(*gcnMaster, "ActMst", {{"ActId", 41}, {"ActName", "Western Depot"}, {"NewId", 1}, {"ActGrpId", 31},
                                        {"OldId", 1}, {"ActType", "CUST"}, {"ActUsrCode1", "C001"}});
    // Two receipts of the party still open, for the adjustment dialog to list.
    for (int i : {1, 2})
        db::InsertRow(*gcnYear, "AgA1", {{"AgA1Id", i}, {"DocAmt", i == 1 ? 500.0 : 2000.0}, {"NewId", 1},
                                         {"OldId", 2}, {"LocId", 0}, {"DocId", 67}, {"DocPref", "RC"}, {"DocNo", i},
                                         {"DocDate", gFrDt.addDays(i)}, {"DueDate", gFrDt.addDays(i)},
                                         {"File1Id", 0}, {"GrpId", 4}, {"ActId", 31}, {"ActEffect", "2"},
                                         {"DocRmk", ""}, {"AgA1Ext", "        "}});
    ui::SetDropListsOnFocus(false);

    bool ok = true;
    {
        frmSales165 w;
        w.show();
        w.activateWindow();
        settle();
        ok = save(w, out + QStringLiteral("/invoice-empty.png")) && ok;

        key(w.TxtDocPrefix, QStringLiteral("INV"));
        prompts.answer(prompt::Answer::Yes);
        key(QApplication::focusWidget(), QString());
        key(w.TxtDueDays, QStringLiteral("30"));
        key(w.TxtParty, QStringLiteral("P001"));
        key(w.TxtCnge, QStringLiteral("C001"));
        key(w.TxtCustCode, QStringLiteral("C001"));
        key(w.TxtOrderNo, QStringLiteral("PO-77"));
        key(w.TxtJW, QStringLiteral("Machining"));
        key(w.TxtColor, QStringLiteral("Grey"));
        cell(w.Fg, 1, frmSales165::ColCode, QStringLiteral("BR-6204"));
        cell(w.Fg, 1, frmSales165::ColQty, QStringLiteral("10"));
        cell(w.Fg, 2, frmSales165::ColCode, QStringLiteral("SH-25"));
        cell(w.Fg, 2, frmSales165::ColQty, QStringLiteral("3"));
        w.TxtDiscRate->setFocus();
        key(w.TxtDiscRate, QStringLiteral("10"));
        w.txtRmk->setPlainText(QStringLiteral("Dispatched by road"));
        settle();
        ok = save(w, out + QStringLiteral("/invoice-entry.png")) && ok;
        BillWisePicture dialog(out + QStringLiteral("/invoice-billwise.png"));
        app.installEventFilter(&dialog);
        w.cmdSave->click();
        app.removeEventFilter(&dialog);
        ok = dialog.ok && ok;
        settle();
        ok = save(w, out + QStringLiteral("/invoice-shown.png")) && ok;
        DocumentServices().checkEditDelPassword = [](QWidget*) { return true; };
        w.cmdEdit->click();
        settle();
        ok = save(w, out + QStringLiteral("/invoice-edit.png")) && ok;
    }
    {
        // The leanest layout: no settings row, additional column on by a row of 185 instead.
        gcnDocSet->execute("DELETE FROM DocSet");
        frmSales165 w;
        w.show();
        settle();
        ok = save(w, out + QStringLiteral("/invoice-lean.png")) && ok;
        gcnDocSet->execute("INSERT INTO DocSet (NewId, DocId, Set1) VALUES "
                           "(1, 185, '0000000000100000000011Freight      ')");
    }
    {
        frmSales165 w;
        w.show();
        settle();
        ok = save(w, out + QStringLiteral("/invoice-noexcise-addcol.png")) && ok;
    }
    for (const auto& s : prompts.shown())
        std::printf("box: %s | %s\n", qPrintable(s.title), qPrintable(s.text));
    return ok ? 0 : 1;
}
