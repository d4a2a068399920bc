#include "frmSearchDoc.h"

#include "DialogLists.h"
#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "ui/FormKeys.h"

#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kIdColumn = 3;
constexpr int kDateAscColumn = 4;
}

frmSearchDoc::frmSearchDoc(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearchDoc"));
    setWindowTitle(QStringLiteral("Search for Document"));
    setModal(true);
    if (!gIconPath.isEmpty() && QFile::exists(gIconPath))
        setWindowIcon(QIcon(gIconPath));
    setGeometry(shell::DialogPx(3500), shell::DialogPx(1500), shell::DialogPx(7830), shell::DialogPx(6060));

    lvwDoc = new QTreeWidget(this);
    lvwDoc->setObjectName(QStringLiteral("lvwDoc"));
    // "Doc Date" sorts by the hidden "yyyy/MM/dd" form, so that dates run in calendar order.
    shell::SetupReportList(lvwDoc, {{"Doc No", 1200},
                                    {"Doc Date", 1500, kDateAscColumn},
                                    {"Party name", 4000},
                                    {"Doc Id", 0},
                                    {"DateAsc", 0}});

    cmdDoc[0] = new QPushButton(QStringLiteral("&Ok"), this);
    cmdDoc[0]->setObjectName(QStringLiteral("cmdDoc_0"));
    cmdDoc[1] = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdDoc[1]->setObjectName(QStringLiteral("cmdDoc_1"));
    for (auto* b : cmdDoc) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    connect(cmdDoc[0], &QPushButton::clicked, this, &frmSearchDoc::accept);
    connect(cmdDoc[1], &QPushButton::clicked, this, &frmSearchDoc::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDoc[0]);
    buttons->addWidget(cmdDoc[1]);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvwDoc);
    layout->addLayout(buttons);

    ui::InstallFormKeys(this);
    cmdDoc[0]->setDefault(true);
}

void frmSearchDoc::FillList()
{
    filled_ = true;
    std::vector<shell::SearchDocRow> rows;
    try {
        if (gcnYear && gcnMaster)
            rows = shell::LoadSearchDocuments(*gcnYear, *gcnMaster, gNewId, gOldId, gCallDocId);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        lvwDoc->clear();
        firstId_ = 0;
        lvwDoc->setEnabled(false);
        cmdDoc[0]->setEnabled(false);
        return;
    }
    ShowRows(rows);
}

void frmSearchDoc::ShowRows(const std::vector<shell::SearchDocRow>& rows)
{
    filled_ = true;
    lvwDoc->clear();
    firstId_ = 0;
    if (rows.empty()) {
        prompt::message(QStringLiteral("There is no Document."), prompt::Icon::Information,
                        QStringLiteral("Search for Document"));
        lvwDoc->setEnabled(false);
        cmdDoc[0]->setEnabled(false);
        return;
    }
    lvwDoc->setEnabled(true);
    cmdDoc[0]->setEnabled(true);
    for (const auto& r : rows)
        new QTreeWidgetItem(lvwDoc, {r.docNoText(), r.dateText(), r.partyName, QString::number(r.spId), r.dateAsc()});
    firstId_ = rows.front().spId;
}

void frmSearchDoc::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!filled_)
        FillList();
}

long frmSearchDoc::pickedId() const
{
    return shell::SelectedRowId(lvwDoc, kIdColumn, firstId_);
}

void frmSearchDoc::accept()
{
    if (!cmdDoc[0]->isEnabled())
        return;
    gPickedId = pickedId();
    QDialog::accept();
}

void frmSearchDoc::reject()
{
    gPickedId = 0;
    QDialog::reject();
}

long frmSearchDoc::Pick(int docId, QWidget* parent)
{
    gCallDocId = docId;
    gPickedId = 0;
    frmSearchDoc dialog(parent);
    dialog.exec();
    return gPickedId;
}
