// Unit1: the main form's event handlers and the Save and Open commands.
#include "Unit1.h"

#include "components/Exception.h"
#include "numbertable/NumberTable.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

TForm1* Form1 = nullptr;

std::int32_t Number = 0;
std::int32_t Square = 0;
std::int32_t Cube = 0;

const components::PublishedFormClass TForm1::Published{
    "TForm1",
    {
        {"ButtonSave", &TForm1::ButtonSave},
        {"ButtonOpen", &TForm1::ButtonOpen},
        {"Memo1", &TForm1::Memo1},
        {"SaveDialog1", &TForm1::SaveDialog1},
        {"OpenDialog1", &TForm1::OpenDialog1},
        {"ButtonSaveClick", &TForm1::ButtonSaveClick},
        {"ButtonOpenClick", &TForm1::ButtonOpenClick},
    }};

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {}

void TForm1::ButtonSaveClick(TObject* /*Sender*/) {
    SaveTable();
}

void TForm1::ButtonOpenClick(TObject* /*Sender*/) {
    OpenTable();
}

namespace {

// The system's reason, ended as a sentence: with a full stop, unless it ends in a stop of its
// script's own, as Windows' texts in Japanese and Chinese do ("アクセスが拒否されました。").
UnicodeString Sentence(const std::string& reason) {
    static constexpr std::string_view Ends[] = {".",  "!",  "?", "。", "．",
                                                "！", "？", "।", "؟",  "۔"};
    const bool ended = std::any_of(std::begin(Ends), std::end(Ends),
                                   [&](std::string_view end) { return reason.ends_with(end); });
    return UnicodeString(reason) + (ended ? "" : ".");
}

// "Could not save "/home/ann/table.txt": Permission denied." and what became of the file.
Exception FileError(const char* action, const UnicodeString& fileName, std::error_code error,
                    const UnicodeString& consequence = "") {
    const std::string reason = error ? error.message() : "Unknown error";
    return Exception(UnicodeString("Could not ") + action + " \"" + fileName +
                     "\": " + Sentence(reason) + consequence);
}

// A file that a Save made beside the chosen one and could not remove: ".~1a2b3c4d".
UnicodeString StrayName(const numbertable::OutputFile& file) {
    return UnicodeString("\"") + UnicodeString(file.strayFile().filename().string()) + "\"";
}

// What a Save that failed did to the file, and left beside it, in sentences for its box.
UnicodeString Consequences(const numbertable::OutputFile& file) {
    UnicodeString text;
    if (file.left() == files::SaveLeft::PartOfNew) {
        // Written in place, the file is no longer what it was: nobody should take it for that.
        text = " The file now holds only part of the table.";
    } else if (file.left() == files::SaveLeft::NewUnflushed) {
        text = " The file holds the new table, but it may not be on the disk.";
    } else if (file.left() == files::SaveLeft::OldAside) {
        return " Its old contents are now in " + StrayName(file) + " beside it.";
    }
    if (!file.strayFile().empty()) {
        text += " A file " + StrayName(file) + " beside it could not be removed.";
    }
    return text;
}

} // namespace

void SaveTable() {
    if (!Form1->SaveDialog1->Execute()) {
        return;
    }
    const UnicodeString fileName = Form1->SaveDialog1->FileName;
    numbertable::OutputFile file(fileName.ToPath());
    if (!file.is_open()) {
        throw FileError("save", fileName, file.error(), Consequences(file));
    }
    for (std::int32_t n = 1; n <= numbertable::RowCount; ++n) {
        numbertable::writeRow(file, n);
    }
    file.close();
    if (file.fail()) {
        throw FileError("save", fileName, file.error(), Consequences(file));
    }
    if (!file.strayFile().empty()) {
        throw Exception(UnicodeString("Saved \"") + fileName + "\", but could not remove " +
                        StrayName(file) + " beside it: " + Sentence(file.error().message()));
    }
}

void OpenTable() {
    if (!Form1->OpenDialog1->Execute()) {
        return;
    }
    const UnicodeString fileName = Form1->OpenDialog1->FileName;
    numbertable::InputFile file(fileName.ToPath());
    if (!file.is_open()) {
        throw FileError("open", fileName, file.error());
    }
    // A short or damaged file is no error: a read that fails leaves its number as it was.
    for (std::int32_t row = 1; row <= numbertable::RowCount; ++row) {
        numbertable::readNumber(file, Number);
        numbertable::readNumber(file, Square);
        numbertable::readNumber(file, Cube);
        // The system failed to read: no row of this file is shown as if it had ended here.
        if (file.bad()) {
            throw FileError("open", fileName, file.error());
        }
        Form1->Memo1->Lines->Append(UnicodeString(Number) + " squared is " + UnicodeString(Square) +
                                    ".  " + UnicodeString(Number) + " cubed is " +
                                    UnicodeString(Cube) + ".");
    }
    file.close();
}
