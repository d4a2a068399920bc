#pragma once

// The demo company opened on year 1 with the year-2 file open beside it, for tests whose rows span
// both year files (link offers carried over, draws in the later year).

#include "TestSupport.h"

#include "Globals.h"
#include "SubMainSal.h"
#include "db/InsertRow.h"
#include "lookups/PendingBalance.h"

#include <QDate>

class TwoYearTest : public ProgramFolderTest {
protected:
    QDate y1, y2;   // first days of year 1 and year 2
    db::ConnectionPtr year2;

    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Year-file connections kept by an earlier test belong to its folder.
        CloseYearFileConnections();
        openCompany(1);
        y1 = gFrDt;
        y2 = gToDt.addDays(1);
        year2 = OpenDatabase(ProgramFilePath(QStringLiteral("T12.sdb")));
    }

    void TearDown() override
    {
        year2.reset();
        CloseYearFileConnections();
        ProgramFolderTest::TearDown();
    }
};
