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
#include "support/bench_support.h"
#include "support/temp_drive.h"
#include "support/template_rows.h"
#include "support/test_photos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace lumivex;

namespace {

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
    test::AddTemplateWithSlots(project, test::JpgSlots(int(files.size()), 400, 300));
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
                fitting / files.size(), test::PeakKb());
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
                test::PeakKb());
    return 0;
}

QStringList runChild(const QString& mode, const QString& folder) {
    return test::ChildWords({mode, folder});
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
            writer.write(test::CameraPhoto(i));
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
