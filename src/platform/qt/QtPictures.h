// Drawing graphics with Qt. A graphic keeps only its encoded file bytes; they are decoded with Qt's image
// readers (BMP, PNG, JPEG, ICO) when first drawn and the image is kept in a small cache under the graphic's
// data id, so a picture painted on every repaint is decoded once. The cache holds at most 64 images and 256 MB
// of pixels, dropping the least recently drawn first.
#pragma once

#include <cstdint>

class QImage;
class QPainter;
class QRect;

namespace nv {

class TGraphic;

// The decoded image; a null image for an empty graphic, a metafile, or bytes Qt cannot decode (damaged data,
// an image whose decoding would need more than 256 MB). Failures are cached too.
QImage GraphicImage(const TGraphic& Graphic);
// Draws the graphic scaled into Target (nearest pixel, no smoothing). A graphic without an image is drawn as
// a neutral placeholder of Target's size: a gray frame with its diagonals. Metafiles always take the
// placeholder: Qt has no reader for enhanced or Windows metafiles.
void DrawGraphic(QPainter& Painter, const QRect& Target, const TGraphic& Graphic);
// How many times bytes were handed to a decoder since the program started (for tests of the cache).
uint64_t GraphicDecodeCount();
void ClearGraphicCache();

}  // namespace nv
