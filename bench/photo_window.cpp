// Imports photos of 12 megapixels (4000 x 3000 JPEG, made here) through the real import-and-fitting
// window TForm5 into a template with one JPG slot per photo, and measures how live the window stays:
// the longest and the 95th-percentile time between two turns of its event loop (a 5 ms heartbeat
// timer), how often the bar was repainted and how many positions it showed. The reference, measured
// in the same run, is one full decode of one photo: the pause a window that decoded photos whole
// would make at every file.
// Usage: bench_photo_window [photos]   (default 50)
#include "model/project.h"
#include "model/user_dialogs.h"
#include "photos/photo_fitting_window.h"
#include "storage/paths.h"
#include "support/temp_drive.h"
#include "uikit/shell_context.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

using namespace lumivex;

namespace {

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

class SilentDialogs : public UserDialogs {
  public:
    int messages = 0;
    int showMessage(const QString&, const QString&, const QStringList&) override {
        ++messages;
        return 1;
    }
    QStringList getOpenFileNames(const QString&, const QString&) override { return {}; }
    QString getSaveFileName(const QString&, const QString&) override { return {}; }
};

class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

    // Ten different photos, each under several names: every file is still decoded on its own.
    QTemporaryDir folder;
    const int distinct = std::min(count, 10);
    QStringList files;
    for (int i = 0; i < distinct; ++i) {
        const QString path =
            folder.filePath(QStringLiteral("photo%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        writer.write(makePhoto(i));
        files << path;
    }
    for (int i = distinct; i < count; ++i) {
        const QString path =
            folder.filePath(QStringLiteral("photo%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
        QFile::copy(files[i % distinct], path);
        files << path;
    }
    std::printf("%d photos of 4000 x 3000, %.1f MB of JPEG each\n", count, QFileInfo(files[0]).size() / 1e6);

    // Reference: one full decode of one photo.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < distinct; ++i)
        (void)QImage(files[i]);
    const double fullDecodeMs = timer.nsecsElapsed() / 1e6 / distinct;

    test::TempDrive drive;
    Project project;
    drive.prepare(project);
    project.moban_suiListView.append({QStringLiteral("1"), QStringLiteral("bench")});
    QDir().mkpath(TemplateFolder(project, 1));
    for (int i = 0; i < count; ++i)
        project.zhaopiandaxiao_suiListView.append(
            {QStringLiteral("1"), QStringLiteral("zp%1.jpg").arg(i + 1), QStringLiteral("jpg"),
             QStringLiteral("400"), QStringLiteral("300"), QStringLiteral("0"), QStringLiteral("0")});
    SilentDialogs dialogs;
    ShellContext context(project, dialogs);
    TForm5 window(context);
    PaintCounter paints;
    window.progressBar()->installEventFilter(&paints);
    std::set<int> positions;
    QObject::connect(window.progressBar(), &QProgressBar::valueChanged, [&](int v) { positions.insert(v); });

    std::vector<double> gaps;
    QElapsedTimer sinceBeat;
    QTimer heartbeat;
    heartbeat.setInterval(5);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        gaps.push_back(sinceBeat.nsecsElapsed() / 1e6);
        sinceBeat.restart();
    });
    window.setFiles(files);
    window.resetProgress(100);
    window.Timer1->start();
    timer.restart();
    sinceBeat.start();
    heartbeat.start();
    window.exec();
    heartbeat.stop();
    const double totalS = timer.nsecsElapsed() / 1e9;

    int fitted = 0;
    for (int i = 0; i < project.zhaopiandaxiao_suiListView.count(); ++i)
        fitted += project.zhaopiandaxiao_suiListView.subItem(i, 5) == QLatin1String("1");
    std::sort(gaps.begin(), gaps.end());
    const double longest = gaps.empty() ? totalS * 1000 : gaps.back();
    const double p95 = gaps.empty() ? longest : gaps[gaps.size() * 95 / 100];
    std::printf("imported %d, fitted %d slots, %d messages, %.2f s in all (%.3f s per photo)\n",
                project.daoruzhaopian_suiListView.count(), fitted, dialogs.messages, totalS, totalS / count);
    std::printf("full decode of one photo      %8.1f ms (reference)\n", fullDecodeMs);
    std::printf("longest event-loop gap        %8.1f ms   %.3f x full decode\n", longest,
                longest / fullDecodeMs);
    std::printf("95th-percentile gap           %8.1f ms   %.3f x full decode\n", p95, p95 / fullDecodeMs);
    std::printf("event-loop turns %zu, bar repaints %d, bar positions %zu of %d\n", gaps.size(),
                paints.paints, positions.size(), count * 2 + 1);
    std::printf("aim: longest gap < 0.5 x full decode; the bar shows every position\n");
    return 0;
}
