// A year's date-wise sales register (about 5,400 invoices of both kinds, 1 to 40 lines each: some
// 1,800 pages) run to a PDF file as the clerk runs it: through the program's progress dialog, shown
// from the start. Figures are printed, never judged: the run's time without a progress and with the
// dialog, and the time spent in the dialog; how often its value was set and the event loop turned;
// and, stage by stage, the longest the program went without a turn of the event loop, which is the
// longest a Cancel, a repaint or Esc waits.
//
//   bench-run-progress

#include "DemoInstallation.h"
#include "InvoiceRegister.h"
#include "Prompt.h"
#include "RunProgressDialog.h"

#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <map>

namespace {

constexpr const char* kProgram = "bench-run-progress";
constexpr int kYearInvoicesPerKind = 2700;

// What the event loop sees of a run: a zero timer comes at every turn.
struct Turns {
    int turns = 0;
    int valuesSet = 0;
    std::map<QString, double> longestMs;   // by the dialog's label: the stage

    void watch()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] { turn(); });
        timer.start();
    }

private:
    void turn()
    {
        QProgressDialog* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->objectName() == QLatin1String("RunProgress"))
                d = p;
        if (!d)
            return;
        const auto now = bench::Clock::now();
        if (d != dialog) {
            dialog = d;
            d->show();
            if (auto* bar = d->findChild<QProgressBar*>())
                QObject::connect(bar, &QProgressBar::valueChanged, [this] { ++valuesSet; });
        } else {
            double& longest = longestMs[stage];
            longest = std::max(longest, bench::Ms(now - last));
        }
        ++turns;
        last = now;
        stage = d->labelText();
    }

    QTimer timer;
    QProgressDialog* dialog = nullptr;
    bench::Clock::time_point last;
    QString stage;
};

// The program's progress dialog, with the time the run spends in it: showing the value and turning
// the event loop.
class TimedDialog : public report::RunProgressDialog {
public:
    using RunProgressDialog::RunProgressDialog;
    double spentMs = 0;

protected:
    void changed() override { timed([this] { RunProgressDialog::changed(); }); }
    void ticked() override { timed([this] { RunProgressDialog::ticked(); }); }

private:
    template <typename F>
    void timed(F f)
    {
        const auto start = bench::Clock::now();
        f();
        spentMs += bench::Ms(bench::Clock::now() - start);
    }
};

double RunToPdf(report::ReportRequest request, const QString& pdf, report::RunProgress* progress)
{
    request.destination = report::Destination::File;
    request.outputFile = pdf;
    QFile::remove(pdf);
    report::EngineReportRunner runner;
    const auto start = bench::Clock::now();
    if (!runner.run(request, progress))
        bench::Fail(kProgram, "the register was not made");
    return bench::Ms(bench::Clock::now() - start);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prompt::ScriptedPrompt prompts;   // no box may block a benchmark
    QTemporaryDir dir;
    OpenDemoCompany(dir, kProgram);

    bench::AddYearOfInvoices(*gcnYear, kYearInvoicesPerKind);
    const report::ReportRequest request =
        bench::SalesRegisterRequest(reports::RegisterLayout::DateWise, QStringLiteral("Sales Report - Date Wise"));
    const QString pdf = dir.filePath(QStringLiteral("year.pdf"));

    const double plainMs = RunToPdf(request, pdf, nullptr);
    Turns turns;
    turns.watch();
    double shownMs = 0;
    double dialogMs = 0;
    {
        TimedDialog progress(nullptr);
        shownMs = RunToPdf(request, pdf, &progress);
        dialogMs = progress.spentMs;
    }
    std::printf("date-wise register of the year to a PDF: %.1f s without a progress, %.1f s with the progress "
                "dialog shown\n",
                plainMs / 1000, shownMs / 1000);
    std::printf("  %.0f ms of it in the dialog (its value shown, the event loop turned); its value set %d times; %d "
                "turns of the event loop\n",
                dialogMs, turns.valuesSet, turns.turns);
    std::printf("  the longest without a turn:");
    for (const auto& [stage, ms] : turns.longestMs)
        std::printf("  %s %.0f ms", qPrintable(stage), ms);
    std::printf("\n");
    return 0;
}
