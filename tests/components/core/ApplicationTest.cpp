// TApplication: creating forms, the main form, the message loop and exception handling.
#include "TestForm.h"

#include <stdexcept>

namespace {

using namespace testform;
using components::null::ErrorBoxes;

// Every test starts with the description from FullForm() already set, so a body can create its
// forms at once.
class ApplicationTest : public FormTest {
protected:
    void SetUp() override { Describe(FullForm()); }
};

TEST_F(ApplicationTest, ReferenceHoldsTheFormWhileItsConstructorRuns) {
    // Starts null so that a hook that never ran is noticed: the last check would then compare null
    // with the created form.
    TTestForm* seen = nullptr;
    TTestForm::onConstruct = [&seen](TTestForm* form) {
        EXPECT_EQ(TestForm, form);
        seen = TestForm;
    };
    Application->CreateForm(&TestForm);
    EXPECT_EQ(seen, TestForm);
}

TEST_F(ApplicationTest, FirstFormCreatedIsTheMainForm) {
    // A local reference is enough for the second form; creating it must not displace the first as
    // main form, though Application owns both.
    TTestForm* second = nullptr;
    Application->CreateForm(&TestForm);
    Application->CreateForm(&second);
    EXPECT_EQ(Application->MainForm(), TestForm);
    EXPECT_EQ(TestForm->Owner(), Application);
    EXPECT_EQ(second->Owner(), Application);
}

TEST_F(ApplicationTest, ConstructorFailureLeavesTheReferenceNull) {
    // The hook throws while the form is being constructed, when the reference already points to
    // it, so CreateForm has to set it back to null as well as pass the exception on.
    TTestForm::onConstruct = [](TTestForm*) { throw Exception("no window"); };
    EXPECT_THROW(Application->CreateForm(&TestForm), Exception);
    EXPECT_EQ(TestForm, nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(ApplicationTest, EventHandlerExceptionsAreShownOrDropped) {
    struct Case {
        const char* what;
        std::function<void()> handler;
        // An empty string and nullopt differ: throwing 42 expects a box with an empty message,
        // EAbort expects no box.
        std::optional<std::string> shown; // the error box's text, or no box
    };
    const Case cases[] = {
        {"Exception", [] { throw Exception("Boom."); }, "Boom."},
        {"EAbort", [] { throw EAbort("quietly"); }, std::nullopt},
        {"standard exception", [] { throw std::runtime_error("bad thing"); }, "bad thing"},
        {"anything else", [] { throw 42; }, ""},
        {"nothing", [] {}, std::nullopt},
    };
    Application->CreateForm(&TestForm);
    for (const Case& c : cases) {
        // Drops the box of the case before, so that a count of 1 means this click's box alone.
        components::null::Reset();
        TTestForm::onClick = c.handler;
        components::null::Click(*TestForm->Button1);
        if (c.shown) {
            ASSERT_EQ(ErrorBoxes().size(), 1U) << c.what;
            EXPECT_EQ(ErrorBoxes()[0].message.ToUtf8(), *c.shown) << c.what;
            EXPECT_EQ(ErrorBoxes()[0].title, Application->Title()) << c.what;
            EXPECT_EQ(ErrorBoxes()[0].owner, TestForm) << c.what;
        } else {
            EXPECT_TRUE(ErrorBoxes().empty()) << c.what;
        }
    }
    // One click for each of the five cases: a click counts even when its handler throws.
    EXPECT_EQ(TestForm->clicks, 5);
}

TEST_F(ApplicationTest, ShowExceptionUsesTheExecutablesNameAsTitle) {
    // Only the last part of the path is expected as the title.
    components::backend::SetProgramName("/opt/tools/filedemo");
    const Exception error("Could not open.");
    Application->ShowException(&error);
    ASSERT_EQ(ErrorBoxes().size(), 1U);
    EXPECT_EQ(ErrorBoxes()[0].title, UnicodeString("filedemo"));
    EXPECT_EQ(ErrorBoxes()[0].message, UnicodeString("Could not open."));
}

TEST_F(ApplicationTest, RunShowsTheMainFormUntilItIsClosed) {
    Application->CreateForm(&TestForm);
    bool visibleWhileRunning = false;
    // The steps are queued before Run and taken in order: the first notes visibility, the second
    // closes the form, and the third fails the test if the loop still reaches it.
    components::null::Post([&] { visibleWhileRunning = TestForm->Visible(); });
    components::null::Post([] { components::null::CloseWindow(*TestForm); });
    components::null::Post([] { ADD_FAILURE() << "the loop ran on after the main form closed"; });
    Application->Run();
    EXPECT_TRUE(visibleWhileRunning);
    EXPECT_FALSE(TestForm->Visible());
}

} // namespace
