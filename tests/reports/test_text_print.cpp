// Text-mode prints of both excise invoices: the print files byte for byte, the pages of the
// continuous stationery, the net of the 165 print, and the prints that are refused.

#include "TextPrintFixture.h"

#include "Words.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>

namespace {

using Row = PrintInvoiceRow;
using Line = PrintLineRow;

// Items of two body lines each on either invoice: a short product text on the 165, a description
// that takes a second line on the 161.
std::vector<Line> shortItems(int count)
{
    const long products[] = {1, 2, 3, 4, 5, 1, 2, 3, 4};
    std::vector<Line> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back({products[i % 9], 2.0 + i, 95.0 + 10 * i, QStringLiteral("Grade A")});
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Golden print files

struct GoldenCase {
    const char* file;
    int docId;
    int top, bottom;
    std::function<Row()> invoice;
};

void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.file;
}

class GoldenPrint : public TextPrintTest, public ::testing::WithParamInterface<GoldenCase> {};

void setProduct(long prdId, const char* spec, const char* tariffClass)
{
    gcnMaster->execute("UPDATE PrdMst SET PrdSpec = ?, PrdTerifCls = ? WHERE PrdId = ?",
                       {spec ? db::Value(spec) : db::Value(), tariffClass, prdId});
}

void addSource(long id, long prdId, long actId, const char* code, const char* date)
{
    db::InsertRow(*gcnMaster, "PrdSource",
                  {{"PrdSourceId", id}, {"PrdId", prdId}, {"ActId", actId}, {"SupplCode", code}, {"PrdSourceDt", date}});
}

const GoldenCase kGoldenCases[] = {
    {"165-one-line.txt", 165, 1, 2,
     [] {
         setProduct(1, nullptr, "8482.10");
         // The newest source dated on or before the invoice names the supplier's code.
         addSource(1, 1, 31, "OLD-6204", "2023-01-01");
         addSource(2, 1, 31, "SUP-6204", "2024-04-01");
         addSource(3, 1, 31, "LATER-6204", "2024-06-01");
         addSource(4, 1, 32, "OTHER-PARTY", "2024-05-01");
         Row r;
         r.lines = {{1, 10, 95}};
         return r;
     }},
    {"165-full-page.txt", 165, 0, 0,
     [] {
         setProduct(6, "Cast iron, 150 mm, 4 groove", "8483.50");
         setProduct(2, "", "8482.10");
         Row r;
         r.partyId = 33;
         r.docNo = 43;
         r.sTaxType = QStringLiteral("8");
         r.discVal = 100;
         r.packVal = 50;
         // Seven items of two lines and one of three fill the page's 17 body lines.
         r.lines = {{1, 10, 95}, {2, 4, 160}, {3, 12.5, 210}, {6, 2, 640}, {4, 1, 2450}, {5, 100, 58.5}, {1, 5, 95},
                    {2, 3, 160}};
         return r;
     }},
    {"165-two-pages.txt", 165, 2, 1,
     [] {
         // A party without address details, a central sales tax and a form code outside the table.
         gcnMaster->execute("DELETE FROM ActDet WHERE ActId = 35");
         Row r;
         r.partyId = 35;
         r.docNo = 44;
         r.sTaxType = QStringLiteral("13");
         r.centralTax = true;
         r.lines = shortItems(9);
         return r;
     }},
    {"161-one-line.txt", 161, 1, 2,
     [] {
         Row r;
         r.docId = 161;
         r.lines = {{3, 25, 210, QStringLiteral("Turned")}};
         return r;
     }},
    {"161-full-page.txt", 161, 0, 0,
     [] {
         Row r;
         r.docId = 161;
         r.partyId = 33;
         r.docNo = 43;
         r.discVal = 100;
         r.packVal = 50;
         r.freightType = QStringLiteral("3");
         // Ten items of two lines each fill the 20 written body lines.
         for (const auto& l : shortItems(10))
             r.lines.push_back({l.prdId, l.qty, l.rate, QStringLiteral("Grade A machined")});
         return r;
     }},
    {"161-two-pages.txt", 161, 2, 1,
     [] {
         gcnMaster->execute("DELETE FROM ActDet WHERE ActId = 35");
         Row r;
         r.docId = 161;
         r.partyId = 35;
         r.docNo = 44;
         r.freightType = QStringLiteral("1");
         r.centralTax = true;
         r.lines = shortItems(11);
         return r;
     }},
};

TEST_P(GoldenPrint, PrintsTheInvoiceByteForByte)
{
    const GoldenCase& c = GetParam();
    setMargins(c.docId, c.top, c.bottom);
    const long spId = addInvoice(c.invoice());

    const TextPrintOutcome outcome = print(spId, c.docId);
    ASSERT_TRUE(outcome.printed) << (outcome.notice ? outcome.notice->text.toStdString() : std::string());
    EXPECT_FALSE(outcome.notice);
    ExpectGolden(QString::fromLatin1(c.file), printed());
    EXPECT_TRUE(leftPrintFiles().isEmpty()) << leftPrintFiles().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Invoices, GoldenPrint, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             std::string out;
                             for (char ch : name)
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     out += ch;
                             return "Doc" + out;
                         });

