// A control that takes no focus: left out of the tab order, never given the focus, not even
// as the first control of a form that is shown.
#include "TestForm.h"

#include <vector>

namespace {

using namespace testform;

// A window that would take the focus if asked: the control must not ask.
class MarkPeer final : public components::backend::ControlPeer {
public:
    void SetBounds(const components::backend::Bounds& /*bounds*/) override {}
    [[nodiscard]] bool Focused() const override { return focused_; }
    void SetFocus() override { focused_ = true; }

private:
    bool focused_ = false;
};

// A mark on the form, such as a label.
class TMark final : public TControlWith<components::backend::ControlPeer> {
public:
    using TControlWith::TControlWith;
    [[nodiscard]] bool TakesFocus() const noexcept override { return false; }

protected:
    std::unique_ptr<components::backend::ControlPeer>
    CreatePeerOf(components::backend::FormPeer& /*parent*/) override {
        return std::make_unique<MarkPeer>();
    }
};

class FocusTest : public FormTest {
protected:
    // The form of FullForm with a mark first in the tab order.
    TMark& FormWithAMarkFirst() {
        Describe(FullForm());
        Application->CreateForm(&TestForm);
        auto* mark = new TMark(TestForm);
        mark->SetParent(TestForm);
        mark->SetTabOrder(0);
        TestForm->Button1->SetTabOrder(1);
        TestForm->Memo1->SetTabOrder(2);
        return *mark;
    }
};

TEST_F(FocusTest, AControlThatTakesNoFocusIsLeftOutOfTheTabOrder) {
    FormWithAMarkFirst();
    const std::vector<components::backend::ControlPeer*> expected{TestForm->Button1->Peer(),
                                                                  TestForm->Memo1->Peer()};
    EXPECT_EQ(components::null::TabOrder(*TestForm), expected);
}

TEST_F(FocusTest, ShowingTheFormFocusesTheFirstControlThatTakesTheFocus) {
    FormWithAMarkFirst();
    TestForm->Show();
    EXPECT_EQ(TestForm->ActiveControl(), TestForm->Button1);
}

TEST_F(FocusTest, AControlThatTakesNoFocusIsNeverGivenIt) {
    TMark& mark = FormWithAMarkFirst();
    TestForm->Show();
    mark.SetFocus();
    EXPECT_FALSE(mark.Focused());
    EXPECT_EQ(TestForm->ActiveControl(), TestForm->Button1);
}

} // namespace
