// The demo as `brevant-install --demo` makes it, merged as a newcomer tries the merge: the second
// company's later year, from the program folder itself, into the first company's later year, with
// every box ticked. What the second company typed directly, in series of its own, is carried with
// what its save posted; what it drew from links, and the orders numbered as the first company's,
// stay behind, and the run log says so.

#include "MergeTestSupport.h"

#include "MergeDocuments.h"
#include "MergeRun.h"

#include "Globals.h"
#include "lookups/DocumentKinds.h"
#include "lookups/PendingBalance.h"

#include <map>

using namespace merge;

namespace {

constexpr int kEngineeringYear = 2;
constexpr int kCastingsCompany = 2;
constexpr int kCastingsYear = 4;

// The ids the second company's products carry in both demo companies' masters.
constexpr long kShafts = 3;
constexpr long kFlats = 5;
// Its parties, the same in both.
constexpr long kShreeGanesh = 31;
constexpr long kBharatAuto = 32;

class DemoMergeTest : public DemoDocumentsTest {
protected:
    void SetUp() override
    {
        DemoDocumentsTest::SetUp();
        openCompany(kEngineeringYear);
        gUserId = -1;
        SourceRefusal refusal;
        const auto opened = OpenSourceFolder(gAppPath, gDbPassword.toStdString(),
                                             [](const QString&) { return std::optional<QString>(); }, &refusal);
        ASSERT_TRUE(opened) << refusal.message.toStdString();
        source = std::make_unique<MergeSource>(OpenMergeSource(*opened, kCastingsCompany, kCastingsYear));
        sourceYear = OpenSourceYear(*source)->year;
    }

    void TearDown() override
    {
        sourceYear.reset();
        source.reset();
        CloseYearFileConnections();
        DemoDocumentsTest::TearDown();
    }

    // "Transactions" ticked: the masters and every kind of documents.
    MergeOutcome runEverything()
    {
        MergeOptions options;
        options.masters = true;
        options.documents.fill(true);
        ProgressSink none;
        return RunMerge(*source, OpenDestination(), options, none, QDateTime::currentDateTime(), &MergeTransactions);
    }

    QStringList logLines() const
    {
        QFile f(QDir(gAppPath).filePath(kMergeLogName));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    }

    // The count line of the label and the detail lines under it, up to the next count line.
    QStringList countAndDetails(const QString& label) const
    {
        const QStringList lines = logLines();
        QStringList found;
        for (const QString& l : lines) {
            if (!found.isEmpty() && !l.startsWith(QLatin1Char(' ')))
                break;
            if (!found.isEmpty() || l.startsWith(label))
                found << l;
        }
        return found;
    }

    long long count(db::Connection& cn, const std::string& sql, const db::Params& params = {})
    {
        return cn.query(sql, params).at(0, 0).toInt();
    }

    // Per product, the quantities of the rows the query returns (product, quantity).
    static std::map<long, double> byProduct(db::Connection& cn, const std::string& sql, const db::Params& params)
    {
        std::map<long, double> out;
        for (const auto& r : cn.query(sql, params))
            out[static_cast<long>(r[0].toInt())] += r[1].toDouble();
        return out;
    }

    double pending(int definition, const QString& docType, int docId, const QString& prefix, long docNo, long party,
                   long prdId)
    {
        const auto balance = GetPendingQtyAllYears(definition, gNewId, gOldId, docType, docId, prefix, docNo, gToDt,
                                                   party, prdId, *gcnSys);
        EXPECT_TRUE(balance.has_value());
        return balance.value_or(-1);
    }

    std::unique_ptr<MergeSource> source;
    db::ConnectionPtr sourceYear;
};

} // namespace

