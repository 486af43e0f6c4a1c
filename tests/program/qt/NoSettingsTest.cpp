// The program keeps no settings: a whole session through both dialogs writes nothing but the
// file the user named, and nothing that an earlier run of the toolkit kept is read back.
#include "FileDialogActions.h"
#include "ProgramWindowFixture.h"

#include <QCoreApplication>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace filedemo::test {
namespace {

using qttest::ModalWatcher;

std::filesystem::path FolderNamed(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

// Every file and folder inside the folder, relative to it.
std::vector<std::string> Everything(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        names.push_back(entry.path().lexically_relative(folder).string());
    }
    return names;
}

class NoSettingsTest : public ProgramWindowTest {
protected:
    // The test run's private folders (see QtTestMain.cpp).
    const std::filesystem::path home_ = FolderNamed("HOME");
    const std::filesystem::path config_ = FolderNamed("XDG_CONFIG_HOME");
};

TEST_F(NoSettingsTest, ASessionLeavesTheHomeAndConfigurationFoldersEmpty) {
    ASSERT_TRUE(home_.is_absolute() && config_.is_absolute());
    ASSERT_EQ(Everything(home_), std::vector<std::string>{});
    ASSERT_EQ(Everything(config_), std::vector<std::string>{});

    const QString path = ToQString(File("table.txt"));
    {
        const ModalWatcher watcher({ChooseFile(path), ChooseFile(path), CancelFileDialog()});
        Click(SaveButton());
        Click(OpenButton());
        ASSERT_TRUE(WaitForMemoLines(RowsPerTable));
        Click(OpenButton());
        EXPECT_EQ(watcher.Handled(), 3);
    }
    // The window closes and its dialogs are long gone.
    Application->DestroyComponents();
    Form1 = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(Everything(home_), std::vector<std::string>{});
    EXPECT_EQ(Everything(config_), std::vector<std::string>{});
    EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"table.txt"});
}

TEST_F(NoSettingsTest, WhatTheToolkitKeptInAnEarlierRunIsNeitherReadNorChanged) {
    const std::string kept = "[FileDialog]\n"
                             "history=file:///kept/history\n"
                             "viewMode=List\n";
    WriteBytes(config_ / "QtProject.conf", kept);

    QFileDialog::ViewMode viewMode = QFileDialog::List;
    QStringList history{QStringLiteral("unread")};
    {
        const ModalWatcher watcher({[&](QWidget& modal) {
            auto& dialog = dynamic_cast<QFileDialog&>(modal);
            viewMode = dialog.viewMode();
            history = dialog.history();
            dialog.reject();
        }});
        Click(OpenButton());
        EXPECT_EQ(watcher.Handled(), 1);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(viewMode, QFileDialog::Detail); // the style's own, not the one kept
    EXPECT_FALSE(history.contains(QStringLiteral("/kept/history")));
    EXPECT_EQ(ReadBytes(config_ / "QtProject.conf"), kept);
}

} // namespace
} // namespace filedemo::test
