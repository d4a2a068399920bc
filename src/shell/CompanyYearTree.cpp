/*
 * Fills a one-column tree with companies and their years from the system database and tracks the
 * user's choice in it. Each node carries a key in a data role: a letter for its kind and the
 * record's id. Click, collapse and current-item signals all store that key, so the choice is a
 * string rather than an item pointer; pickedYear finds the item again by key and reads the ids
 * back out of the keys.
 */
#include "CompanyYearTree.h"

#include "Prompt.h"
#include "ShellForms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace shell {

namespace {
constexpr int kKeyRole = Qt::UserRole;
}

QString YearNodeText(const QDate& from, const QDate& to)
{
    // The C locale keeps the month abbreviations in English whatever the user's locale is.
    const QLocale c = QLocale::c();
    return QStringLiteral("From   %1  To  %2")
        .arg(c.toString(from, QStringLiteral("dd/MMM/yyyy")), c.toString(to, QStringLiteral("dd/MMM/yyyy")));
}

CompanyYearTree::CompanyYearTree(QTreeWidget* tree) : QObject(tree), tree_(tree)
{
    tree_->setColumnCount(1);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    // The choice stays visible while the buttons have the focus.
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette p = tree_->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    tree_->setPalette(p);

    // A null item, which currentItemChanged can report, leaves the last key in place.
    auto remember = [this](QTreeWidgetItem* item) {
        if (item)
            remembered_ = keyOf(item);
    };
    connect(tree_, &QTreeWidget::itemClicked, this, [remember](QTreeWidgetItem* item, int) { remember(item); });
    // A collapsed company becomes the choice, so collapsing the company after picking one of its
    // years cancels that pick and pickedYear returns nothing.
    connect(tree_, &QTreeWidget::itemCollapsed, this, remember);
    connect(tree_, &QTreeWidget::currentItemChanged, this, [remember](QTreeWidgetItem* item, QTreeWidgetItem*) {
        remember(item);
    });
}

void CompanyYearTree::fill(db::Connection& sys)
{
    const auto companies = sys.query("SELECT NewId, NewName FROM NewMst ORDER BY NewName");
    // Signals are blocked so the rebuild records no keys; the old key is then dropped because it
    // may name a node no longer there.
    const QSignalBlocker block(tree_);
    tree_->clear();
    remembered_.clear();
    for (const auto& c : companies) {
        auto* company = new QTreeWidgetItem(tree_, QStringList{c[1].toQString()});
        // Company 7 gets the key "N7"; its year 12 below gets "O12".
        company->setData(0, kKeyRole, QStringLiteral("N%1").arg(c[0].toInt()));
        for (const auto& y : sys.query("SELECT OldId, OldFrDt, OldToDt FROM OldMst WHERE NewId = ? ORDER BY OldFrDt",
                                       {c[0]})) {
            auto* year = new QTreeWidgetItem(company, QStringList{YearNodeText(y[1].toDate(), y[2].toDate())});
            year->setData(0, kKeyRole, QStringLiteral("O%1").arg(y[0].toInt()));
        }
    }
}

QString CompanyYearTree::keyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

QTreeWidgetItem* CompanyYearTree::findKey(const QString& key) const
{
    // Searches only the two levels fill builds: companies and their direct years.
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        auto* company = tree_->topLevelItem(i);
        if (keyOf(company) == key)
            return company;
        for (int j = 0; j < company->childCount(); ++j)
            if (keyOf(company->child(j)) == key)
                return company->child(j);
    }
    return nullptr;
}

std::optional<CompanyYearTree::Pick> CompanyYearTree::pickedYear() const
{
    if (remembered_.isEmpty() || remembered_.startsWith(QLatin1Char('N')))
        return std::nullopt;
    const QTreeWidgetItem* year = findKey(remembered_);
    if (!year || !year->parent())
        return std::nullopt;
    Pick pick;
    // Ids come from the keys without their letter: year "O12" under "N7" gives companyId 7 and
    // yearId 12.
    pick.companyId = keyOf(year->parent()).mid(1).toInt();
    pick.yearId = remembered_.mid(1).toInt();
    pick.companyName = year->parent()->text(0);
    return pick;
}

std::optional<CompanyYearTree::Pick> CompanyYearTree::pickedYearOrAsk() const
{
    auto pick = pickedYear();
    if (!pick)
        prompt::message(QStringLiteral("Please select year."), prompt::Icon::Information,
                        QStringLiteral("Validation Message"));
    return pick;
}

CompanyYearChoice LayOutCompanyYearChoice(QWidget* window)
{
    auto* picture = new QLabel(window);
    picture->setPixmap(ProgramPicture(64));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    CompanyYearChoice c;
    c.tree = new QTreeWidget(window);
    c.tree->setObjectName(QStringLiteral("TvwNewOld"));
    // The helper is created as the tree's child, so it is deleted with the tree.
    c.years = new CompanyYearTree(c.tree);

    c.ok = new QPushButton(QStringLiteral("OK"), window);
    c.ok->setObjectName(QStringLiteral("cmdOk"));
    c.ok->setDefault(true);
    c.cancel = new QPushButton(QStringLiteral("Cancel"), window);
    c.cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(c.ok);
    buttons->addWidget(c.cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(window);
    layout->addWidget(picture);
    layout->addWidget(c.tree, 1);
    layout->addLayout(buttons);
    return c;
}

} // namespace shell