TEST_F(DemoMergeTest, TheSecondCompanysYearCarriesWhatItTypedInSeriesOfItsOwn)
{
    const MergeOutcome outcome = runEverything();
    ASSERT_TRUE(outcome.logCreated) << outcome.logError.toStdString();
    ASSERT_FALSE(outcome.failure.has_value()) << outcome.failure->reason.toStdString();
    EXPECT_TRUE(outcome.failedKinds.empty());
    EXPECT_TRUE(prompts.empty()) << "a run shows nothing";

    // The count lines, and why the rest stayed behind: the challan and the two invoices drawn from
    // links, the orders numbered as the first company's own.
    EXPECT_EQ(countAndDetails(QStringLiteral("Sales Order Merged : ")),
              (QStringList{QStringLiteral("Sales Order Merged : 1"),
                           QStringLiteral("  Not merged, already in the destination : 2")}));
    EXPECT_EQ(countAndDetails(QStringLiteral("Delivery Challan Merged : ")),
              (QStringList{QStringLiteral("Delivery Challan Merged : 1"),
                           QStringLiteral("  Not merged, made from links : 1")}));
    const QStringList invoices = countAndDetails(QStringLiteral("Sales Invoice Merged : "));
    ASSERT_GE(invoices.size(), 2);
    EXPECT_EQ(invoices[0], QStringLiteral("Sales Invoice Merged : 1"));
    EXPECT_EQ(invoices[1], QStringLiteral("  Not merged, made from links : 2"));
    // With the masters merged first every reference of what is carried has its namesake.
    EXPECT_FALSE(logLines().join(QLatin1Char('\n')).contains(QStringLiteral("Written with 0")))
        << logLines().join(QLatin1Char('\n')).toStdString();

    // The order FSO1, whole and offered to the first company's challans and invoices.
    const auto order = gcnYear->query("SELECT SPOrdId, ActId FROM SPOrd WHERE DocPref = 'FSO' AND DocNo = 1 AND "
                                      "NewId = 1 AND OldId = 2");
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order.at(0, 1).toInt(), kShreeGanesh);
    EXPECT_EQ(byProduct(*gcnYear, "SELECT PrdId, Qty FROM SPOrdDet WHERE SPOrdId = ?", {order.at(0, 0)}),
              (std::map<long, double>{{kShafts, 150}, {kFlats, 400}}));
    const QString so = DocTypeOrder, sp = DocTypeSP;
    EXPECT_DOUBLE_EQ(pending(1, so, DocIdSalesOrder, QStringLiteral("FSO"), 1, kShreeGanesh, kShafts), 150);
    EXPECT_DOUBLE_EQ(pending(2, so, DocIdSalesOrder, QStringLiteral("FSO"), 1, kShreeGanesh, kFlats), 400);

    // The challan FDC1: its lines, the stock it moved and its offer to the invoices.
    const auto challan = gcnYear->query("SELECT SPId, Act1Id FROM SP WHERE DocId = 164 AND DocPref = 'FDC' AND "
                                        "DocNo = 1 AND NewId = 1 AND OldId = 2");
    ASSERT_EQ(challan.size(), 1u);
    EXPECT_EQ(challan.at(0, 1).toInt(), kBharatAuto);
    const std::map<long, double> shafts{{kShafts, 60}};
    EXPECT_EQ(byProduct(*gcnYear, "SELECT PrdId, Qty FROM SPDet WHERE SPId = ?", {challan.at(0, 0)}), shafts);
    EXPECT_EQ(byProduct(*gcnYear,
                        "SELECT d.PrdId, d.Qty FROM SF2 d INNER JOIN SF1 h ON h.SF1Id = d.SF1Id WHERE h.DocId = 164 "
                        "AND h.DocPrefix = 'FDC' AND h.DocNo = 1",
                        {}),
              shafts);
    EXPECT_DOUBLE_EQ(pending(3, sp, DocIdDC164, QStringLiteral("FDC"), 1, kBharatAuto, kShafts), 60);

    // The invoice EX3, typed on the fixed-layout invoice: its lines, the stock it moved and its
    // voucher of the net its own save posted in the second company.
    const auto invoice = gcnYear->query("SELECT SPId, Act1Id FROM SP WHERE DocId = 161 AND DocPref = 'EX' AND "
                                        "DocNo = 3 AND NewId = 1 AND OldId = 2");
    ASSERT_EQ(invoice.size(), 1u);
    EXPECT_EQ(invoice.at(0, 1).toInt(), kBharatAuto);
    const std::map<long, double> flats{{kFlats, 250}};
    EXPECT_EQ(byProduct(*gcnYear, "SELECT PrdId, Qty FROM SPDet WHERE SPId = ?", {invoice.at(0, 0)}), flats);
    EXPECT_EQ(byProduct(*gcnYear,
                        "SELECT d.PrdId, d.Qty FROM SF2 d INNER JOIN SF1 h ON h.SF1Id = d.SF1Id WHERE h.DocId = 161 "
                        "AND h.DocPrefix = 'EX' AND h.DocNo = 3",
                        {}),
              flats);
    const auto net = [](db::Connection& year, int companyId) {
        return year
            .query("SELECT f.DocAmt, f.ActId FROM SP s INNER JOIN MdlsDefM m ON m.MdlFrTrnId = s.SPId AND m.MdlId = 19 "
                   "AND m.EngnId = 1 INNER JOIN File1 f ON f.File1Id = m.EngnFrTrnId WHERE s.DocId = 161 AND "
                   "s.DocPref = 'EX' AND s.DocNo = 3 AND s.NewId = ?",
                   {companyId});
    };
    const auto sourceVoucher = net(*sourceYear, kCastingsCompany);
    const auto mergedVoucher = net(*gcnYear, 1);
    ASSERT_EQ(sourceVoucher.size(), 1u);
    ASSERT_EQ(mergedVoucher.size(), 1u);
    EXPECT_GT(sourceVoucher.at(0, 0).toDouble(), 0);
    EXPECT_DOUBLE_EQ(mergedVoucher.at(0, 0).toDouble(), sourceVoucher.at(0, 0).toDouble());
    EXPECT_EQ(mergedVoucher.at(0, 1).toInt(), kBharatAuto);

    // Nothing else of the second company's came: the first company's own documents are as the demo
    // left them beside the three carried.
    EXPECT_EQ(count(*gcnYear, "SELECT count(*) FROM SPOrd"), 3 + 1);
    EXPECT_EQ(count(*gcnYear, "SELECT count(*) FROM SP"), 4 + 2);
}
