#pragma once

#include "PendingLineQuery.h"
#include "PendingLineReceiver.h"

#include <QDate>
#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Product Selection": for one link definition, the party's base documents (upper list) and the
// lines still open on the highlighted one (lower list, with check boxes). Ticks are kept across
// bases; Done hands every line ticked at that moment to the calling window's ShowGrid, in the order
// the lines were first ticked, and closes. Close (Esc, the title-bar box) hands nothing.
class frmPrdOrdSel : public QDialog {
    Q_OBJECT

public:
    explicit frmPrdOrdSel(QWidget* parent = nullptr);

    // The party whose bases are listed (kept in the tag of lblCustName); set before PopListView.
    void SetPartyId(long actId);

    // Lists the party's offers under the definition dated up to `MKDate`, from the open year file.
    // `MKOldId` is the open year. With none: "No record found." and only Close is left.
    void PopListView(long MKAgQDefId, int MKNewId, int MKOldId, const QDate& MKDate, PendingLineReceiver* MKFormName);

    // SetPartyId, PopListView for the open company and year, then the modal selection. True when
    // closed with Done (the receiver has had its ShowGrid).
    static bool Run(long agQDefId, long partyId, const QDate& docDate, PendingLineReceiver* receiver,
                    QWidget* parent = nullptr);

    // The lines of one base offer; run for the base the user highlights.
    void PopPendingLines(long lnkNew1Id);

    // The ticks kept so far, on every base shown (the selection grid).
    const shell::PendingLineSelection& selection() const { return ArrSelPrd; }

    QLabel* lblCustName = nullptr;
    QTreeWidget* LvwLnkNew1 = nullptr;
    QTreeWidget* LvwLnkNew2 = nullptr;
    QCheckBox* ChSelAll = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdDone = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void baseHighlighted();
    void lineChanged(QTreeWidgetItem* item, int column);
    void selectAll(bool on);
    void reset();
    void done();
    void storeTickedLines();

    shell::PendingLineSelection ArrSelPrd;
    std::vector<shell::PendingLineRow> lines_;   // the lines listed, in list order
    long shownBase_ = 0;
    bool filling_ = false;
    long agQDefId_ = 0;
    PendingLineReceiver* receiver_ = nullptr;
};
