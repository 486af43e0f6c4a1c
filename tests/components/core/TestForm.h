// A small form class for the layer's tests, and a way to give it a description built in code.
#pragma once

#include "components/FileDialogs.h"
#include "components/FormResource.h"
#include "components/PublishedFormClass.h"
#include "components/TApplication.h"
#include "components/TButton.h"
#include "components/TForm.h"
#include "components/TMemo.h"
#include "components/null/NullPlatform.h"
#include "formdata/FormData.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <vector>

class TTestForm : public TForm {
public:
    TButton* Button1 = nullptr;
    TMemo* Memo1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    void Button1Click(TObject* Sender);

    explicit TTestForm(TComponent* Owner);

    static const components::PublishedFormClass Published;

    // What the next click does besides counting, and what the next constructor does.
    static inline std::function<void()> onClick;
    static inline std::function<void(TTestForm*)> onConstruct;
    int clicks = 0;
};

namespace testform {

using components::formdata::Identifier;
using components::formdata::Object;
using components::formdata::Property;
using components::formdata::Set;
using components::formdata::Value;

// The form's global reference, which Application->CreateForm sets.
inline TTestForm* TestForm = nullptr;

// Makes `description` the form description named TTESTFORM.
inline void Describe(const Object& description) {
    static std::list<std::vector<std::byte>> keptAlive;
    keptAlive.push_back(components::formdata::WriteBinary(description));
    components::FormResourceRegistration registration("TTESTFORM", keptAlive.back());
}

// A form with a button, a memo and an open dialog, as most tests want it.
inline Object FullForm() {
    return Object{
        "TTestForm",
        "TestForm",
        {{"Caption", Value{u"Test"}},
         {"ClientWidth", Value{200}},
         {"ClientHeight", Value{100}},
         {"Font.Name", Value{u"Tahoma"}},
         {"TextHeight", Value{13}}},
        {
            Object{"TMemo",
                   "Memo1",
                   {{"Left", Value{50}}, {"Width", Value{100}}, {"TabOrder", Value{1}}},
                   {}},
            Object{"TButton",
                   "Button1",
                   {{"Left", Value{10}},
                    {"Top", Value{20}},
                    {"Width", Value{30}},
                    {"Height", Value{40}},
                    {"Caption", Value{u"Go"}},
                    {"TabOrder", Value{0}},
                    {"OnClick", Value{Identifier{"Button1Click"}}}},
                   {}},
            Object{"TOpenDialog",
                   "OpenDialog1",
                   {{"Options", Value{Set{{"ofFileMustExist"}}}}, {"Title", Value{u"Pick"}}},
                   {}},
        }};
}

// Destroys the forms and forgets what the null platform saw, after each test.
class FormTest : public ::testing::Test {
protected:
    void TearDown() override {
        Application->DestroyComponents();
        components::null::Reset();
        TTestForm::onClick = nullptr;
        TTestForm::onConstruct = nullptr;
    }
};

} // namespace testform
