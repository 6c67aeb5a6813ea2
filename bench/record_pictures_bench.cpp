// Opens a work record's description in the record editor offscreen, as the editor shows it, when
// the description names many local picture files: 256 small pictures, 4,685 of them, 30,000 of
// them, and 30,000 files that do not exist. A document reads at most 256 local files; the others
// show as marks. Each is timed from the text handed to the editor until it has laid out and
// painted, the mean of a few repetitions after an untimed one.
// Beside each stands the least work for the same screen: the files that show read and decoded
// with QImage alone, and the same description laid out and painted in a plain editor that holds
// every picture (and every mark) in memory already. Goal: each within twice its least work.
//
// Usage: record_pictures_bench [FILES]   (one case: FILES pictures)

#include "BenchAnchor.h"

#include "core/DocumentResources.h"
#include "core/LocalPicture.h"
#include "email/HtmlDocument.h"
#include "email/KSEditX.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>

#include <cstdio>
#include <functional>

namespace {

constexpr int Repetitions = 3;

QByteArray PictureBytes(int n)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(n % 256, (n / 256) % 256, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The description: one picture a line, each its own file.
struct Description
{
    QString html;
    QStringList paths;
};

Description MakeDescription(const QDir &folder, int files, bool present)
{
    Description description;
    for (int n = 0; n < files; ++n) {
        const QString path = folder.filePath(QStringLiteral("p%1.png").arg(n));
        if (present) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(PictureBytes(n)) <= 0) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                BenchAnchor::Fail();
            }
        }
        description.paths << path;
        description.html += QStringLiteral("<p>第%1张 <img src=\"%2\"></p>").arg(n).arg(QUrl::fromLocalFile(path).toString());
    }
    return description;
}

void ShowChanges()
{
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

double MeanSeconds(const std::function<void()> &action, const std::function<void()> &before)
{
    double total = 0;
    for (int i = 0; i <= Repetitions; ++i) {
        before();
        ShowChanges();
        QElapsedTimer clock;
        clock.start();
        action();
        ShowChanges();
        if (i > 0)
            total += clock.nsecsElapsed() / 1e9;
    }
    return total / Repetitions;
}

// The editor of the record window, opened on the description and painted.
double EditorSeconds(const Description &description)
{
    TKSEditX editor;
    editor.resize(900, 700);
    editor.show();
    return MeanSeconds(
        [&] {
            HtmlDocument::SetBodyInnerHtml(*editor.DOM(), description.html);
            editor.document()->size();
            editor.viewport()->repaint();
        },
        [&] { editor.clear(); });
}

// The least work: the pictures that show read and decoded, and the description laid out and
// painted with every picture already in the document.
double LeastWorkSeconds(const Description &description, bool present)
{
    const int shown = present ? int(std::min<qsizetype>(description.paths.size(), LocalPicture::MaxDocumentFiles)) : 0;
    QTextEdit editor;
    editor.resize(900, 700);
    editor.show();
    const QImage mark = DocumentResources::MissingPicture();
    return MeanSeconds(
        [&] {
            QTextDocument *document = editor.document();
            for (int n = 0; n < description.paths.size(); ++n) {
                QImage picture = mark;
                if (n < shown) {
                    QFile file(description.paths[n]);
                    if (file.open(QIODevice::ReadOnly))
                        picture.loadFromData(file.readAll());
                }
                document->addResource(QTextDocument::ImageResource, QUrl::fromLocalFile(description.paths[n]), picture);
            }
            editor.setHtml(description.html);
            document->size();
            editor.viewport()->repaint();
        },
        [&] {
            editor.clear();
            editor.document()->clear();
        });
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    struct Case
    {
        const char *what;
        int files;
        bool present;
    };
    const Case cases[] = {{"256 pictures", 256, true},
                          {"4,685 pictures", 4685, true},
                          {"30,000 pictures", 30000, true},
                          {"30,000 missing files", 30000, false}};
    const int only = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    for (const Case &one : cases) {
        if (only > 0 && (one.files != only || !one.present))
            continue;
        QTemporaryDir folder;
        const Description description = MakeDescription(QDir(folder.path()), one.files, one.present);
        const double ours = EditorSeconds(description);
        const double least = LeastWorkSeconds(description, one.present);
        const bool within = ours <= 2 * least;
        std::printf("%-24s editor %8.3f s   least work %8.3f s   %.2fx (goal: within 2x): %s\n", one.what, ours, least,
                    least > 0 ? ours / least : 0.0, BenchAnchor::Verdict(within));
    }
    return BenchAnchor::ExitStatus();
}
