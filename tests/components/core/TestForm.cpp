// The test form's published members.
#include "TestForm.h"

// Ties the names a form description may use to the members of TTestForm, so that the loader can
// fill fields and bind handlers; static hooks let a test act inside the constructor or a click.
const components::PublishedFormClass TTestForm::Published{
    "TTestForm",
    {
        {"Button1", &TTestForm::Button1},
        {"Memo1", &TTestForm::Memo1},
        {"OpenDialog1", &TTestForm::OpenDialog1},
        {"Button1Click", &TTestForm::Button1Click},
    }};

TTestForm::TTestForm(TComponent* Owner) : TForm(Owner) {
    if (onConstruct) {
        onConstruct(this);
    }
}

void TTestForm::Button1Click(TObject* /*Sender*/) {
    ++clicks;
    if (onClick) {
        onClick();
    }
}
