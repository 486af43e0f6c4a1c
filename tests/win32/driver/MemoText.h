// The memo's text as lines, and the sentences that one Open of the table adds to it.
#pragma once

#include <string>
#include <vector>

namespace driver {

inline constexpr int RowCount = 17;

// "3 squared is 9.  3 cubed is 27." for n = 1..17, as the memo shows a table's rows.
inline std::vector<std::wstring> TableSentences() {
    std::vector<std::wstring> sentences;
    for (int n = 1; n <= RowCount; ++n) {
        sentences.push_back(std::to_wstring(n) + L" squared is " + std::to_wstring(n * n) + L".  " +
                            std::to_wstring(n) + L" cubed is " + std::to_wstring(n * n * n) + L".");
    }
    return sentences;
}

// The memo's text split into lines at CR LF; a CR LF at the very end ends the last line.
inline std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (auto end = text.find(L"\r\n"); end != std::wstring::npos;
         end = text.find(L"\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

} // namespace driver
