// TThrowingForm: a form whose one button runs whatever the test gives it, usually a throw.
#pragma once

#include "components/PublishedFormClass.h"
#include "components/TButton.h"
#include "components/TForm.h"

#include <functional>

class TThrowingForm : public TForm {
public: // published
    TButton* Button1 = nullptr;
    void Button1Click(TObject* Sender);

    explicit TThrowingForm(TComponent* Owner) : TForm(Owner) {}

    std::function<void()> OnButton1; // what a click does
    int Clicks = 0;

    static const components::PublishedFormClass Published;
};
