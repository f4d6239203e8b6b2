// Draws the program's pictures: the image list strip (seven 16 x 16 images with alpha as mask), the
// program icon (32 x 32, 16 colours) and the About box button glyph (21 x 16, 16 colours, 4-bit BMP).
// Run once to regenerate the committed files:  draw_resources OUTDIR
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <cstdio>
#include <vector>

namespace {

// The 16 colours of the classic palette.
const QRgb kPalette[16] = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                           0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                           0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

// A new QImage holds undefined pixels, so the fill is needed; every pixel starts with alpha 0,
// which the later mask steps read as transparent.
QImage Blank(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  return img;
}

// Drawn without antialiasing, so the edges stay hard. An outlined rectangle covers one pixel more
// than its size each way: the body spans x 1 to 14 and y 4 to 13.
void Folder(QPainter& p, bool open) {
  p.setPen(QColor(0x80, 0x60, 0x00));
  p.setBrush(QColor(0xF0, 0xC8, 0x40));
  p.drawRect(1, 4, 13, 9);
  p.drawRect(1, 2, 5, 2);
  if (open) {
    p.setBrush(QColor(0xFF, 0xE8, 0x80));
    p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
  }
}

void Leaf(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath leaf;
  leaf.moveTo(2, 14);
  leaf.cubicTo(2, 5, 8, 1, 14, 2);
  leaf.cubicTo(14, 9, 9, 14, 2, 14);
  p.setPen(QPen(QColor(0x10, 0x60, 0x10), 1));
  p.setBrush(QColor(0x40, 0xB0, 0x40));
  p.drawPath(leaf);
  p.drawLine(QPointF(3, 13), QPointF(11, 5));
}

void Magnifier(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x20, 0x20, 0x60), 1.5));
  p.setBrush(QColor(0xC8, 0xE8, 0xFF));
  p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
  p.setPen(QPen(QColor(0x60, 0x40, 0x20), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10, 10), QPointF(14, 14));
}

void Wrench(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x50, 0x50, 0x50), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 12), QPointF(10, 6));
  p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.5));
  p.setBrush(QColor(0xB0, 0xB0, 0xB0));
  p.drawEllipse(QPointF(11, 5), 3.5, 3.5);
  // The head's upper right is cut out to form the jaw: Clear mode sets what the rectangle covers
  // to alpha 0. The brush colour does not matter, but without a brush nothing would be filled.
  p.setBrush(Qt::transparent);
  p.setPen(Qt::NoPen);
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.drawRect(11, 1, 5, 4);
}

void Door(QPainter& p) {
  p.setPen(QColor(0x60, 0x30, 0x10));
  p.setBrush(QColor(0xB0, 0x70, 0x30));
  p.drawRect(3, 1, 8, 14);
  p.setPen(QColor(0xFF, 0xE0, 0x40));
  // The knob is drawn before antialiasing is switched on, so it fills exactly one pixel.
  p.drawPoint(9, 8);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0xC0, 0x10, 0x10), 2));
  p.drawLine(QPointF(11, 8), QPointF(15, 8));
  p.drawLine(QPointF(13, 6), QPointF(15, 8));
  p.drawLine(QPointF(13, 10), QPointF(15, 8));
}

void Info(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x10, 0x30, 0x90), 1));
  p.setBrush(QColor(0x30, 0x70, 0xD0));
  p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(8, 4.5), 1.2, 1.2);
  p.drawRect(QRectF(7, 6.5, 2, 6));
}

QImage Strip() {
  // The order of the painters fixes the image indexes: painter i lands at x = 16 * i, so
  // Magnifier, index 3, fills x 48 to 63.
  QImage strip = Blank(16 * 7, 16);
  void (*painters[7])(QPainter&) = {
      [](QPainter& p) { Folder(p, false); }, [](QPainter& p) { Folder(p, true); }, Leaf, Magnifier, Wrench,
      Door, Info};
  for (int i = 0; i < 7; ++i) {
    // Each picture gets its own canvas, so render hints and composition modes do not carry over,
    // and strokes that run past the edge cannot reach a neighbour.
    QImage one = Blank(16, 16);
    {
      // The inner block ends the painter before the pixels are read and rewritten below.
      QPainter p(&one);
      painters[i](p);
    }
    // The mask is all or nothing.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        QRgb c = one.pixel(x, y);
        // Antialiased edges are forced to one side: alpha 95 becomes fully clear, alpha 96 becomes
        // opaque with its colour kept.
        one.setPixel(x, y, qAlpha(c) >= 96 ? (c | 0xFF000000) : 0);
      }
    QPainter sp(&strip);
    sp.drawImage(16 * i, 0, one);
  }
  return strip;
}

