/*
 * Keeps equal-sized images cut from wider strips, draws them for controls and tells those controls
 * when the list changes. AddImage reduces a strip to a hard mask and slices it; SetBitmap checks
 * stored PNG data and then goes through AddImage, while Bitmap joins the images back into one
 * strip. Changes to the images end in Change, which calls the keyed listeners and then OnChange.
 * LinkImageList and UnlinkFreedImageList maintain a control's pointer to a list, with the control
 * itself as the listener key.
 */
#include "vcl/ImgList.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <algorithm>

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::SetWidth(int width) {
  if (width == FWidth) return;
  if (width <= 0) throw EInvalidOperation("Invalid image size");
  FWidth = width;
  // Images of the old size cannot stay. FWidth is already the new value when listeners hear of it;
  // on an empty list Clear returns early and nobody is told. SetBitmap checks against the current
  // size, so a size other than 16 x 16 has to be set before the bitmap.
  Clear();
}

void TCustomImageList::SetHeight(int height) {
  if (height == FHeight) return;
  if (height <= 0) throw EInvalidOperation("Invalid image size");
  FHeight = height;
  Clear();
}

namespace {

// Premultiplied ARGB with an all-or-nothing mask.
QImage Masked(const QImage& source) {
  // Plain ARGB32 keeps colour apart from alpha, so a pixel of alpha 128 turns opaque in its full
  // colour, while one of alpha 127 becomes 0.
  QImage img = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      row[x] = qAlpha(row[x]) < 128 ? 0u : (row[x] | 0xFF000000u);
    }
  }
  return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

int TCustomImageList::AddImage(const QImage& strip) {
  if (strip.isNull() || strip.height() != FHeight || strip.width() % FWidth != 0) {
    throw EInvalidOperation("Invalid image size");
  }
  QImage masked = Masked(strip);
  int first = Count();
  // A 48 x 16 strip in a 16 x 16 list gives three images, cut at x = 0, 16 and 32, with a single
  // Change for all of them.
  for (int x = 0; x < masked.width(); x += FWidth) FImages.push_back(masked.copy(x, 0, FWidth, FHeight));
  Change();
  return first;
}

void TCustomImageList::Delete(int index) {
  if (index < 0 || index >= Count()) throw EInvalidOperation("Image index out of range");
  FImages.erase(FImages.begin() + index);
  Change();
}

void TCustomImageList::Clear() {
  if (FImages.empty()) return;
  FImages.clear();
  Change();
}

void TCustomImageList::SetBitmap(const std::string& png) {
  QImage strip;
  // The size test of AddImage is made here first, so that AddImage cannot refuse the strip once
  // the old images are gone.
  if (!strip.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG") ||
      strip.height() != FHeight || strip.width() % FWidth != 0) {
    throw EReadError("Failed to read ImageList data from stream");
  }
  // Clear() would announce an empty list before AddImage announces the new images.
  FImages.clear();
  AddImage(strip);
}

std::string TCustomImageList::Bitmap() const {
  QImage strip(FWidth * Count(), FHeight, QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::transparent);
  {
    QPainter p(&strip);
    for (int i = 0; i < Count(); ++i) p.drawImage(i * FWidth, 0, FImages[i]);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  strip.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QImage TCustomImageList::Image(int index) const {
  if (index < 0 || index >= Count()) return QImage();
  return FImages[index];
}

void TCustomImageList::Draw(QPainter& painter, int x, int y, int index, bool enabled) const {
  if (index < 0 || index >= Count()) return;
  if (enabled) {
    painter.drawImage(x, y, FImages[index]);
    return;
  }
  // Grayed: each opaque pixel becomes its gray value, lightened.
  QImage gray = FImages[index].convertToFormat(QImage::Format_ARGB32);
  for (int row = 0; row < gray.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(gray.scanLine(row));
    for (int col = 0; col < gray.width(); ++col) {
      if (qAlpha(line[col]) == 0) continue;
      // Maps gray 0..255 to 128..255: black becomes 128, white 128 + 127 = 255.
      int g = 128 + qGray(line[col]) / 2;
      line[col] = qRgb(g, g, g);
    }
  }
  painter.drawImage(x, y, gray);
}

void TCustomImageList::AddChangeListener(const void* key, std::function<void()> onChange) {
  // A key has at most one callback; adding it again replaces the former one.
  RemoveChangeListener(key);
  FListeners.push_back(Listener{key, std::move(onChange)});
}

void TCustomImageList::RemoveChangeListener(const void* key) {
  FListeners.erase(std::remove_if(FListeners.begin(), FListeners.end(),
                                  [key](const Listener& l) { return l.key == key; }),
                   FListeners.end());
}

void TCustomImageList::Change() {
  // A listener may remove itself while it is told.
  std::vector<Listener> listeners = FListeners;
  for (const Listener& l : listeners) l.onChange();
  OnChange(this);
}

// The old list is left before the new one is joined, and a null list only unlinks. The switch
// itself does not call onChange, so a caller that must refresh acts on the true result.
bool LinkImageList(TComponent* user, TCustomImageList*& slot, TCustomImageList* images,
                   std::function<void()> onChange) {
  if (images == slot) return false;
  if (slot) {
    slot->RemoveChangeListener(user);
    slot->RemoveFreeNotification(user);
  }
  slot = images;
  if (slot) {
    slot->FreeNotification(user);
    slot->AddChangeListener(user, std::move(onChange));
  }
  return true;
}

bool UnlinkFreedImageList(TComponent* user, TCustomImageList*& slot, TComponent* component,
                          TOperation operation) {
  if (operation != opRemove || !slot || component != slot) return false;
  slot->RemoveChangeListener(user);
  slot = nullptr;
  return true;
}

void RegisterImgList() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClass<TCustomImageList, TComponent>("TCustomImageList")
      .Int("Width", &TCustomImageList::SetWidth)
      .Int("Height", &TCustomImageList::SetHeight)
      .Binary("Bitmap", [](TCustomImageList* list, std::string_view png) { list->SetBitmap(std::string(png)); })
      // The place of a non-visual component on the design surface.
      .Ignore("Left")
      .Ignore("Top");
  RegisterClass<TImageList, TCustomImageList>("TImageList");
}
