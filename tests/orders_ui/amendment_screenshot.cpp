// Pictures of the order amendment window for a look at its layout: empty, with an amendment being
// entered over a picked order, and a stored amendment shown. Not a test; run it under a display
// (xvfb-run) or offscreen with the folder for the pictures as its argument.

#include "DocumentWindow.h"
#include "frmSOAmend.h"
#include "Globals.h"
#include "OrderStore.h"
#include "Pictures.h"
#include "Prompt.h"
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

using pictures::cell;
using pictures::key;
using pictures::save;
using pictures::settle;

// The demo company and its data live in a temporary folder, and prompts are answered by script.
// Three pictures are written to the folder given as argument: empty, during entry, and of the
// stored amendment.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = pictures::OutputFolder(argc, argv);
    prompt::ScriptedPrompt prompts;
    QTemporaryDir dir;
    // Without the demo company there is nothing to picture, so the run ends with 1.
    if (!pictures::OpenDemoCompany(dir))
        return 1;
    // Two extra fields for DocId 1 and DocType '2'. The entry picture fills them in rows 1 and 2
    // of fgExtra.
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
    // Two lines, 10 at 95 and 4 at 210, each with excise 16 and LST 4. RecalcLine prices each line
    // before it is added.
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
    // The saved order's id becomes the answer of the order search, so clicking CmdSO picks it
    // without a dialog.
    const long spOrdId = OrderStore().SaveDocument(so, false, false).saved.spOrdId;
    AmendmentServices().searchOrder = [spOrdId](QWidget*) { return spOrdId; };

    frmSOAmend w;
    w.show();
    w.activateWindow();
    settle();
    save(w, out + QStringLiteral("/amendment-empty.png"));

    w.TxtDocPrefix->setFocus();
    key(w.TxtDocPrefix, QStringLiteral("AM"));
    // The Yes is queued before the key that leads to the new-number question.
    prompts.answer(prompt::Answer::Yes);
    key(QApplication::focusWidget(), QString());
    w.CmdSO->click();
    settle();
    // Row 1's quantity becomes 12 and row 3 gets a new product, BR-6305.
    cell(w.fg, 1, frmSOAmend::ColQty, QStringLiteral("12"));
    cell(w.fg, 3, frmSOAmend::ColCode, QStringLiteral("BR-6305"));
    cell(w.fgExtra, 1, frmSOAmend::ExtraColValue, QStringLiteral("DRG-1021"));
    cell(w.fgExtra, 2, frmSOAmend::ExtraColValue, QStringLiteral("12.5"));
    w.txtRemarks->setPlainText(QStringLiteral("Quantity raised by phone"));
    settle();
    // Only this entry picture decides the exit code.
    const bool ok = save(w, out + QStringLiteral("/amendment-entry.png"));

    // After the save, typing number 1 brings the stored amendment back for the third picture.
    w.cmdSave->click();
    settle();
    w.TxtDocNo->setFocus();
    key(w.TxtDocNo, QStringLiteral("1"));
    settle();
    save(w, out + QStringLiteral("/amendment-shown.png"));
    // Every box shown during the run is printed, title and text.
    for (const auto& s : prompts.shown())
        std::printf("box: %s | %s\n", qPrintable(s.title), qPrintable(s.text));
    return ok ? 0 : 1;
}