// Picks the palette index with the smallest squared RGB distance, ignoring alpha. A tie keeps the
// lower index: grey A0A0A0 is 3072 from both C0C0C0 (7) and 808080 (8), so it gives 7.
int Nearest(QRgb c) {
  int best = 0;
  long bestD = -1;
  for (int i = 0; i < 16; ++i) {
    long dr = qRed(c) - qRed(kPalette[i]), dg = qGreen(c) - qGreen(kPalette[i]), db = qBlue(c) - qBlue(kPalette[i]);
    long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) { bestD = d; best = i; }
  }
  return best;
}

QImage To16Colours(const QImage& src, QRgb background) {
  QImage out(src.size(), QImage::Format_Indexed8);
  // The colour table must be set before the pixels, because setPixel on an indexed image rejects
  // an index outside the table.
  out.setColorTable(QList<QRgb>(std::begin(kPalette), std::end(kPalette)));
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      QRgb c = src.pixel(x, y);
      // Pixels less than half opaque take the background's nearest colour, since the indexed
      // result keeps no alpha.
      out.setPixel(x, y, qAlpha(c) < 128 ? Nearest(background) : Nearest(c));
    }
  return out;
}

// A 4-bit bottom-up BMP file of an image with at most 16 palette entries.
QByteArray Bmp4(const QImage& img) {
  const int w = img.width(), h = img.height();
  // Two pixels share a byte and rows are padded to a multiple of 4: a width of 21 needs 11 bytes
  // and takes 12.
  const int rowBytes = ((w + 1) / 2 + 3) & ~3;
  // The pixels follow the 14-byte file header, the 40-byte info header and 16 palette entries of 4
  // bytes, so they start at byte 118.
  const int dataSize = rowBytes * h, offset = 14 + 40 + 64;
  QByteArray b;
  auto u16 = [&](int v) { b.append(char(v & 0xFF)); b.append(char((v >> 8) & 0xFF)); };
  auto u32 = [&](int v) { u16(v & 0xFFFF); u16((v >> 16) & 0xFFFF); };
  b.append("BM");
  u32(offset + dataSize); u32(0); u32(offset);
  // The positive height declares bottom-up rows, which is why the loop below starts at the last
  // one.
  u32(40); u32(w); u32(h); u16(1); u16(4); u32(0); u32(dataSize); u32(0); u32(0); u32(16); u32(0);
  for (QRgb c : kPalette) { b.append(char(qBlue(c))); b.append(char(qGreen(c))); b.append(char(qRed(c))); b.append('\0'); }
  for (int y = h - 1; y >= 0; --y) {
    QByteArray row(rowBytes, '\0');
    for (int x = 0; x < w; ++x) {
      int idx = img.pixelIndex(x, y);
      // The left pixel of a pair goes into the high half: indexes 3 and 9 give 0x39. An index
      // above 15 would spill into its neighbour.
      row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? idx << 4 : idx));
    }
    b.append(row);
  }
  return b;
}


