// Unit1: the program's main form and its two commands, Save and Open.
#pragma once

#include "components/FileDialogs.h"
#include "components/PublishedFormClass.h"
#include "components/TButton.h"
#include "components/TForm.h"
#include "components/TMemo.h"

#include <cstdint>

class TForm1 : public TForm {
public: // published: the form description Unit1.dfm refers to these by name
    TButton* ButtonSave;
    TButton* ButtonOpen;
    TMemo* Memo1;
    TSaveDialog* SaveDialog1;
    TOpenDialog* OpenDialog1;
    void ButtonSaveClick(TObject* Sender);
    void ButtonOpenClick(TObject* Sender);

    explicit TForm1(TComponent* Owner);

    static const components::PublishedFormClass Published;
};

extern TForm1* Form1;

// The values that Open read last. They carry over from one Open to the next, and a read that
// fails leaves them as they were.
extern std::int32_t Number;
extern std::int32_t Square;
extern std::int32_t Cube;

// Asks for a file name and writes the number table there.
void SaveTable();
// Asks for a file, reads the number table from it and adds a sentence per row to the memo.
void OpenTable();
