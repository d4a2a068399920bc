// Pictures of the 161 invoice window for a look at its layout: empty, with an invoice being
// entered and a stored invoice shown. Not a test; run it with the folder for the pictures as its
// argument (offscreen or under a display).

#include "db/InsertRow.h"
#include "DocumentWindow.h"
#include "frmSales161.h"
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

#include <cstdio>

using pictures::cell;
using pictures::key;
using pictures::save;
using pictures::settle;

// Opens the demo company in a temporary folder and adds a customer account so that the consignee
// and customer codes resolve. It then drives a single 161 window through four states and saves a
// picture after each one: empty, with a filled header and two grid lines, after Save, and after
// Edit. Answers to prompts are queued in the scripted prompt ahead of the keys that raise them.
// The exit code is 0 only when the company opened and every picture was saved.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = pictures::OutputFolder(argc, argv);
    prompt::ScriptedPrompt prompts;
    // Holds the company files; a QTemporaryDir removes its folder when it is destroyed at the end
    // of main.
    QTemporaryDir dir;
    if (!pictures::OpenDemoCompany(dir))
        return 1;
    // The demo company's group of consignees and customers takes one more account.
    db::InsertRow(*gcnMaster, "ActMst", {{"ActId", 41}, {"ActName", "Western Depot"}, {"NewId", 1}, {"ActGrpId", 31},
                                        {"OldId", 1}, {"ActType", "CUST"}, {"ActUsrCode1", "C001"}});
    ui::SetDropListsOnFocus(false);

    bool ok = true;
    {
        // The window lives in this block, so it is destroyed before the prompts are listed and
        // before the temporary folder goes.
        frmSales161 w;
        w.show();
        w.activateWindow();
        settle();
        ok = save(w, out + QStringLiteral("/invoice161-empty.png")) && ok;

        key(w.TxtDocPrefix, QStringLiteral("EX"));
        // The Yes is queued before the Enter that follows the prefix, matching the fixture's
        // startNew order: prefix, Enter, Yes, Enter.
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
        // Saving stores the invoice, so the next picture shows it as a stored document.
        w.cmdSave->click();
        settle();
        ok = save(w, out + QStringLiteral("/invoice161-shown.png")) && ok;
        // Edit asks for the edit password, and this answers yes without a dialog.
        DocumentServices().checkEditDelPassword = [](QWidget*) { return true; };
        w.cmdEdit->click();
        settle();
        ok = save(w, out + QStringLiteral("/invoice161-edit.png")) && ok;
    }
    // Each prompt shown is printed, so its title and text can be checked against the pictures.
    for (const auto& s : prompts.shown())
        std::printf("box: %s | %s\n", qPrintable(s.title), qPrintable(s.text));
    return ok ? 0 : 1;
}
