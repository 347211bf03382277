// Renders the program's vector logo into the PNG sizes of the desktop's icon theme.
//   tavelo_makeicons LOGO.svg OUTPUT_FOLDER SIZE...
// Writes OUTPUT_FOLDER/SIZExSIZE/apps/tavelo.png for each size.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char *argv[])
{
    // The application object is made before any painting is done.
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Besides the program name, a logo, a folder and at least one size are required; a usage error
    // exits with 2, a read or write failure with 1.
    if (args.size() < 4) {
        std::fputs("tavelo_makeicons LOGO.svg DOSSIER TAILLE...\n", stderr);
        return 2;
    }
    QSvgRenderer logo(args[1]);
    if (!logo.isValid()) {
        std::fprintf(stderr, "tavelo_makeicons: %s illisible\n", qPrintable(args[1]));
        return 1;
    }
    // Sizes start at the fourth argument; each one is drawn fresh from the vector source rather
    // than scaled from another PNG.
    for (qsizetype i = 3; i < args.size(); ++i) {
        const int size = args[i].toInt();
        // A size that does not parse reads as 0 and ends the run with 2 and no message; icons of
        // earlier sizes stay written.
        if (size <= 0)
            return 2;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The renderer fills the painter's whole square image.
        logo.render(&painter);
        // Ending the painter before saving makes sure everything is drawn into the image first.
        painter.end();
        // A folder "icons" with size 48 gives "icons/48x48/apps".
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[2]).arg(size);
        if (!QDir().mkpath(folder) || !image.save(folder + QStringLiteral("/tavelo.png"))) {
            std::fprintf(stderr, "tavelo_makeicons: %s non écrit\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
