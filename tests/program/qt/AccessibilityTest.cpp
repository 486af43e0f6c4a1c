// What a screen reader learns about the main form through Qt's accessibility interfaces: a
// frame named by its caption, holding two push buttons named by theirs and an editable
// multi-line text.
#include "CaseName.h"
#include "Unit1.h"
#include "components/TApplication.h"
#include "components/qt/WidgetOf.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using components::qt::WidgetOf;
using components::qt::WindowOf;

// Builds the main form anew for each test, asks Qt for the accessible object behind a widget, and
// compares its role, name and place in the tree. The window test looks down from the form, while
// the parameterized test starts at each control and looks up to its parent. Both reach the widgets
// through the global Form1, which is valid only between SetUp and TearDown.
class MainFormAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override { Application->CreateForm(&Form1); }
    void TearDown() override {
        Application->DestroyComponents();
        // The global would otherwise keep the address of a destroyed form.
        Form1 = nullptr;
    }
};

TEST_F(MainFormAccessibilityTest, WindowIsAFrameNamedByItsCaptionHoldingTheThreeControls) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(WindowOf(*Form1));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window); // a frame over AT-SPI, not a filler
    EXPECT_EQ(window->text(QAccessible::Name),
              QStringLiteral("File Save and File Open Demonstration"));
    // The two buttons and the memo; the form's file dialogs must not appear as children.
    EXPECT_EQ(window->childCount(), 3);
}

struct AccessibleCase {
    const char* name;
    // A function, not a pointer, because the case table is built before SetUp has created a form
    // to take the control from.
    TControl* (*control)();
    QAccessible::Role role;
    const char* accessibleName;
};

void PrintTo(const AccessibleCase& c, std::ostream* out) {
    *out << c.name;
}

class AccessibleControlTest : public MainFormAccessibilityTest,
                              public ::testing::WithParamInterface<AccessibleCase> {};

TEST_P(AccessibleControlTest, HasItsRoleAndNameInsideTheFrame) {
    const AccessibleCase& c = GetParam();
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(WidgetOf(*c.control()));
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), c.role);
    EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromLatin1(c.accessibleName));
    ASSERT_NE(accessible->parent(), nullptr);
    // The parent must be the form's own window, so a container widget put between them would fail
    // here.
    EXPECT_EQ(accessible->parent()->object(), WindowOf(*Form1));
    // Only the Memo1 case has this role; the buttons skip these state checks.
    if (c.role == QAccessible::EditableText) {
        EXPECT_TRUE(accessible->state().multiLine);
        EXPECT_TRUE(accessible->state().editable);
        EXPECT_FALSE(accessible->state().readOnly);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MainForm, AccessibleControlTest,
    ::testing::Values(AccessibleCase{"ButtonSave", []() -> TControl* { return Form1->ButtonSave; },
                                     QAccessible::PushButton, "Save"},
                      AccessibleCase{"ButtonOpen", []() -> TControl* { return Form1->ButtonOpen; },
                                     QAccessible::PushButton, "Open"},
                      AccessibleCase{"Memo1", []() -> TControl* { return Form1->Memo1; },
                                     QAccessible::EditableText, ""}),
    qttest::CaseName());

} // namespace
