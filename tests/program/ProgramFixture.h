// The fixture of the command tests: a fresh main form, a clear null platform and a temp folder.
#pragma once

#include "TempDir.h"
#include "Unit1.h"
#include "components/TApplication.h"
#include "components/null/NullPlatform.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace filedemo::test {

// The two buttons of the window and the commands behind them.
enum class Command { Save, Open };

inline TButton& ButtonOf(Command command) {
    return command == Command::Save ? *Form1->ButtonSave : *Form1->ButtonOpen;
}

inline TOpenDialog& DialogOf(Command command) {
    return command == Command::Save ? *Form1->SaveDialog1 : *Form1->OpenDialog1;
}

// A path as the file dialog hands it over.
inline UnicodeString PathText(const std::filesystem::path& path) {
    return UnicodeString(path.u16string());
}

// The memo's lines, as UTF-8 so that a failed comparison prints readable text.
inline std::vector<std::string> MemoLines() {
    std::vector<std::string> lines;
    const TStrings& memo = *Form1->Memo1->Lines;
    lines.reserve(static_cast<std::size_t>(memo.Count()));
    for (int i = 0; i < memo.Count(); ++i) {
        lines.push_back(memo.Strings(i).ToUtf8());
    }
    return lines;
}

inline std::vector<std::string> ErrorMessages() {
    std::vector<std::string> messages;
    for (const auto& box : components::null::ErrorBoxes()) {
        messages.push_back(box.message.ToUtf8());
    }
    return messages;
}

// The last values Open read, as one comparable value.
struct ReadValues {
    std::int32_t number;
    std::int32_t square;
    std::int32_t cube;
    friend bool operator==(const ReadValues&, const ReadValues&) = default;
};

inline ReadValues LastRead() {
    return {Number, Square, Cube};
}

inline void SetLastRead(ReadValues values) {
    Number = values.number;
    Square = values.square;
    Cube = values.cube;
}

// Names the tests of a parameter table after the cases' own names.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& testInfo) const {
        return testInfo.param.name;
    }
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        components::null::Reset();
        SetLastRead({0, 0, 0});
        Application->CreateForm(&Form1);
    }
    void TearDown() override {
        Application->DestroyComponents();
        Form1 = nullptr;
        components::null::Reset();
    }

    // The user clicks the command's button and picks the file (or cancels with nullopt).
    static void Run(Command command, const std::optional<std::filesystem::path>& choice) {
        components::null::AnswerFileDialog(choice ? std::optional(PathText(*choice))
                                                  : std::nullopt);
        components::null::Click(ButtonOf(command));
    }
    static void SaveTo(const std::filesystem::path& name) { Run(Command::Save, name); }
    static void OpenFrom(const std::filesystem::path& name) { Run(Command::Open, name); }

    TempDir dir_;
};

} // namespace filedemo::test
