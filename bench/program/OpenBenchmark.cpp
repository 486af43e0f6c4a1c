// One Open as the user sees it, with the memo already holding 0, 10,000 or 100,000 lines:
// the click on the real Open button, the command reading the 17 rows and adding a sentence
// per row, and the event loop turn that puts them into the memo widget and repaints it. Only
// the file dialog is answered without being shown. The time must not grow with the memo.
#include "TableText.h"
#include "Unit1.h"
#include "components/TApplication.h"
#include "components/qt/FileDialogAnswers.h"
#include "components/qt/WidgetOf.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

using components::backend::FileDialogRequest;
using components::qt::ScopedFileDialogAnswerer;
using filedemo::test::Sentence;

constexpr int linesPerOpen = static_cast<int>(filedemo::test::RowsPerTable);

QPlainTextEdit& MemoWidget() {
    return *qobject_cast<QPlainTextEdit*>(components::qt::WidgetOf(*Form1->Memo1));
}

QPushButton& ButtonWidget(const TButton& button) {
    return *qobject_cast<QPushButton*>(components::qt::WidgetOf(button));
}

// The memo's lines: its paragraphs, less the empty one the caret waits in at the end.
int MemoWidgetLines() {
    return MemoWidget().document()->blockCount() - 1;
}

// Removes the lines from `first` on, leaving the memo as it was before they were added.
void RemoveLinesFrom(int first) {
    QTextDocument& document = *MemoWidget().document();
    QTextCursor cursor(document.findBlockByNumber(first));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// The user clicks a button, and the event loop runs until it has nothing left to do. Out of
// line, so that a profiler can count just this: valgrind --toggle-collect='*ClickAndSettle*'.
[[gnu::noinline]] void ClickAndSettle(const TButton& button) {
    QTest::mouseClick(&ButtonWidget(button), Qt::LeftButton);
    QCoreApplication::processEvents();
}

void BM_OpenWithMemoHolding(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const QTemporaryDir folder;
    const UnicodeString table(
        QDir(folder.path()).absoluteFilePath(QStringLiteral("table.txt")).toStdU16String());
    const ScopedFileDialogAnswerer answerer(
        [&](const FileDialogRequest&) -> std::optional<UnicodeString> { return table; });

    Application->CreateForm(&Form1);
    Form1->Show();
    if (!QTest::qWaitForWindowExposed(components::qt::WindowOf(*Form1))) {
        state.SkipWithError("the window was not shown");
    }
    ClickAndSettle(*Form1->ButtonSave); // the program writes the table it then opens
    for (int i = 0; i < lines; ++i) {
        Form1->Memo1->Lines->Append("Line " + UnicodeString(i) + " of the memo before Open.");
    }
    QCoreApplication::processEvents();

    while (state.KeepRunning()) {
        ClickAndSettle(*Form1->ButtonOpen);
        state.PauseTiming();
        if (MemoWidgetLines() != lines + linesPerOpen) {
            state.SkipWithError("Open did not add 17 lines to the memo widget");
            break;
        }
        RemoveLinesFrom(lines); // the next Open finds the memo as this one did
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["memo_lines"] = lines;

    ClickAndSettle(*Form1->ButtonOpen);
    const std::string last = Form1->Memo1->Lines->Strings(lines + linesPerOpen - 1).ToUtf8();
    if (last != Sentence(17, 289, 4913)) {
        state.SkipWithError(("the last line read is \"" + last + "\"").c_str());
    }
    Application->DestroyComponents();
    Form1 = nullptr;
}
BENCHMARK(BM_OpenWithMemoHolding)->Arg(0)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
