// A party-wise register of 20,000 excise invoices (two lines each, five parties) rendered to PDF
// through the installed template rptPrtyWseSal165, as the party-wise window hands it over, set
// against the bare sqlite3 API running the template's own statement over the year file with the
// master file attached. Both sides must read the same rows to the same net total; the run exits
// non-zero when they differ. Figures are printed, never judged: the time of each stage and the rows
// and pages rendered a second (the goal of under 2 s is bench-report's, for 2,000 rows).
//
//   bench-register [invoices]

#include "DemoInstallation.h"
#include "InvoiceRegister.h"
#include "Prompt.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

constexpr const char* kProgram = "bench-register";
constexpr int kLinesPerInvoice = 2;
constexpr int kRounds = 3;

} // namespace

int main(int argc, char** argv)
{
    using namespace bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long invoices = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20000;
    prompt::ScriptedPrompt prompts;   // no box may block a benchmark
    QTemporaryDir dir;
    OpenDemoCompany(dir, kProgram);
    AddInvoices(*gcnYear, invoices, kLinesPerInvoice, gFrDt);

    const report::ReportRequest request =
        SalesRegisterRequest(reports::RegisterLayout::PartyWise, QStringLiteral("Sales Report - Party Wise"));
    const report::ReportTemplate parsed = RegisterTemplate(request, kProgram);

    BareRegisterReader bare(gYearDbPath.toStdString(), gMasterDbPath.toStdString(), gDbPassword.toStdString(), kProgram);
    auto start = Clock::now();
    const Checksum bareSum = bare.read(parsed.main, gFrDt, gToDt);
    const double bareMs = Ms(Clock::now() - start);
    start = Clock::now();
    const Checksum engineSum = EngineRead(request, parsed.main);
    const double readMs = Ms(Clock::now() - start);
    std::printf("party-wise register of %ld invoices: %ld rows, net %.2f (bare: %ld rows, net %.2f)\n", invoices,
                engineSum.rows, engineSum.net, bareSum.rows, bareSum.net);
    if (engineSum.rows != bareSum.rows || std::fabs(engineSum.net - bareSum.net) > 0.005)
        Fail(kProgram, "the engine and the bare side read different rows");

    const RenderFigures f = RenderToPdf(request, dir.filePath(QStringLiteral("register.pdf")), kRounds, kProgram);
    const double seconds = f.totalMs() / 1000;
    std::printf("  bare SQL read              %8.1f ms\n", bareMs);
    std::printf("  engine read (attach)       %8.1f ms  (%.2fx the bare read)\n", readMs, readMs / std::max(0.01, bareMs));
    std::printf("  rendered to PDF            %8.1f ms  (%d pages; rows and template %.1f ms, layout %.1f ms, "
                "painting %.1f ms; %.1fx the bare read)\n",
                f.totalMs(), f.pages, f.htmlMs, f.layoutMs, f.paintMs, f.totalMs() / std::max(0.01, bareMs));
    std::printf("  throughput                 %8.0f rows a second, %.1f pages a second\n",
                engineSum.rows / std::max(0.001, seconds), f.pages / std::max(0.001, seconds));
    return 0;
}
