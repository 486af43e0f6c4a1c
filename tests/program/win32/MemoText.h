// The memo's text as lines, and the sentences that one Open of the table adds to it, as the
// memo's UTF-16 text.
#pragma once

#include "TableText.h"

#include <string>
#include <vector>

namespace driver {

using filedemo::test::RowsPerTable;
using filedemo::test::TableBytes;

// The sentences of one Open of the table, as the memo shows them.
inline std::vector<std::wstring> TableSentences() {
    std::vector<std::wstring> sentences;
    for (const std::string& sentence : filedemo::test::TableSentences()) {
        sentences.emplace_back(sentence.begin(), sentence.end()); // ASCII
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