// ---------------------------------------------------------------------------------------------
// Pages of continuous stationery

struct PagesCase {
    int docId;
    int items;
    int longTextChars;   // 0, or the length of a product specification that makes the first item long
    int pages;
    bool partyWithoutDetails = false;
};

void PrintTo(const PagesCase& c, std::ostream* os)
{
    *os << c.docId << " with " << c.items << " items" << (c.longTextChars ? ", a long one" : "")
        << (c.partyWithoutDetails ? ", party without details" : "");
}

class StationeryPagesTest : public TextPrintTest, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(StationeryPagesTest, EveryPageIsAsLongAsTheFormWithTheFooterOnlyOnTheLast)
{
    const PagesCase& c = GetParam();
    const int top = 1, bottom = 2;
    setMargins(c.docId, top, bottom);
    if (c.longTextChars > 0)
        gcnMaster->execute("UPDATE PrdMst SET PrdSpec = ? WHERE PrdId = 1", {QString(c.longTextChars, QLatin1Char('x'))});
    if (c.partyWithoutDetails)
        gcnMaster->execute("DELETE FROM ActDet WHERE ActId = 31");
    Row r;
    r.docId = c.docId;
    r.lines = shortItems(c.items);
    const long spId = addInvoice(r);

    const TextPrintFile print = layout(spId, c.docId);
    ASSERT_FALSE(print.overflow);
    const auto lines = PrintLines(print.bytes);
    // 165: margins, party block 5, header 21, body 17, footer 13; 161: margins, header 13, party
    // block 7, 3 empty, body 21, total line, footer 23.
    const int pageLength = top + bottom + (c.docId == 165 ? 5 + 21 + 17 + 13 : 13 + 7 + 3 + 21 + 1 + 23);
    ASSERT_EQ(lines.size() % pageLength, 0) << lines.size() << " lines";
    EXPECT_EQ(lines.size() / pageLength, c.pages);

    const QByteArray numberLine = c.docId == 165 ? QByteArray("\x0e\x0f" "EX/42") : QByteArray(73, ' ') + "EX/42";
    const QByteArray footerMark = c.docId == 165 ? QByteArray("\x0f(Edu.Cess.)") : QByteArray("CHECKED BY");
    for (int page = 0; page < c.pages; ++page) {
        int numbers = 0, footers = 0;
        for (int i = page * pageLength; i < (page + 1) * pageLength; ++i) {
            numbers += lines[i].contains(numberLine) ? 1 : 0;
            footers += lines[i].contains(footerMark) ? 1 : 0;
        }
        EXPECT_EQ(numbers, 1) << "page " << page + 1;
        EXPECT_EQ(footers, page + 1 == c.pages ? 1 : 0) << "page " << page + 1;
        // The lines that close every page but the last stand empty.
        if (page + 1 < c.pages) {
            for (int i = (page + 1) * pageLength - bottom - (c.docId == 165 ? 13 : 24); i < (page + 1) * pageLength; ++i)
                EXPECT_TRUE(lines[i].isEmpty()) << "page " << page + 1 << " line " << i % pageLength + 1;
        }
    }
    // Every item printed once: on the 165 each has its supplier line, on the 161 a main line starts
    // with its serial after three blanks.
    int items = 0;
    for (const auto& l : lines) {
        const bool main161 = l.startsWith("    ") && l.size() > 9 && l[8] == ' ' && l.mid(3, 5).trimmed().toInt() > 0;
        items += (c.docId == 165 ? l.contains("S.No. ") : main161) ? 1 : 0;
    }
    EXPECT_EQ(items, c.items);
}

