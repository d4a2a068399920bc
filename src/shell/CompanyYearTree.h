#pragma once

// The tree of companies and their financial years that the company selection and the second company
// picker show: one top node per company ("N" and its id), under it one node per year ("O" and its
// id). The helper also remembers the node last clicked, collapsed or moved to, which is the choice.

#include "db/Connection.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <optional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace shell {

// "From   dd/MMM/yyyy  To  dd/MMM/yyyy".
QString YearNodeText(const QDate& from, const QDate& to);

class CompanyYearTree : public QObject {
    Q_OBJECT
public:
    // Does not take the tree; the helper lives as the tree's child.
    explicit CompanyYearTree(QTreeWidget* tree);

    // Rebuilds the tree from the system database's NewMst and OldMst. Throws db::DbError.
    void fill(db::Connection& sys);

    static QString keyOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* findKey(const QString& key) const;

    // The key of the node last clicked, collapsed or moved to; empty until then.
    QString rememberedKey() const { return remembered_; }
    void forget() { remembered_.clear(); }

    struct Pick {
        int companyId = 0;
        int yearId = 0;
        QString companyName;
    };
    // The remembered node when it is a year; nothing for a company node or no choice.
    std::optional<Pick> pickedYear() const;
    // pickedYear, or nothing after "Please select year.".
    std::optional<Pick> pickedYearOrAsk() const;

    QTreeWidget* tree() const { return tree_; }

private:
    QTreeWidget* tree_;
    QString remembered_;
};

// The controls of a company-and-year choice laid out in `window`: the program's picture on the left,
// the tree "TvwNewOld", and "OK" (the default) above "Cancel" on the right. Both company pickers
// look alike.
struct CompanyYearChoice {
    QTreeWidget* tree = nullptr;
    CompanyYearTree* years = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
CompanyYearChoice LayOutCompanyYearChoice(QWidget* window);

} // namespace shell
