// Pictures of the delivery schedule window for a look at its layout: empty, with a schedule being
// entered (the date picker open over a period cell), and a stored schedule shown. Not a test; run it
// with the folder for the pictures as its argument (offscreen is enough).

#include "frmSOSch.h"
#include "Globals.h"
#include "Pictures.h"
#include "Prompt.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using pictures::save;
using pictures::settle;

namespace {

// Offscreen, a dropped list's closed popup keeps the activation: the window takes it back.
void activate(QWidget* g)
{
    // The result of the wait is ignored, so a window that never becomes active does not stop the
    // pictures.
    g->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(g->window());
}

void typeCell(ui::LineGrid* g, int row, int col, const QString& text)
{
    // A list closed by the previous call may still hold the activation, so the window takes it
    // back before the keys are sent.
    activate(g);
    g->setFocus();
    g->moveTo(row, col);
    // The first character on the grid opens the cell's editor seeded with it; the rest goes to the
    // editor that now has the focus. A one-letter text skips the second step.
    QTest::keyClicks(g, text.left(1));
    if (text.size() > 1)
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
}

// With enter false the picker stays open over its cell, which is how the entry picture shows it.
void pickDate(ui::LineGrid* g, int row, int col, const QDate& d, bool enter = true)
{
    activate(g);
    g->setFocus();
    g->moveTo(row, col);
    // Any key opens the picker; the "x" itself is not part of the date, which follows as ddMMyyyy.
    QTest::keyClicks(g, QStringLiteral("x"));
    QTest::keyClicks(QApplication::focusWidget(), d.toString(QStringLiteral("ddMMyyyy")));
    if (enter)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = pictures::OutputFolder(argc, argv);
    prompt::ScriptedPrompt prompts;
    QTemporaryDir dir;
    if (!pictures::OpenDemoCompany(dir))
        return 1;
    // Two days after gFrDt keeps the order's date inside the year.
    const QDate orderDate = gFrDt.addDays(2);
    gcnYear->execute("INSERT INTO SPOrd (SPOrdId, NewId, OldId, DocId, DocPref, DocNo, DocDate, GrpId, ActId, CNTId, "
                     "OrdIsOpen, SttsId) VALUES (1, 1, ?, 1, 'SO', 12, ?, 4, 31, 32, '1', '1')",
                     {gOldId, orderDate});
    gcnYear->execute("INSERT INTO SPOrdDet (SPOrdDetId, SPOrdId, SrNo, PrdId, Qty, Rate) VALUES "
                     "(1, 1, 1, 1, -1, 95), (2, 1, 2, 3, -1, 210), (3, 1, 3, 6, -1, 640)");
    // Order 1, inserted above, is always picked, so CmdSO loads its three lines without a dialog.
    ScheduleServices().pickOrder = [](QWidget*) -> long { return 1; };
    ui::SetDropListsOnFocus(false);

    frmSOSch w;
    w.show();
    w.activateWindow();
    settle();
    save(w, out + QStringLiteral("/schedule-empty.png"));

    w.cmdNew->click();
    w.CmdSO->click();
    // With the range ending 120 days on, both periods of the next month lie inside it.
    w.DTPToDt->setDate(gFrDt.addDays(120));
    w.txtRemarks->setPlainText(QStringLiteral("Deliver in lots of five; call before dispatch."));
    settle();
    typeCell(w.Fg, 1, frmSOSch::ColSchType, QStringLiteral("Monthly"));
    w.Fg->setFocus();
    QTest::keyClick(w.Fg, Qt::Key_F3);
    const QDate month = gFrDt.addMonths(1);
    typeCell(w.fgSch, 1, frmSOSch::PrdColMonth, MonthName(month.month()));
    pickDate(w.fgSch, 1, frmSOSch::PrdColFrom, month);
    pickDate(w.fgSch, 1, frmSOSch::PrdColTo, month.addDays(9));
    typeCell(w.fgSch, 1, frmSOSch::PrdColQty, QStringLiteral("25"));
    // Down stores the first period and moves to the entry row below it.
    QTest::keyClick(w.fgSch, Qt::Key_Down);
    typeCell(w.fgSch, 2, frmSOSch::PrdColMonth, MonthName(month.month()));
    // The second period's from date is left in the open picker so the picture catches it; Return
    // at the next step finishes it.
    pickDate(w.fgSch, 2, frmSOSch::PrdColFrom, month.addDays(14), false);
    save(w, out + QStringLiteral("/schedule-entry.png"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    pickDate(w.fgSch, 2, frmSOSch::PrdColTo, month.addDays(20));
    typeCell(w.fgSch, 2, frmSOSch::PrdColQty, QStringLiteral("15"));
    // F3 stores the second period and goes back to the item grid before the save.
    QTest::keyClick(w.fgSch, Qt::Key_F3);
    settle();
    w.cmdSave->click();
    settle();
    // After the save gPrintTrnId holds the new schedule's id; Search hands it back, so the window
    // shows the stored schedule.
    const long id = gPrintTrnId;
    ScheduleServices().searchSchedule = [id](QWidget*) -> long { return id; };
    w.cmdSearch->click();
    w.Fg->setFocus();
    settle();
    save(w, out + QStringLiteral("/schedule-shown.png"));
    for (const auto& s : prompts.shown())
        std::printf("prompt: %s\n", qPrintable(s.text));
    // The exit code is 0 whatever the saves returned; the prompts printed above are the check.
    return 0;
}
