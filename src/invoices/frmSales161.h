#pragma once

// The fixed-layout excise sales invoice window (document id 161): the shared invoice window with its
// fields shown as designed, whatever the company's settings. It has a description column and no
// additional column, the nature of removal and consignee category with their find-or-add lists,
// freight type and value, the sales-tax kind, transport as free text, the TOT boxes and no discount
// boxes; its footer is worked out by the 161 engine.

#include "InvoiceWindow.h"

class frmSales161 : public InvoiceWindow {
    Q_OBJECT
public:
    // Grid columns.
    enum Col {
        ColSrNo = 0, ColCode, ColName, ColDescription, ColPackNos, ColPacking, ColQty, ColUnit, ColRate,
        ColAssValue, ColExRate, ColDuty, ColAmount, ColRemark, ColPrdId, ColPackId, ColLnkNew2Id, ColLnkNew1Id,
        ColBalance, ColBaseRate, ColUnitId, ColBaseSrNo,
        ColCount
    };

    explicit frmSales161(QWidget* parent = nullptr);
    ~frmSales161() override;

    // Leaving the number box, answered No when no invoice is shown, leaves both boxes empty.
    bool LoadDocumentByNo() override;

    // Controls of this window only.
    QLineEdit* TxtChptNo = nullptr;      // never shown
    QLineEdit* TxtTnpt = nullptr;
    QLabel* lblRmvNature = nullptr;
    QComboBox* cmbRmvNature = nullptr;
    QLabel* lblCngeeCat = nullptr;
    QComboBox* cmbCngeeCat = nullptr;
    QComboBox* CmbFrieghtType = nullptr;
    QLineEdit* TxtFrieghtValue = nullptr;

protected:
    void readOwnFields(Invoice& v) const override;
    void showOwnFields(const Invoice& v) override;
    void resetOwnFields() override;
    std::vector<QWidget*> ownEditableFields() const override;
    void setupGridColumns() override;
    void fillOwnLists() override;
    void SetFieldLimits() override;
    long runSearchDialog() override;
    std::optional<prompt::Answer> quitDefault() const override;

private:
    void buildHeader();
    void buildFooter();
};
