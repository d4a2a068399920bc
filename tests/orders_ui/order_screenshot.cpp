// Pictures of the sales order window for a look at its layout: empty, with an order being entered,
// and a stored order shown. Not a test; run it under a display (xvfb-run) with the folder for the
// pictures as its argument.

#include "DocumentWindow.h"
#include "frmSO.h"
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

int main(int argc, char** argv)
{
    // QApplication has to exist before any widget, and before the company files are opened by the
    // calls below.
    QApplication app(argc, argv);
    const QString out = pictures::OutputFolder(argc, argv);
    // Message boxes go through this object: each answer() queues the reply for the next question,
    // and shown() at the end lists every box that came up.
    prompt::ScriptedPrompt prompts;
    // The company files live in this temporary folder and go with it when main returns; if they
    // cannot be opened, no picture is taken and the run fails.
    QTemporaryDir dir;
    if (!pictures::OpenDemoCompany(dir))
        return 1;
    // Two special fields for document 1, so the extra-field grid has the rows 1 and 2 that the
    // values below are typed into.
    gcnMaster->execute("INSERT INTO SpFldMst (SPFldId, SpFldName, SpFldValid, SpFldNewId, SpFldDocId, SpFldDocType) "
                       "VALUES (1, 'Drawing No', '1', 1, 1, '2'), (2, 'Weight (kg)', '3', 1, 1, '2')");
    // Focusing a box does not drop its list here, so no open list covers the window in the
    // pictures.
    ui::SetDropListsOnFocus(false);

    frmSO w;
    w.show();
    w.activateWindow();
    // Pending events are handled first so the window is laid out and painted when it is grabbed.
    settle();
    save(w, out + QStringLiteral("/order-empty.png"));

    w.TxtDocPrefix->setFocus();
    key(w.TxtDocPrefix, QStringLiteral("SO"));
    // The Yes is queued before the key that confirms the prefix, so the question that key raises
    // is answered without a hand on the keyboard.
    prompts.answer(prompt::Answer::Yes);
    key(QApplication::focusWidget(), QString());
    w.TxtParty->setFocus();
    key(w.TxtParty, QStringLiteral("P001"));
    key(QApplication::focusWidget(), QString());
    key(QApplication::focusWidget(), QString());
    w.TxtCustomer->setFocus();
    key(w.TxtCustomer, QStringLiteral("P002"));
    w.TxtJW->setFocus();
    key(w.TxtJW, QStringLiteral("Turning"));
    key(w.TxtColor, QStringLiteral("Blue"));
    cell(w.fg, 1, frmSO::ColCode, QStringLiteral("BR-6204"));
    cell(w.fg, 1, frmSO::ColQty, QStringLiteral("3"));
    cell(w.fg, 1, frmSO::ColRate, QStringLiteral("100"));
    cell(w.fg, 1, frmSO::ColDiscRate, QStringLiteral("10"));
    cell(w.fg, 2, frmSO::ColCode, QStringLiteral("SH-25"));
    w.fgTerm->setFocus();
    w.fgTerm->moveTo(1, frmSO::TermColName);
    // The first letter on the grid opens the cell's editor seeded with it; the rest goes to that
    // editor, which now has the focus, and Return stores the name.
    QTest::keyClicks(w.fgTerm, QStringLiteral("P"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ayment within 30 days"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    cell(w.fgTerm, 1, frmSO::TermColValue, QStringLiteral("From invoice date"));
    cell(w.fgExtra, 1, frmSO::ExtraColValue, QStringLiteral("DRG-1021"));
    cell(w.fgExtra, 2, frmSO::ExtraColValue, QStringLiteral("12.5"));
    w.txtRemarks->setPlainText(QStringLiteral("Deliver in two lots"));
    settle();
    // Only this picture's result decides the exit code at the end.
    const bool ok = save(w, out + QStringLiteral("/order-entry.png"));

    w.cmdSave->click();
    settle();
    w.TxtDocNo->setFocus();
    // After the save the window is idle, and number 1, the order just saved, is typed to bring it
    // back shown.
    key(w.TxtDocNo, QStringLiteral("1"));
    settle();
    save(w, out + QStringLiteral("/order-shown.png"));

    // An order made from the lines of an earlier order (definition 1 is the order's own, to challans;
    // any offer of the party serves for the picture).
    const long offer = gcnYear->query("SELECT min(LnkNew1Id) FROM LnkNew1").at(0, 0).toInt();
    // Both services are replaced so the link runs without dialogs: definition 1 is always chosen,
    // and two fixed lines of the offer found above are handed to the grid.
    DocumentServices().pickLinkDefinition = [](QWidget*, const QString&, int) -> long { return 1; };
    DocumentServices().selectPendingLines = [offer](QWidget*, long, long, const QDate&, PendingLineReceiver* r) {
        r->ShowGrid({{1, 3, 100, 1, offer, 1}, {3, 1, 210, 2, offer, 2}});
        return true;
    };
    // Cancel leaves the shown order before a new one with prefix SL is started; the old prefix is
    // cleared so the typing does not add to it.
    w.cmdCancel->click();
    w.TxtDocPrefix->setFocus();
    w.TxtDocPrefix->clear();
    key(w.TxtDocPrefix, QStringLiteral("SL"));
    prompts.answer(prompt::Answer::Yes);
    key(QApplication::focusWidget(), QString());
    w.TxtParty->setFocus();
    key(w.TxtParty, QStringLiteral("P001"));
    w.CmdLink->click();
    settle();
    save(w, out + QStringLiteral("/order-linked.png"));
    // Every box that came up is printed, so a run can be checked for unexpected questions.
    for (const auto& s : prompts.shown())
        std::printf("box: %s | %s\n", qPrintable(s.title), qPrintable(s.text));
    return ok ? 0 : 1;
}
