#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

// Lists the open company's accounts and hands the picked one back to its caller.
class frmSrchAct : public QDialog {
    Q_OBJECT
public:
    // How the dialog ended: a row picked; Close or Esc (the caller empties its account); or the
    // title bar's close box (the caller keeps what it showed).
    enum class Outcome { Picked, Cleared, Dismissed };
    struct Result {
        Outcome outcome = Outcome::Dismissed;
        long long id = 0;   // ActId of the picked row
    };

    explicit frmSrchAct(QWidget* parent = nullptr);

    // Shows the dialog modally and returns what the user did.
    static Result Search(QWidget* parent);

    void FillAccountList();
    Result result() const { return result_; }

    QTreeWidget* lvS = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void select();
    void clearAndClose();

    Result result_;
};
