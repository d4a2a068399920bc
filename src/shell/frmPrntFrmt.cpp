/*
 * A child window that chooses, for each printable document, a graphics format ("W") and a text
 * format ("T"). FillDocList lists the document names and selects the first, which runs
 * ShowDocFormats. ShowDocFormats finds the document by its displayed name, loads both format lists
 * (keeping the graphics ones in graphics_) and shows the choices already stored for company
 * gNewId. Picking a graphics format shows its description and file. Save sends the document name
 * and both combo texts to SavePrintFormats.
 */
#include "frmPrntFrmt.h"

#include "AdminWindowKit.h"

#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "ui/Controls.h"
#include "ui/FormKeys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace shell;

frmPrntFrmt::frmPrntFrmt(QWidget* parent) : QWidget(parent)
{
    SetupChildWindow(this, QStringLiteral("frmPrntFrmt"), QStringLiteral("Document Print Format Definition"));

    lstPrnt = new QListWidget(this);
    lstPrnt->setObjectName(QStringLiteral("lstPrnt"));
    cboPrnt = new QComboBox(this);
    cboPrnt->setObjectName(QStringLiteral("cboPrnt"));
    // With NoInsert, typed text is never added to the list, and the text itself is what Save
    // sends.
    cboPrnt->setEditable(true);
    cboPrnt->setInsertPolicy(QComboBox::NoInsert);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    cboText = new QComboBox(this);
    cboText->setObjectName(QStringLiteral("cboText"));
    // Editable so that the choice can be emptied: no text format for the document.
    cboText->setEditable(true);
    cboText->setInsertPolicy(QComboBox::NoInsert);
    txtPrnt = new QPlainTextEdit(this);
    txtPrnt->setObjectName(QStringLiteral("txtPrnt"));
    // The description is only shown here and filled from the chosen format.
    txtPrnt->setReadOnly(true);
    cmdSave = NamedButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdClose = NamedButton(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    connect(cmdSave, &QPushButton::clicked, this, &frmPrntFrmt::save);
    MakeCloseButton(this, cmdClose);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Document Name"), this), 0, 0);
    grid->addWidget(lstPrnt, 1, 0, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("Graphics Print Format"), this), 0, 1);
    grid->addWidget(cboPrnt, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("File:"), this), 2, 1);
    grid->addWidget(Label4, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Text Print Format"), this), 3, 1);
    grid->addWidget(cboText, 4, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Print Format Description"), this), 5, 1);
    grid->addWidget(txtPrnt, 6, 1, 1, 2);
    grid->addLayout(RightButtonRow({cmdSave, cmdClose}), 7, 0, 1, 3);
    PlaceWindow(this, 8295, 4775, 1800, 1800);

    // A row of -1 comes when the list is cleared and is ignored.
    connect(lstPrnt, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ShowDocFormats();
    });
    // activated fires only on the user's choice, not on the setCurrentIndex in ShowDocFormats. So
    // a stored choice shows its file but no description until one is picked.
    connect(cboPrnt, &QComboBox::activated, this, &frmPrntFrmt::graphicsChosen);

    ui::InstallFormKeys(this);
    // The row-change connection is made before this call, so selecting row 0 in FillDocList loads
    // the first document's formats.
    FillDocList();
}

void frmPrntFrmt::FillDocList()
{
    lstPrnt->clear();
    std::vector<PrintableDocument> docs;
    // Without a connection, or after a load error, docs stays empty and the message below is shown
    // as well.
    if (gcnDataSet) {
        try {
            docs = LoadPrintableDocuments(*gcnDataSet);
        } catch (const db::DbError& e) {
            ShowDbError(e);
        }
    }
    if (docs.empty()) {
        prompt::message(QStringLiteral("Sorry no records"), prompt::Icon::Information, QStringLiteral("Print Format"));
        return;
    }
    for (const auto& d : docs)
        lstPrnt->addItem(d.name);
    lstPrnt->setCurrentRow(0);
}

