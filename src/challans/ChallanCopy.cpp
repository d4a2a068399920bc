/*
 * Copies a delivery challan from another company or year of the same installation into a
 * ChallanCopy for the open company. CompanyYearCaption reads the company name and the year's dates
 * from the system database. CopyChallanFromCompany finds the year's file name in OldMst, opens
 * that year file and the company's master file in the folder with the given password, and finds
 * the header by prefix and number. It copies the header's references, then resolves each line's
 * product, packing and unit by name into the open company's master. The first name that cannot be
 * matched stops the copy with a refusal, and the lines copied before it stay in the result.
 */
#include "ChallanCopy.h"

#include "ChallanCalc.h"
#include "Format.h"

#include <QDir>

namespace {

const QString kTitle = QStringLiteral("Validation Message");

// A name looked up in one master and matched by name in the other.
QString nameIn(db::Connection& cn, std::string_view sql, long id)
{
    const auto rs = cn.query(sql, {id});
    return rs.empty() ? QString() : rs.at(0, 0).toQString();
}

// Gives 0 when no row matches, which callers treat as not found.
long idByName(db::Connection& cn, std::string_view sql, const db::Params& params)
{
    const auto rs = cn.query(sql, params);
    return rs.empty() ? 0 : static_cast<long>(rs.at(0, 0).toInt());
}

} // namespace

QString CompanyYearCaption(db::Connection& sys, int companyId, int yearId)
{
    const auto c = sys.query("SELECT NewName FROM NewMst WHERE NewId = ?", {companyId});
    const auto y = sys.query("SELECT OldFrDt, OldToDt FROM OldMst WHERE OldId = ? AND NewId = ?", {yearId, companyId});
    // Both rows are needed, and the year row must belong to the same company, or the caption is
    // empty.
    if (c.empty() || y.empty())
        return {};
    const QString fmt = QStringLiteral("dd/MMM/yyyy");
    return c.at(0, 0).toQString() + QLatin1Char('\n') + QStringLiteral(" (From ")
        + y.at(0, 0).toDate().toString(fmt) + QStringLiteral("  To ") + y.at(0, 1).toDate().toString(fmt)
        + QLatin1Char(')');
}

