// The cost of the drawing calls the menu painters make most, next to plain QPainter doing the same
// work on a QImage of the same size: 10,000 one-pixel-wide column fills, 10,000 GetPixel/SetPixel
// pairs and 1,000 short DrawTextExA calls on a 32-bit memory device context. Run by hand:
//   build/platform/win/tests/gdi_bench
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstring>

#include "win/Windows.h"

namespace {

using namespace win;

// Times three kinds of drawing work, each once through device context calls and once through Qt on
// a picture of equal size. Every benchmark prepares its target before the timed loop, repeats a
// fixed batch inside it, and reports batch size times iterations as items, so the rates can be
// compared per fill, pixel pair or text. main creates the Qt application before running the
// registered benchmarks, because fonts need one.
constexpr int kWidth = 250, kHeight = 22;

struct MemoryDC {
  MemoryDC() {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    old = SelectObject(dc, bitmap);
  }
  ~MemoryDC() {
    // The earlier bitmap goes back in first: a bitmap still selected into a device context cannot
    // be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

void GdiColumnFills(benchmark::State& state) {
  MemoryDC m;
  SelectObject(m.dc, GetStockObject(DC_BRUSH));
  HBRUSH brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      const int x = i % kWidth;
      // Recolours the stock brush for this context only, so no brush is created or deleted per
      // fill.
      SetDCBrushColor(m.dc, RGB(i & 0xFF, 128, 200));
      RECT r{x, 0, x + 1, kHeight};
      FillRect(m.dc, &r, brush);
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

void QtColumnFills(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&image);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) p.fillRect(QRect(i % kWidth, 0, 1, kHeight), QColor(i & 0xFF, 128, 200));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

void GdiPixelPairs(benchmark::State& state) {
  MemoryDC m;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      // The batch wraps after 250 x 22 = 5500 pixels, so i = 5500 is at (0, 0) again and 4500
      // pixels are visited twice.
      const int x = i % kWidth, y = (i / kWidth) % kHeight;
      COLORREF c = GetPixel(m.dc, x, y);
      SetPixel(m.dc, x, y, c ^ 0x0F0F0F);
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

void QtPixelPairs(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      const int x = i % kWidth, y = (i / kWidth) % kHeight;
      QRgb c = image.pixel(x, y);
      image.setPixel(x, y, c ^ 0x0F0F0F);
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

LOGFONTA MenuFont() {
  NONCLIENTMETRICSA m;
  // Must be set before the call, which returns FALSE for any other size.
  m.cbSize = sizeof(m);
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &m, 0);
  return m.lfMenuFont;
}

void GdiDrawText(benchmark::State& state) {
  MemoryDC m;
  LOGFONTA lf = MenuFont();
  HFONT font = CreateFontIndirectA(&lf);
  SelectObject(m.dc, font);
  SetBkMode(m.dc, TRANSPARENT);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      RECT r{5, 2, kWidth, kHeight};
      DrawTextExA(m.dc, " &Open", -1, &r, 0, nullptr);
    }
  }
  // Takes the created font out of the context, so that it can be deleted on the next line.
  SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  state.SetItemsProcessed(state.iterations() * 1000);
}

void QtDrawText(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&image);
  QFont font = LogFontToQFont(MenuFont());
  font.setStyleStrategy(QFont::NoAntialias);
  p.setFont(font);
  for (auto _ : state) {
    // QRect takes width and height where RECT takes right and bottom: 245 x 20 from (5, 2) ends at
    // (250, 22), the same area.
    for (int i = 0; i < 1000; ++i) p.drawText(QRect(5, 2, kWidth - 5, kHeight - 2), Qt::TextShowMnemonic, " &Open");
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

BENCHMARK(GdiColumnFills)->Unit(benchmark::kMillisecond);
BENCHMARK(QtColumnFills)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiPixelPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(QtPixelPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(GdiDrawText)->Unit(benchmark::kMillisecond);
BENCHMARK(QtDrawText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Has to precede the application object, which chooses its platform plugin when constructed;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
