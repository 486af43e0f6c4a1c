// The picture of the window after one Open, as the user sees it: saved to after-open.png in
// the build folder (the path comes from the build as AFTER_OPEN_PICTURE).
#include "FileDialogActions.h"
#include "ProgramWindowFixture.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace filedemo::test {
namespace {

int DarkPixels(const QImage& picture, const QRect& area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            dark += picture.pixelColor(x, y).lightness() < 128 ? 1 : 0;
        }
    }
    return dark;
}

TEST_F(ProgramWindowTest, PictureAfterOneOpenShowsTheSentences) {
    const QString path = ToQString(File("table.txt"));
    {
        const qttest::ModalWatcher watcher({ChooseFile(path), ChooseFile(path)});
        Click(SaveButton());
        Click(OpenButton());
        ASSERT_EQ(watcher.Handled(), 2);
    }
    ASSERT_TRUE(WaitForMemoLines(RowsPerTable));
    EXPECT_TRUE(Memo().verticalScrollBar()->isVisible());

    const QImage picture = window_->grab().toImage();
    EXPECT_EQ(picture.size(), window_->size());
    // Text was drawn in the memo, in its top and bottom halves: the sentences fill it.
    const QRect memo = Memo().viewport()->geometry().translated(Memo().pos());
    const int middle = memo.center().y();
    EXPECT_GT(DarkPixels(picture, memo.adjusted(0, 0, 0, middle - memo.bottom())), 0);
    EXPECT_GT(DarkPixels(picture, memo.adjusted(0, middle - memo.top(), 0, 0)), 0);
    ASSERT_TRUE(picture.save(QStringLiteral(AFTER_OPEN_PICTURE)));
    EXPECT_EQ(QImage(QStringLiteral(AFTER_OPEN_PICTURE)).size(), picture.size());
}

} // namespace
} // namespace filedemo::test
