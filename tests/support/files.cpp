/*
 * Small file helpers for tests: listing a folder, reading a PDF back as text through the external
 * pdftotext tool, and writing a one-colour picture.
 */
#include "files.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

namespace tavelo::test {

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString pdfText(const QString &pdf, bool layout)
{
    // Without the tool, a message comes back instead of text, so an assertion on the content fails
    // and shows how to install it.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QStringLiteral("pdftotext manquant : lancez scripts/install-deps.sh");
    QProcess p;
    p.start(tool,
            (layout ? QStringList{QStringLiteral("-layout")} : QStringList{})
                + QStringList{pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool writePicture(const QString &path, QSize size, const QColor &colour, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, format);
}

} // namespace tavelo::test
