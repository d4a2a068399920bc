#pragma once

// What a print or report dialog hands to the report engine: the template, which rows, the named
// formulas, the database file behind each table of the template and where the output goes. The
// dialogs build a request; a ReportRunner renders it. Keeping the hand-off a plain value lets the
// windows be tested without rendering anything.

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace report {

enum class Destination { Screen, Printer, File };

// How far a run has got, and whether the user stopped it: the report engine's (its RunProgress.h).
class RunProgress;

// One named formula of the template. The value is the plain text; quoting it for the template's
// formula language is the runner's business, so no value can change a formula.
using Formula = std::pair<QString, QString>;

struct SubReport {
    QString name;
    QString selectionFormula;
    QStringList dataFiles;   // slot n serves table n of the sub-report
};

struct ReportRequest {
    QString templateName;        // file name in the program folder's Reports/ folder
    QString title;               // caption of the preview window
    QString selectionFormula;    // empty: every row of the template's tables
    std::vector<Formula> formulas;
    QStringList dataFiles;       // slot n serves table n of the template
    Destination destination = Destination::Screen;
    QString outputFile;          // only with Destination::File
    std::vector<SubReport> subReports;

    // The value of a formula by name; empty when the request has none.
    QString formula(const QString& name) const;
};

class ReportRunner {
public:
    virtual ~ReportRunner() = default;
    // Produces the output; false when nothing was produced (the runner has told the user why, unless
    // the user stopped the run). `progress`, when given, hears how far the run has got and may stop it.
    virtual bool run(const ReportRequest& request, RunProgress* progress) = 0;
};

// Keeps every request it is given and produces nothing. For tests.
class RecordingReportRunner : public ReportRunner {
public:
    bool run(const ReportRequest& request, RunProgress* progress) override;
    const std::vector<ReportRequest>& requests() const { return requests_; }
    void clear() { requests_.clear(); }

private:
    std::vector<ReportRequest> requests_;
};

// The runner in force while none is installed (the program installs the report engine at start-up):
// it tells the user that printing is not available.
class UnavailableReportRunner : public ReportRunner {
public:
    bool run(const ReportRequest& request, RunProgress* progress) override;
};

// The runner in force; an UnavailableReportRunner unless one was installed.
ReportRunner& CurrentRunner();
// Installs a runner (not owned) and returns the previous one; nullptr restores the default.
ReportRunner* InstallRunner(ReportRunner* runner);

// Runs a request through the runner in force.
inline bool RunReport(const ReportRequest& request, RunProgress* progress = nullptr)
{
    return CurrentRunner().run(request, progress);
}

} // namespace report
