// What a document window's commands check before they read the window, in every window that has
// them: a save (by click, by its access key, and Save & Print) and Load from Link check a code the
// clerk typed however the focus left it, even by code with no check at all, and a date half typed
// and left by Close answered No; Cancel checks nothing, a date half typed included.

#include "DocumentWindowFixture.h"
#include "Globals.h"
#include "TestSupport.h"
#include "WindowKeys.h"
#include "frmDC164.h"
#include "frmSO.h"
#include "frmSOAmend.h"
#include "frmSOSch.h"
#include "frmSales161.h"
#include "frmSales165.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

struct CommandWindow {
    const char* name;
    std::function<std::unique_ptr<DocumentWindow>()> make;
    const char* party;         // the party's code box, where the window has one the clerk types into
    const char* elsewhere;     // a box without a check
    QString codeRefusal;
};

void PrintTo(const CommandWindow& window, std::ostream* out) { *out << window.name; }

class DocumentCommandsTest : public DocumentWindowTest<CommandWindow> {
protected:
    void beforeTheWindow() override
    {
        saved_ = DocumentServices();
        DocumentServices().pickLinkDefinition = [this](QWidget*, const QString&, int) {
            ++linkPicks;
            return 0L;
        };
        DocumentServices().showPrintDialog = [this](QWidget*) { ++prints; };
    }

    void afterTheWindow() override { DocumentServices() = saved_; }

    // A button's access key as the main window carries it out for its child windows (several
    // buttons of a window share a letter; the main window takes the first).
    static void pressByItsKey(QPushButton* button)
    {
        if (ui::MayLeaveFocusFor(button))
            button->click();
        QCoreApplication::processEvents();
    }

    template <typename T = QLineEdit>
    T* child(const char* name) const
    {
        return w->findChild<T*>(QLatin1String(name));
    }

    int linkPicks = 0;
    int prints = 0;

private:
    DocWindowServices saved_;
};

// Each command that reads the window, as the clerk starts it.
enum class Command { SaveClick, SaveKey, SaveAndPrint, LoadFromLink };

TEST_P(DocumentCommandsTest, EveryCommandThatReadsTheWindowChecksTheCodeTypedHoweverTheFocusLeftIt)
{
    if (!GetParam().party)
        GTEST_SKIP() << "the window's party comes with its order";
    auto* link = child<QPushButton>("CmdLink");
    for (Command command : {Command::SaveClick, Command::SaveKey, Command::SaveAndPrint, Command::LoadFromLink}) {
        SCOPED_TRACE(static_cast<int>(command));
        if (command == Command::LoadFromLink && !link)
            continue;
        startNew();
        QLineEdit* party = child(GetParam().party);
        ASSERT_NE(party, nullptr);
        focus(party);
        QTest::keyClicks(party, QStringLiteral("ZZZ9"));
        // Moved on by code: no check runs, and where the focus stands plays no part.
        focus(child(GetParam().elsewhere));
        ASSERT_TRUE(prompts.empty());

        switch (command) {
        case Command::SaveClick: QTest::mouseClick(w->cmdSave, Qt::LeftButton); break;
        case Command::SaveKey: pressByItsKey(w->cmdSave); break;
        case Command::SaveAndPrint: QTest::mouseClick(w->cmdSavePrint, Qt::LeftButton); break;
        case Command::LoadFromLink: QTest::mouseClick(link, Qt::LeftButton); break;
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, GetParam().codeRefusal);
        EXPECT_EQ(focused(), party) << "the focus is in the box refused";
        EXPECT_EQ(w->mode(), DocumentWindow::Mode::New) << "nothing saved";
        EXPECT_EQ(linkPicks, 0) << "no link offered";
        EXPECT_EQ(prints, 0);
        QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
        prompts.clear();
    }
}

TEST_P(DocumentCommandsTest, CancelChecksNothingNotEvenADateHalfTyped)
{
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Alt+C" : "a click");
        startNew();
        focus(w->DTPDate);
        QTest::keyClicks(w->DTPDate, QStringLiteral("13-"));
        ASSERT_TRUE(w->DTPDate->isTyping());
        if (byKey)
            pressByItsKey(w->cmdCancel);
        else
            QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
        EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle) << "cancelled";
        EXPECT_FALSE(w->DTPDate->isTyping());
    }
}

TEST_P(DocumentCommandsTest, ADateHalfTypedAndLeftByCloseAnsweredNoIsRefusedBySave)
{
    startNew();
    focus(w->DTPDate);
    QTest::keyClicks(w->DTPDate, QStringLiteral("2"));
    ASSERT_TRUE(w->DTPDate->isTyping());
    // Close checks nothing, and No keeps the document with the date as typed.
    prompts.answer(prompt::Answer::No);
    QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to Quit?"));
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::New);
    ASSERT_TRUE(w->DTPDate->isTyping());
    prompts.clear();

    // The save refuses the date as the clerk sees it, before anything else it would say.
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(prompts.empty());
    EXPECT_TRUE(prompts.shown().front().text.startsWith(QStringLiteral("\"2\" is not a date")))
        << prompts.shown().front().text.toStdString();
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New) << "nothing saved";
    EXPECT_EQ(ui::ControlOfFocus(focused()), w->DTPDate) << "the focus is in the date refused";
}

const CommandWindow kChallanCommands{"Challan", &MakeDocumentWindow<frmDC164>, "TxtParty", "TxtJW",
                          QStringLiteral("There is no account with this code.")};
const CommandWindow kOrderCommands{"Order", &MakeDocumentWindow<frmSO>, "TxtParty", "TxtJW", QStringLiteral("There is no account with this code.")};
const CommandWindow kAmendmentCommands{"Amendment", &MakeDocumentWindow<frmSOAmend>, nullptr, nullptr, QString()};
const CommandWindow kScheduleCommands{"Schedule", &MakeDocumentWindow<frmSOSch>, nullptr, nullptr, QString()};
const CommandWindow kInvoice165Commands{"Invoice165", &MakeDocumentWindow<frmSales165>, "TxtParty", "TxtJW",
                             QStringLiteral("There is no party with this code.")};
const CommandWindow kInvoice161Commands{"Invoice161", &MakeDocumentWindow<frmSales161>, "TxtParty", "TxtJW",
                             QStringLiteral("There is no party with this code.")};

INSTANTIATE_TEST_SUITE_P(Windows, DocumentCommandsTest,
                         ::testing::Values(kChallanCommands, kOrderCommands, kAmendmentCommands, kScheduleCommands, kInvoice165Commands, kInvoice161Commands),
                         [](const ::testing::TestParamInfo<CommandWindow>& info) { return std::string(info.param.name); });

} // namespace
