// The image list: the stored PNG strip, masks, drawing.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>

#include "vcl/ImgList.h"

namespace {

// A file that cannot be opened gives an empty string, which the caller checks for. The length is
// passed along, so zero bytes inside the picture are kept.
std::string ReadFile(const char* path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = f.readAll();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

TEST(ImageList, LoadsTheProgramsStrip) {
  TImageList list(nullptr);
  EXPECT_EQ(list.Width(), 16);
  EXPECT_EQ(list.Height(), 16);
  std::string png = ReadFile(VCLB_RESOURCES "/images.png");
  ASSERT_FALSE(png.empty());
  list.SetBitmap(png);
  EXPECT_EQ(list.Count(), 7);
  // Every pixel is either fully transparent or opaque.
  for (int i = 0; i < list.Count(); ++i) {
    QImage img = list.Image(i);
    EXPECT_EQ(img.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        int a = qAlpha(img.pixel(x, y));
        EXPECT_TRUE(a == 0 || a == 255);
      }
  }
  // Written back and read again it is the same.
  TImageList copy(nullptr);
  // Goes through the stored form, so the later comparison covers both writing and reading of
  // pixels and masks.
  copy.SetBitmap(list.Bitmap());
  ASSERT_EQ(copy.Count(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(copy.Image(i), list.Image(i));
}

TEST(ImageList, BadDataIsAnErrorAndKeepsTheImages) {
  TImageList list(nullptr);
  QImage one(16, 16, QImage::Format_ARGB32);
  one.fill(Qt::red);
  // One good image goes in first, so the failures below can be seen to leave it alone.
  list.AddImage(one);
  EXPECT_THROW(list.SetBitmap("not a picture"), EReadError);
  EXPECT_EQ(list.Count(), 1);
  QImage tall(16, 20, QImage::Format_ARGB32);
  tall.fill(Qt::red);
  EXPECT_THROW(list.AddImage(tall), EInvalidOperation);
  QImage odd(20, 16, QImage::Format_ARGB32);
  odd.fill(Qt::red);
  // A width of 20 is not a multiple of 16, so the strip cannot be cut into images.
  EXPECT_THROW(list.AddImage(odd), EInvalidOperation);
  EXPECT_EQ(list.Count(), 1);
}

TEST(ImageList, DrawsWithTheMask) {
  TImageList list(nullptr);
  QImage strip(32, 16, QImage::Format_ARGB32);
  strip.fill(Qt::transparent);
  for (int y = 0; y < 16; ++y) {
    strip.setPixel(3, y, qRgba(0, 0, 255, 255));   // image 0: one opaque column
    strip.setPixel(4, y, qRgba(0, 0, 255, 100));   // below half: masked out
    strip.setPixel(5, y, qRgba(0, 0, 255, 200));   // above half: opaque
    strip.setPixel(16 + 7, y, qRgba(0, 255, 0, 255));
  }
  // The result is the index of the first new image; 32 pixels of width make two.
  EXPECT_EQ(list.AddImage(strip), 0);
  EXPECT_EQ(list.Count(), 2);
  int changes = 0;
  // The address of the counter is the key under which the listener is removed again. It is added
  // after the strip, so that change is not counted.
  list.AddChangeListener(&changes, [&changes] { ++changes; });

  QImage canvas(40, 20, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    QPainter p(&canvas);
    list.Draw(p, 10, 2, 0);
    list.Draw(p, 20, 2, 1);
    list.Draw(p, 30, 2, 7);  // out of range: nothing
  }
  // Drawn at x 10, column 3 lands on 13. Column 4 leaves 14 white, and column 5 gives full blue at
  // 15, with no blending.
  EXPECT_EQ(canvas.pixel(13, 5), qRgb(0, 0, 255));
  EXPECT_EQ(canvas.pixel(14, 5), qRgb(255, 255, 255));
  EXPECT_EQ(canvas.pixel(15, 5), qRgb(0, 0, 255));
  EXPECT_EQ(canvas.pixel(12, 5), qRgb(255, 255, 255));
  EXPECT_EQ(canvas.pixel(27, 5), qRgb(0, 255, 0));
  // The images start at y 2, so row 1 stays white.
  EXPECT_EQ(canvas.pixel(13, 1), qRgb(255, 255, 255));

  list.Delete(0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(changes, 1);
  list.SetWidth(24);  // a new size empties the list
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(changes, 2);
  list.RemoveChangeListener(&changes);
}

}  // namespace
