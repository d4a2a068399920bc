/*
 * A child window that edits the text-print format name and the top and bottom margins for each
 * document. FillDocNames lists the documents from kMarginDocuments, each with its docId as the
 * item id, and leaves none chosen. Choosing a document clears the boxes, fills them from
 * LoadPrintMargin and enables Save. Save hands the three boxes to SavePrintMargin and then either
 * shows its refusal with focus on the refused box, or shows its error, or confirms the save.
 */
#include "frmPrnFrmt.h"

#include "AdminWindowKit.h"
#include "PrintMarginStore.h"

#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "ui/Controls.h"
#include "ui/FormKeys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace shell;

frmPrnFrmt::frmPrnFrmt(QWidget* parent) : QWidget(parent)
{
    SetupChildWindow(this, QStringLiteral("frmPrnFrmt"), QStringLiteral("Document Print Margin Setting"));

    cmbDocName = new QComboBox(this);
    cmbDocName->setObjectName(QStringLiteral("cmbDocName"));
    txtFrmtName = new QLineEdit(this);
    txtFrmtName->setObjectName(QStringLiteral("txtFrmtName"));
    // The length limit comes from the margin store, so a longer name cannot be typed at all.
    txtFrmtName->setMaxLength(kMarginFormatNameMax);
    txtTop = new QLineEdit(this);
    txtTop->setObjectName(QStringLiteral("txtTop"));
    txtBottom = new QLineEdit(this);
    txtBottom->setObjectName(QStringLiteral("txtBottom"));
    // The margin boxes accept digits only.
    ui::DigitsOnly(txtTop);
    ui::DigitsOnly(txtBottom);
    cmdSave = NamedButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdClose = NamedButton(this, QStringLiteral("cmdClose"), QStringLiteral("C&lose"));
    connect(cmdSave, &QPushButton::clicked, this, &frmPrnFrmt::save);
    MakeCloseButton(this, cmdClose);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Document :"), this), 0, 0);
    grid->addWidget(cmbDocName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Format Name :"), this), 1, 0);
    grid->addWidget(txtFrmtName, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Top Margin :"), this), 2, 0);
    grid->addWidget(txtTop, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bottom Margin :"), this), 3, 0);
    grid->addWidget(txtBottom, 3, 1);
    grid->addLayout(RightButtonRow({cmdSave, cmdClose}), 4, 0, 1, 2);
    PlaceWindow(this, 4800, 3060, 3000, 2000);

    ui::InstallFormKeys(this);
    // FillDocNames runs before the index-change connection below, so its clear and its reset to -1
    // do not call documentChosen.
    FillDocNames();
    // Save stays off until a document is chosen, because no document is chosen at this point.
    cmdSave->setEnabled(false);
    // The boxes follow the document chosen, replacing whatever was typed for another one.
    connect(cmbDocName, &QComboBox::currentIndexChanged, this, [this] { documentChosen(); });
}

void frmPrnFrmt::FillDocNames()
{
    std::vector<MarginDocument> docs(kMarginDocuments.begin(), kMarginDocuments.end());
    // The sort ignores case, and stable_sort keeps names that differ only in case in their table
    // order.
    std::stable_sort(docs.begin(), docs.end(), [](const MarginDocument& a, const MarginDocument& b) {
        return QString::fromUtf8(a.name).compare(QString::fromUtf8(b.name), Qt::CaseInsensitive) < 0;
    });
    cmbDocName->clear();
    for (const auto& d : docs)
        ui::AddItem(cmbDocName, QString::fromUtf8(d.name), d.docId);
    // An index of -1 leaves no document chosen and the boxes empty.
    cmbDocName->setCurrentIndex(-1);
}

int frmPrnFrmt::chosenDocId() const
{
    // With no choice this returns 0. Otherwise it returns the docId stored with the item by
    // AddItem.
    return cmbDocName->currentIndex() < 0 ? 0 : int(ui::ItemId(cmbDocName, cmbDocName->currentIndex()));
}

void frmPrnFrmt::documentChosen()
{
    // The boxes are cleared first, so another document's values never remain after an empty load
    // or a database error.
    txtFrmtName->clear();
    txtTop->clear();
    txtBottom->clear();
    // Save is turned off when no document is chosen or when there is no connection.
    if (cmbDocName->currentIndex() < 0 || !gcnFmt) {
        cmdSave->setEnabled(false);
        return;
    }
    try {
        // When nothing is stored for the document, the boxes stay empty and Save creates the
        // entry.
        if (const auto m = LoadPrintMargin(*gcnFmt, chosenDocId())) {
            txtFrmtName->setText(m->formatName);
            txtTop->setText(m->top);
            txtBottom->setText(m->bottom);
        }
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
    // Save is enabled even after a load error, using whatever the boxes hold.
    cmdSave->setEnabled(true);
}

void frmPrnFrmt::save()
{
    if (cmbDocName->currentIndex() < 0 || !gcnFmt)
        return;
    const StoreResult r =
        SavePrintMargin(*gcnFmt, chosenDocId(), {txtFrmtName->text(), txtTop->text(), txtBottom->text()});
    switch (r.outcome) {
    case StoreResult::Outcome::Refused: {
        prompt::message(r.refusal->text, prompt::Icon::Information, r.refusal->title);
        // Focus goes to the refused box. Any field other than Top or Bottom goes to the format
        // name.
        switch (static_cast<MarginField>(r.refusal->field)) {
        case MarginField::Top: txtTop->setFocus(); break;
        case MarginField::Bottom: txtBottom->setFocus(); break;
        default: txtFrmtName->setFocus(); break;
        }
        return;
    }
    case StoreResult::Outcome::Failed:
        ShowStoreError(r.error);
        return;
    // Gone is treated like Done and gets the same confirmation.
    case StoreResult::Outcome::Gone:
    case StoreResult::Outcome::Done:
        break;
    }
    prompt::message(QStringLiteral("Print Format Setting for selected doument saved."), prompt::Icon::Information,
                    QStringLiteral("Validation Message"));
    cmbDocName->setFocus();
}