INSTANTIATE_TEST_SUITE_P(Invoices, StationeryPagesTest,
                         ::testing::Values(PagesCase{165, 1, 0, 1}, PagesCase{165, 8, 0, 1}, PagesCase{165, 9, 0, 2},
                                           PagesCase{165, 17, 0, 3},
                                           // An item of 18 lines goes on over the next page.
                                           PagesCase{165, 1, 400, 2},
                                           // The party block keeps its lines without address details.
                                           PagesCase{165, 9, 0, 2, true}, PagesCase{161, 11, 0, 2, true},
                                           PagesCase{161, 1, 0, 1},
                                           PagesCase{161, 10, 0, 1}, PagesCase{161, 11, 0, 2},
                                           PagesCase{161, 25, 0, 3},
                                           // A description of 22 lines goes on over the next page.
                                           PagesCase{161, 1, 480, 2}));

// ---------------------------------------------------------------------------------------------
// The 165 print's net

TEST_F(TextPrintTest, The165NetIsTheVouchersAmountWithTheDiscountAndTheRounding)
{
    setMargins(165, 0, 0);
    Invoice inv = makeInvoice(InvoiceKind::Sales165, {{1, 7, 95.55}, {3, 3, 210.4}});
    inv.footer.discRate = 5;
    inv.footer.packVal = 40;
    ComputeTotals(inv, {});
    ASSERT_GT(inv.footer.discVal, 0);
    ASSERT_NE(inv.footer.roundOff, 0);
    const auto saved = save(inv);
    ASSERT_TRUE(saved.ok());
    const double docAmt =
        value("SELECT DocAmt FROM File1 WHERE File1Id = ?", {static_cast<long long>(saved.saved.file1Id)}).toDouble();

    ASSERT_TRUE(print(saved.saved.spId, 165).printed);
    const auto lines = PrintLines(printed());
    ASSERT_GE(lines.size(), 2);
    const QByteArray f12 = lines[lines.size() - 2];
    const QByteArray f13 = lines.last();
    EXPECT_EQ(f13.right(18).trimmed(), FormatNum(docAmt).toLatin1());
    EXPECT_EQ((f12.mid(5, 50) + f13.mid(5, 50)).trimmed(), AmtInWords(docAmt).toLatin1());
}

// ---------------------------------------------------------------------------------------------
// Figures at the edge of their fields

struct FieldCase {
    const char* name;
    int docId;
    double qty;
    double rate;
    double packVal;
    const char* refusedField;   // nullptr: the print goes out
    const char* refusedFigure;
};

void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.name;
}

class FigureFieldTest : public TextPrintTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FigureFieldTest, AFigureWiderThanItsFieldRefusesThePrint)
{
    const FieldCase& c = GetParam();
    Row r;
    r.docId = c.docId;
    r.packVal = c.packVal;
    r.lines = {{1, c.qty, c.rate, QStringLiteral("x")}};
    const long spId = addInvoice(r);

