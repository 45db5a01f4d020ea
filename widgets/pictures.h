// The pictures compiled into the program (buttons, the idle picture, flags,
// icons). A picture is found by its name without regard to letter case, so
// "kamera1_on_60x60" and "KAMERA1_ON_60X60" are the same picture.
//
// None of these operations ever raises or logs: a missing or unreadable
// picture only means that the caller keeps or clears what it showed.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QAbstractButton;
class CameraView;

namespace Pictures {

// The picture of that name; a null image when there is none or it cannot be
// read.
QImage load(const QString &name);
// Whether the program holds a picture of that name.
bool exists(const QString &name);
// The names of all pictures the program holds, in capitals, sorted.
QStringList names();

} // namespace Pictures

// Gives the button the picture of that name as its one glyph, shown at the
// picture's own size. When the picture is missing or cannot be read the
// button keeps the picture it had.
void SetButtonGlyph(QAbstractButton *button, const QString &name);

// Shows the picture of that name in the image control; when it is missing
// or cannot be read the control is emptied.
void LoadPictureResource(CameraView *image, const QString &name);

// As LoadPictureResource, but when the control is still empty afterwards it
// waits 100 ms (blocking the calling thread) and tries once more; the
// second result stands.
void LoadPictureResourceRetry(CameraView *image, const QString &name);
