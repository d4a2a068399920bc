#pragma once

#include "PrintDialogFrame.h"

// The user list report, opened modally by the user master's Print, which titles it "User Master
// Report". It prints the fixed template RptTermMst over the company's user database: the users'
// codes, names and short names, never their passwords. The file-name box is always open.
class RptTermMst : public reports::PrintDialogFrame {
    Q_OBJECT
public:
    explicit RptTermMst(QWidget* parent = nullptr);

protected:
    QString reportTemplate() override;
    report::ReportRequest buildRequest(const QString& templateName) override;
};
