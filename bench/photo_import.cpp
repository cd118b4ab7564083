// Imports 20 photos of 12 megapixels (4000 x 3000 JPEG, made here) into a template with
// 20 JPG slots: seconds per photo for the thumbnail and for the fitting, against a plain
// full decode (and a full decode + save) of the same photos measured in the same run.
// Each phase runs in its own child process so its peak memory (ru_maxrss) is its own.
// Usage: bench_photo_import [photos]
#include "photos/photo_import.h"

#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "photos/photo_fitting.h"
#include "storage/paths.h"
#include "support/temp_drive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace lumivex;

namespace {

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A photo-like picture: gradients, shapes and fine noise, so the JPEG is camera-sized.
QImage makePhoto(int index) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor::fromHsv((index * 37) % 360, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv((index * 37 + 150) % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(quint32(index + 1));
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 180, 200, 160));
        painter.drawEllipse(random.bounded(4000), random.bounded(3000), 200 + random.bounded(900),
                            200 + random.bounded(900));
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(random.bounded(24u)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255),
                           qBound(0, qBlue(p) + n, 255));
        }
    }
    return image;
}

QStringList photoFiles(const QString& folder) {
    QStringList files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        files.append(folder + QLatin1Char('/') + name);
    return files;
}

// Child: the import (thumbnails) and the assignment + fitting, as the program runs them.
int runImport(const QString& folder) {
    const QStringList files = photoFiles(folder);
    test::TempDrive drive;
    Project project;
    drive.prepare(project);
    project.moban_suiListView.append({QStringLiteral("1"), QStringLiteral("bench")});
    QDir().mkpath(TemplateFolder(project, 1));
    for (int i = 0; i < files.size(); ++i)
        project.zhaopiandaxiao_suiListView.append(
            {QStringLiteral("1"), QStringLiteral("zp%1.jpg").arg(i + 1), QStringLiteral("jpg"),
             QStringLiteral("400"), QStringLiteral("300"), QStringLiteral("0"), QStringLiteral("0")});
    SilentJobHost host;
    QElapsedTimer timer;
    timer.start();
    const PhotoImportResult result = ImportPhotoFiles(project, files, host);
    const double thumbs = timer.nsecsElapsed() / 1e9;
    timer.restart();
    AssignAndFitPhotos(project, host);
    const double fitting = timer.nsecsElapsed() / 1e9;
    int fitted = 0;
    for (int i = 0; i < project.zhaopiandaxiao_suiListView.count(); ++i)
        fitted += project.zhaopiandaxiao_suiListView.subItem(i, SlotColumn::Fitted) == QLatin1String("1");
    std::printf("import %d %d %.6f %.6f %ld\n", result.imported, fitted, thumbs / files.size(),
                fitting / files.size(), peakKb());
    return 0;
}

// Child: the reference, a plain full decode of every photo, then a full decode + save.
int runReference(const QString& folder) {
    const QStringList files = photoFiles(folder);
    QTemporaryDir out;
    QElapsedTimer timer;
    timer.start();
    qint64 pixels = 0;
    for (const QString& file : files)
        pixels += QImage(file).sizeInBytes();
    const double decode = timer.nsecsElapsed() / 1e9;
    timer.restart();
    for (const QString& file : files) {
        const QImage image(file);
        image.save(out.filePath(QStringLiteral("copy.jpg")), "jpeg");
    }
    const double decodeSave = timer.nsecsElapsed() / 1e9;
    std::printf("reference %lld %.6f %.6f %ld\n", pixels, decode / files.size(), decodeSave / files.size(),
                peakKb());
    return 0;
}

QStringList runChild(const QString& mode, const QString& folder) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {mode, folder});
    child.waitForFinished(-1);
    const QString line = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
    return line.split(QLatin1Char(' '));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("import"))
        return runImport(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("reference"))
        return runReference(args[2]);
    if (args.size() == 3 && args[1].startsWith(QLatin1String("make:"))) {
        const int count = args[1].mid(5).toInt();
        qint64 bytes = 0;
        for (int i = 0; i < count; ++i) {
            const QString path = args[2] + QStringLiteral("/photo%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'));
            QImageWriter writer(path, "jpeg");
            writer.setQuality(90);
            writer.write(makePhoto(i));
            bytes += QFileInfo(path).size();
        }
        std::printf("%.1f\n", bytes / 1e6 / std::max(1, count));
        return 0;
    }

    const int count = args.size() > 1 ? args[1].toInt() : 20;
    QTemporaryDir photos;
    // Made by a child too: ru_maxrss carries over fork + exec, so this process stays small.
    const QStringList made = runChild(QStringLiteral("make:%1").arg(count), photos.path());
    std::printf("%d photos of 4000 x 3000, %s MB of JPEG on average\n", count, qPrintable(made.value(0)));

    const QStringList reference = runChild(QStringLiteral("reference"), photos.path());
    const QStringList import = runChild(QStringLiteral("import"), photos.path());
    if (reference.size() != 5 || import.size() != 6) {
        std::fprintf(stderr, "a child run failed\n");
        return 1;
    }
    const double decode = reference[2].toDouble(), decodeSave = reference[3].toDouble();
    const double thumbs = import[3].toDouble(), fitting = import[4].toDouble();
    std::printf("imported %s, fitted %s slots\n", qPrintable(import[1]), qPrintable(import[2]));
    std::printf("full decode           %8.4f s/photo\n", decode);
    std::printf("full decode + save    %8.4f s/photo   peak %6.1f MB\n", decodeSave,
                reference[4].toLong() / 1024.0);
    std::printf("thumbnail (57 x 47)   %8.4f s/photo   %.3f x full decode, %.3f x decode + save\n", thumbs,
                thumbs / decode, thumbs / decodeSave);
    std::printf("fitting (slot 400x300)%8.4f s/photo   %.3f x full decode, %.3f x decode + save\n", fitting,
                fitting / decode, fitting / decodeSave);
    std::printf("import + fitting peak %6.1f MB (aim < 200 MB); thumbnail aim <= 0.25 x full decode\n",
                import[5].toLong() / 1024.0);
    return 0;
}
