#pragma once

// The settings-driven excise sales invoice window (document id 165): the shared invoice window laid
// out by the company's settings, with the party's address, the chapter-head and transporter lists,
// the visible excisable goods, the "Tax on %" box, the additional remark and the additional grid
// column that only it has.

#include "InvoiceLayout.h"
#include "InvoicePostings.h"
#include "InvoiceWindow.h"

class frmSales165 : public InvoiceWindow {
    Q_OBJECT
public:
    // Grid columns.
    enum Col {
        ColSrNo = 0, ColCode, ColName, ColPackNos, ColPacking, ColQty, ColUnit, ColRate, ColAddRate, ColAddVal,
        ColAssValue, ColExRate, ColDuty, ColAmount, ColRemark, ColPrdId, ColPackId, ColLnkNew2Id, ColLnkNew1Id,
        ColBalance, ColBaseRate, ColUnitId, ColBaseSrNo,
        ColCount
    };

    explicit frmSales165(QWidget* parent = nullptr);
    ~frmSales165() override;

    const InvoiceLayout& layout() const { return layout_; }

    // Controls of this window only.
    QLabel* lblAddress = nullptr;
    QLabel* lblChptNo = nullptr;
    QComboBox* cmbChptNo = nullptr;
    QLabel* lblTrpt = nullptr;
    QComboBox* cboTrpt = nullptr;
    QLineEdit* txtAddRmk = nullptr;

protected:
    void readOwnFields(Invoice& v) const override;
    void showOwnFields(const Invoice& v) override;
    void resetOwnFields() override;
    std::vector<QWidget*> ownEditableFields() const override;
    void setupGridColumns() override;
    void fillOwnLists() override;
    void applyLayout() override;
    void partyChosen(long actId) override;
    QWidget* focusTarget(InvoiceField field) const override;
    // The party's bill-wise adjustment is settled in its dialog here, before the save's transaction
    // opens; the save then writes it, and the production documents, inside that transaction.
    bool prepareSave(const Invoice& inv, InvoiceStore& store) override;

private:
    void buildHeader();
    void buildFooter();
    void ApplyInvoiceLayout();
    void ShowPartyAddress(long actId);

    InvoiceLayout layout_;
    // What the last save ran beyond the invoice's own postings; the store holds on to it.
    InvoicePostingSteps postingSteps_;
};
