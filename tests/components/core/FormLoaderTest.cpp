// Building a form from its description: components, properties, events, layout and errors.
#include "TestForm.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using namespace testform;

// Builds forms the way a program does: Describe registers a description, Application->CreateForm
// turns it into a TTestForm, and the tests read the result from the global TestForm and from the
// null platform. Describe has to come first, since CreateForm finds the description by name. Tests
// that build several forms destroy each one before the next, because all of them share that one
// global.
class FormLoaderTest : public FormTest {};

TEST_F(FormLoaderTest, CreatesTheComponentsAndSetsTheirProperties) {
    Describe(FullForm());
    Application->CreateForm(&TestForm);

    EXPECT_EQ(TestForm->Name(), "TestForm");
    EXPECT_EQ(components::null::Caption(*TestForm), UnicodeString("Test"));
    EXPECT_EQ(TestForm->ClientWidth(), 200);
    // The description writes this as "Font.Name": the part before the dot selects the form's Font
    // object, the rest a property of that object.
    EXPECT_EQ(TestForm->Font->Name(), UnicodeString("Tahoma"));

    // An assertion that ends the test, because the lines below dereference the field that the
    // loader should have filled.
    ASSERT_NE(TestForm->Button1, nullptr);
    EXPECT_EQ(TestForm->Button1->Owner(), TestForm);
    EXPECT_EQ(TestForm->Button1->Parent(), TestForm);
    EXPECT_EQ(TestForm->Button1->Name(), "Button1");
    EXPECT_EQ(components::null::Caption(*TestForm->Button1), UnicodeString("Go"));
    EXPECT_EQ((std::array{TestForm->Button1->Left(), TestForm->Button1->Top(),
                          TestForm->Button1->Width(), TestForm->Button1->Height()}),
              (std::array{10, 20, 30, 40}));

    ASSERT_NE(TestForm->OpenDialog1, nullptr);
    EXPECT_EQ(TestForm->OpenDialog1->Title, UnicodeString("Pick"));
    EXPECT_EQ(TestForm->OpenDialog1->Options, TOpenOptions{ofFileMustExist});
}

TEST_F(FormLoaderTest, BindsEventsToTheFormsHandlers) {
    Describe(FullForm());
    Application->CreateForm(&TestForm);
    // The description holds only the handler's name, "Button1Click"; two clicks that raise the
    // counter to 2 show that it was resolved to the method of this form.
    components::null::Click(*TestForm->Button1);
    components::null::Click(*TestForm->Button1);
    EXPECT_EQ(TestForm->clicks, 2);
}

TEST_F(FormLoaderTest, OrdersTheControlsByTabOrderAndFocusesTheFirst) {
    Describe(FullForm()); // the memo comes first in the description, with TabOrder 1
    Application->CreateForm(&TestForm);
    // Peers are compared by address, so the list can be built only once CreateForm has made the
    // windows.
    const std::vector<components::backend::ControlPeer*> expected{TestForm->Button1->Peer(),
                                                                  TestForm->Memo1->Peer()};
    EXPECT_EQ(components::null::TabOrder(*TestForm), expected);

    TestForm->Show();
    EXPECT_EQ(TestForm->ActiveControl(), TestForm->Button1);
}

