#pragma once

// The report engine: renders a report::ReportRequest (src/core/ReportRequest.h) to the screen, the
// printer or a PDF file.
//
//   request.templateName   the name the settings keep ("RptDC164.rpt"); the template is
//                          Reports/<base name>.html in the program folder, letter case ignored
//   request.dataFiles      slot n serves table n of the template's "tables:" (empty slots unused)
//   request.selectionFormula  the report tool's formula, translated to bound SQL (SelectionFormula.h)
//   request.formulas       (name, value): {{name}} in the template, escaped; unknown names ignored
//   request.subReports     each sub-report's own selection and data files
//   request.destination    Screen (maximised preview), Printer (default printer), File (PDF)
//   request.outputFile     with File: as typed; a relative name lands in the program folder, an
//                          empty one, one of blanks only or a folder is refused
//
// Every failure is told to the user through the prompt service, naming the template, the file or
// the piece of the formula at fault, and then nothing at all is produced. A run given a RunProgress
// tells it each stage (the rows, the layout, the pages) and ends it before any message, so that the
// busy signs are gone when the user is asked or told something; a run the user stops produces
// nothing and says nothing. An existing file is offered for replacing before the run begins.

#include "ReportRequest.h"

#include <QString>

#include <functional>
#include <string>

namespace report {

class PaginatedReport;
class RunProgress;

// The HTML a request renders to, with the page orientation the template asks for and the running
// head of the pages after the first (empty when the template declares none).
struct RenderedHtml {
    QString html;
    bool landscape = false;
    QString runningHead;
};

// Finds and reads the template, reads its rows and its sub-reports' rows from the data files and
// puts them with the formulas through the template. Throws ReportError (ReportData.h). A run stopped
// through `progress` gives back nothing (the caller asks progress->cancelled()).
RenderedHtml RenderHtml(const ReportRequest& request, RunProgress* progress = nullptr);

// The text with blanks and the separators '/' and ',' dropped from both ends: what
// {{#trimSeparators}}...{{/trimSeparators}} makes of the text inside, so that a value that is only
// half there ("020-27120000 / " without a second phone) shows no dangling separator.
std::string TrimSeparators(const std::string& text);

// The program's runner, installed at start-up.
class EngineReportRunner : public ReportRunner {
public:
    EngineReportRunner();
    bool run(const ReportRequest& request, RunProgress* progress) override;

    // What Screen and Printer do with the pages: by default the preview window and the default
    // printer, each telling the running run's progress (they end it: the preview before it opens);
    // tests put their own in.
    std::function<void(const PaginatedReport& pages, const QString& title)> preview;
    std::function<bool(const PaginatedReport& pages, const QString& title, QString* error)> printer;
    // Whether the printer is there to print on, asked before a run to it reads anything: by default
    // whether a default printer is set up.
    std::function<bool(QString* error)> printerReady;

private:
    RunProgress* running_ = nullptr;   // the progress of the run under way, for the default hooks
};

} // namespace report
