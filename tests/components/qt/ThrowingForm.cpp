// TThrowingForm: counts the clicks and runs the test's action.
#include "ThrowingForm.h"

// NOLINTNEXTLINE(cert-err58-cpp): without memory at start-up the tests cannot run anyway
const components::PublishedFormClass TThrowingForm::Published{
    "TThrowingForm",
    {
        {"Button1", &TThrowingForm::Button1},
        {"Button1Click", &TThrowingForm::Button1Click},
    }};

void TThrowingForm::Button1Click(TObject* /*Sender*/) {
    ++Clicks;
    if (OnButton1) {
        OnButton1();
    }
}