// The layout follows the screen's text height only on a screen whose resolution is not the
// one the form was designed for; a substitute font of another height alone changes nothing.
TEST_F(FormLoaderTest, ScalesTheLayoutOnlyOnAScreenOfAnotherResolution) {
    struct Case {
        const char* what;
        int designedPixelsPerInch;
        int screenPixelsPerInch;
        int screenTextHeight;
        std::array<int, 6> expected; // client width and height; the button's bounds
    };
    // The factor is the screen's text height over the designed TextHeight of 13, not the ratio of
    // the resolutions, and results are cut to whole numbers. At 144 pixels per inch and height 19,
    // the width 200 gives 200 * 19 / 13 = 292 and the left edge 10 gives 14, from 14.6. At 120
    // with height 13 the factor is 1, so nothing changes.
    const Case cases[] = {
        {"the designed screen", 96, 96, 13, {200, 100, 10, 20, 30, 40}},
        {"a shorter font at the designed resolution", 96, 96, 12, {200, 100, 10, 20, 30, 40}},
        {"a taller font at the designed resolution", 96, 96, 26, {200, 100, 10, 20, 30, 40}},
        {"twice the resolution", 96, 192, 26, {400, 200, 20, 40, 60, 80}},
        {"one and a half times", 96, 144, 19, {292, 146, 14, 29, 43, 58}},
        {"the form's own resolution, not 96", 120, 120, 16, {200, 100, 10, 20, 30, 40}},
        {"another resolution, the same text height", 96, 120, 13, {200, 100, 10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        // Set before the form is created, since creation already fits the layout to the current
        // screen.
        components::null::SetScreen(c.screenPixelsPerInch, c.screenTextHeight);
        Object description = FullForm();
        // FullForm has no PixelsPerInch, so each case adds its own to a fresh copy.
        description.properties.push_back({"PixelsPerInch", Value{c.designedPixelsPerInch}});
        Describe(description);
        Application->CreateForm(&TestForm);
        const TButton& button = *TestForm->Button1;
        EXPECT_EQ((std::array{TestForm->ClientWidth(), TestForm->ClientHeight(), button.Left(),
                              button.Top(), button.Width(), button.Height()}),
                  c.expected)
            << c.what;
        // Ends the life of the button reference too, so the layout has to be compared before this.
        Application->DestroyComponents();
    }
}

// A form whose window moves to a screen of another resolution (a second monitor) looks as one
// created on that screen, and as it did when it comes back: each fit starts from the design,
// so no rounding piles up.
TEST_F(FormLoaderTest, MovedToAnotherScreenLooksAsOneCreatedThere) {
    struct Screen {
        int pixelsPerInch;
        int textHeight;
    };
    const Screen designed{96, 13};
    const Screen larger{144, 19};
    const Screen twice{192, 26};
    const Screen odd{120, 15};
    // Captures nothing and reads the global at each call, so it describes whichever form TestForm
    // refers to at that moment.
    auto layout = [] {
        const TButton& button = *TestForm->Button1;
        return std::array{TestForm->ClientWidth(), TestForm->ClientHeight(),
                          button.Left(),           button.Top(),
                          button.Width(),          button.Height()};
    };
    // Destroys everything Application owns before it returns, so it must not be called while the
    // form of a journey is alive.
    auto createdOn = [&](Screen screen) {
        components::null::SetScreen(screen.pixelsPerInch, screen.textHeight);
        Describe(FullForm());
        Application->CreateForm(&TestForm);
        const auto created = layout();
        Application->DestroyComponents();
        return created;
    };
    // Returning to an earlier screen exposes fits that build on the previous layout: 200 becomes
    // 292 on the larger screen, and 292 * 13 / 19 cut to a whole number is 199, not 200.
    const std::vector<Screen> journeys[] = {
        {designed, larger, designed},
        {larger, designed, larger},
        {designed, odd, larger, twice, designed},
    };
    // All expected layouts are collected before the travelling form exists, because createdOn uses
    // the same global and clears the application.
    for (const std::vector<Screen>& journey : journeys) {
        std::vector<std::array<int, 6>> expected;
        expected.reserve(journey.size());
        for (const Screen& screen : journey) {
            expected.push_back(createdOn(screen));
        }
        // The last createdOn call left the screen set to the end of the journey, so it goes back
        // to the start.
        components::null::SetScreen(journey.front().pixelsPerInch, journey.front().textHeight);
        Describe(FullForm());
        Application->CreateForm(&TestForm);
        // Starts at 1: entry 0 is the screen the form is created on, which takes no move.
        for (std::size_t step = 1; step < journey.size(); ++step) {
            const Screen& screen = journey[step];
            components::null::MoveToScreen(*TestForm, screen.pixelsPerInch, screen.textHeight);
            EXPECT_EQ(layout(), expected[step])
                << "move " << step << ", to " << screen.pixelsPerInch;
        }
        Application->DestroyComponents();
    }
}

// Each description is wrong in one way; creating the form fails with a clear message and
// leaves nothing behind.
TEST_F(FormLoaderTest, RejectsWhatTheFormClassCannotTake) {
    struct Case {
        const char* what;
        std::function<void(Object&)> spoil;
        std::string message;
    };
    // Returns a reference into the description it is given, so that changes reach the copy being
    // spoiled. Index 1 is Button1 in FullForm, between the memo at 0 and the dialog at 2.
    auto button = [](Object& form) -> Object& { return form.children[1]; };
    // The cases pick properties by position and so depend on the order in FullForm: the button's
    // first is Left and its last is OnClick, the form's second is ClientWidth, and the dialog's
    // first is Options. Reordering FullForm changes what a case spoils.
    const Case cases[] = {
        {"another class", [](Object& f) { f.className = "TOtherForm"; },
         "The form description \"TTESTFORM\" describes TOtherForm, not TTestForm."},
        {"unknown component class", [&](Object& f) { button(f).className = "TCheckBox"; },
         "The form description names the unknown class \"TCheckBox\" (the classes are TButton, "
         "TMemo, TOpenDialog, TSaveDialog)."},
        {"unknown property", [&](Object& f) { button(f).properties[0].name = "Lefty"; },
         "TButton has no property \"Lefty\" (it has Left, Top, Width, Height, TabOrder, Caption, "
         "OnClick)."},
        {"dotted name into a plain property",
         [](Object& f) { f.properties[1].name = "ClientWidth.Size"; },
         "The property \"ClientWidth\" of TForm has no properties of its own."},
        {"wrong value type", [&](Object& f) { button(f).properties[0].value = Value{u"ten"}; },
         "The property \"Left\" expects an integer."},
        {"unknown enumerator",
         [](Object& f) { f.children[2].properties[0].value = Value{Set{{"ofMagic"}}}; },
         "The property \"Options\" has no value \"ofMagic\" (it takes ofHideReadOnly, "
         "ofOverwritePrompt, ofFileMustExist, ofEnableSizing)."},
        {"enumerator out of range",
         [](Object& f) {
             // Four names make up this enumeration, so 7 lies past the last of them.
             f.children[0].properties.push_back({"ScrollBars", Value{7}});
         },
         "The property \"ScrollBars\" has no value \"7\" (it takes ssNone, ssHorizontal, "
         "ssVertical, ssBoth)."},
        {"no such field", [&](Object& f) { button(f).name = "Button2"; },
         "TTestForm has no published field \"Button2\"."},
        {"field of another class", [&](Object& f) { button(f).className = "TMemo"; },
         "The field \"Button1\" of TTestForm cannot hold a TMemo."},
        {"no such handler",
         [&](Object& f) { button(f).properties.back().value = Value{Identifier{"Nothing"}}; },
         "The event \"OnClick\" names the handler \"Nothing\", which TTestForm does not "
         "publish."},
    };
    for (const Case& c : cases) {
        Object description = FullForm();
        c.spoil(description);
        Describe(description);
        // The test never follows this pointer. It makes the null check below meaningful:
        // CreateForm itself has to clear the reference when it fails.
        TestForm = reinterpret_cast<TTestForm*>(this); // anything but null
        try {
            Application->CreateForm(&TestForm);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message().ToUtf8(), c.message) << c.what;
        }
        EXPECT_EQ(TestForm, nullptr) << c.what;
        // A form that failed halfway must not stay with its owner, and it must not have become the
        // main form.
        EXPECT_EQ(Application->ComponentCount(), 0) << c.what;
        EXPECT_EQ(Application->MainForm(), nullptr) << c.what;
    }
}

TEST_F(FormLoaderTest, RejectsADamagedDescription) {
    // The signature is intact, but the next byte announces a class name of six characters and the
    // data ends there. The array is static because a description stays registered after its
    // registration object is gone, as Describe relies on.
    static const std::byte garbage[] = {std::byte{'T'}, std::byte{'P'}, std::byte{'F'},
                                        std::byte{'0'}, std::byte{0x06}};
    components::FormResourceRegistration registration("TTESTFORM", garbage);
    try {
        Application->CreateForm(&TestForm);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        // Only the start is compared, which leaves the reader free to word the details of the
        // damage.
        EXPECT_TRUE(
            error.Message().ToUtf8().starts_with("The form description \"TTESTFORM\" is damaged: "))
            << error.Message().ToUtf8();
    }
    EXPECT_EQ(TestForm, nullptr);
}

} // namespace
