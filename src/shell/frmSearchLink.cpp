#include "frmSearchLink.h"

#include "DialogLists.h"
#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "SearchLinkQuery.h"
#include "ui/FormKeys.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kIdColumn = 2;
}

frmSearchLink::frmSearchLink(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearchLink"));
    setWindowTitle(QStringLiteral("Select Link"));
    setModal(true);
    setGeometry(shell::DialogPx(3000), shell::DialogPx(1500), shell::DialogPx(6045), shell::DialogPx(6060));

    lvwDoc = new QTreeWidget(this);
    lvwDoc->setObjectName(QStringLiteral("lvwDoc"));
    shell::SetupReportList(lvwDoc, {{"Link Name", 2500}, {"Base Document", 2500}, {"AgQDefId", 0}});

    cmdDoc[0] = new QPushButton(QStringLiteral("&Ok"), this);
    cmdDoc[0]->setObjectName(QStringLiteral("cmdDoc_0"));
    cmdDoc[1] = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdDoc[1]->setObjectName(QStringLiteral("cmdDoc_1"));
    connect(cmdDoc[0], &QPushButton::clicked, this, &frmSearchLink::accept);
    connect(cmdDoc[1], &QPushButton::clicked, this, &frmSearchLink::reject);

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

void frmSearchLink::PopLinks(int MKDocType, int MKDocId)
{
    lvwDoc->clear();
    firstId_ = 0;
    std::vector<shell::LinkDefinitionRow> rows;
    try {
        if (gcnMaster)
            rows = shell::LoadLinkDefinitions(*gcnMaster, gNewId, MKDocType, MKDocId);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        lvwDoc->setEnabled(false);
        cmdDoc[0]->setEnabled(false);
        return;
    }
    if (rows.empty()) {
        prompt::message(QStringLiteral("There is no Link defined for this document."), prompt::Icon::Information,
                        QStringLiteral("Search for Document"));
        lvwDoc->setEnabled(false);
        cmdDoc[0]->setEnabled(false);
        return;
    }
    lvwDoc->setEnabled(true);
    cmdDoc[0]->setEnabled(true);
    for (const auto& r : rows)
        new QTreeWidgetItem(lvwDoc, {r.linkName, r.baseName, QString::number(r.agQDefId)});
    firstId_ = rows.front().agQDefId;
}

long frmSearchLink::pickedId() const
{
    return shell::SelectedRowId(lvwDoc, kIdColumn, firstId_);
}

void frmSearchLink::accept()
{
    if (!cmdDoc[0]->isEnabled())
        return;
    gPickedId = pickedId();
    QDialog::accept();
}

void frmSearchLink::reject()
{
    gPickedId = 0;
    QDialog::reject();
}

long frmSearchLink::Pick(int docType, int docId, QWidget* parent)
{
    frmSearchLink dialog(parent);
    dialog.PopLinks(docType, docId);
    gPickedId = 0;
    dialog.exec();
    return gPickedId;
}
