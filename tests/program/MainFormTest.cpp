// The main form as the loader builds it from the description built into the program, against
// a golden dump beside this test: a property that the loader drops, or a value that changes,
// shows as a difference. FILEDEMO_UPDATE_GOLDEN=1 writes the dump anew.
#include "PropertyDump.h"
#include "Unit1.h"
#include "components/TApplication.h"
#include "components/null/NullPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path GoldenDump = std::filesystem::path(TESTS_SOURCE_DIR) / "MainForm.dump";

std::vector<std::string> ReadLines(const std::filesystem::path& name) {
    std::ifstream file(name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override { Application->CreateForm(&Form1); }
    void TearDown() override {
        Application->DestroyComponents();
        components::null::Reset();
    }
};

TEST_F(MainFormTest, HasTheDesignedComponentsAndProperties) {
    const std::vector<std::string> dump = testdump::DumpTree(*Form1, "TForm1");
    const char* update = std::getenv("FILEDEMO_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream file(GoldenDump, std::ios::binary);
        for (const std::string& line : dump) {
            file << line << '\n';
        }
    }
    EXPECT_EQ(dump, ReadLines(GoldenDump));
}

} // namespace
