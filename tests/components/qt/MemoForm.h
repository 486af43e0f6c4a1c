// TMemoForm: a form with one memo, for the tests of the Qt memo.
#pragma once

#include "components/PublishedFormClass.h"
#include "components/TForm.h"
#include "components/TMemo.h"

class TMemoForm : public TForm {
public: // published
    TMemo* Memo1 = nullptr;

    explicit TMemoForm(TComponent* Owner) : TForm(Owner) {}

    static const components::PublishedFormClass Published;
};
