#include "LinkGuards.h"

Notice LinkedDocumentEditRefusal()
{
    return Notice{QStringLiteral("This document has  adjusted against some other document. Hence can't Edit.") +
                      QChar(10) + QStringLiteral("Instead Delete & Add New document."),
                  QStringLiteral("Validation Message"), prompt::Icon::Information};
}

std::optional<Notice> BaseEditRefusal(const std::vector<LinkDefinition>& definitions)
{
    for (const auto& d : definitions)
        if (d.blocksEdit())
            return Notice{QStringLiteral("In Link defination it is defined that it can not be Edited."),
                          QStringLiteral("Validation Message"), prompt::Icon::Information};
    return std::nullopt;
}

std::optional<Notice> BaseDeleteRefusal(const std::vector<LinkDefinition>& definitions)
{
    for (const auto& d : definitions)
        if (d.blocksDelete())
            return Notice{QStringLiteral("In Link defination it is defined that it can not be Deleted."),
                          QStringLiteral("Validation Message"), prompt::Icon::Critical};
    return std::nullopt;
}

std::optional<Notice> EditSaveRefusal(bool drawnOn, const std::vector<LinkDefinition>& definitions,
                                      bool dateOrPartyChanged, const QString& document)
{
    if (!drawnOn)
        return std::nullopt;
    if (auto refusal = BaseEditRefusal(definitions))
        return refusal;
    if (!dateOrPartyChanged)
        return std::nullopt;
    return Notice{QStringLiteral("Can't save. This ") + document +
                      QStringLiteral(" has been drawn on meanwhile: its date and party can not be changed."),
                  QStringLiteral("Validation Message"), prompt::Icon::Information};
}

std::optional<Notice> DateOutsideYearRefusal(const QDate& date, const QDate& first, const QDate& last)
{
    if (!first.isValid() || !last.isValid() || (date.isValid() && date >= first && date <= last))
        return std::nullopt;
    return Notice{QStringLiteral("Date is out of financial year"), QStringLiteral("Validation Message"),
                  prompt::Icon::Information};
}

Notice DatabaseFailureNotice(const db::DbError& e, const QString& title)
{
    return Notice{QString::fromStdString(e.what()), title, prompt::Icon::Critical};
}
