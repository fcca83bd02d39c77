/*
 * Checks that programIcon holds exactly four square sizes, 16 to 64, each drawn at its own size
 * with a transparent top-left pixel and an opaque one near the middle.
 */
#include "ui/ProgramIcon.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

TEST(ProgramIcon, IsBuiltInAtTheSizesOfAWindowsFrameAndTaskBar)
{
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes().size(), 4);
    for (int size : {16, 32, 48, 64}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        // The drawing: a transparent corner, an opaque printer in the middle.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        // At 16 pixels this reads the pixel at (8, 6).
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size * 3 / 8)), 255);
    }
}

} // namespace
