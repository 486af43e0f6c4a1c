// On a screen that Qt scales by 2 (QT_SCALE_FACTOR=2, as for a 192 dpi desktop), the window,
// every control and the font double together: the layer adds no scaling of its own.
#include "ProgramWindowFixture.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace filedemo::test {
namespace {

TEST_F(ProgramWindowTest, WindowAndControlsDoubleTogetherOnAScreenScaledByTwo) {
    ASSERT_EQ(window_->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2";

    // Sizes in device-independent pixels are the designed ones...
    EXPECT_EQ(window_->size(), QSize(394, 299));
    EXPECT_EQ(SaveButton().geometry(), QRect(24, 24, 75, 25));
    EXPECT_EQ(OpenButton().geometry(), QRect(24, 112, 75, 25));
    EXPECT_EQ(Memo().geometry(), QRect(128, 26, 233, 247));
    EXPECT_EQ(QFontInfo(window_->font()).pixelSize(), 11);

    // ...and on the screen each of them takes twice as many pixels.
    EXPECT_EQ(window_->grab().size(), QSize(788, 598));
    EXPECT_EQ(SaveButton().grab().size(), QSize(150, 50));
    EXPECT_EQ(Memo().grab().size(), QSize(466, 494));
}

} // namespace
} // namespace filedemo::test