    const TextPrintOutcome outcome = print(spId, c.docId);
    if (!c.refusedField) {
        EXPECT_TRUE(outcome.printed) << (outcome.notice ? outcome.notice->text.toStdString() : std::string());
        EXPECT_FALSE(printed().isEmpty());
        return;
    }
    EXPECT_FALSE(outcome.printed);
    ASSERT_TRUE(outcome.notice);
    EXPECT_EQ(outcome.notice->text.toStdString(),
              QStringLiteral("The figure %1 does not fit the field \"%2\" of the print, which holds %3 characters: the "
                             "invoice is not printed.")
                  .arg(QLatin1String(c.refusedFigure), QLatin1String(c.refusedField))
                  .arg(std::strlen(c.refusedFigure) - 1)
                  .toStdString());
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_TRUE(leftPrintFiles().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Invoices, FigureFieldTest,
    ::testing::Values(
        // 165: quantity in 8 of its 10 characters, rate and value in 9.
        FieldCase{"Qty165Fits", 165, 99999.99, 1, 0, nullptr, nullptr},
        FieldCase{"Qty165Wider", 165, 100000, 1, 0, "Quantity of line 1", "100000.00"},
        FieldCase{"Rate165Fits", 165, 1, 999999.99, 0, nullptr, nullptr},
        FieldCase{"Rate165Wider", 165, 1, 1000000, 0, "Rate of line 1", "1000000.00"},
        FieldCase{"Value165Fits", 165, 10, 99999.99, 0, nullptr, nullptr},
        FieldCase{"Value165Wider", 165, 10, 123456.789, 0, "Value of line 1", "1234567.89"},
        // 161: quantity in 5 of its 6 characters, rate in 7, packing charges in 14.
        FieldCase{"Qty161Fits", 161, 99999, 1, 0, nullptr, nullptr},
        FieldCase{"Qty161Wider", 161, 100000, 1, 0, "Quantity of line 1", "100000"},
        FieldCase{"Rate161Fits", 161, 1, 9999.99, 0, nullptr, nullptr},
        FieldCase{"Rate161Wider", 161, 1, 12345.67, 0, "Rate of line 1", "12345.67"},
        FieldCase{"Pack161Fits", 161, 1, 1, 99999999999.99, nullptr, nullptr},
        FieldCase{"Pack161Wider", 161, 1, 1, 100000000000, "Pack. Charges", "100000000000.00"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Prints refused before anything is written

TEST_F(TextPrintTest, WithoutAFormatOrAnInvoiceNothingIsWrittenOrPrinted)
{
    Row r;
    const long inv165 = addInvoice(r);
    r.docId = 161;
    r.docNo = 50;
    const long inv161 = addInvoice(r);

    struct Case {
        const char* name;
        std::function<TextPrintOutcome()> run;
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {"deleted 165", [&] { return PrintInvoiceText(inv161 + 100); }, "Bill is deleted by somebody.", "Message"},
        // An id that now belongs to a document of another kind is not the invoice printed.
        {"161 as 165", [&] { return PrintInvoiceText(inv161); }, "Bill is deleted by somebody.", "Message"},
        {"deleted 161", [&] { return PrintBillText(*gcnFmt, inv165 + 100); }, "Bill is deleted by somebody.", "Message"},
        {"no 165 format",
         [&] {
             gcnFmt->execute("DELETE FROM Frmt1 WHERE DocId = 165");
             return PrintInvoiceText(inv165);
         },
         "Please define Print format for this document.", "Validation Mesasge"},
        {"no format file",
         [&] {
             gFmtDbPath = folder() + QStringLiteral("/F9.sdb");
             return PrintInvoiceText(inv165);
         },
         nullptr, "Informative message"},
        {"no 161 format",
         [&] {
             gcnFmt->execute("DELETE FROM Frmt1 WHERE DocId = 161");
             return PrintBillText(*gcnFmt, inv161);
         },
         "Please define Print format for this document.", "Validation Mesasge"},
    };
    for (const auto& c : cases) {
        const TextPrintOutcome outcome = c.run();
        EXPECT_FALSE(outcome.printed) << c.name;
        ASSERT_TRUE(outcome.notice) << c.name;
        if (c.text)
            EXPECT_EQ(outcome.notice->text, QString::fromLatin1(c.text)) << c.name;
        else
            EXPECT_TRUE(outcome.notice->text.contains(QStringLiteral("F9.sdb"))) << outcome.notice->text.toStdString();
        EXPECT_EQ(outcome.notice->title, QString::fromLatin1(c.title)) << c.name;
    }
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_TRUE(leftPrintFiles().isEmpty());
    EXPECT_TRUE(prompts.empty());
}

TEST_F(TextPrintTest, AProductWithoutASpecificationKeepsItsName)
{
    gcnMaster->execute("UPDATE PrdMst SET PrdSpec = NULL WHERE PrdId = 1");
    Row r;
    r.lines = {{1, 1, 95, QStringLiteral("Grade A")}};
    const long inv165 = addInvoice(r);
    r.docId = 161;
    const long inv161 = addInvoice(r);
    const auto read165 = ReadPrintInvoice(*gcnYear, *gcnMaster, inv165, 165);
    const auto read161 = ReadPrintInvoice(*gcnYear, *gcnMaster, inv161, 161);
    ASSERT_TRUE(read165 && read161);
    EXPECT_EQ(read165->lines.at(0).productText, QStringLiteral("Ball Bearing 6204()"));
    EXPECT_EQ(read161->lines.at(0).productText, QStringLiteral("Ball Bearing 6204("));
    EXPECT_TRUE(layout(inv161, 161).bytes.contains("Ball Bearing 6204(  Grad"));
}

TEST_F(TextPrintTest, AChallanBillsLinePrintsByTheNameTheInvoiceShows)
{
    Row r;
    r.lines = {{-1, 15, 120}, {1, 1, 95}};
    for (int docId : {165, 161}) {
        SCOPED_TRACE(docId);
        r.docId = docId;
        const long inv = addInvoice(r);
        const auto read = ReadPrintInvoice(*gcnYear, *gcnMaster, inv, docId);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->lines.at(0).productText, QStringLiteral("As per DC detail"));
        EXPECT_TRUE(read->lines.at(0).prdCode.isEmpty());
        EXPECT_TRUE(read->lines.at(1).productText.startsWith(QStringLiteral("Ball Bearing 6204(")));
        EXPECT_TRUE(layout(inv, docId).bytes.contains("As per DC detail"));
    }

    // On the 161 the product's text opens a bracket that the line's description closes; a challan
    // bill's line opened none, so none is closed: the name, two blanks and the description.
    struct Case {
        const char* description;
        std::vector<QByteArray> challanLines;   // its body lines, blanks on the right left out
    };
    const Case cases[] = {
        {"", {"As per DC detail"}},
        {"DC 7", {"As per DC detail  DC 7"}},
        {"DC 7 of 02-05 and DC 9", {"As per DC detail  DC 7 o", "f 02-05 and DC 9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        r.docId = 161;
        r.lines = {{-1, 15, 120, QString::fromLatin1(c.description)}, {1, 1, 95, QStringLiteral("Grade A")}};
        const QByteArray bytes = layout(addInvoice(r), 161).bytes;
        QList<QByteArray> lines = bytes.split('\n');
        for (QByteArray& l : lines) {
            while (!l.isEmpty() && std::isspace(static_cast<unsigned char>(l.back())))
                l.chop(1);
        }
        const auto challan = std::find_if(lines.begin(), lines.end(),
                                          [](const QByteArray& l) { return l.contains("As per DC detail"); });
        ASSERT_NE(challan, lines.end());
        // The first 24 characters of the text stand after the serial number, the rest on the lines below.
        EXPECT_EQ(challan->mid(9, 24).trimmed(), c.challanLines.front());
        EXPECT_FALSE(challan->mid(9, 24).contains(')'));
        for (std::size_t i = 1; i < c.challanLines.size(); ++i)
            EXPECT_EQ(*(challan + static_cast<qsizetype>(i)), QByteArray(9, ' ') + c.challanLines[i]);
        // The product line beside it closes its bracket as ever.
        const auto product = std::find_if(lines.begin(), lines.end(),
                                          [](const QByteArray& l) { return l.contains("Ball Bearing 6204("); });
        ASSERT_NE(product, lines.end());
        EXPECT_TRUE((product->mid(9, 24) + (product + 1)->mid(9)).contains("Ball Bearing 6204(  Grade A)"))
            << product->toStdString() << "\n" << (product + 1)->toStdString();
    }
}

// The supplier's code of a 165 line: the newest source of the product for the party dated on or
// before the invoice's day (10 May 2024). A date kept with a time of day (merged or imported) counts
// by its day.
TEST_F(TextPrintTest, TheSupplierCodeIsTheNewestSourceUpToTheInvoicesDay)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> sources;   // code, date
        const char* code;
    };
    const Case cases[] = {
        {"the invoice's day with a time", {{"OLD", "2024-04-01"}, {"SAME-DAY", "2024-05-10 14:30:00"}}, "SAME-DAY"},
        {"the invoice's day without one", {{"OLD", "2024-04-01 09:00:00"}, {"SAME-DAY", "2024-05-10"}}, "SAME-DAY"},
        {"the next day from midnight", {{"OLD", "2024-04-01"}, {"NEXT-DAY", "2024-05-11 00:00:00"}}, "OLD"},
        {"none up to the invoice's day", {{"LATER", "2024-05-11"}}, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        gcnMaster->execute("DELETE FROM PrdSource");
        long id = 0;
        for (const auto& [code, date] : k.sources)
            addSource(++id, 1, 31, code, date);
        Row r;
        r.lines = {{1, 1, 95}};
        const auto read = ReadPrintInvoice(*gcnYear, *gcnMaster, addInvoice(r), 165);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->lines.at(0).supplierCode, QString::fromLatin1(k.code));
    }
}

} // namespace
