// The main form as the loader builds it from the description built into the program, against
// that description's source, src/Unit1.dfm, read here line by line: each component in its order
// and of its class, and each property that a component keeps with the value written there. A
// property that the loader drops, a value that changes on the way, or a property that a class
// publishes and the description does not set shows as a difference.
#include "PropertyDump.h"
#include "Unit1.h"
#include "components/TApplication.h"
#include "components/null/NullPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The components, "ButtonSave: TButton", in order, and their properties, "ButtonSave.Left" to
// "24", in the order of their names: a class lists its properties in an order of its own.
struct FormDump {
    std::vector<std::string> components;
    std::map<std::string, std::string> properties;
};

// The description's settings that are the form designer's alone, which the loader reads past:
// the form's old creation order, and where the designer drew a dialog, which has no window.
bool DesignerOnly(std::string_view className, std::string_view property) {
    return property == "OldCreateOrder" ||
           (className.ends_with("Dialog") && (property == "Left" || property == "Top"));
}

// The form as the text description says it: "object Name: Class" opens a component, "end"
// closes it, and every other line is "Property = value", each on one line, as Unit1.dfm has
// them (a line that is none of these fails the test).
FormDump ReadDescription(const std::filesystem::path& name) {
    std::ifstream file(name);
    EXPECT_TRUE(file.is_open()) << name;
    FormDump form;
    std::vector<std::string> names;   // of the components open, outermost first
    std::vector<std::string> classes; // theirs
    int number = 0;
    for (std::string line; std::getline(file, line);) {
        ++number;
        line.erase(0, line.find_first_not_of(' '));
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        constexpr std::string_view Object = "object ";
        const auto colon = line.find(": ");
        const auto equals = line.find(" = ");
        if (line.starts_with(Object) && colon != std::string::npos) {
            names.push_back(line.substr(Object.size(), colon - Object.size()));
            classes.push_back(line.substr(colon + 2));
            form.components.push_back(names.back() + ": " + classes.back());
        } else if (line == "end" && !names.empty()) {
            names.pop_back();
            classes.pop_back();
        } else if (equals != std::string::npos && !names.empty()) {
            const std::string property = line.substr(0, equals);
            if (!DesignerOnly(classes.back(), property)) {
                form.properties[names.back() + "." + property] = line.substr(equals + 3);
            }
        } else {
            ADD_FAILURE() << name << ":" << number << ": not read here: " << line;
        }
    }
    return form;
}

// The same from the dump's lines: "Name: Class", or "Name.Property = value".
FormDump Dumped(const std::vector<std::string>& lines) {
    FormDump form;
    for (const std::string& line : lines) {
        const auto equals = line.find(" = ");
        if (equals == std::string::npos) {
            form.components.push_back(line);
        } else {
            form.properties[line.substr(0, equals)] = line.substr(equals + 3);
        }
    }
    return form;
}

// "ButtonSave.Left: 24 loaded, 25 in the description" for each property that differs; "none"
// where a side has no such property.
std::vector<std::string> Differences(const FormDump& loaded, const FormDump& designed) {
    std::map<std::string, std::pair<std::string, std::string>> both;
    for (const auto& [name, value] : loaded.properties) {
        both[name] = {value, "none"};
    }
    for (const auto& [name, value] : designed.properties) {
        both.try_emplace(name, "none", "").first->second.second = value;
    }
    std::vector<std::string> differences;
    for (const auto& [name, values] : both) {
        if (values.first != values.second) {
            differences.push_back(name + ": " + values.first + " loaded, " + values.second +
                                  " in the description");
        }
    }
    return differences;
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
    const FormDump loaded = Dumped(testdump::DumpTree(*Form1, "TForm1"));
    const FormDump designed = ReadDescription(FILEDEMO_MAIN_FORM);
    EXPECT_EQ(loaded.components, designed.components);
    EXPECT_EQ(Differences(loaded, designed), std::vector<std::string>{});
}

} // namespace