void frmPrntFrmt::ShowDocFormats()
{
    if (!gcnDataSet || !gcnDocSet || !lstPrnt->currentItem())
        return;
    try {
        const auto doc = FindPrintableDocument(*gcnDataSet, lstPrnt->currentItem()->text());
        if (!doc) {
            prompt::message(QStringLiteral("NO records"), prompt::Icon::Information);
            return;
        }
        // graphics_ is replaced for each document, so graphicsChosen only looks up this document's
        // graphics formats.
        graphics_ = LoadPrintFormats(*gcnDataSet, doc->docId, QStringLiteral("W"));
        cboPrnt->clear();
        for (const auto& f : graphics_)
            cboPrnt->addItem(f.name);
        // Both boxes start with no choice and empty text, so a document with nothing stored shows
        // blanks.
        cboPrnt->setCurrentIndex(-1);
        cboPrnt->setEditText(QString());
        txtPrnt->clear();
        Label4->clear();

        cboText->clear();
        for (const auto& f : LoadPrintFormats(*gcnDataSet, doc->docId, QStringLiteral("T")))
            ui::AddItem(cboText, f.name, long(f.id));
        cboText->setCurrentIndex(-1);
        cboText->setEditText(QString());

        // This reads the stored graphics choice for the open company and this document.
        if (const auto g = ChosenPrintFormat(*gcnDocSet, *gcnDataSet, gNewId, doc->docId, kGraphicsFormatRow)) {
            // MatchFixedString ignores case. If the stored name is not in the list, the index
            // becomes -1 but setEditText still shows the name, so Save would send it back.
            cboPrnt->setCurrentIndex(cboPrnt->findText(g->name, Qt::MatchFixedString));
            cboPrnt->setEditText(g->name);
            Label4->setText(g->fileName);
        }
        if (const auto t = ChosenPrintFormat(*gcnDocSet, *gcnDataSet, gNewId, doc->docId, kTextFormatRow)) {
            cboText->setCurrentIndex(cboText->findText(t->name, Qt::MatchFixedString));
            cboText->setEditText(t->name);
        }
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
}

void frmPrntFrmt::graphicsChosen(int index)
{
    // Only this document's formats are offered, so the description is looked up among them.
    const auto f = index >= 0 ? FindPrintFormat(graphics_, cboPrnt->itemText(index)) : std::nullopt;
    if (!f) {
        txtPrnt->clear();
        return;
    }
    txtPrnt->setPlainText(f->description);
    Label4->setText(f->fileName);
}

void frmPrntFrmt::save()
{
    // Without a selected document there is nothing to save.
    if (!lstPrnt->currentItem()) {
        prompt::message(QStringLiteral("Select one item form list "), prompt::Icon::Information);
        return;
    }
    if (!gcnDocSet || !gcnDataSet)
        return;
    const StoreResult r = SavePrintFormats(*gcnDocSet, *gcnDataSet, gNewId, lstPrnt->currentItem()->text(),
                                           {cboPrnt->currentText(), cboText->currentText()});
    switch (r.outcome) {
    case StoreResult::Outcome::Refused:
        prompt::message(r.refusal->text, prompt::Icon::Information, r.refusal->title);
        // Focus goes to the refused combo box, and any other field value leaves focus where it is.
        if (r.refusal->field == int(PrintFormatField::Text))
            cboText->setFocus();
        else if (r.refusal->field == int(PrintFormatField::Graphics))
            cboPrnt->setFocus();
        return;
    case StoreResult::Outcome::Failed:
        ShowStoreError(r.error);
        return;
    // Gone is treated like Done and gets the same "Record saved".
    case StoreResult::Outcome::Gone:
    case StoreResult::Outcome::Done:
        break;
    }
    prompt::message(QStringLiteral("Record saved"), prompt::Icon::Information);
}
