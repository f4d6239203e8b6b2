/*
 * Keeps same-sized images in one platform image list and tells interested components when the
 * contents change. Pictures come in as horizontal strips, through AddImage or as PNG data through
 * SetBitmap, and are cut by the current width; Bitmap writes the same layout back. Edits end in
 * Change, which calls the keyed listeners and then OnChange. The link helpers tie a component's
 * image-list slot to those listeners and to free notification, so the slot is cleared when the
 * list goes away.
 */
#include "vcl/ImgList.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <algorithm>

namespace {

// The platform list behind the component: 32-bit images with a mask.
win::HIMAGELIST NewList(int width, int height) {
  // Starts with no images and grows four at a time.
  return win::ImageList_Create(width, height, win::ILC_COLOR32 | win::ILC_MASK, 0, 4);
}

}  // namespace

// Members initialise in declaration order, so FWidth and FHeight must be declared ahead of
// FHandle.
TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner), FHandle(NewList(FWidth, FHeight)) {}

TCustomImageList::~TCustomImageList() { win::ImageList_Destroy(FHandle); }

void TCustomImageList::SetWidth(int width) {
  if (width == FWidth) return;
  // A positive width also keeps the strip checks, which take a remainder by FWidth, from dividing
  // by zero.
  if (width <= 0) throw EInvalidOperation("Invalid image size");
  FWidth = width;
  SizeChanged();
}

void TCustomImageList::SetHeight(int height) {
  if (height == FHeight) return;
  if (height <= 0) throw EInvalidOperation("Invalid image size");
  FHeight = height;
  SizeChanged();
}

// A new size discards all images, since the list is recreated empty. Listeners hear of it only if
// there was something to lose.
void TCustomImageList::SizeChanged() {
  const bool had = Count() > 0;
  win::ImageList_Destroy(FHandle);
  FHandle = NewList(FWidth, FHeight);
  if (had) Change();
}

// With 16 by 16 images, a 48 by 16 strip adds three; a 40-pixel-wide one is refused because 40 %
// 16 is 8.
int TCustomImageList::AddImage(const QImage& strip) {
  if (strip.isNull() || strip.height() != FHeight || strip.width() % FWidth != 0) {
    throw EInvalidOperation("Invalid image size");
  }
  int first = win::ImageList_AddImage(FHandle, strip);
  Change();
  return first;
}

void TCustomImageList::Delete(int index) {
  if (index < 0 || index >= Count()) throw EInvalidOperation("Image index out of range");
  win::ImageList_Remove(FHandle, index);
  Change();
}

void TCustomImageList::Clear() {
  if (Count() == 0) return;
  win::ImageList_Remove(FHandle, -1);
  Change();
}

void TCustomImageList::SetBitmap(const std::string& png) {
  QImage strip;
  if (!strip.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG") ||
      strip.height() != FHeight || strip.width() % FWidth != 0) {
    throw EReadError("Failed to read ImageList data from stream");
  }
  // Removal waits until the strip has passed its checks, so bad data leaves the old images in
  // place. Calling the platform directly instead of Clear gives one notification, from AddImage.
  win::ImageList_Remove(FHandle, -1);
  AddImage(strip);
}

std::string TCustomImageList::Bitmap() const {
  QImage strip(FWidth * Count(), FHeight, QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the strip is converted and saved.
    QPainter p(&strip);
    for (int i = 0; i < Count(); ++i) p.drawImage(i * FWidth, 0, Image(i));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  strip.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QImage TCustomImageList::Image(int index) const { return win::ImageList_GetImage(FHandle, index); }

bool TCustomImageList::GetBitmap(int index, TBitmap* image) const {
  if (!image || index < 0 || index >= Count()) return false;
  // SetSize keeps pixels that still fit, so shrinking to nothing first gives the image a fresh
  // white background.
  image->SetSize(0, 0);
  image->SetSize(FWidth, FHeight);
  win::ImageList_Draw(FHandle, index, image->Canvas()->Handle(), 0, 0, win::ILD_NORMAL);
  return true;
}

void TCustomImageList::Draw(QPainter& painter, int x, int y, int index, bool enabled) const {
  if (index < 0 || index >= Count()) return;
  if (enabled) {
    painter.drawImage(x, y, Image(index));
    return;
  }
  // Grayed: each opaque pixel becomes its gray value, lightened.
  QImage gray = Image(index).convertToFormat(QImage::Format_ARGB32);
  for (int row = 0; row < gray.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(gray.scanLine(row));
    for (int col = 0; col < gray.width(); ++col) {
      if (qAlpha(line[col]) == 0) continue;
      // Maps gray 0 to 128, 100 to 178 and 255 to 255. qRgb sets full alpha, so partly transparent
      // pixels come out opaque.
      int g = 128 + qGray(line[col]) / 2;
      line[col] = qRgb(g, g, g);
    }
  }
  painter.drawImage(x, y, gray);
}

void TCustomImageList::AddChangeListener(const void* key, std::function<void()> onChange) {
  // One listener per key: adding again replaces the earlier one.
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
  // Walking the copy means listeners added meanwhile wait for the next change.
  for (const Listener& l : listeners) l.onChange();
  OnChange(this);
}

// Returns true when the slot changed; onChange is not called here, so the caller does its own
// first update.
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
  // SetBitmap checks against the current size, and a later size change empties the list, so Width
  // and Height must be applied before Bitmap.
  RegisterClass<TCustomImageList, TComponent>("TCustomImageList")
      .Int("Width", &TCustomImageList::SetWidth)
      .Int("Height", &TCustomImageList::SetHeight)
      .Binary("Bitmap", [](TCustomImageList* list, std::string_view png) { list->SetBitmap(std::string(png)); })
      // The place of a non-visual component on the design surface.
      .Ignore("Left")
      .Ignore("Top");
  RegisterClass<TImageList, TCustomImageList>("TImageList");
}
