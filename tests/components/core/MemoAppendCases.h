// What the lines of a memo are after the user typed and the program appended: one table,
// run on every back end, so that they all read the same lines back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace memocases {

struct Step {
    enum Kind { Type, Append };
    Kind kind;
    std::string text; // typed at the end ("\n" is Return), or the line appended
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> lines;
};

inline std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

inline Step Type(std::string text) {
    return {Step::Type, std::move(text)};
}

inline Step Append(std::string line) {
    return {Step::Append, std::move(line)};
}

inline std::vector<Case> Cases() {
    return {
        {"EmptyMemo", {}, {}},
        {"AppendToEmptyMemo", {Append("x")}, {"x"}},
        {"UnfinishedLine", {Type("abc")}, {"abc"}},
        {"AppendAfterUnfinishedLine", {Type("abc"), Append("x")}, {"abc", "x"}},
        {"FinishedLine", {Type("abc\n")}, {"abc"}},
        {"AppendAfterFinishedLine", {Type("abc\n"), Append("x")}, {"abc", "x"}},
        {"AppendAfterAnEmptyLine", {Type("abc\n\n"), Append("x")}, {"abc", "", "x"}},
        {"AppendAfterReturnAlone", {Type("\n"), Append("x")}, {"", "x"}},
        {"EarlierAppends", {Append("x"), Append("y"), Append("z")}, {"x", "y", "z"}},
        {"TypingBetweenAppends", {Append("x"), Type("abc"), Append("y")}, {"x", "abc", "y"}},
        {"ReturnBetweenAppends", {Append("x"), Type("\n"), Append("y")}, {"x", "", "y"}},
        {"EmptyLines", {Append(""), Append("y"), Append("")}, {"", "y", ""}},
        {"NonAsciiLine", {Append("\u6570\u5b57 \u00e9")}, {"\u6570\u5b57 \u00e9"}},
    };
}

} // namespace memocases
