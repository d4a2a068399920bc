/*
 * Edits the open company's row in the system database. The constructor makes one line edit per
 * column that shell::CompanyInfoColumns lists, places each box by its column name in a grid, opens
 * the system database and fills the boxes from the row with id gNewId. Save writes every box text
 * back in the same column order. The box list and the column list share indices, which is how
 * box() finds a box and how reading and saving match texts to columns. When the database cannot be
 * opened or read, cn_ stays empty and isReady() reports false.
 */
#include "frmCompInfo.h"

#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "ShellForms.h"
#include "ShellStores.h"
#include "SubMainSal.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmCompInfo::frmCompInfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCompInfo"));
    setWindowTitle(QStringLiteral("Company Information"));

    // The boxes are made first, in column order, so the layout lambdas below can look each one up
    // by name.
    for (const QString& column : shell::CompanyInfoColumns()) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("txt") + column);
        boxes.push_back(e);
    }
    auto* grid = new QGridLayout;
    int row = 0;
    // Adds a labelled row: a single column's box spans grid columns 1 to 3, while several columns
    // get one grid column each, and the label's shortcut goes to the first box.
    auto line = [&](const QString& label, std::initializer_list<const char*> columns) {
        auto* l = new QLabel(label, this);
        grid->addWidget(l, row, 0);
        int col = 1;
        for (const char* c : columns) {
            QLineEdit* b = box(QString::fromLatin1(c));
            if (col == 1)
                l->setBuddy(b);
            grid->addWidget(b, row, col, 1, columns.size() == 1 ? 3 : 1);
            col += columns.size() == 1 ? 3 : 1;
        }
        ++row;
    };
    // Two labelled boxes side by side, in grid columns 0-1 and 2-3; these labels have no buddy.
    auto pair = [&](const QString& l1, const char* c1, const QString& l2, const char* c2) {
        grid->addWidget(new QLabel(l1, this), row, 0);
        grid->addWidget(box(QString::fromLatin1(c1)), row, 1);
        grid->addWidget(new QLabel(l2, this), row, 2);
        grid->addWidget(box(QString::fromLatin1(c2)), row, 3);
        ++row;
    };
    line(QStringLiteral("Name"), {"NewName"});
    line(QStringLiteral("Short Name"), {"NewSName"});
    line(QStringLiteral("Address"), {"NewAdd1"});
    line(QString(), {"NewAdd2"});
    pair(QStringLiteral("City"), "NewCity", QStringLiteral("Pin Code"), "NewZip");
    line(QStringLiteral("State"), {"NewState"});
    pair(QStringLiteral("Phone"), "NewPhone", QStringLiteral("Fax"), "NewFax");
    pair(QStringLiteral("Email"), "NewEmail", QStringLiteral("URL"), "NewURL");
    line(QStringLiteral("Registered Office Address"), {"NewROAdd1"});
    line(QString(), {"NewROAdd2"});
    pair(QStringLiteral("City"), "NewROCity", QStringLiteral("Pin Code"), "NewROZip");
    pair(QStringLiteral("CST No."), "CSTNo", QStringLiteral("LST No."), "SSTNo");
    pair(QStringLiteral("Excise Reg No"), "ExRegNo", QStringLiteral("ECC No."), "EccNo");
    pair(QStringLiteral("Excise Range"), "ExRange", QStringLiteral("Excise Division"), "ExDiv");
    line(QStringLiteral("Excise Commisionarate"), {"ExComm"});
    dtpPeriod = new ui::DatePicker(this);
    dtpPeriod->setObjectName(QStringLiteral("dtpPeriod"));
    grid->addWidget(new QLabel(QStringLiteral("Accounting period "), this), row, 0);
    grid->addWidget(dtpPeriod, row, 1);
    // Columns 1 and 3 hold the boxes, so only they take extra width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    cmdsave = new QPushButton(QStringLiteral("&Save"), this);
    cmdsave->setObjectName(QStringLiteral("cmdsave"));
    cmdclose = new QPushButton(QStringLiteral("C&lose"), this);
    cmdclose->setObjectName(QStringLiteral("cmdclose"));
    cmdclose->setShortcut(QKeySequence(Qt::Key_Escape));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdsave);
    buttons->addWidget(cmdclose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(shell::Twips(9375), shell::Twips(6870));

    ui::InstallFormKeys(this);
    connect(cmdsave, &QPushButton::clicked, this, &frmCompInfo::save);
    connect(cmdclose, &QPushButton::clicked, this, [this] { shell::CloseForm(this); });
    // A company cannot be stored without its name.
    connect(box(QStringLiteral("NewName")), &QLineEdit::textChanged, this,
            [this](const QString& text) { cmdsave->setEnabled(!text.isEmpty()); });

    // When the database cannot be opened, the boxes stay empty and isReady() reports false.
    cn_ = OpenDatabaseOrReport(gSysDbPath);
    if (!cn_)
        return;
    try {
        // With no row the boxes stay empty; otherwise box i takes the row's value i, in
        // CompanyInfoColumns order.
        if (const auto values = shell::ReadCompanyInfoRow(*cn_, gNewId))
            for (std::size_t i = 0; i < boxes.size(); ++i)
                boxes[i]->setText(values->value(static_cast<int>(i)));
    } catch (const db::DbError& e) {
        ShowDbError(e);
        // A failed read drops the connection, so isReady() reports false.
        cn_.reset();
        return;
    }
    // An empty name never changes the box text, so no textChanged fires; the Save state is set
    // here for a row with no name or for no row at all.
    cmdsave->setEnabled(!box(QStringLiteral("NewName"))->text().isEmpty());
}

QLineEdit* frmCompInfo::box(const QString& column) const
{
    // Returns nullptr for a column the list does not contain.
    const int i = shell::CompanyInfoColumns().indexOf(column);
    return i < 0 ? nullptr : boxes[static_cast<std::size_t>(i)];
}

void frmCompInfo::save()
{
    // The texts are gathered in box order, which is the column order SaveCompanyInfoRow receives.
    QStringList values;
    for (QLineEdit* b : boxes)
        values << b->text();
    try {
        // False means that no row with id gNewId was there to update.
        if (!shell::SaveCompanyInfoRow(*cn_, gNewId, values)) {
            prompt::message(QStringLiteral("The company's row is no longer there; nothing was saved."),
                            prompt::Icon::Critical, QStringLiteral("Save Error"));
            return;
        }
    } catch (const db::DbError& e) {
        ShowDbError(e, QStringLiteral("Save Error"));
        return;
    }
    prompt::message(QStringLiteral("Record Saved"), prompt::Icon::None);
}
