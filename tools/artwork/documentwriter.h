// Typesets the program's documents from Markdown into PDF.
#pragma once

#include <QString>

namespace DocumentWriter {

// Pictures the text names (![..](name.png)) are looked up beside the source
// and in pictureFolder.
bool writePdf(const QString &sourcePath, const QString &pdfPath, const QString &title,
              const QString &pictureFolder, QString *error);

} // namespace DocumentWriter
