// Image lists: equal-sized images with transparency masks, drawn by the controls that use them.
#pragma once
#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Graphics.h"
#include "win/CommCtrl.h"
#include "vcl/TypInfo.h"

class QPainter;

class TCustomImageList : public TComponent {
 public:
  explicit TCustomImageList(TComponent* owner);
  ~TCustomImageList() override;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // A new size empties the list.
  void SetWidth(int width);
  void SetHeight(int height);
  int Count() const { return win::ImageList_GetImageCount(FHandle); }
  // The platform image list that holds the pictures.
  win::HIMAGELIST Handle() const { return FHandle; }

  // Adds the images of a strip (its width a multiple of Width, its height Height), left to right; the
  // alpha channel is the mask, all or nothing (alpha below 128 is transparent). Returns the index of
  // the first image added. Raises EInvalidOperation for a strip of another size.
  int AddImage(const QImage& strip);
  void Delete(int index);
  void Clear();

  // The stored picture: a PNG strip of Count images. Bad data raises EReadError and keeps the list.
  void SetBitmap(const std::string& png);
  std::string Bitmap() const;

  // One image, Width x Height, premultiplied ARGB; a null image for an index out of range.
  QImage Image(int index) const;
  // Copies picture `index` into the bitmap, which takes the list's Width x Height (the masked part
  // left white); an index out of range leaves the bitmap as it is. Returns whether it copied.
  bool GetBitmap(int index, TBitmap* image) const;
  // Draws one image with its mask at (x, y); a disabled image is drawn grayed. An index out of range
  // draws nothing.
  void Draw(QPainter& painter, int x, int y, int index, bool enabled = true) const;

  // Controls that show the images hear of every change.
  void AddChangeListener(const void* key, std::function<void()> onChange);
  void RemoveChangeListener(const void* key);
  TNotifyEvent OnChange;

 protected:
  virtual void Change();

 private:
  // The list made anew at the new size, without images.
  void SizeChanged();

  int FWidth = 16;
  int FHeight = 16;
  win::HIMAGELIST FHandle;
  struct Listener {
    const void* key;
    std::function<void()> onChange;
  };
  std::vector<Listener> FListeners;
};

class TImageList : public TCustomImageList {
 public:
  using TCustomImageList::TCustomImageList;
};

// A control's link to the image list it shows, kept in `slot`: the user hears the list's changes
// (onChange) and, through its Notification, that the list is freed. Returns false when `slot` already
// holds `images`.
bool LinkImageList(TComponent* user, TCustomImageList*& slot, TCustomImageList* images,
                   std::function<void()> onChange);
// For the user's Notification: forgets the linked list when it is freed; returns whether it was.
bool UnlinkFreedImageList(TComponent* user, TCustomImageList*& slot, TComponent* component,
                          TOperation operation);
VCL_REGISTER_UNIT(RegisterImgList)
