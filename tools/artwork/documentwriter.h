// Typesets the program's documents from Markdown into PDF.
#pragma once

#include <QString>
#include <QStringList>

class Captions;

namespace DocumentWriter {

// Pictures the text names (![..](name.png)) are looked up beside the source
// and in pictureFolders, in that order. A picture prints at its size on a
// 96 dpi screen ("name@2x.png" has twice the pixels), no wider than the
// text; "name.png?width=60" prints it 60 mm wide. With captions, the
// document's {{caption}} marks are written out and checked: a caption the
// program does not have is an error.
bool writePdf(const QString &sourcePath, const QString &pdfPath, const QString &title,
              const QStringList &pictureFolders, const Captions *captions, QString *error);

} // namespace DocumentWriter
