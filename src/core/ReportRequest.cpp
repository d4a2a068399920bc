/*
 * Holds the report hand-off's small helpers and the swappable runner: a non-owning pointer set by
 * InstallRunner, falling back to a static runner that only tells the user printing is unavailable.
 */
#include "ReportRequest.h"

#include "Prompt.h"

namespace report {

QString ReportRequest::formula(const QString& name) const
{
    // Linear search, so with duplicate names the first one wins.
    for (const auto& [n, value] : formulas)
        if (n == name)
            return value;
    return {};
}

bool RecordingReportRunner::run(const ReportRequest& request, RunProgress*)
{
    requests_.push_back(request);
    return true;
}

bool UnavailableReportRunner::run(const ReportRequest&, RunProgress*)
{
    prompt::message(QStringLiteral("Printing is not available yet in this version."),
                    prompt::Icon::Information);
    return false;
}

namespace {
ReportRunner* installed = nullptr;
}

ReportRunner& CurrentRunner()
{
    static UnavailableReportRunner fallback;
    return installed ? *installed : fallback;
}

ReportRunner* InstallRunner(ReportRunner* runner)
{
    ReportRunner* previous = installed;
    installed = runner;
    return previous;
}

} // namespace report
