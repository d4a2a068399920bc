#pragma once

// The link rules every document window applies before an edit or a delete: a document made from
// links is never edited (it would change what it drew), and a document that later documents drew on
// is edited or deleted only as far as the link definitions with its kind as base allow (BaseEdit).

#include "DocNotice.h"
#include "Settings.h"
#include "db/Connection.h"

#include <QDate>

#include <optional>
#include <vector>

// "This document has  adjusted against some other document. ..." for a document made from links.
Notice LinkedDocumentEditRefusal();

// Among the definitions with the document's kind as base, the first that forbids editing (deleting)
// a drawn-on base gives the refusal; none gives nothing. The caller asks only for a drawn-on base.
std::optional<Notice> BaseEditRefusal(const std::vector<LinkDefinition>& definitions);
std::optional<Notice> BaseDeleteRefusal(const std::vector<LinkDefinition>& definitions);

// The edit guard of a base document asked again inside the save of its edit: the edit began before,
// and a later document may have drawn on it since. Drawn on now, a definition that forbids editing
// refuses with BaseEditRefusal's message; one that allows it keeps the date and the party as stored,
// as the window locks them for a document drawn on when Edit is pressed ("Can't save. This
// <document> has been drawn on meanwhile: ..."). Nothing when it is not drawn on.
std::optional<Notice> EditSaveRefusal(bool drawnOn, const std::vector<LinkDefinition>& definitions,
                                      bool dateOrPartyChanged, const QString& document);

// "Date is out of financial year" for a document date outside [first, last]; nothing inside it or
// when the year is not known.
std::optional<Notice> DateOutsideYearRefusal(const QDate& date, const QDate& first, const QDate& last);

// A database failure of a save or delete, as the user sees it: the file and the reason.
Notice DatabaseFailureNotice(const db::DbError& e, const QString& title);
