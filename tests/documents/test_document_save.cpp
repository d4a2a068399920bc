// Every document store ends its save through RunSave: whatever stops the save is told once, after its
// transaction has been rolled back, so that no message box holds the year file's write lock while
// the user reads it; what the save does not expect is not swallowed.

#include "DocumentSave.h"
#include "EntryRecheck.h"
#include "ErrorOutput.h"
#include "Globals.h"
#include "LinkPosting.h"
#include "TestSupport.h"

#include <functional>
#include <stdexcept>

namespace {

// Records each message with whether the year file was still inside a transaction when it was shown.
class LockWatch : public prompt::Prompt {
public:
    // Holds one message as it reached the prompt. inTransaction is read from gcnYear at the moment
    // ask runs.
    struct Shown {
        QString text;
        QString title;
        prompt::Icon icon;
        bool inTransaction;
    };

    // Installs itself as the prompt for its lifetime and puts back the previously installed one on
    // destruction, so each case's watch sees only that case's messages.
    LockWatch() : previous_(prompt::install(this)) {}
    ~LockWatch() override { prompt::install(previous_); }

    prompt::Answer ask(const QString& title, const QString& text, prompt::Icon icon, prompt::Buttons) override
    {
        shown.push_back({text, title, icon, gcnYear->inTransaction()});
        // Every message is answered Ok, so nothing shown waits on a choice.
        return prompt::Answer::Ok;
    }

    std::vector<Shown> shown;

private:
    prompt::Prompt* previous_;
};

class DocumentSaveTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany();
    }

    // A save that opens its transaction on the year file, then ends as `end` says.
    std::function<std::optional<SaveStop>()> save(std::function<std::optional<SaveStop>()> end)
    {
        // The lambda copies end. t is opened before end runs and is never committed, so whether
        // end returns or throws, the year file's transaction is left for RunSave to deal with.
        return [end] {
            db::Transaction t(*gcnYear);
            return end();
        };
    }
};

// Every notice the cases build carries the title "A title" and the Information icon. That is how
// the expected titles below tell a case's own notice apart from the others.
Notice notice(const char* text)
{
    return Notice{QString::fromLatin1(text), QStringLiteral("A title"), prompt::Icon::Information};
}

TEST_F(DocumentSaveTest, WhatStopsASaveIsToldOnceTheTransactionIsGone)
{
    // These are a store's own notices: one for database errors and one for any other
    // std::exception. The cases given {} instead leave the wording to RunSave.
    const SaveFailureNotices invoiceLike{
        [](const db::DbError&) { return notice("locked, save later"); },
        [](const std::exception&) { return notice("something else"); }};
    struct Case {
        const char* name;
        std::function<std::optional<SaveStop>()> end;
        SaveFailureNotices failures;
        SaveStatus status;
        QString text;
        QString title;
        // Only the recheck refusal reports a line, 2, which comes from its exception.
        std::optional<int> line;
        QString traced = {};   // what the error output keeps of the failure
    };
    const Case cases[] = {
        {"the record is gone", [] { return SaveStop::recordDeleted(); }, {}, SaveStatus::RecordDeleted,
         QStringLiteral("Can't save. Somebody else has deleted this record."), QString(), std::nullopt},
        {"a refusal found by the write", [] { return SaveStop::refused(notice("no, edited meanwhile")); }, {},
         SaveStatus::Refused, QStringLiteral("no, edited meanwhile"), QStringLiteral("A title"), std::nullopt},
        {"the recheck refuses at a line",
         []() -> std::optional<SaveStop> { throw EntryRecheckRefused(notice("balance taken"), 2); }, {},
         SaveStatus::Refused, QStringLiteral("balance taken"), QStringLiteral("A title"), 2},
        {"an added step refuses", []() -> std::optional<SaveStop> { throw SaveRefused(notice("step says no")); }, {},
         SaveStatus::Refused, QStringLiteral("step says no"), QStringLiteral("A title"), std::nullopt},
        {"a base offer is gone", []() -> std::optional<SaveStop> { throw MissingBaseOffer(7); }, {},
         SaveStatus::MissingBase, QStringLiteral("Can't Save. Some problem occured while saving."),
         QStringLiteral("Save Error"), std::nullopt, QStringLiteral("base offer 7 not found")},
        {"the database fails",
         []() -> std::optional<SaveStop> {
             // The insert into a table that does not exist fails inside the open transaction,
             // which produces the database-failure case.
             gcnYear->execute("INSERT INTO NoSuchTable VALUES (1)");
             return std::nullopt;
         },
         {}, SaveStatus::Failed, QString(), QStringLiteral("Save Error"), std::nullopt},
        {"the database fails, told the store's way",
         []() -> std::optional<SaveStop> {
             gcnYear->execute("INSERT INTO NoSuchTable VALUES (1)");
             return std::nullopt;
         },
         invoiceLike, SaveStatus::Failed, QStringLiteral("locked, save later"), QStringLiteral("A title"),
         std::nullopt},
        {"anything else, where the store names it",
         []() -> std::optional<SaveStop> { throw std::runtime_error("division by zero"); }, invoiceLike,
         SaveStatus::Failed, QStringLiteral("something else"), QStringLiteral("A title"), std::nullopt},
    };
    // Each case gets its own LockWatch, installed before RunSave and removed at the end of the
    // iteration.
    for (const Case& c : cases) {
        LockWatch watch;
        ErrorOutput output;
        const std::optional<SaveStop> stop = RunSave(save(c.end), c.failures);
        ASSERT_TRUE(stop) << c.name;
        EXPECT_EQ(stop->status, c.status) << c.name;
        EXPECT_EQ(stop->recheckLine, c.line) << c.name;
        ASSERT_EQ(watch.shown.size(), 1u) << c.name;
        // The watch recorded this at the moment of showing: the transaction had already ended when
        // the message appeared.
        EXPECT_FALSE(watch.shown[0].inTransaction) << c.name << ": the message would hold the write lock";
        EXPECT_EQ(watch.shown[0].text, stop->notice.text) << c.name;
        // An empty expected text marks the default database-failure case, where the message only
        // has to name the failing table.
        if (!c.text.isEmpty())
            EXPECT_EQ(watch.shown[0].text, c.text) << c.name;
        else
            EXPECT_TRUE(watch.shown[0].text.contains(QStringLiteral("NoSuchTable"))) << c.name << ": the reason";
        EXPECT_EQ(watch.shown[0].title, c.title) << c.name;
        // traced defaults to an empty string, which every text contains. So only the
        // missing-base-offer case really checks ErrorOutput, for offer 7.
        EXPECT_TRUE(ErrorOutput::text().contains(c.traced)) << c.name << ": " << ErrorOutput::text().toStdString();
    }
}

TEST_F(DocumentSaveTest, WhatTheStoreDoesNotNameIsNotSwallowed)
{
    LockWatch watch;
    // No notices are passed, and the std::logic_error comes out of RunSave as it was thrown.
    EXPECT_THROW(RunSave(save([]() -> std::optional<SaveStop> { throw std::logic_error("a fault"); })),
                 std::logic_error);
    EXPECT_TRUE(watch.shown.empty());
    // Even so, the transaction opened by save is no longer open afterwards, and nothing was shown.
    EXPECT_FALSE(gcnYear->inTransaction());
}

} // namespace