// A 32 x 32 icon file in 16 colours: 4-bit colour bits and a 1-bit transparency mask.
QByteArray Ico4(const QImage& img, const QImage& alpha) {
  const int w = img.width(), h = img.height();
  // For a width of 32 a colour row takes 16 bytes and a mask row 4, so the picture data comes to
  // 40 + 64 + 512 + 128 = 744 bytes.
  const int xorRow = ((w + 1) / 2 + 3) & ~3, andRow = ((w + 7) / 8 + 3) & ~3;
  const int bytes = 40 + 64 + xorRow * h + andRow * h;
  QByteArray b;
  auto u16 = [&](int v) { b.append(char(v & 0xFF)); b.append(char((v >> 8) & 0xFF)); };
  auto u32 = [&](int v) { u16(v & 0xFFFF); u16((v >> 16) & 0xFFFF); };
  u16(0); u16(1); u16(1);
  b.append(char(w)); b.append(char(h)); b.append(char(16)); b.append('\0');
  // The picture data starts at byte 22, after the 6-byte icon header and the single 16-byte
  // directory entry.
  u16(1); u16(4); u32(bytes); u32(22);
  // The height is doubled because it counts the colour rows and the mask rows together.
  u32(40); u32(w); u32(h * 2); u16(1); u16(4); u32(0); u32(xorRow * h + andRow * h); u32(0); u32(0); u32(16); u32(0);
  for (QRgb c : kPalette) { b.append(char(qBlue(c))); b.append(char(qGreen(c))); b.append(char(qRed(c))); b.append('\0'); }
  for (int y = h - 1; y >= 0; --y) {
    QByteArray row(xorRow, '\0');
    for (int x = 0; x < w; ++x) {
      // Transparent pixels must be colour 0: icons are drawn by XOR over the masked background,
      // and any other value would tint it. The limit of 128 matches To16Colours.
      int idx = qAlpha(alpha.pixel(x, y)) < 128 ? 0 : img.pixelIndex(x, y);
      row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? idx << 4 : idx));
    }
    b.append(row);
  }
  for (int y = h - 1; y >= 0; --y) {
    QByteArray row(andRow, '\0');
    // A set bit means transparent, with the leftmost pixel in the top bit: x = 10 sets 0x20 in
    // byte 1.
    for (int x = 0; x < w; ++x)
      if (qAlpha(alpha.pixel(x, y)) < 128) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    b.append(row);
  }
  return b;
}

// Every colour here is in kPalette and antialiasing stays off, so To16Colours maps the drawing
// without changing a colour.
QImage ProgramIcon() {
  QImage img = Blank(32, 32);
  QPainter p(&img);
  // A mortar with a herb leaf.
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.setBrush(QColor(0xC0, 0xC0, 0xC0));
  p.drawPolygon(QPolygon({QPoint(4, 16), QPoint(28, 16), QPoint(24, 28), QPoint(8, 28)}));
  p.setBrush(QColor(0x80, 0x80, 0x80));
  p.drawRect(10, 28, 12, 2);
  p.setPen(QColor(0x00, 0x80, 0x00));
  p.setBrush(QColor(0x00, 0xFF, 0x00));
  p.drawPolygon(QPolygon({QPoint(16, 15), QPoint(9, 8), QPoint(12, 2), QPoint(18, 6)}));
  p.setBrush(QColor(0x00, 0x80, 0x00));
  p.drawPolygon(QPolygon({QPoint(17, 15), QPoint(22, 4), QPoint(28, 8), QPoint(24, 13)}));
  p.setPen(QColor(0x80, 0x00, 0x00));
  p.drawLine(22, 8, 12, 20);
  return img;
}

QImage Glyph() {
  // Background olive: the bottom-left pixel, drawn transparent.
  QImage img(21, 16, QImage::Format_ARGB32);
  img.fill(kPalette[3]);
  QPainter p(&img);
  p.setPen(QPen(QColor(kPalette[9]), 2));
  p.drawLine(6, 3, 15, 12);
  p.drawLine(15, 3, 6, 12);
  return img;
}

bool Save(const QString& path, const QByteArray& data) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  // A short write counts as a failure too.
  return f.write(data) == data.size();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: draw_resources OUTDIR\n");
    return 2;
  }
  QString dir = QString::fromLocal8Bit(argv[1]);
  bool ok = Strip().save(dir + "/images.png");
  // The full-colour drawing is kept because its alpha supplies the icon's mask, which the
  // 16-colour copy has lost.
  QImage drawn = ProgramIcon();
  // The call stands before "&& ok" so that a failed earlier file does not stop this one from being
  // written.
  ok = Save(dir + "/mainicon.ico", Ico4(To16Colours(drawn, 0), drawn)) && ok;
  ok = Save(dir + "/close-glyph.bmp", Bmp4(To16Colours(Glyph(), kPalette[3]))) && ok;
  return ok ? 0 : 1;
}