ChallanCopy CopyChallanFromCompany(const QString& folder, db::Connection& sys, int companyId, int yearId,
                                   const QString& number, db::Connection& master, int newId,
                                   const QString& password)
{
    ChallanCopy copy;
    // The year file's name is found by year and company together, so a year id of another company
    // finds nothing.
    const auto year = sys.query("SELECT DbName FROM OldMst WHERE OldId = ? AND NewId = ?", {yearId, companyId});
    const QString dbName = year.empty() ? QString() : year.at(0, 0).toQString().trimmed();
    // A stored file name with a folder part is not followed out of the installation folder.
    if (dbName.isEmpty() || dbName.contains(QLatin1Char('/')) || dbName.contains(QLatin1Char('\\')))
        throw db::DbError(db::DbError::Kind::Missing, dbName.toStdString(),
                          "the year file of the chosen year is not known");
    const QDir dir(folder);
    auto srcYear = db::Connection::open(dir.filePath(dbName).toStdString(), password.toStdString());
    // The master file's name is built from the company id, so company 7 opens "M7.sdb"; both files
    // use the same password.
    auto srcMaster =
        db::Connection::open(dir.filePath(QStringLiteral("M%1.sdb").arg(companyId)).toStdString(), password.toStdString());

    // A null prefix or number counts as empty, so prefix "dc" with number 12 matches a typed "
    // DC12 ". Of several matches the lowest SPId is taken.
    const auto h = srcYear->query("SELECT SPId, DocDate, BillNo, BillDate, PONo, PODate, LRNo, LRDate, VehNo, TPTName "
                                  "FROM SP WHERE NewId = ? AND OldId = ? AND DocId = ? "
                                  "AND upper(trim(ifnull(DocPref, '') || ifnull(DocNo, ''))) = upper(trim(?)) "
                                  "ORDER BY SPId LIMIT 1",
                                  {companyId, yearId, kChallanDocId, number});
    if (h.empty()) {
        // found stays false and no reference or line is filled.
        copy.refusal = Notice{QStringLiteral("DC No not found."), kTitle, prompt::Icon::Information};
        return copy;
    }
    // Set before the lines are read, so a later refusal still reports the challan as found, with
    // only the lines matched up to that point.
    copy.found = true;
    copy.sourceId = static_cast<long>(h.at(0, 0).toInt());
    DeliveryChallan& c = copy.header;
    // Only references come over; party, customer and document number are left for the new challan.
    c.docDate = h.at(0, 1).toDate();
    c.invNo = h.at(0, 2).toQString();
    c.invDate = h.at(0, 3).toDate();
    c.orderNo = h.at(0, 4).toQString();
    c.orderDate = h.at(0, 5).toDate();
    c.lrNo = h.at(0, 6).toQString();
    c.lrDate = h.at(0, 7).toDate();
    c.vehicleNo = h.at(0, 8).toQString();
    c.transport = h.at(0, 9).toQString();

    const auto lines = srcYear->query("SELECT SrNo, PrdId, Qty, Rate, ArtNo, PrdExt4, PackId, UnitId FROM SPDet "
                                      "WHERE SPId = ? ORDER BY SrNo, SPDetId",
                                      {copy.sourceId});
    for (const auto& r : lines) {
        ChallanLine l;
        l.srNo = static_cast<int>(r[0].toInt());
        // The source product id means nothing here, so its name is read in the source master and
        // matched trimmed and case-insensitively within newId; of several matches the lowest PrdId
        // wins.
        const QString srcName = nameIn(*srcMaster, "SELECT PrdName FROM PrdMst WHERE PrdId = ?", static_cast<long>(r[1].toInt()));
        const auto p = master.query("SELECT PrdId, PrdCode, PrdName FROM PrdMst WHERE NewId = ? "
                                    "AND upper(trim(PrdName)) = upper(trim(?)) ORDER BY PrdId LIMIT 1",
                                    {newId, srcName});
        // A source product with a blank name counts as missing even when the open master has a
        // blank-named product.
        if (srcName.trimmed().isEmpty() || p.empty()) {
            copy.refusal = Notice{QStringLiteral("Product not found in the master.\nFirst Import products then proceed."),
                                  kTitle, prompt::Icon::Critical};
            return copy;
        }
        l.prdId = static_cast<int>(p.at(0, 0).toInt());
        l.prdCode = p.at(0, 1).toQString();
        l.prdName = p.at(0, 2).toQString();
        l.qty = r[2].toDouble();
        l.rate = r[3].toDouble();
        // The amount is recomputed from quantity and rate instead of being read from the source.
        l.amount = LineAmount(l.qty, l.rate);
        l.packNos = r[4].toDouble();
        // Setting baseRate equal to the copied rate makes CheckLineRow ask for a remark once the
        // rate is changed here.
        l.baseRate = l.rate;
        l.baseSrNo = r[5].toQString();
        // A packing or unit that the source line names must be found here: written as id 0 the line
        // would lose it without anybody noticing. A source line without one stays without one.
        l.packType = nameIn(*srcMaster, "SELECT PackType FROM PackMst WHERE TypeId = ?", static_cast<long>(r[6].toInt()));
        // A name of only blanks is taken as no packing, and packId keeps its default.
        if (!l.packType.trimmed().isEmpty()) {
            l.packId = static_cast<int>(idByName(master, "SELECT TypeId FROM PackMst WHERE upper(trim(PackType)) = "
                                                         "upper(trim(?)) ORDER BY TypeId LIMIT 1",
                                                 {l.packType}));
            if (l.packId <= 0) {
                copy.refusal = Notice{QStringLiteral("Packing method \"%1\" not found in the master.\n"
                                                     "First Import packing methods then proceed.")
                                          .arg(l.packType.trimmed()),
                                      kTitle, prompt::Icon::Critical};
                return copy;
            }
        }
        l.unitName = nameIn(*srcMaster, "SELECT UnitsName FROM UnitMst WHERE UnitId = ?", static_cast<long>(r[7].toInt()));
        // Same rule as for packing: a unit of only blanks leaves unitId at its default.
        if (!l.unitName.trimmed().isEmpty()) {
            l.unitId = static_cast<int>(idByName(master, "SELECT UnitId FROM UnitMst WHERE upper(trim(UnitsName)) = "
                                                         "upper(trim(?)) ORDER BY UnitId LIMIT 1",
                                                 {l.unitName}));
            if (l.unitId <= 0) {
                copy.refusal = Notice{QStringLiteral("Unit \"%1\" not found in the master.\n"
                                                     "First Import units then proceed.")
                                          .arg(l.unitName.trimmed()),
                                      kTitle, prompt::Icon::Critical};
                return copy;
            }
        }
        // A line is appended only after its product, packing and unit have all been matched.
        copy.lines.push_back(std::move(l));
    }
    return copy;
}
