// The main form as its description builds it.
#include "Unit1.h"
#include "components/TApplication.h"
#include "components/null/NullPlatform.h"

#include <gtest/gtest.h>

namespace {

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override { Application->CreateForm(&Form1); }
    void TearDown() override {
        Application->DestroyComponents();
        components::null::Reset();
    }
};

TEST_F(MainFormTest, HasTheDesignedComponents) {
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_EQ(Form1->Caption(), UnicodeString("File Save and File Open Demonstration"));
    EXPECT_EQ(Form1->ClientWidth(), 394);
    EXPECT_EQ(Form1->ClientHeight(), 299);
    EXPECT_EQ(Form1->ButtonSave->Caption(), UnicodeString("Save"));
    EXPECT_EQ(Form1->ButtonOpen->Top(), 112);
    EXPECT_EQ(Form1->Memo1->Lines->Count(), 0);
    EXPECT_EQ(Form1->SaveDialog1->Filter, UnicodeString("Text|*.txt"));
    EXPECT_TRUE(Form1->OpenDialog1->Options.Contains(ofEnableSizing));
    EXPECT_FALSE(Form1->SaveDialog1->Options.Contains(ofEnableSizing));
    EXPECT_EQ(Form1->Font->Name(), UnicodeString("Tahoma"));
}

} // namespace
